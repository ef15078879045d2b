// The default handler: an exception leaving a handler becomes a critical box with the program's title.
#include <gtest/gtest.h>

#include <QObject>
#include <stdexcept>
#include <vector>

#include "Application.h"
#include "Dialogs.h"

namespace {

// Covers how an exception becomes a message: first the rule that completes its text, then the path
// from a throw in a guarded slot to the message box function. A full stop is added when the last
// character's code is above that of "." (0x2E): "7" (0x37) gets one, "!" (0x21) and a space (0x20)
// do not, and empty text stays empty.
TEST(ExceptionMessageText, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  const struct {
    QString message;
    QString shown;
  } cases[] = {
      {"Error opening serial port", "Error opening serial port."},
      {"File handle is not a comm handle ", "File handle is not a comm handle "},
      {"Done.", "Done."},
      {"Wrong!", "Wrong!"},
      {"Port 7", "Port 7."},
      {"打开失败", "打开失败."},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExceptionMessageText(c.message), c.shown) << c.message.toStdString();
  }
}

TEST(DefaultHandler, AnExceptionLeavingAHandlerIsShownAndTheProgramGoesOn) {
  // Dialogs() is shared by the whole program, and the replacement below captures a local by
  // reference, so the original is put back before any assertion can leave the test.
  const TDialogs saved = Dialogs();
  std::vector<std::tuple<QMessageBox::Icon, QString, QString>> boxes;
  Dialogs().MessageBox = [&](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text) {
    boxes.emplace_back(icon, title, text);
  };
  QObject source;
  QObject::connect(&source, &QObject::objectNameChanged,
                   Guarded([] { throw std::runtime_error("Error opening serial port"); }));
  // The connection is direct, so the slot has run by the time this returns.
  source.setObjectName(QStringLiteral("fire"));
  Dialogs() = saved;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(std::get<0>(boxes[0]), QMessageBox::Critical);
  EXPECT_EQ(std::get<1>(boxes[0]), QStringLiteral("Tavrel串口软件"));
  EXPECT_EQ(std::get<2>(boxes[0]), QStringLiteral("Error opening serial port."));
}

}  // namespace
