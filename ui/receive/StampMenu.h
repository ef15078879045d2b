#pragma once
// 设置 → 时间戳: how received text is stamped. 按块到秒 (the default): a row a block, stamped to the
// second; 按块到毫秒: the same to the millisecond; 按行到毫秒: a row a line, stamped to the millisecond
// when its first byte arrived. Stamps of sends and of the program's own lines follow the same precision;
// remembered.

#include <QObject>

class QMenu;
class TChoiceMenu;

class TStampMenu : public QObject {
  Q_OBJECT
 public:
  enum class TForm { BlockSeconds = 0, BlockMillis = 1, LineMillis = 2 };

  explicit TStampMenu(QMenu* settingsMenu);

  TForm Form() const { return form_; }
  bool Millis() const { return form_ != TForm::BlockSeconds; }
  bool ByLine() const { return form_ == TForm::LineMillis; }
  void Select(TForm form);

  TChoiceMenu* Choice = nullptr;

 signals:
  void Changed();

 private:
  TForm form_ = TForm::BlockSeconds;
};
