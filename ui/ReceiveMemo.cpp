#include "ReceiveMemo.h"

TReceiveMemo::TReceiveMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
}

void TReceiveMemo::AppendLine(const QString& line) {
  appendPlainText(line);
}

int TReceiveMemo::DisplayedRows() const {
  return blockCount();
}

QString TReceiveMemo::Text() const {
  return toPlainText();
}

void TReceiveMemo::Clear() {
  clear();
}
