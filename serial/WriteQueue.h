#pragma once
// The writer's queue: the owner's thread posts, the writer takes, and waits on Signal() together with the
// close event. Requests still queued when the writer ends are released, never written.

#include <QByteArray>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "Event.h"

struct TWriteRequest {
  int Code = 0;
  QByteArray Block;
};

class TWriteQueue {
 public:
  // Null when no event can be made for it.
  static std::unique_ptr<TWriteQueue> Create();

  // False once the queue is closed (the writer has ended); the request is released.
  bool Post(TWriteRequest request);
  // The next request, or nothing when the queue is empty (Signal() is then clear).
  std::optional<TWriteRequest> Take();
  // Releases what is queued and refuses further requests.
  void Close();
  // Set while requests wait.
  TEvent& Signal() { return *signal_; }

 private:
  explicit TWriteQueue(std::unique_ptr<TEvent> signal) : signal_(std::move(signal)) {}

  std::mutex lock_;
  std::deque<TWriteRequest> requests_;
  bool closed_ = false;
  std::unique_ptr<TEvent> signal_;
};
