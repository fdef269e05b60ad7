/*
 * Turns values and layout marks into text for a stream, and drops the text when the stream is
 * null. Objects appear as small numbers instead of addresses, so a dump does not depend on where
 * they lie in memory.
 */
#include <norbel/base/KVORStreamFormatter.h>

#include <charconv>
#include <iterator>

KVOROutputStream::~KVOROutputStream() = default;

void KVORStringOutputStream::Write(std::string_view text) { text_ += text; }

KVORStreamFormatter& KVORStreamFormatter::write(std::string_view text) {
  if (stream_) stream_->Write(text);
  return *this;
}

int KVORStreamFormatter::numberOf(void const* address) {
  if (!address) return 0;
  // The first address gets 1, as 0 stands for null. A label and its references agree only if `Add`
  // keeps the number of an address already listed.
  numbers_.Add(address, numbers_.Count() + 1);
  return *numbers_.Find(address);
}

KVORStreamFormatter& KVORStreamFormatter::operator<<(char const* text) {
  return write(text ? text : "");
}

KVORStreamFormatter& KVORStreamFormatter::operator<<(KVORString const& text) {
  return write(text.str());
}

KVORStreamFormatter& KVORStreamFormatter::operator<<(int number) {
  return write(std::to_string(number));
}

KVORStreamFormatter& KVORStreamFormatter::operator<<(double number) {
  char digits[32];
  // Without a format, `to_chars` writes the shortest digits that read back as the same number,
  // whatever the locale; 0.1 gives "0.1". That takes at most 24 characters, so the buffer
  // suffices.
  return write({digits, std::to_chars(digits, std::end(digits), number).ptr});
}

KVORStreamFormatter& KVORStreamFormatter::operator<<(KVORPoint const& point) {
  point.Dump(*this);
  return *this;
}

KVORStreamFormatter& KVORStreamFormatter::operator<<(Gk_LinMap const& map) {
  return *this << "(scale " << map.scale() << ", shift " << map.shift() << ")";
}

KVORStreamFormatter& KVORStreamFormatter::operator<<(Object object) {
  switch (object.kind) {
    case Object::kMargin: return write(std::string(2 * static_cast<std::size_t>(level_), ' '));
    case Object::kSeparator: return write(" ");
    case Object::kEndLine: return write("\n");
    case Object::kLabel: return *this << "@" << numberOf(object.address) << ": ";
    case Object::kReference: return *this << "@" << numberOf(object.address);
  }
  return *this;
}

void KVORPoint::dumpComponents(KVORStreamFormatter& out, std::span<double const> components) {
  char const* before = "(";
  // `exchange` yields the bracket once and the comma from then on: 1, 2, 3 becomes "(1, 2, 3)".
  for (double const component : components) out << std::exchange(before, ", ") << component;
  out << ")";
}
