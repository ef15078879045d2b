// libFuzzer target: the Telnet decoder, fed a stream in arbitrary pieces and decoding in place, must give
// what one whole reading gives; the data it finds must come back unchanged through the encoder and the
// decoder; the RFC 2217 client (as if from a server) and server (as if from a client) take every event it
// finds, and answer only with whole Telnet sequences.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/ComPortClient.h"
#include "net/ComPortServer.h"
#include "net/Telnet.h"

namespace {

struct TDecoded {
  std::string Data;
  std::vector<telnet::TTelnetEvent> Events;
};

TDecoded Decode(const std::string& stream, const std::vector<std::size_t>& cuts) {
  telnet::TDecoder decoder;
  TDecoded out;
  std::size_t at = 0;
  std::size_t cut = 0;
  while (at < stream.size()) {
    std::size_t n = cuts.empty() ? stream.size() : cuts[cut++ % cuts.size()];
    n = std::min(std::max<std::size_t>(n, 1), stream.size() - at);
    std::string buffer = stream.substr(at, n);
    const std::size_t got = decoder.Decode(buffer.data(), n, buffer.data(), out.Events);
    if (got > n) {
      std::abort();
    }
    out.Data.append(buffer.data(), got);
    at += n;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  // The first byte says how many of the next bytes are piece sizes.
  const std::size_t cutCount = std::min<std::size_t>(data[0] % 8, size - 1);
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < cutCount; ++i) {
    cuts.push_back(data[1 + i] % 17);
  }
  const std::string stream(reinterpret_cast<const char*>(data) + 1 + cutCount, size - 1 - cutCount);

  const TDecoded whole = Decode(stream, {});
  const TDecoded pieces = Decode(stream, cuts);
  if (whole.Data != pieces.Data || whole.Events != pieces.Events) {
    std::abort();
  }
  for (const telnet::TTelnetEvent& event : whole.Events) {
    if (event.Payload.size() > telnet::TDecoder::MaxPayload) {
      std::abort();
    }
  }

  std::string encoded;
  telnet::AppendData(encoded, whole.Data.data(), whole.Data.size());
  const TDecoded again = Decode(encoded, cuts);
  if (again.Data != whole.Data || !again.Events.empty()) {
    std::abort();
  }

  TComPortClient client;
  std::string reply = client.Start();
  for (const telnet::TTelnetEvent& event : whole.Events) {
    client.Take(event, reply);
  }
  TComPortServer server{TComPortLine{}};
  std::string answer = server.Start();
  std::vector<TComPortRequest> requests;
  server.Take({telnet::TTelnetEvent::TKind::Negotiation, telnet::Will, telnet::OptComPort, {}}, answer,
              requests);
  for (const telnet::TTelnetEvent& event : whole.Events) {
    server.Take(event, answer, requests);
  }
  answer += server.ModemState(static_cast<std::uint32_t>(size * 16));
  // Every answer is a whole Telnet sequence: it decodes to no data.
  if (!Decode(reply, {}).Data.empty() || !Decode(answer, {}).Data.empty()) {
    std::abort();
  }
  return 0;
}
