#pragma once
// A menu choice found by the name (or settings word) it is shown or saved under.

#include <QCoreApplication>
#include <QString>
#include <iterator>
#include <optional>
#include <type_traits>

// The first of `all` whose name(choice) is `name`, if any.
template <class Choices, class NameOf>
auto ChoiceNamed(const Choices& all, NameOf name, const QString& wanted)
    -> std::optional<std::decay_t<decltype(*std::begin(all))>> {
  for (const auto choice : all) {
    if (name(choice) == wanted) {
      return choice;
    }
  }
  return std::nullopt;
}

// The names that are also words in saved files ("无", "文本", ...) stay as they are in the files and are
// translated only where they are shown.
inline QString ShownName(const QString& name) {
  return QCoreApplication::translate("TNames", name.toUtf8().constData());
}
