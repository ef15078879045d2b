#pragma once
// 工具 → 查找: a small window beside the main one that finds text in the receive area. Every match in
// sight is marked; 下一个 and 上一个 (Enter and Shift+Enter, F3 and Shift+F3) select the next or previous
// one, going round the ends, and bring it into view. The selection is the current match, so it moves
// with the text when the oldest rows go and is gone when the area is emptied.

#include <QTimer>
#include <QWidget>
#include <optional>

#include "TextSearch.h"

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
  // True while a step or the count goes on in slices between the window's other work.
  bool Searching() const { return search_.has_value() || counting_.has_value(); }

  // How much text one slice reads (UTF-16 units): a few milliseconds' worth, so that however much the
  // area holds, the window never stops answering for long.
  static constexpr qint64 kSliceUnits = qint64{4} << 20;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Find(bool forward);
  void Changed();
  void Count();
  // One slice of the step or the count under way, then the next at the event loop's next turn.
  void Slice();
  void Found();
  Qt::CaseSensitivity Case() const;

  TReceiveMemo* memo_;
  QTimer count_;
  QTimer slice_;
  std::optional<TSliceSearch> search_;
  std::optional<TSliceCount> counting_;
  QString note_;  // what the last search adds to the count (went round, found nothing)
};
