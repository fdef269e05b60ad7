#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/KVORString.h>
#include <norbel/export.h>

/// Lists the files of one directory that have one of a set of extensions. The arrays of entries
/// and of extensions that it takes and gives share their storage with its own.
class NORBEL_API KVORDirReader {
 public:
  /// The number of names that a reading first makes room for. A reading that needs more doubles it,
  /// for the whole process and without a lock.
  static int MAXSIZE;

  KVORDirReader() = default;
  ~KVORDirReader();
  KVORDirReader(KVORDirReader const&) = delete;
  KVORDirReader& operator=(KVORDirReader const&) = delete;

  /// The extensions to accept, without their dots; at first none.
  void SetValidExtension(KVORDynamicArray<KVORString> const& exts) { validExtensions_ = exts; }

  /// Whether the name ends in a valid extension, case aside, or in one followed by a version number
  /// other than 0, as in "part.prt.3".
  bool hasValidExtension(KVORString const& name) const;

  /// Lists the accepted regular files and links to them, in the directory's order: no FIFOs,
  /// devices or sockets. False when it cannot be opened or memory runs out. A reader that is
  /// already valid stays as it is and gives true.
  bool readDir(KVORString const& dir);

  /// Whether a reading has succeeded, or entries were set.
  bool isValid() const { return valid_; }

  /// The number of entries.
  int getEntries() const { return entries_.size(); }

  /// The entries: names without their directory.
  KVORDynamicArray<KVORString> getDirInfo() const { return entries_; }

  /// Takes the names, unfiltered, in place of a reading.
  void setDirInfo(KVORDynamicArray<KVORString> const& names);

  /// Sets the directory's name without reading it.
  void initDirName(KVORString const& name) { directoryName_ = name; }

  /// Sorts the entries by `compareFiles`: capitals come first.
  void sortEntries();

  /// A new array of the entries that start with the prefix, case aside.
  [[nodiscard]] KVORDynamicArray<KVORString> findFile(KVORString const& prefix) const;

  /// The same, with their number in `n`; but when that is 0, the array holds the prefix itself.
  [[nodiscard]] KVORDynamicArray<KVORString> findFile(KVORString const& prefix, int& n) const;

  /// Writes one line per entry, "entry N = NAME \n" with N counted from 0; nothing when the file
  /// cannot be opened. So that each entry keeps its own line and reads back unchanged, NAME has its
  /// backslashes doubled and each control character (below 0x20, and 0x7F) written as \x and two
  /// capital hexadecimal digits: a line feed as \x0A.
  void printEntries(char const* path) const;

  /// Moves the accepted names of the raw list, which a reading collects unfiltered, to the entries.
  void fillFileNames();

  /// Empties the entries.
  void deleteList() { entries_.clear(); }

  /// Releases the raw list.
  void deleteDirEnt();

  /// Gives the raw list room for `n` names; when it cannot, empties the entries and gives false.
  bool reallocList(int n);

 private:
  bool collectRawNames();
  bool addRawName(char const* name);
  bool isValidExtension(KVORString const& extension) const;

  bool valid_ = false;
  KVORString directoryName_;
  KVORDynamicArray<KVORString> entries_;
  KVORDynamicArray<KVORString> validExtensions_;

  // From `malloc`, so that a directory too large for memory fails the reading without a throw.
  char** rawNames_ = nullptr;
  int rawCount_ = 0;
  int rawCapacity_ = 0;
};

/// −1, 0 or 1 as the `KVORString` at `a` is before, equal to or after that at `b`, byte by byte.
NORBEL_API int compareFiles(void const* a, void const* b);
