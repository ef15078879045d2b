// main() of every test program that needs no window: the component posts its events to the owner's thread,
// and the text and transfer code reads the system's locale, so the tests run with a core application.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
