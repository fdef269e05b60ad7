#pragma once

#include <cstdio>
#include <memory>

namespace norbel {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

/// The file of a debug dump, which is closed also when an abort unwinds; null if it did not open.
using DumpFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace norbel
