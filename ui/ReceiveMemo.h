#pragma once
// The receive area: a read-only text view that appends lines cheaply and knows how many rows it shows.

#include <QPlainTextEdit>

class TReceiveMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TReceiveMemo(QWidget* parent = nullptr);

  // Appends the line and a line break at the end of the text; the caret ends up after it.
  void AppendLine(const QString& line);
  // Rows as laid out at the current width, wrapped rows included; the empty row after a final line
  // break does not count.
  int DisplayedRows() const;
  // The whole text as appended: every line followed by "\r\n", line breaks inside payloads kept.
  QString Text() const;
  void Clear();
};
