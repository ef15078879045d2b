#pragma once
// Message boxes answered by the test: the window shows a failure as the box a user would see, and the
// test reads its text instead. The window's own way of showing boxes comes back at the end of the scope.

#include <QStringList>

#include "Dialogs.h"

class TRecordedBoxes {
 public:
  TRecordedBoxes() : saved_(Dialogs()) {
    Dialogs().MessageBox = [this](QWidget*, QMessageBox::Icon, const QString&, const QString& text) {
      texts.append(text);
    };
  }
  ~TRecordedBoxes() { Dialogs() = saved_; }
  TRecordedBoxes(const TRecordedBoxes&) = delete;
  TRecordedBoxes& operator=(const TRecordedBoxes&) = delete;

  QStringList texts;

 private:
  TDialogs saved_;
};
