#pragma once
// A TComm opened on a real pseudo-terminal, with every event recorded; the test plays the far side.

#include <gtest/gtest.h>

#include <QByteArray>
#include <chrono>
#include <thread>
#include <vector>

#include "Pty.h"
#include "TComm.h"
#include "WaitFor.h"

class CommFixture : public testing::Test {
 protected:
  void SetUp() override {
    comm.SetCommName(pty.SlavePath());
    // Binary data: 17 and 19 are bytes like any other, not flow control.
    comm.SetOutx_XonXoffFlow(false);
    comm.SetInx_XonXoffFlow(false);
    comm.OnReceiveData = [this](QObject* sender, const char* buffer, std::uint16_t length) {
      EXPECT_EQ(sender, &comm);
      EXPECT_EQ(buffer[length], '\0') << "a block ends with a zero byte";
      received.append(buffer, length);
      blocks.push_back(length);
    };
    comm.OnRequestHangup = [this](QObject*) { ++hangups; };
    comm.OnSendDataEmpty = [this](QObject*) { ++empties; };
    comm.OnReceiveError = [this](QObject*, std::uint32_t bits) { order.push_back(0x10000 | bits); };
    comm.OnModemStateChange = [this](QObject*, std::uint32_t bits) { order.push_back(0x20000 | bits); };
  }

  // A fixture's own members (a fake device's script) go before the component: its threads end first.
  void TearDown() override {
    if (comm.IsOpen()) {
      comm.ClosePort();
    }
  }

  // Waits (running the event loop) until `count` bytes have been received.
  bool Receive(qsizetype count, int timeoutMs = 10000) {
    return WaitFor([&] { return received.size() >= count; }, timeoutMs);
  }

  // Waits for a condition without running the event loop, so notifications stay queued.
  template <class Predicate>
  static bool WaitQueued(Predicate done, int timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      std::this_thread::yield();
    }
    return true;
  }

  static QByteArray Pattern(qsizetype size, int seed = 0) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
      bytes[i] = static_cast<char>((i * 7 + i / 251 + seed) & 0xFF);
    }
    return bytes;
  }

  TPty pty;
  TComm comm;
  QByteArray received;
  std::vector<std::uint16_t> blocks;
  std::vector<std::uint32_t> order;  // receive errors and modem changes, tagged, in arrival order
  int hangups = 0;
  int empties = 0;
};
