// Tavrel: a serial-port terminal. One window, no command line, nothing kept between runs.
#include "Application.h"
#include "TFrmMain.h"

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  TFrmMain window;
  window.show();
  return app.exec();
}
