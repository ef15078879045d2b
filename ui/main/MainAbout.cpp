// The about window and the exit button.
#include <QPushButton>
#include <memory>

#include "Application.h"
#include "TFrmAbout.h"
#include "TFrmMain.h"

void TFrmMain::BindAbout() {
  connect(BitBtn3, &QPushButton::clicked, this, Guarded([this](bool) { BitBtn3Click(); }));
  connect(BitBtn4, &QPushButton::clicked, this, Guarded([this](bool) { BitBtn4Click(); }));
}

// One about window at a time, modal; its loop keeps delivering received data and timer ticks.
void TFrmMain::BitBtn4Click() {
  if (FrmAbout != nullptr) {
    return;
  }
  const auto about = std::make_unique<TFrmAbout>();
  FrmAbout = about.get();
  struct Forget {
    ~Forget() { FrmAbout = nullptr; }
  } forget;
  about->exec();
}

// Closing the main window ends the program; the port is closed as Comm1 is destroyed with the window.
void TFrmMain::BitBtn3Click() {
  close();
}
