#include "Device.h"

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

constexpr std::size_t kMaxWrite = 64 * 1024;
// While this much waits to be sent, arriving bytes stay in the port: the echo slows its sender down
// instead of growing without bound.
constexpr std::size_t kOutLimit = 64 * 1024;
// How often to look whether a program has opened the port again.
constexpr int kReopenPollMs = 20;
// A terminal may purge the port's queues while it opens it; the load starts once that is over, so that
// every byte counted as sent can arrive.
constexpr auto kFloodSettle = std::chrono::milliseconds(100);
// Wave lines a late wake-up may catch up on at once; a longer delay is not made up.
constexpr std::uint64_t kWaveCatchUp = 100;

int MsUntil(std::chrono::steady_clock::time_point when) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::int64_t>(left.count(), 1));
}

int Earliest(int timeoutMs, int candidateMs) {
  return timeoutMs < 0 ? candidateMs : std::min(timeoutMs, candidateMs);
}

std::string TimeOfDay() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03ld", local.tm_hour, local.tm_min, local.tm_sec,
                now.tv_nsec / 1000000);
  return text;
}

int OpenLineTimer(int periodMs) {
  if (periodMs <= 0) {
    return -1;
  }
  const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  itimerspec period{};
  period.it_interval.tv_sec = periodMs / 1000;
  period.it_interval.tv_nsec = static_cast<long>(periodMs % 1000) * 1000000;
  period.it_value = period.it_interval;
  ::timerfd_settime(fd, 0, &period, nullptr);
  return fd;
}

}  // namespace

TDevice::TDevice(const TVdevOptions& options, const TPtyMaster& pty) : options_(options), pty_(pty) {
  if (options_.flood) {
    pattern_.emplace(options_.pattern, kMaxWrite);
    floodDone_ = options_.floodBytes && *options_.floodBytes == 0;
  }
}

int TDevice::Run(int stopFd) {
  const int timerFd = OpenLineTimer(options_.linesEveryMs);
  const int waveFd = OpenLineTimer(options_.waveEveryMs);
  listening_ = pty_.Listening();
  if (listening_) {
    Opened();
  }
  for (;;) {
    if (floodDone_ && !reported_) {
      ReportFlood();
    }
    pollfd fds[4] = {{stopFd, POLLIN, 0}, {timerFd, POLLIN, 0}, {pty_.Fd(), 0, 0}, {waveFd, POLLIN, 0}};
    int timeoutMs = -1;
    if (listening_) {
      fds[2].events = out_.size() - outPos_ < kOutLimit ? POLLIN : 0;
      if (outPos_ < out_.size() || FloodReady(timeoutMs)) {
        fds[2].events |= POLLOUT;
      }
    } else {
      // A master whose slave is closed reports POLLHUP at once; look again a little later instead.
      fds[2].fd = -1;
      timeoutMs = kReopenPollMs;
    }
    if (::poll(fds, 4, timeoutMs) < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    if (fds[0].revents != 0) {
      break;
    }
    if (fds[1].revents & POLLIN) {
      std::uint64_t expirations = 0;
      // A terminal that holds the port but stops reading gets no more lines than the echo would.
      if (::read(timerFd, &expirations, sizeof expirations) > 0 && listening_ &&
          out_.size() - outPos_ < kOutLimit) {
        QueueLine();
      }
    }
    if (fds[3].revents & POLLIN) {
      // Every period missed while the loop was busy gives its line, as a device sampling on a clock would.
      std::uint64_t expirations = 0;
      if (::read(waveFd, &expirations, sizeof expirations) > 0 && listening_ &&
          out_.size() - outPos_ < kOutLimit) {
        QueueWave(std::min(expirations, kWaveCatchUp));
      }
    }
    if (!listening_) {
      listening_ = pty_.Listening();
      if (listening_) {
        Opened();
      }
      continue;
    }
    const short events = fds[2].revents;
    bool open = true;
    if (events & POLLIN) {
      open = ReadIncoming();
    }
    if (open && (events & (POLLHUP | POLLERR)) != 0) {
      open = false;
    }
    if (open && (events & POLLOUT)) {
      open = WriteOutgoing();
    }
    if (!open) {
      Closed();
    }
  }
  if (options_.flood && !reported_) {
    ReportFlood();
  }
  for (const int fd : {timerFd, waveFd}) {
    if (fd >= 0) {
      ::close(fd);
    }
  }
  return 0;
}

void TDevice::Opened() {
  floodFrom_ = TClock::now() + kFloodSettle;
  refilled_ = floodFrom_;
  tokens_ = 0;
}

void TDevice::Closed() {
  // Nobody is there to hear it: what waited is dropped, as a real device's output is while the port is shut.
  listening_ = false;
  out_.clear();
  outPos_ = 0;
  modem_.Reset();
}

bool TDevice::ReadIncoming() {
  char buffer[kMaxWrite];
  const ssize_t n = ::read(pty_.Fd(), buffer, sizeof buffer);
  if (n < 0) {
    return errno == EAGAIN || errno == EINTR;
  }
  const std::string_view bytes(buffer, static_cast<std::size_t>(n));
  if (options_.echo) {
    out_.append(bytes);
  }
  if (options_.at) {
    out_ += modem_.Feed(bytes);
  }
  return n > 0;
}

bool TDevice::WriteOutgoing() {
  if (outPos_ < out_.size()) {
    const ssize_t n = ::write(pty_.Fd(), out_.data() + outPos_, std::min(out_.size() - outPos_, kMaxWrite));
    if (n < 0) {
      return errno == EAGAIN || errno == EINTR;
    }
    outPos_ += static_cast<std::size_t>(n);
    if (outPos_ == out_.size()) {
      out_.clear();
      outPos_ = 0;
    }
    return true;
  }
  const std::size_t count = FloodAllowance();
  if (count == 0) {
    return true;
  }
  const char* bytes = pattern_->At(sent_);
  const ssize_t n = ::write(pty_.Fd(), bytes, count);
  if (n < 0) {
    return errno == EAGAIN || errno == EINTR;
  }
  crc_.Update(reinterpret_cast<const unsigned char*>(bytes), static_cast<std::size_t>(n));
  sent_ += static_cast<std::uint64_t>(n);
  tokens_ -= static_cast<double>(n);
  floodDone_ = options_.floodBytes && sent_ >= *options_.floodBytes;
  return true;
}

void TDevice::QueueLine() {
  char line[96];
  const int length = std::snprintf(line, sizeof line, "tavrel-vdev line %" PRIu64 " at %s\r\n", ++lineNumber_,
                                   TimeOfDay().c_str());
  out_.append(line, static_cast<std::size_t>(length));
}

void TDevice::QueueWave(std::uint64_t lines) {
  for (std::uint64_t line = 0; line < lines; ++line) {
    out_ += wave_.Next();
  }
}

bool TDevice::FloodReady(int& timeoutMs) {
  if (!pattern_ || floodDone_) {
    return false;
  }
  const auto now = TClock::now();
  if (now < floodFrom_) {
    timeoutMs = Earliest(timeoutMs, MsUntil(floodFrom_));
    return false;
  }
  if (options_.floodRate == 0) {
    return true;
  }
  // A token bucket holding at most a tenth of a second's worth, so a pause is not made up in one burst.
  const double rate = static_cast<double>(options_.floodRate);
  const double elapsed = std::chrono::duration<double>(now - refilled_).count();
  tokens_ = std::min(tokens_ + rate * elapsed, std::max(rate / 10, 64.0));
  refilled_ = now;
  if (tokens_ >= 1) {
    return true;
  }
  const auto wait = std::chrono::duration<double>((1 - tokens_) / rate);
  timeoutMs = Earliest(timeoutMs, MsUntil(now + std::chrono::ceil<std::chrono::milliseconds>(wait)));
  return false;
}

std::size_t TDevice::FloodAllowance() const {
  if (!pattern_ || floodDone_ || TClock::now() < floodFrom_) {
    return 0;
  }
  std::uint64_t count = kMaxWrite;
  if (options_.floodBytes) {
    count = std::min(count, *options_.floodBytes - sent_);
  }
  if (options_.floodRate != 0) {
    count = std::min(count, static_cast<std::uint64_t>(std::max(tokens_, 0.0)));
  }
  return static_cast<std::size_t>(count);
}

void TDevice::ReportFlood() {
  std::printf("sent: %" PRIu64 " bytes, crc32: %08" PRIx32 "\n", sent_, crc_.Value());
  std::fflush(stdout);
  reported_ = true;
}
