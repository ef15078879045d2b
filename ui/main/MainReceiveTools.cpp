// Tools of the receive area, in the menus: the rows automatic clearing allows, the memory bound of the
// area, and finding text in it.
#include <QAction>
#include <QMenu>

#include "Application.h"
#include "AutoCleanMenu.h"
#include "CaptureControl.h"
#include "EscapeReader.h"
#include "LineSplitter.h"
#include "LogStamp.h"
#include "ReceiveCap.h"
#include "ReceiveMemo.h"
#include "StampMenu.h"
#include "TFrmFind.h"
#include "TFrmMain.h"
#include "TerminalView.h"
#include "ViewMenu.h"

namespace {

QAction* AddFindAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys,
                       const QString& toolTip) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(keys);
  action->setToolTip(toolTip);
  return action;
}

}  // namespace

// MenuSettings, MenuTools, Memo1 and Capture have to exist before this runs, as they are used
// straight away. It must itself run before BindTerminal, which hangs its own menu on ViewMenu.
void TFrmMain::BindReceiveTools() {
  AutoClean = new TAutoCleanMenu(MenuSettings);
  ViewMenu = new TViewMenu(MenuSettings);
  Escapes = std::make_unique<TEscapeReader>();
  // The reader lives from one received block to the next, so a change of view option starts it
  // afresh.
  connect(ViewMenu, &TViewMenu::Changed, this, [this] { Escapes->Reset(); });
  StampChoice = new TStampMenu(MenuSettings);
  Lines = std::make_unique<TLineSplitter>();
  // Changed reports only later choices, so the current one is applied once by hand here. The
  // handler below has to set the same things, or the stamps and the capture would disagree with
  // the menu until the next change.
  LogStampMillis() = StampChoice->Millis();
  Capture->SetByLine(StampChoice->ByLine());
  connect(StampChoice, &TStampMenu::Changed, this, [this] {
    LogStampMillis() = StampChoice->Millis();
    // The splitter also lasts from block to block; what it keeps from the old stamp choice is
    // dropped.
    Lines->Reset();
    Capture->SetByLine(StampChoice->ByLine());
  });
  ReceiveCap = new TReceiveCap(Memo1, [] { return LogStamp(); });

  FindWindow = new TFrmFind(Memo1, this);
  MenuTools->addSeparator();
  QAction* find = AddFindAction(MenuTools, "ActionFind", tr("查找(&S)…"), QKeySequence::Find,
                                tr("在接收区中查找文字，标出每一处"));
  QAction* next = AddFindAction(MenuTools, "ActionFindNext", tr("查找下一个(&N)"), QKeySequence(Qt::Key_F3),
                                tr("选中接收区中的下一处"));
  QAction* previous = AddFindAction(MenuTools, "ActionFindPrevious", tr("查找上一个(&P)"),
                                    QKeySequence(Qt::SHIFT | Qt::Key_F3), tr("选中接收区中的上一处"));
  // The view is asked at each trigger, since the user can switch it at run time. Terminal is
  // created only later, in BindTerminal; until then TerminalShown answers false and it is not
  // touched.
  connect(find, &QAction::triggered, this, Guarded([this] {
            if (TerminalShown()) {
              Terminal->OpenFind();
            } else {
              FindWindow->Open();
            }
          }));
  connect(next, &QAction::triggered, this, Guarded([this] { FindWindow->FindNext(); }));
  connect(previous, &QAction::triggered, this, Guarded([this] { FindWindow->FindPrevious(); }));
}
