/*
 * Lists the files of one directory and keeps those whose extension is accepted. readDir gathers
 * the raw names as C strings while the directory is open, filters them into entries_, then frees
 * them. Sorting, prefix search and printing work on entries_ alone. valid_ marks a finished list,
 * whether read or supplied through setDirInfo, and lets later readDir calls return at once without
 * touching the disk.
 */
#include <norbel/base/KVORFilePath.h>
#include <norbel/utilities/KVORDirReader.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

namespace {

struct CloseDirectory {
  void operator()(DIR* directory) const { closedir(directory); }
};

/// A regular file, or a link to one. A converter that opened a FIFO or a device as a part would
/// block or read without end.
bool isFile(DIR* directory, char const* name) {
  struct stat status;
  // Flag 0 makes fstatat follow a link, so the mode is that of its target; a dangling link fails
  // the call and does not count as a file.
  return fstatat(dirfd(directory), name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

/// Writes the name so that it stays on one line and reads back unchanged: a backslash doubled, and
/// a control character as \x and two hexadecimal digits.
void writeEscaped(std::FILE* file, char const* name) {
  // Read as unsigned, the bytes of a UTF-8 name from 0x80 up pass through as they are; as signed
  // chars they would be negative and land in the control range.
  for (unsigned char const c : std::string_view(name)) {
    if (c == '\\') {
      std::fputs("\\\\", file);
    } else if (c < 0x20 || c == 0x7f) {
      std::fprintf(file, "\\x%02X", static_cast<unsigned>(c));
    } else {
      std::fputc(c, file);
    }
  }
}

bool isVersionNumber(KVORString const& extension) {
  int version = 0;
  return KVORStringToInteger(extension, version) == norbel::kSuccess && version != 0;
}

}  // namespace

// Starting capacity of the raw list, common to all readers. Growth raises it, so an eleventh name
// sets it to 20 and the next reading starts there.
int KVORDirReader::MAXSIZE = 10;

KVORDirReader::~KVORDirReader() { deleteDirEnt(); }

bool KVORDirReader::isValidExtension(KVORString const& extension) const {
  return std::ranges::any_of(validExtensions_, [&](KVORString const& valid) {
    return extension.compareToIgnoreCase(valid) == 0;
  });
}

// Accepts a version number behind the extension: with "prt" accepted, "a.prt.3" fails on "3",
// which is a number other than 0, and then passes on "prt".
bool KVORDirReader::hasValidExtension(KVORString const& name) const {
  KVORFilePath const path(name);
  KVORString const last = path.GetLastExtension();
  if (isValidExtension(last)) return true;
  return isVersionNumber(last) &&
         isValidExtension(KVORFilePath(path.GetNameWithoutLastExtension()).GetLastExtension());
}

bool KVORDirReader::readDir(KVORString const& dir) {
  if (valid_) return true;
  initDirName(dir);
  deleteList();
  deleteDirEnt();
  bool const complete = collectRawNames();
  fillFileNames();
  // Filtering also runs after an incomplete reading and frees the raw names, but valid_ then stays
  // false, so the next call reads again.
  valid_ = complete;
  return valid_;
}

bool KVORDirReader::collectRawNames() {
  std::unique_ptr<DIR, CloseDirectory> const directory(opendir(directoryName_.c_str()));
  // At least one slot, because addRawName doubles the capacity and 0 would stay 0.
  if (!directory || !reallocList(std::max(MAXSIZE, 1))) return false;
  while (dirent const* const entry = readdir(directory.get())) {
    if (isFile(directory.get(), entry->d_name) && !addRawName(entry->d_name)) return false;
  }
  return true;
}

bool KVORDirReader::addRawName(char const* name) {
  if (rawCount_ == rawCapacity_) {
    MAXSIZE = 2 * rawCapacity_;
    if (!reallocList(MAXSIZE)) return false;
  }
  // The entry belongs to the directory stream and may be overwritten by the next readdir, hence
  // the copy. The count rises only for a copy that succeeded, so each slot below it can be freed.
  char* const copy = strdup(name);
  if (copy) rawNames_[rawCount_++] = copy;
  return copy != nullptr;
}

bool KVORDirReader::reallocList(int n) {
  if (n <= rawCapacity_) return true;
  void* const grown = std::realloc(rawNames_, n * sizeof *rawNames_);
  if (!grown) {
    deleteList();
    return false;
  }
  // Stored only after the null check: a failed realloc leaves the old block alive, and overwriting
  // the pointer would lose it.
  rawNames_ = static_cast<char**>(grown);
  rawCapacity_ = n;
  return true;
}

void KVORDirReader::fillFileNames() {
  for (KVORString const name : std::span(rawNames_, rawCount_)) {
    if (hasValidExtension(name)) entries_.add(name);
  }
  deleteDirEnt();
}

void KVORDirReader::deleteDirEnt() {
  for (char* const name : std::span(rawNames_, rawCount_)) std::free(name);
  std::free(rawNames_);
  // Null and zero make a second call harmless and let the next realloc start as a plain
  // allocation.
  rawNames_ = nullptr;
  rawCount_ = rawCapacity_ = 0;
}

void KVORDirReader::setDirInfo(KVORDynamicArray<KVORString> const& names) {
  entries_ = names;
  valid_ = true;
}

int compareFiles(void const* a, void const* b) {
  auto const& first = *static_cast<KVORString const*>(a);
  auto const& second = *static_cast<KVORString const*>(b);
  // Gives 1, 0 or -1 using operator< alone.
  return (second < first) - (first < second);
}

void KVORDirReader::sortEntries() {
  std::ranges::sort(entries_, [](auto& a, auto& b) { return compareFiles(&a, &b) < 0; });
}

KVORDynamicArray<KVORString> KVORDirReader::findFile(KVORString const& prefix) const {
  KVORDynamicArray<KVORString> found;
  for (KVORString const& entry : entries_) {
    if (entry.substring(0, prefix.length()).compareToIgnoreCase(prefix) == 0) found.add(entry);
  }
  return found;
}

KVORDynamicArray<KVORString> KVORDirReader::findFile(KVORString const& prefix, int& n) const {
  KVORDynamicArray<KVORString> found = findFile(prefix);
  n = found.size();
  // The result is never empty: with no match it holds the prefix itself, and n == 0 is what tells
  // the two cases apart.
  if (n == 0) found.add(prefix);
  return found;
}

void KVORDirReader::printEntries(char const* path) const {
  std::FILE* const file = path ? std::fopen(path, "w") : nullptr;
  if (!file) return;
  for (int i = 0; i < entries_.size(); ++i) {
    std::fprintf(file, "entry %d = ", i);
    writeEscaped(file, entries_[i].c_str());
    std::fputs(" \n", file);
  }
  std::fclose(file);
}
