/*
 * Sets up the main window, creating the controls before the Bind steps run, and publishes it
 * through FrmMain.
 */
#include "TFrmMain.h"

#include "TComm.h"

TFrmMain* FrmMain = nullptr;

TFrmMain::TFrmMain(QWidget* parent) : QWidget(parent) {
  FrmMain = this;
  CreateControls();
  BindPortSwitch();
  BindReceive();
  BindSend();
  BindFiles();
  BindAbout();
  FormCreate();
}

TFrmMain::~TFrmMain() {
  // A window created later may have replaced the pointer, which must then survive.
  if (FrmMain == this) {
    FrmMain = nullptr;
  }
}

void TFrmMain::CreateControls() {
  Comm1 = new TComm(this);
}

void TFrmMain::FormCreate() {}

void TFrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TFrmMain::FormShow() {}

void TFrmMain::ShowRxCount() {}

void TFrmMain::ShowTxCount() {}
