#pragma once
// The modem lines in the status bar: DTR and RTS as toggles that set the lines, CTS, DSR, DCD and RI as
// lamps; the 设置 menu's 控制线 submenu reaches the toggles by keyboard and chooses what DTR and RTS do
// when the port opens (remembered).

#include <QObject>
#include <QTimer>
#include <cstdint>

class QAction;
class QMenu;
class QStatusBar;
class TComm;
class TStatusItem;

class TModemLines : public QObject {
  Q_OBJECT
 public:
  TModemLines(TComm& comm, QMenu& settings, QStatusBar& bar, QObject* parent);

  // The output lines' levels the next opening sets.
  bool DtrAtOpen() const;
  bool RtsAtOpen() const;
  // Levels of the output lines now (as opened, then as toggled).
  bool DtrOn() const { return dtrOn_; }
  bool RtsOn() const { return rtsOn_; }
  // Whether the open port has modem lines, and the input levels last read (Ms* bits).
  bool HasLines() const { return hasLines_; }
  std::uint32_t Lines() const { return lines_; }

  // The port was opened or closed.
  void PortSwitched(bool open);
  // Lines the flow control drives itself; their toggles are greyed out.
  void SetHandshake(bool dtr, bool rts);
  // A client of the shared port set the output lines: the toggles show the levels the component has now.
  void FollowOutputs();
  // OnModemStateChange: carrier or ring changed.
  void ModemChanged(std::uint32_t modemEvent);

  TStatusItem* Dtr = nullptr;
  TStatusItem* Rts = nullptr;
  TStatusItem* Cts = nullptr;
  TStatusItem* Dsr = nullptr;
  TStatusItem* Dcd = nullptr;
  TStatusItem* Ri = nullptr;
  QAction* ActionDtr = nullptr;
  QAction* ActionRts = nullptr;
  QAction* ActionDtrAtOpen = nullptr;
  QAction* ActionRtsAtOpen = nullptr;

 private:
  void Toggle(bool dtr);
  void ReadLines();
  void ShowOutputs();
  void ShowLamps();

  TComm& comm_;
  bool open_ = false;
  bool hasLines_ = false;
  bool dtrOn_ = true;
  bool rtsOn_ = true;
  bool dtrHandshake_ = false;
  bool rtsHandshake_ = false;
  std::uint32_t lines_ = 0;
  bool ringing_ = false;
  // CTS and DSR changes raise no event, so the levels are also looked at a few times a second.
  QTimer poll_;
  QTimer ringBlink_;
};
