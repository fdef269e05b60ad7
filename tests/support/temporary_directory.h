#pragma once

#include <filesystem>
#include <string>

/// A new, empty directory that is the working directory for as long as this object lives, and is
/// then removed with all that it holds. Names are relative to it.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(TemporaryDirectory const&) = delete;
  TemporaryDirectory& operator=(TemporaryDirectory const&) = delete;

  /// The absolute path.
  std::filesystem::path const& path() const { return path_; }

  /// Creates or replaces a file.
  void write(std::string const& name, std::string const& bytes = "") const;

  /// The bytes of a file. Throws, and so fails the test, when there is none.
  std::string read(std::string const& name) const;

 private:
  std::filesystem::path previous_ = std::filesystem::current_path();
  std::filesystem::path path_;
};
