#pragma once
// A TComm on a network port with every event recorded, and random bytes of every value.

#include <gtest/gtest.h>

#include <QByteArray>
#include <random>
#include <vector>

#include "TComm.h"
#include "WaitFor.h"

class NetCommFixture : public testing::Test {
 protected:
  void SetUp() override {
    // Binary data: 17 and 19 are bytes like any other, not flow control (the server would act on it).
    comm.SetOutx_XonXoffFlow(false);
    comm.SetInx_XonXoffFlow(false);
    comm.OnReceiveData = [this](QObject*, const char* buffer, std::uint16_t length) {
      received.append(buffer, length);
      blocks.push_back(length);
    };
    comm.OnRequestHangup = [this](QObject*) { ++hangups; };
    comm.OnReceiveError = [this](QObject*, std::uint32_t bits) { errors.push_back(bits); };
    comm.OnModemStateChange = [this](QObject*, std::uint32_t bits) { modem.push_back(bits); };
  }

  void TearDown() override {
    if (comm.IsOpen()) {
      comm.ClosePort();
    }
  }

  bool Receive(qsizetype count, int timeoutMs = 20000) {
    return WaitFor([&] { return received.size() >= count; }, timeoutMs);
  }

  // Queues everything for the writer, a block at a time, running the event loop while the queue is full.
  bool Send(const QByteArray& bytes) {
    constexpr qsizetype Block = 65535;
    for (qsizetype at = 0; at < bytes.size(); at += Block) {
      const auto n = static_cast<std::uint16_t>(std::min(Block, bytes.size() - at));
      if (!WaitFor([&] { return comm.SendBytes(bytes.constData() + at, n); }, 20000)) {
        return false;
      }
    }
    return true;
  }

  static QByteArray Random(qsizetype size, unsigned seed) {
    std::mt19937 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
      bytes[i] = static_cast<char>(random() & 0xFF);
    }
    // Runs of 0xFF, the Telnet escape, at the start and the end.
    for (qsizetype i = 0; i < std::min<qsizetype>(size, 4); ++i) {
      bytes[i] = bytes[size - 1 - i] = '\xFF';
    }
    return bytes;
  }

  TComm comm;
  QByteArray received;
  std::vector<std::uint16_t> blocks;
  std::vector<std::uint32_t> errors;
  std::vector<std::uint32_t> modem;
  int hangups = 0;
};
