// The bars around the window's body: the menus above it, the status bar below it. The body keeps its
// own layout inside ClientRect(); every function added beyond it hangs off these bars.
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <algorithm>

#include "Application.h"
#include "TFrmMain.h"

namespace {

constexpr int kStatusBarHeight = 24;

}  // namespace

void TFrmMain::CreateBars() {
  MenuBar = new QMenuBar(this);
  MenuBar->setObjectName(QStringLiteral("MenuBar"));
  // A desktop's global menu would take the bar out of the window and change its height.
  MenuBar->setNativeMenuBar(false);
  MenuSettings = MenuBar->addMenu(tr("设置(&S)"));
  MenuSettings->setObjectName(QStringLiteral("MenuSettings"));
  MenuSend = MenuBar->addMenu(tr("发送(&E)"));
  MenuSend->setObjectName(QStringLiteral("MenuSend"));
  MenuTools = MenuBar->addMenu(tr("工具(&T)"));
  MenuTools->setObjectName(QStringLiteral("MenuTools"));
  MenuHelp = MenuBar->addMenu(tr("帮助(&H)"));
  MenuHelp->setObjectName(QStringLiteral("MenuHelp"));
  MenuBar->setFixedHeight(MenuBar->sizeHint().height());

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  StatusBar->setFixedHeight(kStatusBarHeight);
}

void TFrmMain::BindHelp() {
  QAction* about = MenuHelp->addAction(tr("关于软件(&A)"));
  about->setObjectName(QStringLiteral("ActionAbout"));
  about->setToolTip(tr("显示版本和说明"));
  connect(about, &QAction::triggered, this, Guarded([this](bool) { BitBtn4Click(); }));
  MenuHelp->addSeparator();
  QAction* exit = MenuHelp->addAction(tr("退出(&X)"));
  exit->setObjectName(QStringLiteral("ActionExit"));
  exit->setToolTip(tr("关闭窗口，结束程序"));
  connect(exit, &QAction::triggered, this, Guarded([this](bool) { BitBtn3Click(); }));
}

QSize TFrmMain::BarsSize() const {
  return QSize(0, MenuBar->height() + StatusBar->height());
}

QRect TFrmMain::ClientRect() const {
  return QRect(0, MenuBar->height(), width(), std::max(0, height() - BarsSize().height()));
}
