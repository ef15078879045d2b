// Window tests run the real application object on whatever platform QT_QPA_PLATFORM names (offscreen).
#include <gtest/gtest.h>

#include "Application.h"

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
