/*
 * Turns key presses in the send box into a send request or a step through the history.
 * SendRequested only asks: an entry is added when Sent is called with the text.
 */
#include "SendBoxKeys.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "Preferences.h"

namespace {

const QString kHistoryKey = QStringLiteral("send/history");

}  // namespace

TSendBoxKeys::TSendBoxKeys(QPlainTextEdit& box, QObject* parent)
    : QObject(parent), box_(box), history_(Remembered(kHistoryKey, QStringList())) {
  box_.installEventFilter(this);
}

void TSendBoxKeys::Sent(const QString& text) {
  const QStringList before = history_.Entries();
  history_.Sent(text);
  // An empty text or a repeat of the newest entry leaves the list equal, and nothing is written.
  if (history_.Entries() != before) {
    Remember(kHistoryKey, history_.Entries());
  }
}

bool TSendBoxKeys::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &box_ || event->type() != QEvent::KeyPress) {
    return QObject::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  // The keypad's Enter carries KeypadModifier, which would fail the exact comparisons below.
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::ControlModifier) {
    emit SendRequested();
    return true;
  }
  if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && modifiers == Qt::AltModifier) {
    const QString current = box_.toPlainText();
    const std::optional<QString> text =
        key->key() == Qt::Key_Up ? history_.Older(current) : history_.Newer(current);
    if (text) {
      box_.setPlainText(*text);
      box_.moveCursor(QTextCursor::End);
    }
    // Consumed even with no step to take, so the box does not act on the key.
    return true;
  }
  return QObject::eventFilter(watched, event);
}
