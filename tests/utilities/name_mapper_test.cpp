/*
 * Checks how a KVORNameMapper splits source paths, builds target paths from them, remembers the
 * pairs and keeps targets distinct. Every test gets a fresh fixture whose mapper starts with the
 * directory "out" and the extension "stp"; its map helper turns the returned buffer, or null, into
 * a comparable string. The fixture also listens on the global event bus, so texts raised while
 * mapping collect in two lists. The mapper keeps earlier results, so the order of calls within a
 * test often decides the expected values.
 */
#include <norbel/base/KVOREvent.h>
#include <norbel/utilities/KVORNameMapper.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/temporary_directory.h"

namespace {

using Texts = std::vector<std::string>;

/// Releases a text that was handed over, and gives its content or "null".
std::string taken(char* text) { return text ? std::unique_ptr<char[]>(text).get() : "null"; }

class NameMapper : public testing::Test, KVOREventListener {
 protected:
  NameMapper() {
    KVOREventBus::GetEventBus().Subscribe(this);
    mapper.SetNewDirectoryName("out");
    mapper.SetNewExtension("stp");
  }
  // The bus was given a pointer to this fixture and would go on calling it after its destruction.
  ~NameMapper() override { KVOREventBus::GetEventBus().Unsubscribe(this); }

  std::string map(std::string const& source, bool unique = true) {
    // A marker that is not heap memory: even a failing call has to overwrite it with null, or
    // taken would try to delete a member of the fixture.
    char* target = &untouched;
    mapper.MapFileName(source.c_str(), target, nullptr, unique);
    return taken(target);
  }

  KVORNameMapper mapper;
  Texts messages, warnings;
  char untouched = 0;

 private:
  void OnEvent(KVOREvent& event) override {
    (event.IsKindOf("KVORWarningEvent") ? warnings : messages)
        .push_back(dynamic_cast<KVORTextEvent&>(event).GetText().str());
  }
};

TEST_F(NameMapper, SplitsPaths) {
  struct Case {
    char const *path, *name, *dir, *ext, *uuid;
  };
  // A dot at the very start of a path begins no extension, so ".abc" is all name, yet
  // "dir/.hidden" has an empty name and the extension "hidden". The directory is "." without any
  // slash, but null when the only slash leads or ends the path; the uuid is then the whole path
  // instead of its last component.
  Case const cases[] = {
      {"abc.txt", "abc", ".", "txt", "abc.txt"},
      {"/abc.txt", "abc", "null", "txt", "/abc.txt"},
      {"dir/sub/abc.txt", "abc", "dir/sub", "txt", "abc.txt"},
      {".abc", ".abc", ".", "null", ".abc"},
      {"abc.", "abc", ".", "null", "abc."},
      {"a.b.c", "a.b", ".", "c", "a.b.c"},
      {"dir/.hidden", "", "dir", "hidden", ".hidden"},
      {"dir/", "", "null", "null", "dir/"},
      {"/", "", "null", "null", "/"},
      {"", "", ".", "null", ""},
      {"./abc", "abc", ".", "null", "abc"},
      {"../abc", "abc", "..", "null", "abc"},
      {"a.b/c", "c", "a.b", "null", "c"},
      {nullptr, "null", "null", "null", "null"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.path);
    char *name = nullptr, *dir = nullptr, *ext = nullptr;
    mapper.DecomposeFileName(c.path, name, dir, ext);
    EXPECT_EQ((Texts{taken(name), taken(dir), taken(ext)}), (Texts{c.name, c.dir, c.ext}));
    EXPECT_EQ(taken(mapper.GetUuid(c.path)), c.uuid);
    EXPECT_EQ(taken(mapper.GetFileType(c.path)), c.ext);
  }
}

TEST_F(NameMapper, FillsInMissingSettingsFromEachSource) {
  struct Case {
    char const *dir, *ext, *source, *target;
  };
  // A null setting is taken from the source, while an empty extension is a value and still adds
  // its dot. "x/a" has no extension to lend and fails, but with both settings null "/a" maps to
  // itself. "a/.." fails because its name "." plus that dot would give "out/..".
  Case const cases[] = {
      {"/", "stp", "x/part.prt", "/part.stp"},
      {"out/", "", "x/part.prt", "out//part."},
      {nullptr, "stp", "x/a.prt", "x/a.stp"},
      {nullptr, "stp", "a.prt", "./a.stp"},
      {nullptr, "stp", "/a.prt", "null"},
      {"out", nullptr, "x/a.prt", "out/a.prt"},
      {"out", nullptr, "x/a", "null"},
      {nullptr, nullptr, "/a", "/a"},
      {"out", "stp", "../../a.prt", "out/a.stp"},
      {"out", "", "a/..", "null"},
  };
  for (Case const& c : cases) {
    for (bool const unique : {false, true}) {
      // Several cases share a source, and a remembered target would be returned in place of a new
      // one.
      mapper = {};
      mapper.SetNewDirectoryName(c.dir);
      mapper.SetNewExtension(c.ext);
      EXPECT_EQ(map(c.source, unique), c.target) << c.source;
    }
  }

  mapper = {};
  mapper.SetNewExtension("stp");
  EXPECT_EQ((Texts{map("x/a.prt"), map("y/a.prt")}), (Texts{"x/a.stp", "y/a.stp"}));
  mapper.SetNewExtension(nullptr);
  mapper.SetNewDirectoryNameByFile("new/top.xml");
  EXPECT_EQ((Texts{map("b.prt"), map("b.asm")}), (Texts{"new/b.prt", "new/b.asm"}));
}

TEST_F(NameMapper, ComposesNothingOutsideTheDirectory) {
  mapper.SetNewExtension("");
  for (char const* name : {"../../x", "a/../../x", ".", "a/."}) {
    char* out = &untouched;
    mapper.ComposeFileName(name, out);
    // The two calls refuse differently: the first leaves its argument alone, the second sets it to
    // null, so this check has to come before the second call.
    EXPECT_EQ(out, &untouched) << name;
    mapper.ComposeUniqueFileName(name, out);
    EXPECT_EQ(out, nullptr) << name;
  }
  char* out = nullptr;
  // Only a whole ".." component is refused; "a.." and "..b" merely contain the dots.
  mapper.ComposeFileName("a../..b/c", out);
  EXPECT_EQ(taken(out), "out/a../..b/c.");
}

TEST_F(NameMapper, AnnouncesEachNewSourceOnceAndLiterally) {
  EXPECT_EQ(map("%s%n.prt"), "out/%s%n.stp");
  // A known source keeps its target whatever the settings are now, and is not announced again.
  mapper.SetNewDirectoryName(nullptr);
  EXPECT_EQ(map("%s%n.prt"), "out/%s%n.stp");
  EXPECT_EQ(map(""), "null");
  EXPECT_EQ(map("/a.prt"), "null");
  EXPECT_EQ(messages, (Texts{"File name %s%n.prt mapped to out/%s%n.stp",
                             "File name /a.prt mapped to (none)"}));

  // A failed mapping is not remembered, so the same source succeeds once a directory is set.
  mapper.SetNewDirectoryName("later");
  EXPECT_EQ(map("/a.prt"), "later/a.stp");
}

TEST_F(NameMapper, KeepsTargetsApartOnRequest) {
  EXPECT_EQ(map("x/a.prt"), "out/a.stp");
  EXPECT_EQ(map("y/a.prt", false), "out/a.stp");
  EXPECT_EQ(map("z/a.prt"), "out/a_1.stp");
  EXPECT_TRUE(mapper.IsModified());
  EXPECT_EQ(map("A.prt"), "out/A.stp");
  // The flag describes the latest mapping only: "A" differs from "a" in case and needed no suffix.
  EXPECT_FALSE(mapper.IsModified());
  EXPECT_EQ(warnings, Texts{"At least one of the file names had to be modified. Please check file "
                            "name mapping for out/a_1.stp\n"});

  // Takes the suffixes 2 to 997, which leaves 998 for the next source and nothing for the one
  // after it. The source used here gains many targets but still maps to its first.
  for (int i = 2; i < 998; ++i) {
    mapper.AddNames("x/a.prt", ("out/a_" + std::to_string(i) + ".stp").c_str());
  }
  EXPECT_TRUE(mapper.FindTarget("out/a_997.stp"));
  EXPECT_FALSE(mapper.FindTarget("out/a_998.stp"));
  EXPECT_EQ(map("x/a.prt"), "out/a.stp");
  EXPECT_EQ(map("last/a.prt"), "out/a_998.stp");
  EXPECT_EQ(map("too-late/a.prt"), "null");
}

// So many names that some of their 32-bit hashes collide.
TEST_F(NameMapper, TellsManyNamesApart) {
  // With evenly spread hashes, 200,000² / 2 / 2³² gives between four and five colliding pairs.
  constexpr int kNames = 200'000;
  for (int i = 0; i < kNames; ++i)
    mapper.AddNames(std::to_string(i).c_str(), std::to_string(-i).c_str());
  for (int i = 0; i < kNames; ++i) ASSERT_EQ(map(std::to_string(i)), std::to_string(-i));
}

TEST_F(NameMapper, AvoidsExistingFilesOnRequest) {
  TemporaryDirectory const directory;
  directory.write("a.stp");
  directory.write("b.stp");
  mapper.SetNewDirectoryName(".");
  EXPECT_EQ(map("a.prt"), "./a.stp");
  mapper.SetCheckExistence(true);
  EXPECT_EQ(map("b.prt"), "./b_1.stp");

  bool flag = false;
  char* target = nullptr;
  // The flag turns true although "c.stp" needed no suffix, so it does not signal a changed name.
  mapper.MapFileName("c.prt", target, &flag, true);
  EXPECT_EQ(taken(target), "./c.stp");
  EXPECT_TRUE(flag);
}

}  // namespace
