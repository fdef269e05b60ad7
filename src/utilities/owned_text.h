#pragma once

#include <memory>
#include <string_view>

namespace norbel {

/// Holds a text that was handed over for `delete[]`.
using OwnedText = std::unique_ptr<char[]>;

/// A terminated copy, for its receiver to `delete[]`.
[[nodiscard]] inline char* newText(std::string_view text) {
  char* const copy = new char[text.size() + 1];
  copy[text.copy(copy, text.size())] = '\0';
  return copy;
}

}  // namespace norbel
