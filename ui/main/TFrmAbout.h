#pragma once
// The about window: the program's name, version and date on a sunken panel. It has no handlers and
// closes through its close box.

#include <QDialog>

class QFrame;
class QLabel;

class TFrmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmAbout(QWidget* parent = nullptr);

  QFrame* Panel1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
};

// The open about window, or null while there is none.
extern TFrmAbout* FrmAbout;
