/*
 * Builds one cycle of load bytes for the chosen pattern and lays it out so that any position of an
 * endless stream can be read as one slice. The constructor takes the cycle from PatternCycle,
 * records its length and appends whole copies until a full write fits behind every starting
 * offset. No clock or random device is involved, so a pattern repeats the same bytes from run to
 * run.
 */
#include "FloodPattern.h"

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace {

bool FlowControl(unsigned char b) {
  return b == 0x11 || b == 0x13;
}

// A megabyte of bytes with no order to them (xorshift), the flow-control characters left out.
std::string RandomCycle() {
  std::string cycle;
  // A fixed seed keeps the load reproducible. It must not be zero: shifts and xors of zero give
  // zero for ever.
  std::uint32_t state = 2463534242u;
  while (cycle.size() < (std::size_t{1} << 20)) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const auto b = static_cast<unsigned char>(state >> 24);
    if (!FlowControl(b)) {
      cycle.push_back(static_cast<char>(b));
    }
  }
  return cycle;
}

// Numbered lines of Chinese as a device's log might print them.
std::string ChineseCycle() {
  static const char kBody[] = "温度传感器读数正常，电压稳定，通信链路良好，数据已记录。";
  std::string cycle;
  char line[160];
  for (int n = 0; n < 10000; ++n) {
    const int length = std::snprintf(line, sizeof line, "%04d %s\r\n", n, kBody);
    cycle.append(line, static_cast<std::size_t>(length));
  }
  return cycle;
}

// The same text in GBK, by the C library's converter.
std::string Gbk(const std::string& utf8) {
  iconv_t converter = iconv_open("GBK", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error("no UTF-8 to GBK converter");
  }
  // The UTF-8 length is room enough: ASCII stays one byte and each Chinese character here shrinks
  // from three bytes to two.
  std::string out(utf8.size(), '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(converter, &in, &inLeft, &to, &outLeft);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) {
    throw std::runtime_error("UTF-8 to GBK failed");
  }
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

std::string PatternCycle(TPattern pattern) {
  std::string cycle;
  if (pattern == TPattern::Random) {
    return RandomCycle();
  }
  if (pattern == TPattern::Chinese || pattern == TPattern::Gbk) {
    return pattern == TPattern::Gbk ? Gbk(ChineseCycle()) : ChineseCycle();
  }
  if (pattern == TPattern::Binary) {
    for (int b = 0; b < 256; ++b) {
      if (!FlowControl(static_cast<unsigned char>(b))) {
        cycle.push_back(static_cast<char>(b));
      }
    }
    return cycle;
  }
  // Numbered lines make a lost or doubled stretch easy to spot by eye.
  static const char kBody[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  char line[96];
  for (int n = 0; n < 10000; ++n) {
    // 4 digits, a space, 62 characters and CR LF make 69 bytes, so the line fits and a cycle is
    // 690000 bytes.
    const int length = std::snprintf(line, sizeof line, "%04d %s\r\n", n, kBody);
    cycle.append(line, static_cast<std::size_t>(length));
  }
  return cycle;
}

TFloodPattern::TFloodPattern(TPattern pattern, std::size_t maxWrite) {
  const std::string cycle = PatternCycle(pattern);
  cycle_ = cycle.size();
  // Binary has a cycle of 254 bytes: with maxWrite 4096 the loop stops at 18 copies, 4572 bytes,
  // and the last offset, 253, still has 4096 bytes after it.
  while (buffer_.size() < cycle_ + maxWrite) {
    buffer_ += cycle;
  }
}
