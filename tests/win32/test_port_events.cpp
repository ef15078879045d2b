// The watch on the registry's port list, HARDWARE\DEVICEMAP\SERIALCOMM, as drivers change it when ports
// come and go. The tests write that key as a driver would, so they run under Wine only, in the prefix of
// scripts/test-windows; on Windows they would change the machine's own list. Each puts the key back as
// it found it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "PeerLine.h"
#include "PortEvents.h"
#include "SystemPorts.h"

namespace {

const wchar_t kPortList[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";
constexpr auto kDeadline = std::chrono::seconds(10);

// The watch's calls, counted as they come from its thread.
class TCalls {
 public:
  ports::TPortsChanged Callback() {
    return [this] {
      std::lock_guard<std::mutex> lock(mutex_);
      ++count_;
      arrived_.notify_all();
    };
  }
  int Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
  }
  // Waits, up to the deadline, for a call after the first `seen`.
  bool After(int seen) {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, kDeadline, [&] { return count_ > seen; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  int count_ = 0;
};

// The port list's values as a driver writes them: the device's name, the port's name as data.
using TValues = std::map<std::wstring, std::wstring>;

TValues ReadValues() {
  TValues values;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPortList, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return values;
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameLength = 256;
    wchar_t data[256] = {};
    DWORD dataBytes = sizeof data - sizeof(wchar_t);
    if (::RegEnumValueW(key, i, name, &nameLength, nullptr, nullptr, reinterpret_cast<BYTE*>(data),
                        &dataBytes) != ERROR_SUCCESS) {
      break;
    }
    values[name] = data;
  }
  ::RegCloseKey(key);
  return values;
}

// Sets a port's value, or removes it when `port` is empty. The list's key is made where missing, volatile
// as everything under HARDWARE.
bool WritePort(const std::wstring& device, const std::wstring& port) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPortList, 0, nullptr, REG_OPTION_VOLATILE, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LSTATUS r = port.empty() ? ::RegDeleteValueW(key, device.c_str())
                                 : ::RegSetValueExW(key, device.c_str(), 0, REG_SZ,
                                                    reinterpret_cast<const BYTE*>(port.c_str()),
                                                    static_cast<DWORD>((port.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
  return r == ERROR_SUCCESS;
}

bool RemoveList() {
  return ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPortList) == ERROR_SUCCESS;
}

// The registry's list as ReadSerialPorts gives it; empty when it cannot be read.
std::vector<std::string> Listed() {
  std::vector<std::string> listed;
  ports::ReadSerialPorts(ports::SystemPortSources(), listed);
  return listed;
}

bool IsListed(const std::string& port) {
  const std::vector<std::string> listed = Listed();
  return std::find(listed.begin(), listed.end(), port) != listed.end();
}

// Destroys the watch on a thread of its own; true when the destructor returned within the deadline. A watch
// that hangs is left behind so that the other tests still run.
bool StopsInTime(std::unique_ptr<ports::TPortEvents> watch) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> stopped = done->get_future();
  std::thread([watch = std::move(watch), done]() mutable {
    watch.reset();
    done->set_value();
  }).detach();
  return stopped.wait_for(kDeadline) == std::future_status::ready;
}

class PortWatch : public testing::Test {
 protected:
  void SetUp() override {
    if (!RunningUnderWine()) {
      GTEST_SKIP() << "writes the registry's port list: under Wine only (scripts/test-windows)";
    }
    saved_ = ReadValues();
  }
  // The list as it was: the mapped ports are listed again for the tests that follow.
  void TearDown() override {
    if (!RunningUnderWine()) {
      return;
    }
    for (const auto& [device, port] : ReadValues()) {
      if (saved_.count(device) == 0) {
        WritePort(device, L"");
      }
    }
    for (const auto& [device, port] : saved_) {
      WritePort(device, port);
    }
  }

  TValues saved_;
};

TEST_F(PortWatch, PortsThatComeChangeAndGoAreSeen) {
  TCalls calls;
  ports::TPortEvents watch({}, ports::TDeviceEvents::None, calls.Callback());
  EXPECT_TRUE(watch.Descriptors().empty());
  const struct {
    const wchar_t* Device;
    const wchar_t* Port;  // empty: removed
    std::vector<std::string> Listed;
    std::vector<std::string> Gone;
  } cases[] = {
      {L"\\Device\\TavrelTest0", L"COM42", {"COM42"}, {}},
      {L"\\Device\\TavrelTest1", L"COM43", {"COM42", "COM43"}, {}},
      {L"\\Device\\TavrelTest0", L"COM44", {"COM43", "COM44"}, {"COM42"}},  // renamed
      {L"\\Device\\TavrelTest0", L"", {"COM43"}, {"COM44"}},
      {L"\\Device\\TavrelTest1", L"", {}, {"COM43"}},
  };
  for (const auto& c : cases) {
    const std::string step = std::to_string(&c - cases);
    const int seen = calls.Count();
    ASSERT_TRUE(WritePort(c.Device, c.Port)) << step;
    ASSERT_TRUE(calls.After(seen)) << "step " << step << ": no change seen";
    for (const std::string& port : c.Listed) {
      EXPECT_TRUE(IsListed(port)) << step << ' ' << port;
    }
    for (const std::string& port : c.Gone) {
      EXPECT_FALSE(IsListed(port)) << step << ' ' << port;
    }
  }
}

// A machine without serial ports has no list's key until a driver makes it for the first port.
TEST_F(PortWatch, AListMadeAfterTheWatchStartedIsWatched) {
  RemoveList();
  std::vector<std::string> none;
  ASSERT_FALSE(ports::ReadSerialPorts(ports::SystemPortSources(), none)) << "the list's key is still there";
  TCalls calls;
  ports::TPortEvents watch({}, ports::TDeviceEvents::None, calls.Callback());
  int seen = calls.Count();
  ASSERT_TRUE(WritePort(L"\\Device\\TavrelTest0", L"COM42"));
  ASSERT_TRUE(calls.After(seen)) << "the list's key was made: no change seen";
  EXPECT_TRUE(IsListed("COM42"));
  // Now the list itself is watched.
  seen = calls.Count();
  ASSERT_TRUE(WritePort(L"\\Device\\TavrelTest1", L"COM43"));
  ASSERT_TRUE(calls.After(seen)) << "a port was added to the new list: no change seen";
  EXPECT_TRUE(IsListed("COM43"));
}

// The destructor wakes the thread out of its wait, and no call comes once it has returned: a second
// watch sees the next change, the first does not.
TEST_F(PortWatch, StoppingEndsTheWaitAndNoCallComesAfter) {
  TCalls stoppedCalls, liveCalls;
  auto stopped = std::make_unique<ports::TPortEvents>(std::vector<std::string>{}, ports::TDeviceEvents::None,
                                                      stoppedCalls.Callback());
  ports::TPortEvents live({}, ports::TDeviceEvents::None, liveCalls.Callback());
  ASSERT_TRUE(StopsInTime(std::move(stopped)));
  const int stoppedSeen = stoppedCalls.Count();
  const int liveSeen = liveCalls.Count();
  ASSERT_TRUE(WritePort(L"\\Device\\TavrelTest0", L"COM42"));
  ASSERT_TRUE(liveCalls.After(liveSeen));
  EXPECT_EQ(stoppedCalls.Count(), stoppedSeen);
}

// Reads the registry only: on Windows too.
TEST(PortWatchStop, EndsTheWaitAtOnce) {
  TCalls calls;
  EXPECT_TRUE(StopsInTime(std::make_unique<ports::TPortEvents>(
      std::vector<std::string>{}, ports::TDeviceEvents::None, calls.Callback())));
  // Without anyone to tell there is nothing to stop.
  EXPECT_TRUE(StopsInTime(
      std::make_unique<ports::TPortEvents>(std::vector<std::string>{}, ports::TDeviceEvents::None)));
}

}  // namespace
