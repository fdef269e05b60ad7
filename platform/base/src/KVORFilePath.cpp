/*
 * Splits path text at its last slash and dot, and tests whether files exist.
 */
#include <norbel/base/KVORFilePath.h>

#include <filesystem>

namespace {

// Without a slash, `npos` + 1 wraps to 0 and the whole path is the name.
std::string nameOf(KVORString const& path) { return path.str().substr(path.str().rfind('/') + 1); }

}  // namespace

bool KVORFilePath::DoesFileExist() const {
  std::error_code error;
  return std::filesystem::exists(path_.str(), error);
}

KVORString KVORFilePath::GetLastExtension() const {
  std::string const name = nameOf(path_);
  auto const dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

KVORString KVORFilePath::GetNameWithoutLastExtension() const {
  std::string const name = nameOf(path_);
  return name.substr(0, name.rfind('.'));
}
