#pragma once
// CRC-32 as in zlib, PNG and Ethernet (reflected polynomial 0xEDB88320), computed incrementally so that the
// load generator can checksum what it sends as it goes.

#include <cstddef>
#include <cstdint>

class TCrc32 {
 public:
  void Update(const unsigned char* bytes, std::size_t count);
  std::uint32_t Value() const { return ~state_; }

 private:
  std::uint32_t state_ = 0xFFFFFFFFu;
};
