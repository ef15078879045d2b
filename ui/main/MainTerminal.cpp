// The terminal view (设置 → 视图 → 终端) in the receive area's place: received text goes to its screen
// instead of the area, keys typed in it go down the line by the send button's road (counted, held when the
// write queue is full, never echoed as sent lines), and the board's BEL flashes the status bar.
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "Application.h"
#include "ReceiveMemo.h"
#include "TFrmMain.h"
#include "TerminalMenu.h"
#include "TerminalView.h"
#include "TextCodec.h"
#include "ViewMenu.h"

namespace {

constexpr int kBellFlashMs = 150;

}  // namespace

void TFrmMain::BindTerminal() {
  Terminal = new TTerminalView(Panel1);
  Terminal->setObjectName(QStringLiteral("Terminal"));
  Terminal->setFont(Memo1->font());
  Terminal->setGeometry(Memo1->geometry());
  TerminalChoice = new TTerminalMenu(ViewMenu->Menu, MenuSettings, StatusBar);
  Terminal->SetEncoder([this](QStringView text) { return Codec->Encode(text); });
  Terminal->SetKeyOptions(TerminalChoice->KeyOptions());
  connect(TerminalChoice, &TTerminalMenu::KeysChanged, this,
          [this] { Terminal->SetKeyOptions(TerminalChoice->KeyOptions()); });
  connect(Terminal, &TTerminalView::Send, this,
          Guarded([this](const QByteArray& bytes) { SendText(bytes); }));
  connect(Terminal, &TTerminalView::Bell, this, [this] { FlashBell(); });
  connect(TerminalChoice, &TTerminalMenu::ViewChanged, this, [this] { ShowReceiveView(); });
  connect(Button6, &QPushButton::clicked, Terminal, [this] { Terminal->Clear(); });
  connect(this, &TFrmMain::PortSwitched, this, [this](bool open) {
    if (open && TerminalShown()) {
      Terminal->setFocus();
    }
  });
  ShowReceiveView();
}

bool TFrmMain::TerminalShown() const {
  return TerminalChoice != nullptr && TerminalChoice->TerminalShown();
}

void TFrmMain::ShowReceiveView() {
  const bool terminal = TerminalShown();
  Memo1->setVisible(!terminal);
  Terminal->setVisible(terminal);
  if (terminal) {
    Terminal->setFocus();
  }
}

void TFrmMain::FlashBell() {
  StatusBar->setProperty("bell", true);
  StatusBar->setStyleSheet(QStringLiteral("QStatusBar { background: #F5C542; }"));
  QTimer::singleShot(kBellFlashMs, StatusBar, [this] {
    StatusBar->setProperty("bell", false);
    StatusBar->setStyleSheet(QString());
  });
}
