// The converter utilities: the curve sequencer, the file-name mapper, the assembly XML writer and
// the directory reader's lists, on names and numbers as hostile as the input.
//
// Input, as tokens (see fuzz.h):
//   tolerance, segment count, and for each segment its start x y and end x y
//   new extension, new directory (each a word, or "-" for none), name count, and for each name
//   the word and whether it must be unique (flag); the directory reader takes the names with each
//   "%HH" read as the byte of those two hexadecimal digits, so that they may hold blanks and line
//   feeds
//   then XML steps until the input ends, each a code and its arguments:
//     0 name path id             open an assembly
//     1 name id ref matrix       open a child; matrix is a flag then, when set, 12 numbers
//     2 name id ref matrix       a part instance, the same
//     3 name path rep            a part shape
//     4 text                     escape the text
//     5                          close a child
//     6 name attribute value     an element through the primitives alone
//
// Checked: the sequencer hands every curve back exactly once; a mapped name is recorded for its
// source and found again; an escaped text holds no reserved character and has the length that
// the count of replacements gives; the directory reader's lists hold what they were given, in
// order, and its listing has one line for each entry and no other control character. Every call
// is held to a second.
#include <norbel/utilities/KVORAssemblyToXML.h>
#include <norbel/utilities/KVORCurveSequencer.h>
#include <norbel/utilities/KVORDirReader.h>
#include <norbel/utilities/KVORNameMapper.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz.h"

namespace {

constexpr int kMaxSegments = 32;
constexpr int kMaxNames = 16;

struct Segment final : KVORSequenceBaseCurve {
  Segment(KVORPoint2D const& start, KVORPoint2D const& end) : start(start), end(end) {}
  KVORPoint* pointAt(double t) override { return new KVORPoint2D((1.0 - t) * start + t * end); }
  void reverse() override {}
  Link* makeLink() override { return new Link2D; }
  Gk_Domain domain() override { return {0.0, 1.0}; }
  KVORPoint2D start, end;
};

void sequence(fuzz::Input& in) {
  double const tolerance = in.real();
  KVORCurveSequencer::Curves curves;
  int const count = in.count(0, kMaxSegments);
  for (int i = 0; i < count; ++i) {
    double xy[4];
    in.reals(xy);
    curves.add(new Segment({xy[0], xy[1]}, {xy[2], xy[3]}));
  }
  KVORCurveSequencer sequencer(curves, tolerance);
  int const chains = sequencer.order();
  std::multiset<KVORSequenceBaseCurve const*> handedBack;
  for (KVORSequenceBaseCurveHandle const& curve : sequencer.getFlatSeq(0, chains)) {
    handedBack.insert(curve.get());
  }
  std::multiset<KVORSequenceBaseCurve const*> given;
  for (KVORSequenceBaseCurveHandle const& curve : curves) given.insert(curve.get());
  fuzz::expect(handedBack == given, "the sequencer hands every curve back once");
}

std::string const& scratchFile();

/// The word with each "%HH" replaced by its byte; a NUL ends the name.
std::string percentDecoded(std::string_view word) {
  std::string name;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] == '%' && i + 2 < word.size() && std::isxdigit(word[i + 1]) &&
        std::isxdigit(word[i + 2])) {
      char const digits[] = {word[i + 1], word[i + 2], '\0'};
      char const byte = static_cast<char>(std::strtol(digits, nullptr, 16));
      if (byte == '\0') break;
      name += byte;
      i += 2;
    } else {
      name += word[i];
    }
  }
  return name;
}

/// Whether the listing has a line for each entry, in order, and no control character but the
/// line feeds that end them.
void checkListing(KVORDirReader const& reader) {
  reader.printEntries(scratchFile().c_str());
  std::FILE* const file = std::fopen(scratchFile().c_str(), "r");
  if (!file) return;
  std::string listing;
  for (int c; (c = std::fgetc(file)) != EOF;) listing += static_cast<char>(c);
  std::fclose(file);
  int lines = 0;
  for (std::size_t start = 0; start < listing.size(); ++lines) {
    std::size_t const end = listing.find('\n', start);
    fuzz::expect(end != std::string::npos, "every line of the listing ends");
    std::string const head = "entry " + std::to_string(lines) + " = ";
    fuzz::expect(listing.compare(start, head.size(), head) == 0, "each line is the next entry");
    for (std::size_t i = start; i < end; ++i) {
      auto const c = static_cast<unsigned char>(listing[i]);
      fuzz::expect(c >= 0x20 && c != 0x7f, "a listed name holds no control character");
    }
    start = end + 1;
  }
  fuzz::expect(lines == reader.getEntries(), "the listing has a line for each entry");
}

/// A word as a text of the caller's, or null for "-".
std::unique_ptr<char[]> text(std::string_view word) {
  if (word == "-") return nullptr;
  auto copy = std::make_unique<char[]>(word.size() + 1);
  std::ranges::copy(word, copy.get());
  copy[word.size()] = '\0';
  return copy;
}

void mapNames(fuzz::Input& in) {
  KVORNameMapper mapper;
  std::unique_ptr<char[]> const extension = text(in.word());
  std::unique_ptr<char[]> const directory = text(in.word());
  mapper.SetNewExtension(extension.get());
  mapper.SetNewDirectoryName(directory.get());
  std::vector<std::string> names;
  KVORDynamicArray<KVORString> entries;
  int const count = in.count(0, kMaxNames);
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<char[]> const source = text(in.word());
    bool const unique = in.flag();
    char* target = nullptr;
    mapper.MapFileName(source.get(), target, nullptr, unique);
    std::unique_ptr<char[]> const owned(target);
    if (source) names.emplace_back(percentDecoded(source.get()));
    if (source) entries.add(KVORString(names.back().c_str()));
    if (!target) continue;
    char* found = nullptr;
    bool const recorded = mapper.LookUp(source.get(), found);
    std::unique_ptr<char[]> const ownedFound(found);
    fuzz::expect(recorded && found && std::strcmp(found, target) == 0,
                 "a mapped name is recorded for its source");
    fuzz::expect(mapper.FindTarget(target), "a mapped name is a recorded target");
  }

  KVORDirReader reader;
  reader.setDirInfo(entries);
  fuzz::expect(reader.getEntries() == entries.size(), "a reader holds the names it is given");
  reader.sortEntries();
  KVORDynamicArray<KVORString> const sorted = reader.getDirInfo();
  fuzz::expect(sorted.size() == entries.size(), "sorting keeps every name");
  for (int i = 1; i < sorted.size(); ++i) {
    fuzz::expect(compareFiles(&sorted[i - 1], &sorted[i]) <= 0, "sorting puts names in order");
  }
  for (std::string const& name : names) {
    KVORDynamicArray<KVORString> const matches = reader.findFile(KVORString(name.c_str()));
    fuzz::expect(!matches.empty(), "a reader finds a name that it holds");
  }
  checkListing(reader);
}

/// Whether `escaped` holds nothing that XML reserves, and has the length that the count gives.
void checkEscaped(char const* raw, char const* escaped) {
  int reserved = 0;
  for (char const* c = raw; *c; ++c) {
    reserved += std::strchr("\"&'<>", *c) != nullptr || static_cast<unsigned char>(*c) < 32;
  }
  if (!escaped) {
    fuzz::expect(reserved == 0, "a text with reserved characters is escaped");
    return;
  }
  for (char const* c = escaped; *c; ++c) {
    fuzz::expect(std::strchr("\"'<>", *c) == nullptr && static_cast<unsigned char>(*c) >= 32,
                 "an escaped text holds no reserved character");
  }
  auto const expected = std::strlen(raw) - static_cast<std::size_t>(reserved) +
                        static_cast<std::size_t>(KVORAssemblyToXML::CountReservedCharacters(raw));
  fuzz::expect(std::strlen(escaped) == expected, "the count gives the escaped length");
}

std::string const& scratchFile() {
  static std::string const path = [] {
    char name[] = "/tmp/norbel-fuzz-XXXXXX";
    int const descriptor = mkstemp(name);
    if (descriptor >= 0) close(descriptor);
    return std::string(name);
  }();
  return path;
}

void writeXml(fuzz::Input& in) {
  KVORAssemblyToXML writer;
  if (!writer.OpenFile(scratchFile().c_str())) return;
  writer.WriteHeader();
  int depth = 0;
  for (int step = 0; step < 32 && !in.empty(); ++step) {
    int const code = in.count(0, 6);
    bool const takesThree = code <= 3 || code == 6;
    std::unique_ptr<char[]> const a = code == 5 ? nullptr : text(in.word());
    std::unique_ptr<char[]> const b = takesThree ? text(in.word()) : nullptr;
    std::unique_ptr<char[]> const c = takesThree ? text(in.word()) : nullptr;
    double matrix[12] = {};
    bool const hasMatrix = (code == 1 || code == 2) && in.flag();
    if (hasMatrix) in.reals(matrix);
    double const* const transform = hasMatrix ? matrix : nullptr;
    switch (code) {
      case 0: writer.OpenAssembly(a.get(), b.get(), c.get()); break;
      case 1:
        writer.OpenChild(a.get(), b.get(), c.get(), transform);
        ++depth;
        break;
      case 2: writer.WritePartInstance(a.get(), b.get(), c.get(), transform); break;
      case 3: writer.WritePartShape(a.get(), b.get(), c.get()); break;
      case 4:
        if (a) {
          char* escaped = nullptr;
          KVORAssemblyToXML::ReplaceReservedCharacters(a.get(), escaped);
          std::unique_ptr<char[]> const owned(escaped);
          checkEscaped(a.get(), escaped);
        }
        break;
      case 5:
        if (depth > 0) {
          writer.CloseChild();
          --depth;
        }
        break;
      case 6:
        writer.OpenElementStart(a.get());
        writer.WriteAttribute(b.get(), c.get());
        writer.CloseElement(nullptr);
        break;
    }
  }
  writer.WriteEnd();
  writer.CloseFile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  fuzz::silenceReports();
  fuzz::Input in(data, size);
  sequence(in);
  mapNames(in);
  writeXml(in);
  return 0;
}
