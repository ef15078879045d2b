// Tavrel: a serial-port terminal. One window, no command line; the last session's port, line and window
// come back at the next start.
#include "Application.h"
#include "TFrmMain.h"

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  TFrmMain window;
  window.RestoreLastSession();
  window.show();
  return app.exec();
}
