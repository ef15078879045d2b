#pragma once
// 设置 → 自动清空行数: how many rows the receive area may show before automatic clearing (cbAutoClean)
// empties it, 50 unless another is chosen; remembered. The check box itself starts checked as always.

#include <QObject>
#include <QtGlobal>

class QMenu;
class TChoiceMenu;

class TAutoCleanMenu : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDefaultRows = 50;

  explicit TAutoCleanMenu(QMenu* settingsMenu);

  qint64 Rows() const { return rows_; }
  // One of the offered counts; any other leaves the choice as it is.
  void Select(int rows);

 private:
  TChoiceMenu* choice_ = nullptr;
  qint64 rows_ = kDefaultRows;
};
