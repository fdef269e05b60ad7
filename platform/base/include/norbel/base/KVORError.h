#pragma once

#include <norbel/base/KVORString.h>
#include <norbel/base/export.h>

#include <utility>

/// What went wrong: a code of the converter's choice, and a message for people.
class KVOR_BASE_API KVORError {
 public:
  KVORError(long code, KVORString message) : code_(code), message_(std::move(message)) {}

  long GetCode() const { return code_; }
  KVORString const& GetMessage() const { return message_; }

 private:
  long code_;
  KVORString message_;
};
