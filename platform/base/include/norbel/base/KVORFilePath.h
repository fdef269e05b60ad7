#pragma once

#include <norbel/base/KVORString.h>
#include <norbel/base/export.h>

#include <utility>

/// A path with '/' as its separator. Its name is what follows the last separator.
class KVOR_BASE_API KVORFilePath {
 public:
  explicit KVORFilePath(KVORString path) : path_(std::move(path)) {}

  /// Whether anything of this name exists, a directory included.
  bool DoesFileExist() const;

  /// What follows the name's last '.'; empty without one.
  KVORString GetLastExtension() const;

  /// The name without its last '.' and what follows that.
  KVORString GetNameWithoutLastExtension() const;

 private:
  KVORString path_;
};
