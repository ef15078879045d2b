// Telnet framing and the COM-PORT-OPTION coding: tables of byte strings, and the decoder fed every way a
// stream can be cut.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Telnet.h"
#include "TelnetBytes.h"

using namespace telnet;
using TKind = TTelnetEvent::TKind;

namespace {

// What one decoder made of a whole stream: the data bytes of all pieces joined, and the events in
// the order they came. Where an event fell among the data is not kept.
struct TDecoded {
  std::string Data;
  std::vector<TTelnetEvent> Events;
};

// Decodes the stream cut into pieces of `piece` bytes (0: whole).
TDecoded DecodeInPieces(const std::string& stream, std::size_t piece) {
  // One decoder serves all the pieces, since it must remember a sequence begun in one piece and
  // ended in the next.
  TDecoder decoder;
  TDecoded result;
  std::size_t at = 0;
  while (at < stream.size()) {
    // The last piece may be short: 10 bytes in pieces of 3 go as 3, 3, 3 and 1. With `piece` 0 the
    // loop runs once, and an empty stream never enters it.
    const std::size_t n = piece == 0 ? stream.size() : std::min(piece, stream.size() - at);
    std::string buffer = stream.substr(at, n);
    // Input and output are the same buffer, so decoding in place is tested as well; this works
    // because decoded data is never longer than what it came from.
    const std::size_t got = decoder.Decode(buffer.data(), n, buffer.data(), result.Events);
    EXPECT_LE(got, n);
    result.Data.append(buffer.data(), got);
    at += n;
  }
  return result;
}

TEST(Telnet, DataDoublesEveryIac) {
  struct TCase {
    std::string in;
    std::string out;
  };
  const TCase cases[] = {
      {"", ""},
      {"abc", "abc"},
      {Bytes({255}), Bytes({255, 255})},
      {Bytes({255, 255}), Bytes({255, 255, 255, 255})},
      {Bytes({'a', 255, 'b', 0, 255}), Bytes({'a', 255, 255, 'b', 0, 255, 255})},
      {Bytes({13, 0, 13, 10}), Bytes({13, 0, 13, 10})},  // binary mode: CR NUL stays as it is
  };
  for (const TCase& c : cases) {
    // Starts non-empty to show that the coded bytes are added after what is already there.
    std::string out = "x";
    AppendData(out, c.in.data(), c.in.size());
    EXPECT_EQ(out, "x" + c.out);
  }
}

TEST(Telnet, DataThatFitsNeverCutsADoubledByte) {
  const std::string data = Bytes({'a', 255, 'b', 255, 255});  // coded: a FF FF b FF FF FF FF (8 bytes)
  // Counts are of uncoded bytes. Room 2 holds 'a' and half a pair, so only 1 byte fits; room 3
  // holds 'a' and FF FF, so 2 do. Room 9 is more than the 8 coded bytes and still gives all 5.
  const std::size_t want[] = {0, 1, 1, 2, 3, 3, 4, 4, 5, 5};  // for room 0 to 9
  for (std::size_t room = 0; room < std::size(want); ++room) {
    EXPECT_EQ(DataThatFits(data.data(), data.size(), room), want[room]) << "room " << room;
  }
}

TEST(Telnet, ComPortCommandsOnTheWire) {
  struct TCase {
    const char* name;
    std::string got;
    std::string want;
  };
  // A baud rate goes as four bytes, highest first: 115200 is 0x0001C200, sent as 0, 1, 0xC2, 0.
  // The closing 255, 240 is a real command, so its 255 stays single.
  const TCase cases[] = {
      {"WILL COM-PORT-OPTION", Negotiation(Will, OptComPort), Bytes({255, 251, 44})},
      {"baud 115200", ComPortBaudRate(115200), Bytes({255, 250, 44, 1, 0, 1, 0xC2, 0, 255, 240})},
      {"baud 9600", ComPortBaudRate(9600), Bytes({255, 250, 44, 1, 0, 0, 0x25, 0x80, 255, 240})},
      // A value byte of 0xFF is doubled inside the subnegotiation too.
      {"baud 0x00FFFF00", ComPortBaudRate(0x00FFFF00),
       Bytes({255, 250, 44, 1, 0, 255, 255, 255, 255, 0, 255, 240})},
      {"7 data bits", ComPortCommand(cpo::SetDataSize, 7), Bytes({255, 250, 44, 2, 7, 255, 240})},
      {"DTR off", ComPortCommand(cpo::SetControl, cpo::DtrOff), Bytes({255, 250, 44, 5, 9, 255, 240})},
      {"modem mask", ComPortCommand(cpo::SetModemStateMask, 255),
       Bytes({255, 250, 44, 11, 255, 255, 255, 240})},
      {"signature", ComPortCommand(cpo::Signature, std::string("ab")),
       Bytes({255, 250, 44, 0, 'a', 'b', 255, 240})},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.got, c.want) << c.name;
  }
}

TEST(Telnet, DecoderSplitsDataFromCommands) {
  struct TCase {
    const char* name;
    std::string in;
    std::string data;
    std::vector<TTelnetEvent> events;
  };
  const std::vector<TCase> cases = {
      {"plain", "hello", "hello", {}},
      {"doubled IAC", Bytes({'a', 255, 255, 'b'}), Bytes({'a', 255, 'b'}), {}},
      {"every byte value but IAC",
       [] {
         std::string s;
         // Stops at 254: a lone 255 would start a command instead of being data.
         for (int i = 0; i < 255; ++i) {
           s.push_back(static_cast<char>(i));
         }
         return s;
       }(),
       [] {
         std::string s;
         for (int i = 0; i < 255; ++i) {
           s.push_back(static_cast<char>(i));
         }
         return s;
       }(),
       {}},
      {"negotiations",
       Bytes({255, 253, 44, 'x', 255, 251, 1}),
       "x",
       {{TKind::Negotiation, Do, 44, {}}, {TKind::Negotiation, Will, 1, {}}}},
      {"modem state",
       Bytes({'a', 255, 250, 44, 107, 0xB0, 255, 240, 'b'}),
       "ab",
       {{TKind::Subnegotiation, Sb, 44, Bytes({107, 0xB0})}}},
      {"doubled IAC in a subnegotiation",
       Bytes({255, 250, 44, 101, 0, 255, 255, 0, 0, 255, 240}),
       "",
       {{TKind::Subnegotiation, Sb, 44, Bytes({101, 0, 255, 0, 0})}}},
      {"NOP and GA",
       Bytes({255, 241, 'a', 255, 249}),
       "a",
       {{TKind::Command, 241, 0, {}}, {TKind::Command, 249, 0, {}}}},
      {"empty subnegotiation is dropped", Bytes({255, 250, 255, 240, 'z'}), "z", {}},
      {"a command ends an unfinished subnegotiation",
       Bytes({255, 250, 44, 7, 255, 253, 3, 'q'}),
       "q",
       {{TKind::Negotiation, Do, 3, {}}}},
      {"IAC IAC after an unfinished subnegotiation is data",
       Bytes({255, 250, 44, 7, 255, 241, 255, 255}),
       Bytes({255}),
       {{TKind::Command, 241, 0, {}}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole, and cut after every byte: a sequence cut across reads is held until it ends.
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
      // Each cut gets a fresh decoder, so nothing unfinished leaks into the next. Pieces of 2
      // split the "doubled IAC" case between its two 255s.
      const TDecoded got = DecodeInPieces(c.in, piece);
      EXPECT_EQ(got.Data, c.data) << "pieces of " << piece;
      EXPECT_EQ(got.Events, c.events) << "pieces of " << piece;
    }
  }
}

TEST(Telnet, EncodedRandomDataComesBackWhateverTheCuts) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(23);
  std::string data(64 * 1024, '\0');
  for (char& c : data) {
    // Plenty of 0xFF among the rest.
    c = static_cast<char>(random() % 4 == 0 ? 255 : random() & 0xFF);
  }
  std::string stream;
  AppendData(stream, data.data(), data.size());
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, std::size_t{4096}}) {
    const TDecoded got = DecodeInPieces(stream, piece);
    // Compared inside EXPECT_TRUE, so a failure names the piece size without printing 64 KB of
    // bytes.
    EXPECT_TRUE(got.Data == data) << "pieces of " << piece;
    // A pair of 255s misread at a cut could leave the data nearly right but would show up here as
    // a command.
    EXPECT_TRUE(got.Events.empty());
  }
}

TEST(Telnet, ASubnegotiationIsKeptOnlyUpToItsLimit) {
  std::string stream = Bytes({255, 250, 44, 0});
  // With the 0 before it, the payload comes to four times the limit plus one byte; the option byte
  // 44 is not part of it.
  stream += std::string(TDecoder::MaxPayload * 4, 'x');
  stream += Bytes({255, 240, 'd'});
  const TDecoded got = DecodeInPieces(stream, 100);
  // The bytes over the limit are swallowed, not passed on as data, and the end is still
  // recognised, so 'd' is data again.
  EXPECT_EQ(got.Data, "d");
  // Must stop the test on failure, as the next line reads the first event.
  ASSERT_EQ(got.Events.size(), 1u);
  EXPECT_EQ(got.Events[0].Payload.size(), TDecoder::MaxPayload);
}

}  // namespace
