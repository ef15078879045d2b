#pragma once
// A menu choice found by the name (or settings word) it is shown or saved under.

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
