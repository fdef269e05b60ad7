/*
 * Encodes wide text as UTF-8, and cuts, compares, copies and parses the stored bytes. Positions
 * count bytes, so a cut can fall inside a character.
 */
#include <norbel/base/KVORString.h>

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

void appendUtf8(std::string& bytes, char32_t c) {
  constexpr char32_t kReplacement = 0xFFFD;
  constexpr unsigned char kLeadBits[] = {0x00, 0xC0, 0xE0, 0xF0};

  bool const isSurrogate = c >= 0xD800 && c <= 0xDFFF;
  if (isSurrogate || c > 0x10FFFF) c = kReplacement;
  // Each limit reached adds a trailing byte of six bits. U+20AC passes two, so it becomes E2 82
  // AC.
  int trailing = (c >= 0x80) + (c >= 0x800) + (c >= 0x10000);
  bytes += static_cast<char>(kLeadBits[trailing] | (c >> (6 * trailing)));
  while (trailing-- > 0) bytes += static_cast<char>(0x80 | ((c >> (6 * trailing)) & 0x3F));
}

int lowerCase(char c) {
  // The cast keeps bytes from 0x80 up positive, so they sort after ASCII.
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : static_cast<unsigned char>(c);
}

}  // namespace

KVORString::KVORString(wchar_t const* text) {
  for (; text && *text; ++text) appendUtf8(bytes_, static_cast<char32_t>(*text));
}

KVORString KVORString::substring(int start, int count) const {
  return bytes_.substr(std::clamp(start, 0, length()), std::max(count, 0));
}

int KVORString::compareToIgnoreCase(KVORString const& other) const {
  for (int i = 0; i < std::min(length(), other.length()); ++i) {
    if (int const order = lowerCase(bytes_[i]) - lowerCase(other.bytes_[i])) return order;
  }
  return length() - other.length();
}

int KVORString::convertToMBCS(char* buffer, int size, char const*, bool) const {
  if (!buffer || size < 1) return 0;
  // One byte is held back for the terminator: "abcdef" with size 4 gives "abc" and returns 3.
  auto const count = bytes_.copy(buffer, size - 1);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

KVOIResult KVORStringToInteger(KVORString const& text, int& value) {
  std::string_view digits = text.str();
  // `from_chars` takes a minus but no plus. "+-5" keeps its plus and so fails.
  if (digits.starts_with('+') && !digits.starts_with("+-")) digits.remove_prefix(1);
  char const* const end = digits.data() + digits.size();
  int parsed = 0;
  auto const [stop, error] = std::from_chars(digits.data(), end, parsed);
  // Empty and overflowing texts set `error`; "12a" stops before the end.
  if (error != std::errc() || stop != end) return norbel::kNotSupplied;
  value = parsed;
  return norbel::kSuccess;
}
