#pragma once
// The writer's queue: the owner's thread posts, the writer takes, and waits on Signal() together with the
// close event. Requests still queued when the writer ends are released, never written.
//
// The queue is bounded: a line that is held (XOFF, CTS low) or a far end that does not read would let a
// timer at 1 ms with a full send box grow it by about 64 MB/s.

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "Event.h"

// What the queue holds at most; a request that would go beyond either is refused.
inline constexpr std::int64_t kWriteQueueBytes = std::int64_t{8} << 20;
inline constexpr std::size_t kWriteQueueRequests = 10000;

struct TWriteRequest {
  int Code = 0;
  QByteArray Block;
};

class TWriteQueue {
 public:
  // Null when no event can be made for it.
  static std::unique_ptr<TWriteQueue> Create();

  // False once the queue is closed (the writer has ended) or when it is full; the request is released.
  bool Post(TWriteRequest request);
  // The next request, or nothing when the queue is empty (Signal() is then clear).
  std::optional<TWriteRequest> Take();
  // Requests waiting to be taken, and their bytes.
  std::size_t Size();
  std::int64_t Bytes();
  // True once the writer has ended: nothing is taken any more.
  bool Closed();
  // Releases what is queued and refuses further requests.
  void Close();
  // Set while requests wait.
  TEvent& Signal() { return *signal_; }

 private:
  explicit TWriteQueue(std::unique_ptr<TEvent> signal) : signal_(std::move(signal)) {}

  std::mutex lock_;
  std::deque<TWriteRequest> requests_;
  std::int64_t bytes_ = 0;
  bool closed_ = false;
  std::unique_ptr<TEvent> signal_;
};
