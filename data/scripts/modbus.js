// Modbus RTU: read two holding registers (slave 1, from address 0) every second for five seconds and log
// their values. Before running: 设置 → 编码 → Latin-1 (each byte is one character, so the answer's bytes
// can be read back exactly), and 设置 → 流控 → 无 (binary data).
function crc16(bytes) {
  var crc = 0xFFFF;
  for (var i = 0; i < bytes.length; i++) {
    crc ^= bytes[i];
    for (var b = 0; b < 8; b++) {
      crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
  }
  return bytes.concat([crc & 0xFF, crc >> 8]);
}

var slave = 1, address = 0, count = 2, rounds = 5;
for (var n = 0; n < rounds; n++) {
  send(crc16([slave, 3, address >> 8, address & 0xFF, 0, count]));
  // slave, function 3, 4 data bytes, two registers, two CRC bytes
  var text = expect(/\x01\x03\x04[\s\S]{6}/, 2000);
  var answer = [];
  for (var i = 0; i < text.length; i++) {
    answer.push(text.charCodeAt(i));
  }
  var check = crc16(answer.slice(0, 7));
  if (check[7] !== answer[7] || check[8] !== answer[8]) {
    log('bad CRC in the answer');
  } else {
    log('registers: ' + ((answer[3] << 8) | answer[4]) + ', ' + ((answer[5] << 8) | answer[6]));
  }
  wait(1000);
}
