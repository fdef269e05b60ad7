/*
 * Checks a directory reader that keeps regular files with given extensions, sorts them, finds them
 * by the start of their names and prints them as a numbered list. The extensions have to be set
 * before reading, or the list stays empty. The printed form escapes control characters and
 * backslashes, and entriesOf() undoes this to show that a listing can be read back without loss.
 */
#include <norbel/utilities/KVORDirReader.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/random.h"
#include "support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

Names namesOf(KVORDynamicArray<KVORString> const& entries) {
  Names names;
  for (KVORString const& entry : entries) names.push_back(entry.str());
  return names;
}

TEST(DirReader, ListsTheFilesWithValidExtensions) {
  TemporaryDirectory const directory;
  // Folder names of 200 characters stay below the usual limit of 255 for one name, while the whole
  // path grows past 1024.
  fs::path deep = directory.path();
  while (deep.string().size() <= 1024) deep /= std::string(200, 'd');

  for (fs::path const& folder : {fs::path("near/"), deep}) {
    fs::create_directories(folder / "folder.prt");
    // Extensions match in either case and may be followed by one version number: "d.prt.2" is
    // kept, but not version 0, two numbers, or a number with a letter behind it. A bare "prt" has
    // no extension.
    for (char const* name : {"a.prt", "B.PRT", "c.asm", "d.prt.2", "e.prt.0", "f.prt.3.4",
                             "g.prt.2x", "h.txt", "prt", "prt.1"}) {
      directory.write(folder / name);
    }
    fs::create_symlink("a.prt", folder / "link.prt");
    fs::create_symlink("folder.prt", folder / "to-folder.prt");
    fs::create_symlink("gone", folder / "dangling.prt");
    // Opening a pipe for reading can wait forever for a writer, so the reader must tell its type
    // without opening it.
    ASSERT_EQ(mkfifo((folder / "pipe.prt").c_str(), 0600), 0);
    fs::create_symlink("pipe.prt", folder / "to-pipe.prt");
    fs::create_symlink("/dev/null", folder / "device.prt");

    // The limit is static and grows while reading, so it is set back for each folder. The 17 names
    // here exceed 10, and it must end at 20.
    KVORDirReader::MAXSIZE = 10;
    KVORDirReader reader;
    reader.SetValidExtension({"prt", "ASM"});
    ASSERT_TRUE(reader.readDir(folder.string()));
    reader.sortEntries();
    EXPECT_EQ(namesOf(reader.getDirInfo()),
              (Names{"B.PRT", "a.prt", "c.asm", "d.prt.2", "link.prt"}));
    EXPECT_EQ(KVORDirReader::MAXSIZE, 20);
  }
}

TEST(DirReader, ReadsUntilItHasSucceededOnce) {
  TemporaryDirectory const directory;
  directory.write("a.prt");
  KVORDirReader reader;
  reader.SetValidExtension({"prt"});
  for (char const* bad : {"", "missing", "a.prt"}) {
    EXPECT_FALSE(reader.readDir(bad)) << bad;
    EXPECT_FALSE(reader.isValid());
    EXPECT_EQ(reader.getEntries(), 0);
  }
  EXPECT_TRUE(reader.readDir("."));
  // After one success the reader does not read again: it answers true even for a missing directory
  // and keeps its entry.
  EXPECT_TRUE(reader.readDir("missing"));
  EXPECT_EQ(reader.getEntries(), 1);

  KVORDirReader withoutExtensions;
  EXPECT_TRUE(withoutExtensions.readDir("."));
  EXPECT_EQ(withoutExtensions.getEntries(), 0);
}

TEST(DirReader, SortsCapitalsFirstFromAnyOrder) {
  // The names start in sorted order, so the loop goes through all six permutations before it wraps
  // round.
  Names names{"A", "B", "a"};
  do {
    KVORDirReader reader;
    reader.setDirInfo({names[0], names[1], names[2]});
    reader.sortEntries();
    EXPECT_EQ(namesOf(reader.getDirInfo()), (Names{"A", "B", "a"}));
  } while (std::ranges::next_permutation(names).found);

  KVORString const upper = "A", lower = "a";
  EXPECT_EQ(compareFiles(&lower, &upper), 1);
  EXPECT_EQ(compareFiles(&lower, &lower), 0);
}

TEST(DirReader, FindsAndPrintsTheEntriesThatItShares) {
  KVORDynamicArray<KVORString> names{"Bolt%s.prt", "b", "bolt2.prt", "bolt3.prt"};
  KVORDirReader reader;
  reader.setDirInfo(names);
  EXPECT_TRUE(reader.isValid());
  // The reader shares this array and does not copy it, so the removal shows in its count as well.
  names.remove(3);
  EXPECT_EQ(reader.getEntries(), 3);

  int n = -1;
  EXPECT_EQ(namesOf(reader.findFile("")), namesOf(names));
  EXPECT_EQ(namesOf(reader.findFile("BOLT", n)), (Names{"Bolt%s.prt", "bolt2.prt"}));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(reader.findFile("olt").empty());
  // The form with a count hands back the name asked for when nothing matches, so the caller must
  // look at n; the form without one gives an empty list.
  EXPECT_EQ(namesOf(reader.findFile("olt", n)), Names{"olt"});
  EXPECT_EQ(n, 0);

  TemporaryDirectory const directory;
  reader.printEntries("missing/list");
  reader.printEntries("list");
  EXPECT_EQ(directory.read("list"), "entry 0 = Bolt%s.prt \nentry 1 = b \nentry 2 = bolt2.prt \n");
}

/// The names of a listing, its escapes undone; a line that is not an entry gives "?".
Names entriesOf(std::string const& listing) {
  Names names;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    // The number comes from the names read so far, so a skipped or repeated entry is caught; the
    // "?" for a bad line keeps the count in step.
    std::string const head = "entry " + std::to_string(names.size()) + " = ";
    if (line.rfind(head, 0) != 0 || line.size() < head.size() + 1 || line.back() != ' ') {
      names.emplace_back("?");
      continue;
    }
    std::string name;
    // Stops before the last character, the space that closes each entry.
    for (std::size_t i = head.size(); i + 1 < line.size(); ++i) {
      if (line[i] != '\\') {
        name += line[i];
      } else if (line[i + 1] == '\\') {
        name += line[++i];
      } else {
        name += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
        // Together with the step of the loop this passes the four characters of an escape: "\x0A"
        // gives byte 10.
        i += 3;
      }
    }
    names.push_back(name);
  }
  return names;
}

TEST(DirReader, ListsNamesWithControlCharactersOneALineAndEscaped) {
  // Doubling the backslash keeps a name that really contains "\x0A" apart from one with a line
  // feed. Unescaped, the second name would look like two entries. Bytes from 0x80 up stay as they
  // are, so UTF-8 remains readable.
  struct {
    std::string name;
    std::string written;
  } const cases[] = {
      {"two\nlines.prt", "two\\x0Alines.prt"},
      {"entry 1 = fake.prt \nreal.prt", "entry 1 = fake.prt \\x0Areal.prt"},
      {"cr\r.prt", "cr\\x0D.prt"},
      {"tab\tand\x7f.prt", "tab\\x09and\\x7F.prt"},
      {"form\x0c\x0b\x1c.prt", "form\\x0C\\x0B\\x1C.prt"},
      {"back\\x0A.prt", "back\\\\x0A.prt"},
      {"caf\xc3\xa9 %s.prt", "caf\xc3\xa9 %s.prt"},
  };
  TemporaryDirectory const directory;
  for (auto const& each : cases) {
    SCOPED_TRACE(each.written);
    KVORDirReader reader;
    reader.setDirInfo(KVORDynamicArray<KVORString>{each.name.c_str()});
    reader.printEntries("list");
    EXPECT_EQ(directory.read("list"), "entry 0 = " + each.written + " \n");
  }

  // Names of any bytes read back as they were, each on its own line.
  Random random(7);
  for (int trial = 0; trial < 50; ++trial) {
    Names names(random.integer(1, 5));
    KVORDynamicArray<KVORString> entries;
    for (std::string& name : names) {
      // Zero is left out of the random bytes because it would end the string passed on below.
      for (int i = random.integer(1, 12); i > 0; --i)
        name += static_cast<char>(random.integer(1, 255));
      entries.add(name.c_str());
    }
    KVORDirReader reader;
    reader.setDirInfo(entries);
    reader.printEntries("list");
    EXPECT_EQ(entriesOf(directory.read("list")), names);
  }

  // And so do the files of a directory.
  fs::create_directory("names");
  // Written raw, the second half of this name would look like the other file, "lines.prt".
  directory.write("names/two\nlines.prt");
  directory.write("names/lines.prt");
  KVORDirReader reader;
  reader.SetValidExtension({"prt"});
  ASSERT_TRUE(reader.readDir("names"));
  reader.sortEntries();
  reader.printEntries("list");
  EXPECT_EQ(entriesOf(directory.read("list")), (Names{"lines.prt", "two\nlines.prt"}));
}

}  // namespace
