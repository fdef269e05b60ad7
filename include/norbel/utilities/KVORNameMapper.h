#pragma once

#include <norbel/base/KVORHashMap.h>
#include <norbel/export.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Gives each source file a target: its name in a new directory, with a new extension. A source
/// keeps its first target for the mapper's life, whatever the settings become.
///
/// '/' is the only separator, and null stands for no text. Every text handed out is made with
/// `new[]` and belongs to the caller.
class NORBEL_API KVORNameMapper {
 public:
  virtual ~KVORNameMapper();

  /// The source's recorded target, or else a new one, which is recorded and announced by a message
  /// event. Where a setting is missing the source's own directory or extension serves. Null for an
  /// empty source, or when nothing can be composed. `flag`, if given, receives `ChecksExistence()`.
  virtual void MapFileName(char const* source, char*& target, bool* flag, bool unique);

  /// What follows the last '/'; the whole path when that '/' is its first or last character.
  [[nodiscard]] virtual char* GetUuid(char const* path);

  /// The extension, or null.
  [[nodiscard]] virtual char* GetFileType(char const* path);

  /// The extension, without its dot, and the directory of every target; null clears the setting.
  void SetNewExtension(char const* ext);
  void SetNewDirectoryName(char const* dir);

  /// Sets the directory that `DecomposeFileName` finds in the path.
  void SetNewDirectoryNameByFile(char const* path);

  /// Whether unique composition also avoids the names of existing files; at first it does not.
  bool ChecksExistence() const { return checksExistence_; }
  void SetCheckExistence(bool check) { checksExistence_ = check; }

  /// Whether the last unique composition found its first candidate taken.
  bool IsModified() const { return modified_; }

  /// Splits a path; a null path leaves the outputs alone. The name may be empty, but is never null.
  /// The directory is "." without a '/', and null when the last '/' starts or ends the path. A '.'
  /// that starts or ends the path gives no extension.
  static void DecomposeFileName(char const* path, char*& name, char*& dir, char*& ext);

  /// "directory/name.extension". Leaves `out` alone when one of the three is missing, or when a
  /// ".." component would lead out of the directory.
  void ComposeFileName(char const* name, char*& out) const;

  /// The first free composition of name, name_1, … name_998, or null; a suffix is announced by a
  /// warning event. Records nothing. A null name leaves `out` alone.
  void ComposeUniqueFileName(char const* name, char*& out);

  /// Whether the name is a recorded target.
  bool FindTarget(char const* name) const;

  /// The first target recorded for the source; false and null when there is none.
  bool LookUp(char const* source, char*& target) const;

  /// Records a mapping, unless either name is null.
  void AddNames(char const* source, char const* target);

 private:
  using Text = std::optional<std::string>;

  /// Where targets go, and what they end in.
  struct Destination {
    Text directory;
    Text extension;

    Text compose(std::string const& name) const;
  };

  /// Names in the order of their arrival, with an index small enough to stay in the cache.
  class NameList {
   public:
    void add(std::string_view name);
    std::optional<int> firstPositionOf(std::string_view name) const;
    std::string const& operator[](int position) const { return names_[position]; }

   private:
    std::vector<std::string> names_;
    KVORHashMap<std::uint32_t, int> positions_;  ///< Under the first free key from the hash on.
  };

  Text newTarget(char const* source, bool unique);
  Text composeUnique(Destination const& destination, std::string const& name);
  bool isTaken(std::string const& target) const;

  Destination destination_;
  bool checksExistence_ = false;
  bool modified_ = false;
  NameList sources_;
  NameList targets_;  ///< Parallel to the sources.
};
