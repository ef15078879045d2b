// The line's pure helpers: flow choices and the settings they write, line-error counts and their texts,
// the reason shown for held output.
#include <gtest/gtest.h>

#include "CommCodes.h"
#include "FlowChoice.h"
#include "FlowControl.h"
#include "LineErrorCounts.h"
#include "TComm.h"

namespace {

TEST(FlowChoice, NamesAndKeysGoBothWays) {
  // On Linux (where these tests run) DSR/DTR is not available, and its word reads back as 无.
  const struct {
    TFlowChoice choice;
    const char* name;
    const char* key;
    bool available;
    // Kept apart from choice because a key need not read back as the choice that produced it:
    // DsrDtr gives "dsrdtr", yet that word comes back as None where the choice is unavailable.
    TFlowChoice fromKey;
  } cases[] = {{TFlowChoice::None, "无", "none", true, TFlowChoice::None},
               {TFlowChoice::XonXoff, "XON/XOFF", "xonxoff", true, TFlowChoice::XonXoff},
               {TFlowChoice::RtsCts, "RTS/CTS", "rtscts", true, TFlowChoice::RtsCts},
               {TFlowChoice::DsrDtr, "DSR/DTR", "dsrdtr", false, TFlowChoice::None}};
  for (const auto& c : cases) {
    // The display name needs UTF-8 decoding because 无 lies outside Latin-1; the keys are plain
    // ASCII.
    EXPECT_EQ(FlowName(c.choice), QString::fromUtf8(c.name));
    EXPECT_EQ(FlowKey(c.choice), QString::fromLatin1(c.key));
    EXPECT_EQ(FlowAvailable(c.choice), c.available) << c.key;
    EXPECT_EQ(FlowFromKey(QString::fromLatin1(c.key)), c.fromKey) << c.key;
  }
  // A hand-edited or unknown word falls back to the first-run choice, 无.
  EXPECT_EQ(FlowFromKey(QStringLiteral("hardware")), TFlowChoice::None);
  EXPECT_EQ(FlowFromKey(QString()), TFlowChoice::None);
}

TEST(FlowChoice, WritesTheComponentsFlowSettings) {
  const struct {
    TFlowChoice choice;
    // The wanted line levels handed to ApplyFlow. A handshake takes precedence on its own line:
    // RtsCts with rtsOn false still expects RtsHandshake, while DTR, which that choice leaves
    // alone, follows dtrOn to DtrDisable.
    bool dtrOn, rtsOn;
    bool outX, inX, cts, dsr;
    TDtrControl dtr;
    TRtsControl rts;
  } cases[] = {
      {TFlowChoice::None, true, true, false, false, false, false, TDtrControl::DtrEnable,
       TRtsControl::RtsEnable},
      {TFlowChoice::None, false, false, false, false, false, false, TDtrControl::DtrDisable,
       TRtsControl::RtsDisable},
      {TFlowChoice::XonXoff, true, false, true, true, false, false, TDtrControl::DtrEnable,
       TRtsControl::RtsDisable},
      {TFlowChoice::RtsCts, false, false, false, false, true, false, TDtrControl::DtrDisable,
       TRtsControl::RtsHandshake},
      {TFlowChoice::DsrDtr, true, true, false, false, false, true, TDtrControl::DtrHandshake,
       TRtsControl::RtsEnable},
  };
  for (const auto& c : cases) {
    // A new component for each row keeps the flags set by one choice from carrying over into the
    // next row's checks.
    TComm comm;
    ApplyFlow(comm, c.choice, c.dtrOn, c.rtsOn);
    const std::string name = FlowKey(c.choice).toStdString();
    EXPECT_EQ(comm.Outx_XonXoffFlow(), c.outX) << name;
    EXPECT_EQ(comm.Inx_XonXoffFlow(), c.inX) << name;
    EXPECT_EQ(comm.Outx_CtsFlow(), c.cts) << name;
    EXPECT_EQ(comm.Outx_DsrFlow(), c.dsr) << name;
    EXPECT_EQ(comm.DtrControl(), c.dtr) << name;
    EXPECT_EQ(comm.RtsControl(), c.rts) << name;
    // Expected for every choice, including those that leave XON/XOFF off.
    EXPECT_TRUE(comm.TxContinueOnXoff()) << name;
  }
}

TEST(LineErrorCounts, EachKindCountsOncePerReport) {
  TLineErrorCounts counts;
  // Five reports, several with more than one flag. Framing appears in the first, third and fifth,
  // so it ends at 3; the flags add up as 2 + 1 + 3 + 0 + 1 = 7, and the empty report adds nothing.
  for (const std::uint32_t bits :
       {CeFrame | CeBreak, CeRxParity, CeOverrun | CeRxOver | CeFrame, 0u, CeFrame}) {
    counts.Add(bits);
  }
  EXPECT_EQ(counts.Framing, 3);
  EXPECT_EQ(counts.Parity, 1);
  EXPECT_EQ(counts.Overrun, 1);
  EXPECT_EQ(counts.BufferOverrun, 1);
  EXPECT_EQ(counts.Break, 1);
  EXPECT_EQ(counts.Total(), 7);
  EXPECT_EQ(LineErrorsText(counts), QStringLiteral("线路错误: 7"));
  EXPECT_EQ(LineErrorsToolTip(counts), QStringLiteral("校验错误: 1\n帧错误: 3\n硬件溢出: 1\n缓冲区溢出: 1\n"
                                                      "中断 (Break): 1\n单击清零"));
  EXPECT_EQ(LineErrorsText({}), QStringLiteral("线路错误: 0"));
}

// With the driver's counts each kind adds what was counted; a kind named without a count still adds one.
TEST(LineErrorCounts, DriverCountsAddUpAndFlagsOnlyAreSaid) {
  TLineErrorCounts counts;
  TLineErrorTally tally;
  // Marks the tally's numbers as real counts, so the frame flag adds 1000 and the parity flag 250
  // instead of one each. Break has no count here and adds one, which makes 1000 + 250 + 1 = 1251.
  tally.Counted = true;
  tally.Frame = 1000;
  tally.Parity = 250;
  counts.Add(CeFrame | CeRxParity | CeBreak, tally);
  EXPECT_EQ(counts.Framing, 1000);
  EXPECT_EQ(counts.Parity, 250);
  EXPECT_EQ(counts.Break, 1);
  EXPECT_EQ(counts.Total(), 1251);
  // The second argument says whether the counts come from the driver; only with false does the
  // tooltip carry the 只报告 remark.
  EXPECT_FALSE(LineErrorsToolTip(counts, true).contains(QStringLiteral("只报告")));
  EXPECT_TRUE(LineErrorsToolTip(counts, false).contains(QStringLiteral("只报告")));
}

TEST(HoldReason, NamesTheLineThatHoldsOutput) {
  const struct {
    TFlowChoice flow;
    bool hasLines;
    std::uint32_t lines;
    const char* contains;
  } cases[] = {
      {TFlowChoice::RtsCts, true, 0, "CTS 为低"},
      {TFlowChoice::RtsCts, true, MsCtsOn, "对方没有读取数据"},
      {TFlowChoice::DsrDtr, true, MsCtsOn, "DSR 为低"},
      {TFlowChoice::XonXoff, true, MsCtsOn | MsDsrOn, "XOFF"},
      {TFlowChoice::XonXoff, false, 0, "XOFF"},
      {TFlowChoice::None, false, 0, "对方没有读取数据"},
      {TFlowChoice::RtsCts, false, 0, "对方没有读取数据"},
  };
  for (const auto& c : cases) {
    const QString reason = HoldReason(c.flow, c.hasLines, c.lines);
    // Matches only a fragment, so the wording around it can change without breaking the test.
    EXPECT_TRUE(reason.contains(QString::fromUtf8(c.contains))) << reason.toStdString();
  }
}

}  // namespace
