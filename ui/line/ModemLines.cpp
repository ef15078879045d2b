/*
 * Shows the modem lines and sets DTR and RTS, working from levels held in members rather than from
 * the widgets. PortSwitched starts afresh at each opening or closing; while the port has lines, a
 * timer and modem events both lead to ReadLines, which fetches the input levels. Clicks on the
 * status bar and in the menu meet in Toggle, which changes a level only once the component has
 * accepted it. ShowOutputs and ShowLamps then redraw from the members, so these must be up to date
 * before either is called.
 */
#include "ModemLines.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QStatusBar>

#include "Application.h"
#include "CommCodes.h"
#include "Preferences.h"
#include "StatusItem.h"
#include "TComm.h"

namespace {

const QString kDtrAtOpenKey = QStringLiteral("line/dtrAtOpen");
const QString kRtsAtOpenKey = QStringLiteral("line/rtsAtOpen");
const QColor kLineOn(0x2E, 0xA0, 0x43);
const QColor kLineOff(0x9E, 0x9E, 0x9E);
const QColor kRing(0xF5, 0xB7, 0x00);
constexpr int kPollMs = 250;
constexpr int kRingBlinkMs = 600;

QString NoLinesText() {
  return QCoreApplication::translate("TModemLines", "此端口没有调制解调器控制线（例如伪终端）");
}

QString ClosedText() {
  return QCoreApplication::translate("TModemLines", "串口未打开");
}

TStatusItem* Lamp(const char* name, const QString& toolTip, QStatusBar& bar) {
  auto* lamp = new TStatusItem(name, QString(), toolTip, &bar);
  // The plain explanation is kept apart because ShowLamps rewrites the tooltip at every reading;
  // adding the state to the current tooltip instead would make it grow by a line each time.
  lamp->setProperty("lampToolTip", toolTip);
  bar.addWidget(lamp);
  return lamp;
}

TStatusItem* ToggleItem(const char* name, const QString& text, QStatusBar& bar) {
  auto* item = new TStatusItem(name, text, QString(), &bar);
  item->setCheckable(true);
  bar.addWidget(item);
  return item;
}

QAction* Checkable(QMenu& menu, const char* name, const QString& text, const QString& toolTip) {
  QAction* action = menu.addAction(text);
  action->setObjectName(QString::fromLatin1(name));
  action->setCheckable(true);
  action->setToolTip(toolTip);
  return action;
}

}  // namespace

TModemLines::TModemLines(TComm& comm, QMenu& settings, QStatusBar& bar, QObject* parent)
    : QObject(parent), comm_(comm) {
  Dtr = ToggleItem("StatusDtr", QStringLiteral("DTR"), bar);
  Rts = ToggleItem("StatusRts", QStringLiteral("RTS"), bar);
  Cts = Lamp("StatusCts", tr("CTS（清除发送）：对方准备好接收"), bar);
  Dsr = Lamp("StatusDsr", tr("DSR（数据设备就绪）：对方设备已就绪"), bar);
  Dcd = Lamp("StatusDcd", tr("DCD（载波检测）：线路已连接"), bar);
  Ri = Lamp("StatusRi", tr("RI（振铃指示）：振铃时闪亮"), bar);

  QMenu* lines = settings.addMenu(tr("控制线(&L)"));
  lines->setObjectName(QStringLiteral("MenuLines"));
  lines->setToolTipsVisible(true);
  ActionDtr = Checkable(*lines, "ActionDtr", tr("DTR 有效(&D)"), tr("立即设置 DTR 线（串口打开时）"));
  ActionRts = Checkable(*lines, "ActionRts", tr("RTS 有效(&R)"), tr("立即设置 RTS 线（串口打开时）"));
  lines->addSeparator();
  ActionDtrAtOpen = Checkable(*lines, "ActionDtrAtOpen", tr("打开串口时 DTR 有效(&T)"),
                              tr("取消后打开串口时 DTR 保持无效，不会复位用 DTR 复位的开发板"));
  ActionRtsAtOpen = Checkable(*lines, "ActionRtsAtOpen", tr("打开串口时 RTS 有效(&S)"),
                              tr("取消后打开串口时 RTS 保持无效"));
  // Restored before the toggled connections below are made, so that reading the settings does not
  // write them back.
  ActionDtrAtOpen->setChecked(Remembered(kDtrAtOpenKey, true));
  ActionRtsAtOpen->setChecked(Remembered(kRtsAtOpenKey, true));

  connect(Dtr, &TStatusItem::clicked, this, Guarded([this] { Toggle(true); }));
  connect(Rts, &TStatusItem::clicked, this, Guarded([this] { Toggle(false); }));
  // QAction emits triggered for a user's click but not for setChecked, so ShowOutputs can update
  // the check marks without switching a line.
  connect(ActionDtr, &QAction::triggered, this, Guarded([this] { Toggle(true); }));
  connect(ActionRts, &QAction::triggered, this, Guarded([this] { Toggle(false); }));
  connect(ActionDtrAtOpen, &QAction::toggled, this, [](bool on) { Remember(kDtrAtOpenKey, on); });
  connect(ActionRtsAtOpen, &QAction::toggled, this, [](bool on) { Remember(kRtsAtOpenKey, on); });

  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, Guarded([this] { ReadLines(); }));
  // Each ring event starts this timer anew, so the lamp stays lit until 600 ms after the last one.
  ringBlink_.setSingleShot(true);
  ringBlink_.setInterval(kRingBlinkMs);
  connect(&ringBlink_, &QTimer::timeout, this, [this] {
    ringing_ = false;
    ShowLamps();
  });
  ShowOutputs();
  ShowLamps();
}

bool TModemLines::DtrAtOpen() const {
  return ActionDtrAtOpen->isChecked();
}

bool TModemLines::RtsAtOpen() const {
  return ActionRtsAtOpen->isChecked();
}

void TModemLines::PortSwitched(bool open) {
  open_ = open;
  // Everything known of the previous port is dropped first; on closing, these cleared values are
  // what gets shown.
  ringing_ = false;
  ringBlink_.stop();
  lines_ = 0;
  hasLines_ = false;
  if (open) {
    // The output levels are not read back here but taken from the at-open choices, so the opening
    // must have used DtrAtOpen and RtsAtOpen for the toggles to be right.
    dtrOn_ = DtrAtOpen();
    rtsOn_ = RtsAtOpen();
    ReadLines();
  }
  // ReadLines has just settled hasLines_. This is the one place that starts the poll, so once a
  // failed reading has stopped it, it stays stopped until the next opening.
  if (hasLines_) {
    poll_.start();
  } else {
    poll_.stop();
  }
  ShowOutputs();
  ShowLamps();
}

// Affects the display only: neither the port nor the stored levels change, so a toggle shows its
// old level again when the handshake ends.
void TModemLines::SetHandshake(bool dtr, bool rts) {
  dtrHandshake_ = dtr;
  rtsHandshake_ = rts;
  ShowOutputs();
}

void TModemLines::FollowOutputs() {
  if (!open_) {
    return;
  }
  // A line in handshake keeps the level it goes back to when the handshake ends.
  const TDtrControl dtr = comm_.DtrControl();
  const TRtsControl rts = comm_.RtsControl();
  if (dtr != TDtrControl::DtrHandshake) {
    dtrOn_ = dtr == TDtrControl::DtrEnable;
  }
  // Only the two plain levels are taken over; in any other RTS mode rtsOn_ keeps its value.
  if (rts == TRtsControl::RtsEnable || rts == TRtsControl::RtsDisable) {
    rtsOn_ = rts == TRtsControl::RtsEnable;
  }
  ShowOutputs();
}

void TModemLines::ModemChanged(std::uint32_t modemEvent) {
  if (!open_) {
    return;  // a change queued before the port closed
  }
  // The ring is latched because the line may have dropped again by the time ReadLines asks for the
  // levels. It is set before that call, which ends by redrawing the lamps.
  if (modemEvent & ModemRing) {
    ringing_ = true;
    ringBlink_.start();
  }
  ReadLines();
}

void TModemLines::Toggle(bool dtr) {
  // A reference to the member, so one body serves both lines. With dtrOn_ true a click asks for
  // SetDtr(false); on Ok dtrOn_ becomes false, on any other status it stays true.
  bool& level = dtr ? dtrOn_ : rtsOn_;
  const TCommStatus status = dtr ? comm_.SetDtr(!level) : comm_.SetRts(!level);
  if (status == TCommStatus::Ok) {
    level = !level;
  } else if (status == TCommStatus::Unsupported) {
    // A refusal as unsupported is taken to mean that the port has no modem lines at all, so the
    // lamps are blanked along with the toggles.
    hasLines_ = false;
    poll_.stop();
    ShowLamps();
  }
  ShowOutputs();  // also puts back a toggle whose click did not take
}

void TModemLines::ReadLines() {
  std::uint32_t lines = 0;
  const TCommStatus status = comm_.ModemStatus(lines);
  hasLines_ = status == TCommStatus::Ok;
  // After a failed reading the levels are cleared, so Lines() does not go on reporting old ones.
  lines_ = hasLines_ ? lines : 0;
  if (!hasLines_) {
    poll_.stop();
  }
  ShowLamps();
}

void TModemLines::ShowOutputs() {
  const struct {
    TStatusItem* item;
    QAction* action;
    const char* name;
    bool on, handshake;
    const char* flow;
  } outputs[] = {
      {Dtr, ActionDtr, "DTR", dtrOn_, dtrHandshake_, "DSR/DTR"},
      {Rts, ActionRts, "RTS", rtsOn_, rtsHandshake_, "RTS/CTS"},
  };
  for (const auto& o : outputs) {
    const QString name = QString::fromLatin1(o.name);
    const bool usable = open_ && hasLines_ && !o.handshake;
    QString tip;
    if (!open_) {
      tip = ClosedText() + tr("：打开后单击切换 ") + name;
    } else if (!hasLines_) {
      tip = NoLinesText() + tr("，无法设置 ") + name;
    } else if (o.handshake) {
      tip = name + tr(" 由 ") + QString::fromLatin1(o.flow) + tr(" 流控自动控制");
    } else {
      tip = name + (o.on ? tr(" 有效") : tr(" 无效")) +
            tr("：单击切换。许多开发板（如 ESP32、Arduino）用 DTR 和 RTS 复位或进入下载模式");
    }
    o.item->setEnabled(usable);
    // A toggle that cannot be used is shown unchecked even if its level is on, for instance while
    // in handshake.
    o.item->setChecked(usable && o.on);
    o.item->SetDot(open_ && hasLines_ ? (o.on ? kLineOn : kLineOff) : QColor());
    o.item->setToolTip(tip);
    o.action->setEnabled(usable);
    o.action->setChecked(usable && o.on);
  }
}

void TModemLines::ShowLamps() {
  const struct {
    TStatusItem* lamp;
    const char* name;
    std::uint32_t bit;
  } lamps[] = {{Cts, "CTS", MsCtsOn}, {Dsr, "DSR", MsDsrOn}, {Dcd, "DCD", MsRlsdOn}, {Ri, "RI", MsRingOn}};
  for (const auto& l : lamps) {
    const QString name = QString::fromLatin1(l.name);
    const QString tip = l.lamp->property("lampToolTip").toString();
    if (!open_ || !hasLines_) {
      l.lamp->setText(name + QStringLiteral(" —"));
      l.lamp->SetDot(QColor());
      l.lamp->setToolTip(tip + QStringLiteral("\n") + (open_ ? NoLinesText() : ClosedText()));
      continue;
    }
    const bool on = (lines_ & l.bit) != 0;
    // The latched ring counts for the RI lamp alone. With MsRingOn clear and ringing_ set, RI
    // takes the ring colour and its tooltip says 有效; with ringing_ cleared it goes by the bit
    // again.
    const bool ring = l.bit == MsRingOn && ringing_;
    l.lamp->setText(name);
    l.lamp->SetDot(ring ? kRing : (on ? kLineOn : kLineOff));
    l.lamp->setToolTip(tip + (on || ring ? tr("\n当前：有效") : tr("\n当前：无效")));
  }
}
