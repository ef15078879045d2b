#pragma once
// 工具 → 查找: a small window beside the main one that finds text in the receive area. Every match in
// sight is marked; 下一个 and 上一个 (Enter and Shift+Enter, F3 and Shift+F3) select the next or previous
// one, going round the ends, and bring it into view. The selection is the current match, so it moves
// with the text when the oldest rows go and is gone when the area is emptied.

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TReceiveMemo;

class TFrmFind : public QWidget {
  Q_OBJECT
 public:
  TFrmFind(TReceiveMemo* memo, QWidget* parent);

  QLineEdit* edFind = nullptr;
  QCheckBox* cbCase = nullptr;
  QPushButton* btnPrevious = nullptr;
  QPushButton* btnNext = nullptr;
  QLabel* lbResult = nullptr;

  // Shows the window ready to type in, with the selected text to look for when it is on one line.
  void Open();
  // Without anything to look for, these open the window.
  void FindNext();
  void FindPrevious();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Find(bool forward);
  void Changed();
  void Count();
  Qt::CaseSensitivity Case() const;

  TReceiveMemo* memo_;
  QTimer count_;
  QString note_;  // what the last search adds to the count (went round, found nothing)
};
