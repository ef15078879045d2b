#pragma once
// A submenu of exclusive choices (a tick beside the chosen one), remembered across runs under a key.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class QAction;
class QActionGroup;
class QMenu;

class TChoiceMenu : public QObject {
  Q_OBJECT
 public:
  struct TChoice {
    QString caption;  // with its mnemonic, "&1 CR LF"
    QString toolTip;
    QVariant value;
  };

  // Adds the choices to menu. The remembered value is chosen when it is one of them, else fallback.
  TChoiceMenu(QMenu* menu, const QString& key, const QList<TChoice>& choices, const QVariant& fallback);

  QVariant Value() const { return value_; }
  // Chooses value (ticks its entry, if it has one), remembers it and reports a change.
  void Select(const QVariant& value);
  // The entry of a value; nullptr when none has it.
  QAction* ActionOf(const QVariant& value) const;

 signals:
  void Changed(const QVariant& value);

 private:
  QString key_;
  QVariant value_;
  QActionGroup* group_;
};
