"""A Modbus RTU slave (pymodbus) on a serial device: slave 1, holding registers 0 and 1 = 1234, 5678.

    modbus_slave.py DEVICE
Prints "ready" once it serves."""
import logging
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartSerialServer
from pymodbus.transaction import ModbusRtuFramer

logging.basicConfig(level=logging.WARNING)
# pymodbus's data blocks are 1-based inside: address 1 is register 0 on the wire.
store = ModbusSlaveContext(hr=ModbusSequentialDataBlock(1, [1234, 5678]))
context = ModbusServerContext(slaves={1: store}, single=False)
print("ready", flush=True)
StartSerialServer(context=context, framer=ModbusRtuFramer, port=sys.argv[1], baudrate=9600, timeout=0.05)
