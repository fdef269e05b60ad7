/*
 * Gives a test a scratch directory by creating and entering it, and on destruction goes back
 * before deleting it.
 */
#include "support/temporary_directory.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

TemporaryDirectory::TemporaryDirectory() {
  std::string name = fs::absolute(fs::temp_directory_path() / "norbel-XXXXXX");
  // mkdtemp replaces the X characters in place, so name holds the real path afterwards.
  if (!mkdtemp(name.data())) throw std::runtime_error("cannot create " + name);
  path_ = name;
  fs::current_path(path_);
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // Leaving comes first, as some systems refuse to remove a working directory; the error_code
  // overloads keep the destructor from throwing.
  fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

void TemporaryDirectory::write(std::string const& name, std::string const& bytes) const {
  std::ofstream file(path_ / name, std::ios::binary);
  // Without the flush, a failed write could go unnoticed until the stream closes.
  if (!(file << bytes << std::flush)) throw std::runtime_error("cannot write " + name);
}

std::string TemporaryDirectory::read(std::string const& name) const {
  std::ifstream file(path_ / name, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + name);
  return {std::istreambuf_iterator<char>(file), {}};
}
