#pragma once
// One item of the status bar: a word or two that shows a state at a glance and changes it on click, with
// an optional coloured dot before it (a lamp) and an optional drop-down of choices.

#include <QColor>
#include <QToolButton>

class QMenu;

class TStatusItem : public QToolButton {
  Q_OBJECT
 public:
  TStatusItem(const char* name, const QString& text, const QString& toolTip, QWidget* parent = nullptr);

  // An invalid colour takes the dot away.
  void SetDot(const QColor& colour);
  QColor Dot() const { return dot_; }
  // The choices drop down on a click instead of clicked() being sent.
  void SetChoices(QMenu* menu);

 private:
  QColor dot_;
};
