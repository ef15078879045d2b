// The RFC 2217 server's state machine of a shared port: its offer, its answers to negotiations, and the
// answer and port request for each COM-PORT-OPTION command, for a port that takes every request and for
// one that refuses some.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComPortServer.h"
#include "CommCodes.h"
#include "Telnet.h"
#include "TelnetBytes.h"

using namespace telnet;
using TKind = TTelnetEvent::TKind;
using TReq = TComPortRequest::TKind;

namespace {

// The first number is the command, the rest its value; answers use the client's command number
// plus 100. The list must not be empty, or substr(1) throws.
std::string Answer(std::initializer_list<int> payload) {
  std::string value = Bytes(payload);
  const auto command = static_cast<std::uint8_t>(value[0]);
  return ComPortCommand(command, value.substr(1));
}

TEST(ComPortServer, OffersAndAgreesOnTheClientsWill) {
  TComPortServer server{TComPortLine{}};
  // The mirror of the client's offer: the server says DO (253) for option 44, where the client
  // says WILL (251).
  EXPECT_EQ(server.Start(), Bytes({255, 251, 0, 255, 253, 0, 255, 251, 3, 255, 253, 3, 255, 253, 44}));
  std::string reply;
  std::vector<TComPortRequest> requests;
  server.Take(Negotiate(Will, OptComPort), reply, requests);
  EXPECT_TRUE(server.Agreed());
  EXPECT_EQ(reply, "") << "the DO went with the offer";
  server.Take(Negotiate(Do, OptEcho), reply, requests);
  EXPECT_EQ(reply, Negotiation(Wont, OptEcho));
  // Cleared so that the next check sees only the answer to the next event.
  reply.clear();
  server.Take(Negotiate(Will, 24), reply, requests);
  EXPECT_EQ(reply, Negotiation(Dont, 24));
}

// When pySerial reads the offer before it has sent its own requests, it takes our DO for the answer to its
// WILL and never sends that WILL (seen on a loaded machine: DO BINARY, WILL BINARY, DO ECHO, DO COM-PORT,
// then the commands). Its commands are its agreement; a client that said WONT is not served.
TEST(ComPortServer, ACommandAfterTheOfferIsTheClientsAgreement) {
  // The events in before come ahead of one baud-rate command; taken says whether that command must
  // count as agreement and be carried out.
  struct TCase {
    const char* name;
    bool started;
    std::vector<TTelnetEvent> before;
    bool taken;
  };
  const std::vector<TCase> cases = {
      {"pySerial's WILL never came",
       true,
       {Negotiate(Do, OptBinary), Negotiate(Will, OptBinary), Negotiate(Do, OptEcho),
        Negotiate(Do, OptComPort)},
       true},
      {"the client refused", true, {Negotiate(Wont, OptComPort)}, false},
      {"refused, then agreed", true, {Negotiate(Wont, OptComPort), Negotiate(Will, OptComPort)}, true},
      {"nothing offered yet", false, {}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TComPortServer server{TComPortLine{}};
    if (c.started) {
      server.Start();
    }
    std::string reply;
    std::vector<TComPortRequest> requests;
    for (const TTelnetEvent& event : c.before) {
      server.Take(event, reply, requests);
    }
    // Drops the answers to the negotiations, such as the one to DO ECHO, so that only the
    // command's own answer is compared.
    reply.clear();
    // The rate is four bytes, high byte first: 0xE1 * 256 = 57600.
    server.Take(ComPortSub({1, 0, 0, 0xE1, 0}), reply, requests);
    EXPECT_EQ(server.Agreed(), c.taken);
    if (c.taken) {
      EXPECT_EQ(reply, Answer({101, 0, 0, 0xE1, 0}));
      EXPECT_EQ(requests, (std::vector<TComPortRequest>{{TReq::BaudRate, 57600}}));
    } else {
      // Without agreement the command leaves no trace: no answer for the client and no request for
      // the port.
      EXPECT_TRUE(reply.empty());
      EXPECT_TRUE(requests.empty());
    }
  }
}

TEST(ComPortServer, EveryCommandIsAnsweredWithTheValueInForce) {
  struct TCase {
    const char* name;
    TTelnetEvent in;
    std::string reply;
    std::vector<TComPortRequest> requests;
  };
  // The cases share one server, so a query answers what an earlier case set: after 7 data bits,
  // both 0 (a query) and the impossible 4 answer 7. RTS was never set here, so its query shows the
  // default line's on (11). Queries, masks and signatures make no port request, and a command cut
  // short is dropped without an answer.
  const std::vector<TCase> cases = {
      {"baud 57600", ComPortSub({1, 0, 0, 0xE1, 0}), Answer({101, 0, 0, 0xE1, 0}), {{TReq::BaudRate, 57600}}},
      {"baud asked for", ComPortSub({1, 0, 0, 0, 0}), Answer({101, 0, 0, 0xE1, 0}), {}},
      {"7 data bits", ComPortSub({2, 7}), Answer({102, 7}), {{TReq::DataSize, 7}}},
      {"data bits asked for", ComPortSub({2, 0}), Answer({102, 7}), {}},
      {"4 data bits refused", ComPortSub({2, 4}), Answer({102, 7}), {}},
      {"even parity", ComPortSub({3, 3}), Answer({103, 3}), {{TReq::Parity, 3}}},
      {"1.5 stop bits", ComPortSub({4, 3}), Answer({104, 3}), {{TReq::StopSize, 3}}},
      {"hardware flow", ComPortSub({5, 3}), Answer({105, 3}), {{TReq::Control, 3}}},
      {"flow asked for", ComPortSub({5, 0}), Answer({105, 3}), {}},
      {"DTR off", ComPortSub({5, 9}), Answer({105, 9}), {{TReq::Control, 9}}},
      {"DTR asked for", ComPortSub({5, 7}), Answer({105, 9}), {}},
      {"RTS asked for", ComPortSub({5, 10}), Answer({105, 11}), {}},
      {"break on", ComPortSub({5, 5}), Answer({105, 5}), {{TReq::Control, 5}}},
      {"break asked for", ComPortSub({5, 4}), Answer({105, 5}), {}},
      {"purge both", ComPortSub({12, 3}), Answer({112, 3}), {{TReq::Purge, 3}}},
      {"modem mask", ComPortSub({11, 0x30}), Answer({111, 0x30}), {}},
      {"signature asked for", ComPortSub({0}), ComPortCommand(100, std::string("Tavrel shared port")), {}},
      {"a client's signature", ComPortSub({0, 'p', 'y'}), "", {}},
      {"a cut baud rate", ComPortSub({1, 0, 0}), "", {}},
      {"flow suspend", ComPortSub({8}), "", {}},
  };
  // With a vector the requests are only collected, and the server takes each valid value as in
  // force at once.
  TComPortServer server{TComPortLine{}};
  std::string reply;
  std::vector<TComPortRequest> requests;
  // The agreement comes first, since the server carries out no command before it.
  server.Take(Negotiate(Will, OptComPort), reply, requests);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    reply.clear();
    requests.clear();
    server.Take(c.in, reply, requests);
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(requests, c.requests);
  }
}

// A port that refuses some requests: the answer carries what it has in force, not what was asked for.
TEST(ComPortServer, ARefusedRequestIsAnsweredWithTheValueInForce) {
  struct TCase {
    const char* name;
    TTelnetEvent in;
    std::string reply;
  };
  // 0x2580 is 9600 and 0x2DC6C0 is 3000000. The port below takes no rate above 115200, so the
  // second command is answered with 9600 again. A refused DTR off answers 8 (on), and refused
  // inbound hardware flow answers 14 (none).
  const std::vector<TCase> cases = {
      {"baud taken", ComPortSub({1, 0, 0, 0x25, 0x80}), Answer({101, 0, 0, 0x25, 0x80})},
      {"baud refused", ComPortSub({1, 0, 0x2D, 0xC6, 0xC0}), Answer({101, 0, 0, 0x25, 0x80})},
      {"7 data bits kept at 8", ComPortSub({2, 7}), Answer({102, 8})},
      {"even parity kept at none", ComPortSub({3, 3}), Answer({103, 1})},
      {"2 stop bits taken", ComPortSub({4, 2}), Answer({104, 2})},
      {"DTR off refused", ComPortSub({5, 9}), Answer({105, 8})},
      {"inbound hardware flow refused", ComPortSub({5, 16}), Answer({105, 14})},
      {"break on taken", ComPortSub({5, 5}), Answer({105, 5})},
  };
  TComPortLine inForce;  // 9600 8N1, DTR and RTS on
  std::vector<TComPortRequest> seen;
  // Given a callable instead of a vector, the server hands over each request and answers from the
  // line that comes back. This port changes only the rate, the stop bits and break on; anything
  // else returns the line as it was, which is how it refuses.
  auto port = [&](const TComPortRequest& request) {
    seen.push_back(request);
    using TReqKind = TComPortRequest::TKind;
    if (request.Kind == TReqKind::BaudRate && request.Value <= 115200) {
      inForce.BaudRate = request.Value;
    } else if (request.Kind == TReqKind::StopSize) {
      inForce.StopSize = static_cast<std::uint8_t>(request.Value);
    } else if (request.Kind == TReqKind::Control && request.Value == cpo::BreakOn) {
      inForce.Break = true;
    }
    // Returned by value, so the server has a copy and does not see later changes to inForce by
    // itself.
    return inForce;
  };
  TComPortServer server{TComPortLine{}};
  std::string reply;
  server.Take(Negotiate(Will, OptComPort), reply, port);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    reply.clear();
    const std::size_t before = seen.size();
    server.Take(c.in, reply, port);
    EXPECT_EQ(reply, c.reply);
    // Exactly one request for each command, even for the first case, which asks for the 9600
    // already in force.
    EXPECT_EQ(seen.size(), before + 1) << "every request goes to the port";
  }
  // A query answers the line the port has now, changed elsewhere since.
  inForce.BaudRate = 1200;
  // Hands the server the changed line; without this the query would still answer 9600.
  server.SetLine(inForce);
  reply.clear();
  server.Take(ComPortSub({1, 0, 0, 0, 0}), reply, port);
  // 0x04B0 is 1200.
  EXPECT_EQ(reply, Answer({101, 0, 0, 0x04, 0xB0}));
}

TEST(ComPortServer, ModemStateGoesOutOnChangesThroughTheMask) {
  TComPortServer server{TComPortLine{}};
  // 0x90 is the levels of CTS (0x10) and carrier (0x80); 0x01 and 0x08 mark both as changed from
  // the all-low start.
  EXPECT_EQ(server.ModemState(MsCtsOn | MsRlsdOn), Answer({107, 0x90 | 0x01 | 0x08}));
  EXPECT_EQ(server.ModemState(MsCtsOn | MsRlsdOn), "") << "nothing changed";
  // The ring adds its level 0x40 but no change bit, because the protocol has one only for its end,
  // the 0x04 of the next notice.
  EXPECT_EQ(server.ModemState(MsCtsOn | MsRlsdOn | MsRingOn), Answer({107, 0xD0}));
  EXPECT_EQ(server.ModemState(MsCtsOn | MsRlsdOn), Answer({107, 0x90 | 0x04})) << "the ring's trailing edge";
  std::string reply;
  std::vector<TComPortRequest> requests;
  server.Take(Negotiate(Will, OptComPort), reply, requests);
  // The mask 0x08 is the carrier's change bit.
  server.Take(ComPortSub({11, 0x08}), reply, requests);  // carrier changes only
  EXPECT_EQ(server.ModemState(MsRlsdOn), "") << "CTS fell, but the client asked for carrier changes only";
  // The carrier falls: no level is left, only its change bit.
  EXPECT_EQ(server.ModemState(0), Answer({107, 0x08}));
}

}  // namespace
