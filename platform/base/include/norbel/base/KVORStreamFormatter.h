#pragma once

#include <norbel/base/KVORHashMap.h>
#include <norbel/base/KVORPoint.h>
#include <norbel/base/KVORString.h>
#include <norbel/base/export.h>
#include <norbel/base/gk_linmap.h>

#include <string>
#include <string_view>

/// A sink for text.
class KVOR_BASE_API KVOROutputStream {
 public:
  virtual ~KVOROutputStream();
  virtual void Write(std::string_view text) = 0;
};

/// Collects the text in a string.
class KVOR_BASE_API KVORStringOutputStream final : public KVOROutputStream {
 public:
  void Write(std::string_view text) override;
  std::string const& str() const { return text_; }

 private:
  std::string text_;
};

/// Writes diagnostic dumps. It buffers nothing, so several formatters on one stream keep their
/// order, and it adds nothing between the items that it is given.
class KVOR_BASE_API KVORStreamFormatter {
 public:
  /// A piece of layout. It has its effect when it is written, not when it is made.
  struct KVORStreamFormatterObject {
    enum Kind { kMargin, kSeparator, kEndLine, kLabel, kReference };
    Kind kind;
    void const* address = nullptr;
  };
  using Object = KVORStreamFormatterObject;

  /// The stream is not owned. With a null stream nothing is written.
  explicit KVORStreamFormatter(KVOROutputStream* stream) : stream_(stream) {}

  /// Two blanks per level, anywhere in a line.
  [[nodiscard]] static Object margin() { return {Object::kMargin}; }
  [[nodiscard]] static Object separator() { return {Object::kSeparator}; }
  [[nodiscard]] static Object endLine() { return {Object::kEndLine}; }

  /// "@1: " before an object and "@1" where it is mentioned. Addresses are numbered in the order
  /// in which they appear, so that dumps repeat; null is "@0".
  [[nodiscard]] static Object label(void const* address) { return {Object::kLabel, address}; }
  [[nodiscard]] static Object reference(void const* address) {
    return {Object::kReference, address};
  }

  void raiseMargin() { ++level_; }
  void lowerMargin() { level_ = level_ > 0 ? level_ - 1 : 0; }

  KVORStreamFormatter& operator<<(char const* text);
  KVORStreamFormatter& operator<<(KVORString const& text);
  KVORStreamFormatter& operator<<(int number);

  /// The shortest digits that read back as the same number, whatever the locale.
  KVORStreamFormatter& operator<<(double number);
  KVORStreamFormatter& operator<<(KVORPoint const& point);
  KVORStreamFormatter& operator<<(Gk_LinMap const& map);
  KVORStreamFormatter& operator<<(Object object);

 private:
  KVORStreamFormatter& write(std::string_view text);
  int numberOf(void const* address);

  KVOROutputStream* stream_;
  int level_ = 0;
  KVORHashMap<void const*, int> numbers_;
};

namespace norbel {

/// Raises a formatter's margin by one level until the end of the scope.
class Indent {
 public:
  explicit Indent(KVORStreamFormatter& out) : out_(out) { out_.raiseMargin(); }
  ~Indent() { out_.lowerMargin(); }
  Indent(Indent const&) = delete;
  Indent& operator=(Indent const&) = delete;

 private:
  KVORStreamFormatter& out_;
};

}  // namespace norbel
