#include "ParmrkDecoder.h"

#include <cstring>

std::size_t DecodeParmrk(TParmrkState& state, const TParmrkOptions& options, const char* in, std::size_t size,
                         char* out) {
  if (!options.Marked && !options.DropNul && state.Stage == 0) {
    if (out != in) {
      std::memmove(out, in, size);
    }
    return size;  // plain data: the common case, kept cheap
  }
  std::size_t written = 0;
  auto data = [&](char c) {
    if (c != 0 || !options.DropNul) {
      out[written++] = c;
    }
  };
  for (std::size_t i = 0; i < size; ++i) {
    const char c = in[i];
    switch (state.Stage) {
      case 1:
        if (c == 0) {
          state.Stage = 2;
        } else if (c == '\377') {
          state.Stage = 0;
          data(c);
        } else {
          // The rest of a mark was lost (a purge dropped it): the 0xFF was no data, the byte is.
          state.Stage = 0;
          data(c);
        }
        break;
      case 2:
        state.Stage = 0;
        if (options.Replace) {
          out[written++] = options.Replacement;
        } else {
          data(c);
        }
        break;
      default:
        if (c == '\377' && options.Marked) {
          state.Stage = 1;
        } else {
          data(c);
        }
        break;
    }
  }
  return written;
}
