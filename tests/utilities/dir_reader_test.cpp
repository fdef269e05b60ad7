#include <norbel/utilities/KVORDirReader.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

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
  fs::path deep = directory.path();
  while (deep.string().size() <= 1024) deep /= std::string(200, 'd');

  for (fs::path const& folder : {fs::path("near/"), deep}) {
    fs::create_directories(folder / "folder.prt");
    for (char const* name : {"a.prt", "B.PRT", "c.asm", "d.prt.2", "e.prt.0", "f.prt.3.4",
                             "g.prt.2x", "h.txt", "prt", "prt.1"}) {
      directory.write(folder / name);
    }
    fs::create_symlink("a.prt", folder / "link.prt");
    fs::create_symlink("folder.prt", folder / "to-folder.prt");
    fs::create_symlink("gone", folder / "dangling.prt");
    ASSERT_EQ(mkfifo((folder / "pipe.prt").c_str(), 0600), 0);
    fs::create_symlink("pipe.prt", folder / "to-pipe.prt");
    fs::create_symlink("/dev/null", folder / "device.prt");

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
  EXPECT_TRUE(reader.readDir("missing"));
  EXPECT_EQ(reader.getEntries(), 1);

  KVORDirReader withoutExtensions;
  EXPECT_TRUE(withoutExtensions.readDir("."));
  EXPECT_EQ(withoutExtensions.getEntries(), 0);
}

TEST(DirReader, SortsCapitalsFirstFromAnyOrder) {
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
  names.remove(3);
  EXPECT_EQ(reader.getEntries(), 3);

  int n = -1;
  EXPECT_EQ(namesOf(reader.findFile("")), namesOf(names));
  EXPECT_EQ(namesOf(reader.findFile("BOLT", n)), (Names{"Bolt%s.prt", "bolt2.prt"}));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(reader.findFile("olt").empty());
  EXPECT_EQ(namesOf(reader.findFile("olt", n)), Names{"olt"});
  EXPECT_EQ(n, 0);

  TemporaryDirectory const directory;
  reader.printEntries("missing/list");
  reader.printEntries("list");
  EXPECT_EQ(directory.read("list"), "entry 0 = Bolt%s.prt \nentry 1 = b \nentry 2 = bolt2.prt \n");
}

}  // namespace
