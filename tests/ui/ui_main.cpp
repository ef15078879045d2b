// Window tests run the real application object on whatever platform QT_QPA_PLATFORM names (offscreen),
// with a configuration folder of their own.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Application.h"

int main(int argc, char** argv) {
  // Remembered choices go to a folder of this run's own, never to the user's configuration.
  const QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  TApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
