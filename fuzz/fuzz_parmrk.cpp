// libFuzzer target: the PARMRK decoder, fed in arbitrary pieces and decoding in place, must agree with a
// plain reading of the marks over the whole input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "posix/ParmrkDecoder.h"

namespace {

// The marks read straight through: "\377\377" is 0xFF, "\377\0" x is x received in error, any other byte
// after 0xFF is data and the 0xFF is not; an unfinished mark at the end gives nothing yet.
std::string Reference(const std::string& in, const TParmrkOptions& o) {
  std::string out;
  auto data = [&](char c) {
    if (c != 0 || !o.DropNul) {
      out += c;
    }
  };
  std::size_t i = 0;
  while (i < in.size()) {
    if (!o.Marked || in[i] != '\377') {
      data(in[i++]);
      continue;
    }
    if (i + 1 == in.size()) {
      break;
    }
    const char next = in[i + 1];
    if (next == '\377') {
      data(next);
      i += 2;
    } else if (next == 0) {
      if (i + 2 == in.size()) {
        break;
      }
      if (o.Replace) {
        out += o.Replacement;
      } else {
        data(in[i + 2]);
      }
      i += 3;
    } else {
      data(next);
      i += 2;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 3) {
    return 0;
  }
  // First byte: options; second: replacement; third: piece size for the reads.
  const TParmrkOptions options{(bytes[0] & 1) != 0, (bytes[0] & 2) != 0, static_cast<char>(bytes[1]),
                               (bytes[0] & 4) != 0};
  const std::size_t piece = bytes[2] % 17 + 1;
  const std::string in(reinterpret_cast<const char*>(bytes) + 3, size - 3);

  std::string buffer = in;
  std::string decoded;
  TParmrkState state;
  for (std::size_t at = 0; at < buffer.size(); at += piece) {
    const std::size_t n = std::min(piece, buffer.size() - at);
    const std::size_t written = DecodeParmrk(state, options, buffer.data() + at, n, buffer.data() + at);
    if (written > n) {
      std::abort();
    }
    decoded.append(buffer.data() + at, written);
  }
  if (decoded != Reference(in, options)) {
    std::abort();
  }
  return 0;
}
