// The RFC 2217 client's state machine: what it offers, how it answers the server, what it sends for the
// component's requests before and after the server agrees, and what the server's notices become.
#include <gtest/gtest.h>

#include <string>

#include "ComPortClient.h"
#include "CommCodes.h"
#include "Telnet.h"
#include "TelnetBytes.h"

using namespace telnet;
using TKind = TTelnetEvent::TKind;

namespace {

// Each event gets a fresh reply string, so the result holds only what this one event made the
// client send.
std::string Take(TComPortClient& client, const TTelnetEvent& event) {
  std::string reply;
  client.Take(event, reply);
  return reply;
}

// Parity and stop are in the component's numbering: parity 0 none, 1 odd, 2 even, 3 mark, 4 space;
// stop 0 for one bit, 1 for one and a half, 2 for two. Line() below takes the protocol's numbers
// instead.
TCommBlock Block(std::uint32_t baud, std::uint8_t bits, std::uint8_t parity, std::uint8_t stop,
                 std::uint32_t flags) {
  TCommBlock b;
  b.BaudRate = baud;
  b.ByteSize = bits;
  b.Parity = parity;
  b.StopBits = stop;
  b.Flags = flags;
  return b;
}

// DTR and RTS modes are small numbers sharing Flags with single-bit flags, so each is shifted into
// its own field and then joined with |. Flags of 0 mean both lines off, as the mark parity case
// expects.
constexpr std::uint32_t DtrOn = LineControl::Enable << CommFlag::DtrControlShift;
constexpr std::uint32_t DtrOff = LineControl::Disable << CommFlag::DtrControlShift;
constexpr std::uint32_t RtsOn = LineControl::Enable << CommFlag::RtsControlShift;
constexpr std::uint32_t RtsOff = LineControl::Disable << CommFlag::RtsControlShift;
constexpr std::uint32_t RtsHandshake = LineControl::Handshake << CommFlag::RtsControlShift;

// Flow control, break, DTR and RTS all travel as values of this one command.
std::string Control(std::uint8_t value) {
  return ComPortCommand(cpo::SetControl, value);
}

// Parity and stop are in RFC 2217's numbering: parity 1 none, 2 odd, 3 even, 4 mark, 5 space; stop
// 1 for one bit, 2 for two, 3 for one and a half. Thus Block(300, 5, 1, 1, ...) must come out as
// Line(300, 5, 2, 3). The strings are compared whole, so the order of the four commands counts
// too.
std::string Line(std::uint32_t baud, std::uint8_t bits, std::uint8_t parity, std::uint8_t stop) {
  return ComPortBaudRate(baud) + ComPortCommand(cpo::SetDataSize, bits) +
         ComPortCommand(cpo::SetParity, parity) + ComPortCommand(cpo::SetStopSize, stop);
}

TEST(ComPortClient, OffersBinaryGoAheadAndWillComPortOption) {
  TComPortClient client;
  // 255 251 is IAC WILL and 255 253 is IAC DO; option 0 is binary, 3 suppress-go-ahead, 44
  // COM-PORT-OPTION. The client says only WILL for 44, since it is the side that sends the
  // commands.
  EXPECT_EQ(client.Start(), Bytes({255, 251, 0, 255, 251, 3, 255, 251, 44, 255, 253, 0, 255, 253, 3}));
}

TEST(ComPortClient, SettingsBecomeCommands) {
  struct TCase {
    const char* name;
    TCommBlock block;
    std::string want;
  };
  const TCase cases[] = {
      {"115200 8N1, no flow, DTR and RTS on", Block(115200, 8, 0, 0, DtrOn | RtsOn),
       Line(115200, 8, 1, 1) + Control(cpo::OutFlowNone) + Control(cpo::InFlowNone) + Control(cpo::DtrOn) +
           Control(cpo::RtsOn)},
      {"9600 7E2, XON/XOFF both ways", Block(9600, 7, 2, 2, CommFlag::OutX | CommFlag::InX | DtrOff | RtsOff),
       Line(9600, 7, 3, 2) + Control(cpo::OutFlowXonXoff) + Control(cpo::InFlowXonXoff) +
           Control(cpo::DtrOff) + Control(cpo::RtsOff)},
      {"odd parity, 1.5 stop bits, RTS off", Block(300, 5, 1, 1, DtrOn),
       Line(300, 5, 2, 3) + Control(cpo::OutFlowNone) + Control(cpo::InFlowNone) + Control(cpo::DtrOn) +
           Control(cpo::RtsOff)},
      {"mark parity", Block(1200, 8, 3, 0, 0),
       Line(1200, 8, 4, 1) + Control(cpo::OutFlowNone) + Control(cpo::InFlowNone) + Control(cpo::DtrOff) +
           Control(cpo::RtsOff)},
      {"space parity", Block(1200, 8, 4, 0, DtrOn | RtsOn),
       Line(1200, 8, 5, 1) + Control(cpo::OutFlowNone) + Control(cpo::InFlowNone) + Control(cpo::DtrOn) +
           Control(cpo::RtsOn)},
      // Hardware flow control covers both ways and RTS; nothing after it undoes it.
      {"CTS flow and RTS handshake", Block(57600, 8, 0, 0, CommFlag::OutxCtsFlow | RtsHandshake | DtrOn),
       Line(57600, 8, 1, 1) + Control(cpo::OutFlowHardware) + Control(cpo::DtrOn)},
      {"DTR handshake is left to the server",
       Block(4800, 8, 0, 0, (LineControl::Handshake << CommFlag::DtrControlShift) | RtsOn),
       Line(4800, 8, 1, 1) + Control(cpo::OutFlowNone) + Control(cpo::InFlowNone) + Control(cpo::RtsOn)},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TComPortClient::SettingsCommands(c.block), c.want) << c.name;
  }
}

TEST(ComPortClient, RequestsBeforeAgreementGoOnceTheServerSaysDo) {
  TComPortClient client;
  client.Start();
  // The calls add to out, so one check after the last of them covers all four.
  std::string out;
  client.SetState(Block(19200, 8, 0, 0, DtrOn | RtsOn), out);
  client.SetRts(false, out);
  client.SetBreak(true, out);
  client.Purge(true, true, out);
  EXPECT_EQ(out, "") << "nothing goes before the server agrees";
  EXPECT_FALSE(client.Agreed());

  // The DO releases what was kept: the two notice masks, the whole block, then the later RTS and
  // break requests. RTS therefore goes on with the block and off right after it, ending as last
  // asked. The purge is not repeated.
  const std::string reply = Take(client, Negotiate(Do, OptComPort));
  EXPECT_TRUE(client.Agreed());
  // 0x1E selects overrun (0x02), parity (0x04), framing (0x08) and break (0x10) for line-state
  // notices; 0xFF lets every modem-state bit through.
  EXPECT_EQ(reply, ComPortCommand(cpo::SetLineStateMask, 0x1E) +
                       ComPortCommand(cpo::SetModemStateMask, 0xFF) +
                       TComPortClient::SettingsCommands(Block(19200, 8, 0, 0, DtrOn | RtsOn)) +
                       Control(cpo::RtsOff) + Control(cpo::BreakOn));
  // A second DO changes nothing and is not answered.
  EXPECT_EQ(Take(client, Negotiate(Do, OptComPort)), "");

  // From now on every request goes at once, answered or not.
  out.clear();
  client.SetDtr(false, out);
  client.SetBreak(false, out);
  // The first flag gives purge value 1, the second 2, and both together 3 in a single command.
  client.Purge(true, false, out);
  client.Purge(false, true, out);
  client.Purge(true, true, out);
  EXPECT_EQ(out, Control(cpo::DtrOff) + Control(cpo::BreakOff) + ComPortCommand(cpo::PurgeData, 1) +
                     ComPortCommand(cpo::PurgeData, 2) + ComPortCommand(cpo::PurgeData, 3));
}

TEST(ComPortClient, NegotiationAnswersOnlyChangesOfState) {
  struct TStep {
    TTelnetEvent in;
    std::string reply;
  };
  // The steps share one client, so each reply depends on those before it. Start() has already said
  // WILL and DO for binary, which is why the first two steps are silent; once DONT and WONT have
  // switched binary off, the same DO and WILL are new requests and get an answer.
  const TStep steps[] = {
      {Negotiate(Do, OptBinary), ""},                          // answers our WILL
      {Negotiate(Will, OptBinary), ""},                        // answers our DO
      {Negotiate(Will, OptBinary), ""},                        // no change
      {Negotiate(Will, OptEcho), Negotiation(Dont, OptEcho)},  // our bytes must not come back as received
      {Negotiate(Do, 24), Negotiation(Wont, 24)},              // terminal type: not offered
      {Negotiate(Wont, OptEcho), ""},
      {Negotiate(Dont, OptBinary), Negotiation(Wont, OptBinary)},
      {Negotiate(Dont, OptBinary), ""},
      {Negotiate(Wont, OptBinary), Negotiation(Dont, OptBinary)},
      {Negotiate(Do, OptBinary), Negotiation(Will, OptBinary)},  // the server's own request
      {Negotiate(Will, OptBinary), Negotiation(Do, OptBinary)},
  };
  TComPortClient client;
  client.Start();
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(Take(client, steps[i].in), steps[i].reply) << "step " << i;
  }
}

TEST(ComPortClient, AServerThatRefusesLeavesTheLineAlone) {
  TComPortClient client;
  client.Start();
  EXPECT_EQ(Take(client, Negotiate(Dont, OptComPort)), "");
  // Refused() tells a server that said no from one that has not answered yet; Agreed() is false
  // for both.
  EXPECT_TRUE(client.Refused());
  std::string out;
  client.SetState(Block(9600, 8, 0, 0, DtrOn), out);
  EXPECT_EQ(out, "");
}

TEST(ComPortClient, AServerOfferingTheOptionItselfIsTakenAtItsWord) {
  TComPortClient client;
  client.Start();
  std::string out;
  client.SetBreak(true, out);
  // The server's WILL counts as agreement like a DO, so the break kept from before goes out in the
  // same reply.
  const std::string reply = Take(client, Negotiate(Will, OptComPort));
  EXPECT_TRUE(client.Agreed());
  // A negotiation is three bytes, so this checks that the DO comes ahead of any command.
  EXPECT_EQ(reply.substr(0, 3), Negotiation(Do, OptComPort));
  EXPECT_NE(reply.find(Control(cpo::BreakOn)), std::string::npos);
}

TEST(ComPortClient, NoticesDriveModemLinesEventsAndErrors) {
  struct TStep {
    const char* name;
    TTelnetEvent in;
    std::uint32_t lines;
    std::uint32_t events;
    std::uint32_t errors;
  };
  // The steps run in order on one client, and lines carries over. In a 107 notice the high bits
  // are levels (0x10 CTS, 0x20 DSR, 0x40 ring, 0x80 carrier) and the low ones changes. The third
  // step has 0x30 with no change bit, so the carrier event must come from comparing with the level
  // before.
  const TStep steps[] = {
      {"CTS and DSR up", ComPortSub({107, 0x30 | 0x03}), MsCtsOn | MsDsrOn, 0, 0},
      {"carrier up", ComPortSub({107, 0xB0 | 0x08}), MsCtsOn | MsDsrOn | MsRlsdOn, EvRlsd, 0},
      {"carrier down without its delta bit", ComPortSub({107, 0x30}), MsCtsOn | MsDsrOn, EvRlsd, 0},
      {"ring rises", ComPortSub({107, 0x70}), MsCtsOn | MsDsrOn | MsRingOn, EvRing, 0},
      {"ring ends (trailing edge)", ComPortSub({107, 0x34}), MsCtsOn | MsDsrOn, EvRing, 0},
      {"parity and framing", ComPortSub({106, 0x0C}), MsCtsOn | MsDsrOn, EvErr, CeRxParity | CeFrame},
      {"overrun and break", ComPortSub({106, 0x12 | 0x60}), MsCtsOn | MsDsrOn, EvErr, CeOverrun | CeBreak},
      {"data ready and shift register empty only", ComPortSub({106, 0x41}), MsCtsOn | MsDsrOn, 0, 0},
      {"an answer to our baud rate", ComPortSub({101, 0, 1, 0xC2, 0}), MsCtsOn | MsDsrOn, 0, 0},
      {"flow-control suspend", ComPortSub({108}), MsCtsOn | MsDsrOn, 0, 0},
      {"a cut notice", ComPortSub({107}), MsCtsOn | MsDsrOn, 0, 0},
      {"another option's subnegotiation", TTelnetEvent{TKind::Subnegotiation, Sb, 24, Bytes({107, 0})},
       MsCtsOn | MsDsrOn, 0, 0},
  };
  TComPortClient client;
  client.Start();
  Take(client, Negotiate(Do, OptComPort));
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(Take(client, s.in), "");
    EXPECT_EQ(client.ModemLines(), s.lines);
    // Taking events or errors also clears them, so each step sees only its own.
    EXPECT_EQ(client.TakeEvents(ReaderEventMask), s.events);
    EXPECT_EQ(client.TakeErrors(), s.errors);
  }
}

TEST(ComPortClient, EventsOutsideTheMaskWait) {
  TComPortClient client;
  // 0x88 is carrier up with its change bit. It is taken in although neither Start() nor a DO came
  // first.
  Take(client, ComPortSub({107, 0x88}));
  // A mask that does not match returns 0 and leaves the carrier event for the next call, which
  // takes it once.
  EXPECT_EQ(client.TakeEvents(EvErr), 0u);
  EXPECT_EQ(client.TakeEvents(EvRlsd), EvRlsd);
  EXPECT_EQ(client.TakeEvents(EvRlsd), 0u);
}

TEST(ComPortClient, AnsweringTheServersSignatureRequest) {
  TComPortClient client;
  // An empty signature is a request and a filled one is an answer; replying only to the empty one
  // keeps two peers from answering each other endlessly.
  EXPECT_EQ(Take(client, ComPortSub({100})), ComPortCommand(cpo::Signature, std::string("Tavrel")));
  EXPECT_EQ(Take(client, ComPortSub({100, 'x'})), "") << "the server's own signature needs no answer";
}

}  // namespace
