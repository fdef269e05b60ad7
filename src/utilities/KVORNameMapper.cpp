/*
 * Maps source file names to target names with a chosen directory and extension, and remembers each
 * pair. MapFileName looks the source up first; otherwise it splits the path, joins its name with
 * the destination and records the result through AddNames. sources_ and targets_ run in parallel,
 * so a position found in one is valid in the other. Texts passed out are fresh copies that the
 * receiver releases with delete[].
 */
#include <norbel/base/KVOREvent.h>
#include <norbel/base/KVORFilePath.h>
#include <norbel/utilities/KVORNameMapper.h>

#include <string_view>

#include "utilities/owned_text.h"

using norbel::newText;

namespace {

using Text = std::optional<std::string>;

// The last number tried, which gives a name 999 candidates: the plain one and _1 to _998.
constexpr int kLastSuffix = 998;
constexpr char const* kNoTarget = "(none)";
constexpr char kModifiedWarning[] =
    "At least one of the file names had to be modified. Please check file name mapping for %s\n";
constexpr auto kNowhere = std::string_view::npos;

Text textOf(char const* text) { return text ? Text(text) : std::nullopt; }

char* handOver(Text const& text) { return text ? newText(*text) : nullptr; }

/// Whether the position has a character on either side.
bool isInner(std::size_t position, std::string_view path) {
  // The test for kNowhere is needed because npos + 1 wraps to 0 and would pass the last
  // comparison.
  return position != kNowhere && position > 0 && position + 1 < path.size();
}

struct PathParts {
  std::string name;
  Text directory;
  Text extension;
};

// Splits "out/a.b.prt" into directory "out", name "a.b" and extension "prt". A path without a
// slash gets the directory ".", while "/a.prt" gets none, its slash not being an inner one.
PathParts decompose(std::string_view path) {
  std::size_t const slash = path.rfind('/');
  std::size_t const nameStart = slash == kNowhere ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  // A dot inside the directory, as in "v1.2/part", or at the very start is no extension mark.
  // Moving it to the end gives the whole rest to the name and leaves the extension unset.
  if (dot == kNowhere || dot == 0 || dot < nameStart) dot = path.size();

  PathParts parts;
  parts.name = path.substr(nameStart, dot - nameStart);
  if (slash == kNowhere) parts.directory.emplace(".");
  if (isInner(slash, path)) parts.directory = path.substr(0, slash);
  if (isInner(dot, path)) parts.extension = path.substr(dot + 1);
  return parts;
}

// Looks for ".." as a whole component, so "a..b" does not match.
bool hasParentComponent(std::string_view path) {
  return path == ".." || path.starts_with("../") || path.ends_with("/..") ||
         path.find("/../") != kNowhere;
}

std::uint32_t hashOf(std::string_view name) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>()(name));
}

}  // namespace

// A repeated name is still appended, which keeps the two parallel lists in step, but only its
// first position is indexed. When another name already holds the key, the next free key is taken.
void KVORNameMapper::NameList::add(std::string_view name) {
  names_.emplace_back(name);
  if (firstPositionOf(name)) return;
  std::uint32_t key = hashOf(name);
  while (!positions_.Add(key, static_cast<int>(names_.size()) - 1)) ++key;
}

// Walks the same run of keys as add and compares the real names, since different names can share a
// hash. The first unused key ends the search, so removing a key from positions_ would hide the
// names behind it.
std::optional<int> KVORNameMapper::NameList::firstPositionOf(std::string_view name) const {
  for (std::uint32_t key = hashOf(name); int const* const position = positions_.Find(key); ++key) {
    if (names_[*position] == name) return *position;
  }
  return std::nullopt;
}

KVORNameMapper::~KVORNameMapper() = default;

void KVORNameMapper::SetNewExtension(char const* ext) { destination_.extension = textOf(ext); }

void KVORNameMapper::SetNewDirectoryName(char const* dir) { destination_.directory = textOf(dir); }

void KVORNameMapper::SetNewDirectoryNameByFile(char const* path) {
  destination_.directory = path ? decompose(path).directory : std::nullopt;
}

// A null path leaves all three outputs untouched. Otherwise the name is set, and a missing
// directory or extension comes out as null.
void KVORNameMapper::DecomposeFileName(char const* path, char*& name, char*& dir, char*& ext) {
  if (!path) return;
  PathParts const parts = decompose(path);
  name = newText(parts.name);
  dir = handOver(parts.directory);
  ext = handOver(parts.extension);
}

char* KVORNameMapper::GetUuid(char const* path) {
  if (!path) return nullptr;
  std::size_t const slash = std::string_view(path).rfind('/');
  // "out/a.prt" gives "a.prt", but a path whose last slash is its first or last character is
  // returned whole.
  return newText(isInner(slash, path) ? path + slash + 1 : path);
}

char* KVORNameMapper::GetFileType(char const* path) {
  return path ? handOver(decompose(path).extension) : nullptr;
}

// Needs both directory and extension, and gives nothing for a name that would climb to a parent
// directory. The root is treated apart so that it yields "/a.prt" and not "//a.prt".
Text KVORNameMapper::Destination::compose(std::string const& name) const {
  if (!directory || !extension) return std::nullopt;
  std::string const file = name + '.' + *extension;
  if (hasParentComponent(file)) return std::nullopt;
  return *directory == "/" ? '/' + file : *directory + '/' + file;
}

void KVORNameMapper::ComposeFileName(char const* name, char*& out) const {
  if (!name) return;
  if (Text const target = destination_.compose(name)) out = newText(*target);
}

bool KVORNameMapper::isTaken(std::string const& target) const {
  return targets_.firstPositionOf(target) ||
         (checksExistence_ && KVORFilePath(target).DoesFileExist());
}

// If "out/a.prt" and "out/a_1.prt" are taken, the result is "out/a_2.prt" and a warning names it.
// The result is not recorded here, so a second call before AddNames can return the same name.
Text KVORNameMapper::composeUnique(Destination const& destination, std::string const& name) {
  modified_ = false;
  Text target = destination.compose(name);
  for (int suffix = 1; target && isTaken(*target); ++suffix) {
    modified_ = true;
    if (suffix > kLastSuffix) return std::nullopt;
    target = destination.compose(name + '_' + std::to_string(suffix));
  }
  if (target && modified_) KVORWarningEvent::Fire(kModifiedWarning, target->c_str());
  return target;
}

void KVORNameMapper::ComposeUniqueFileName(char const* name, char*& out) {
  // Unlike ComposeFileName, this sets out to null when no name could be made.
  if (name) out = handOver(composeUnique(destination_, name));
}

bool KVORNameMapper::FindTarget(char const* name) const {
  return name && targets_.firstPositionOf(name);
}

bool KVORNameMapper::LookUp(char const* source, char*& target) const {
  auto const position = source ? sources_.firstPositionOf(source) : std::nullopt;
  target = position ? newText(targets_[*position]) : nullptr;
  return target != nullptr;
}

void KVORNameMapper::AddNames(char const* source, char const* target) {
  if (!source || !target) return;
  sources_.add(source);
  targets_.add(target);
}

Text KVORNameMapper::newTarget(char const* source, bool unique) {
  auto const& [directory, extension] = destination_;
  // With no destination set, the source maps to itself without a test for uniqueness.
  if (!directory && !extension) return source;

  PathParts const own = decompose(source);
  // Parts that were not set are taken from the source; if it has no extension either, compose
  // yields nothing.
  Destination const destination{directory ? directory : own.directory,
                                extension ? extension : own.extension};
  return unique ? composeUnique(destination, own.name) : destination.compose(own.name);
}

void KVORNameMapper::MapFileName(char const* source, char*& target, bool* flag, bool unique) {
  target = nullptr;
  if (!source || !*source) return;
  if (flag) *flag = checksExistence_;
  if (LookUp(source, target)) return;

  Text const mapped = newTarget(source, unique);
  // Only a success is recorded, so a source that found no target is tried afresh on the next call.
  if (mapped) AddNames(source, mapped->c_str());
  KVORMessageEvent::Fire("File name %s mapped to %s", source, mapped ? mapped->c_str() : kNoTarget);
  target = handOver(mapped);
}
