#pragma once
// Numbers shared by the component, its threads and the device layer: notification codes, the line
// events a reader waits for, line-error bits, modem bits and purge flags.

#include <cstdint>

// Notifications to the owner's thread, and the one request the writer takes from its queue.
enum TCommMessage : int {
  MsgDataReceived = 1025,
  MsgReceiveError = 1026,
  MsgHangupRequest = 1027,
  MsgModemChange = 1028,
  MsgSendQueueEmpty = 1029,
  MsgWriteRequest = 1025,
};

// Line events the reader waits for.
inline constexpr std::uint32_t EvRlsd = 0x20;  // carrier detect changed
inline constexpr std::uint32_t EvErr = 0x80;   // a line error
inline constexpr std::uint32_t EvRing = 0x100;
inline constexpr std::uint32_t ReaderEventMask = EvRlsd | EvErr | EvRing;

// Line-error bits reported by OnReceiveError.
inline constexpr std::uint32_t CeRxOver = 0x1;   // the driver's receive buffer overflowed
inline constexpr std::uint32_t CeOverrun = 0x2;  // the UART's own buffer overflowed
inline constexpr std::uint32_t CeRxParity = 0x4;
inline constexpr std::uint32_t CeFrame = 0x8;
inline constexpr std::uint32_t CeBreak = 0x10;

// Bits of OnModemStateChange.
inline constexpr std::uint32_t ModemRing = 4;
inline constexpr std::uint32_t ModemCarrier = 8;

// Levels of the modem input lines (TComm::ModemStatus).
inline constexpr std::uint32_t MsCtsOn = 0x10;
inline constexpr std::uint32_t MsDsrOn = 0x20;
inline constexpr std::uint32_t MsRingOn = 0x40;
inline constexpr std::uint32_t MsRlsdOn = 0x80;  // carrier detect

// Purge flags: abort pending output/input, clear the output/input queue.
inline constexpr std::uint32_t PurgeTxAbort = 0x1;
inline constexpr std::uint32_t PurgeRxAbort = 0x2;
inline constexpr std::uint32_t PurgeTxClear = 0x4;
inline constexpr std::uint32_t PurgeRxClear = 0x8;
inline constexpr std::uint32_t PurgeAll = 0xF;

// Largest block one read delivers.
inline constexpr std::size_t ReadBlockSize = 2048;
