/*
 * Translates bit words between Win32's numbering and the component's by walking small tables of
 * bit pairs. Ours serves the three tables in the incoming direction, and Win32EventMask reads the
 * event table the other way. Bits that a table does not list are dropped without notice.
 */
#include "LineBits.h"

#include <array>
#include <utility>

#include "CommCodes.h"

namespace {

using TBitPairs = std::array<std::pair<DWORD, std::uint32_t>, 5>;

// Windows' bit, ours; a pair of zeros pads a shorter list.
constexpr TBitPairs kModemLines = {
    {{MS_CTS_ON, MsCtsOn}, {MS_DSR_ON, MsDsrOn}, {MS_RING_ON, MsRingOn}, {MS_RLSD_ON, MsRlsdOn}, {0, 0}}};
constexpr TBitPairs kEvents = {{{EV_RLSD, EvRlsd}, {EV_ERR, EvErr}, {EV_RING, EvRing}, {0, 0}, {0, 0}}};
constexpr TBitPairs kErrors = {{{CE_RXOVER, CeRxOver},
                                {CE_OVERRUN, CeOverrun},
                                {CE_RXPARITY, CeRxParity},
                                {CE_FRAME, CeFrame},
                                {CE_BREAK, CeBreak}}};

std::uint32_t Ours(const TBitPairs& pairs, DWORD theirs) {
  std::uint32_t ours = 0;
  // A padding pair tests against 0, which never matches, so it adds nothing.
  for (const auto& [windows, own] : pairs) {
    if (theirs & windows) {
      ours |= own;
    }
  }
  return ours;
}

}  // namespace

std::uint32_t ModemLinesFromWin32(DWORD status) {
  return Ours(kModemLines, status);
}

// Uses the same table as EventsFromWin32, so a new event needs only one new pair.
DWORD Win32EventMask(std::uint32_t events) {
  DWORD mask = 0;
  for (const auto& [windows, own] : kEvents) {
    if (events & own) {
      mask |= windows;
    }
  }
  return mask;
}

std::uint32_t EventsFromWin32(DWORD events) {
  return Ours(kEvents, events);
}

std::uint32_t ErrorsFromWin32(DWORD errors) {
  return Ours(kErrors, errors);
}
