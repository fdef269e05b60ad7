/*
 * Drives the XML writer through whole assemblies, single elements, odd text and failed opens, then
 * compares the bytes of the file or asks xmllint what it reads there. BoltWriter makes one fixed
 * series of calls, and MappingWriter repeats it with the file name hooks led to a name mapper, so
 * the two results differ only by what the hooks return. A file is read back once its writer has
 * closed it, since text may otherwise still be buffered.
 */
#include <norbel/utilities/KVORAssemblyToXML.h>
#include <norbel/utilities/KVORNameMapper.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "support/reports.h"
#include "support/temporary_directory.h"

namespace {

// The first nine numbers are written as V1 to V9 and the last three as T1 to T3. With its 15
// decimals, 1e13 is wider than the padded field and must come out whole.
constexpr double kPosition[] = {1, -1, 0, 0.5, 0.25, 2, 3, 4, 1.0 / 3, -12.5, 1e13, 100};

std::string const kHeader =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<!-- Data generated with Ondrex R14 E-Bom XML Generator -->\n"
    "<E-BOM xmlns=\"urn:norbel:e-bom\"  Version=\"0.2\""
    " xmlns:xsi=\"http://www.w3.org/2000/10/XMLSchema-instance\" \n"
    " xsi:schemaLocation=\"urn:norbel:e-bom:schema\" >\n";

// The part that both writers share: no file name occurs in it, so the mapper changes nothing here.
std::string const kStructure = R"(
<Exposition Version="0.2">
<Structure>
<Root Name="top" Identifier="r">

<Child Name="bolt.1" Identifier="c">
<Position>
<V1>           1.000000000000000</V1>
<V2>          -1.000000000000000</V2>
<V3>           0.000000000000000</V3>
<V4>           0.500000000000000</V4>
<V5>           0.250000000000000</V5>
<V6>           2.000000000000000</V6>
<V7>           3.000000000000000</V7>
<V8>           4.000000000000000</V8>
<V9>           0.333333333333333</V9>
<T1>         -12.500000000000000</T1>
<T2>10000000000000.000000000000000</T2>
<T3>         100.000000000000000</T3></Position>
<RefLink Id="bolt"/>
</Child>
</Root>

<Reference Name="bolt" Identifier="bolt">
)";

struct BoltWriter : KVORAssemblyToXML {
  // Called while the assembly is being closed: its output stands after the end of Root and before
  // the end of Structure. The name "bolt" is also the target of the RefLink in the instance.
  void WriteReferences() override { WritePartReference("bolt", "in/bolt.prt", "solid"); }

  void writeAssembly() {
    WriteHeader();
    OpenAssembly("top", "in/top.asm", "r");
    WritePartInstance("bolt.1", "c", "bolt", kPosition);
    CloseAssembly();
    // Writes two documents, one that names its source under IssuedFrom and one for the source
    // itself, while the call after it writes a single document. The second argument appears in
    // neither.
    WritePartDefinition("bolt", "unread", "in/bolt.prt");
    WritePartDefinitionOnly("nut", "unread", "in/nut.prt");
    WriteEnd();
    CloseFile();
  }
};

struct MappingWriter : BoltWriter {
  void MapFileName(char const* path, char*& mapped) override {
    mapper.MapFileName(path, mapped, nullptr, true);
  }
  char* GetUuid(char const* path) override { return mapper.GetUuid(path); }
  char* GetFileType(char const* path) override { return mapper.GetFileType(path); }

  KVORNameMapper mapper;
};

class AssemblyXML : public testing::Test {
 protected:
  /// What a real parser finds at a path in "a.xml", in UTF-8.
  std::string parsed(std::string const& xpath) const {
    // The added bar marks the end of the value, so that the line break printed by xmllint can be
    // cut off while line breaks within the value survive. The path stands in single quotes for the
    // shell and so must not contain one.
    std::string const command = "xmllint --xpath 'concat(" + xpath + ", \"|\")' a.xml > parsed";
    // xmllint also fails on a file that is not well-formed, so each use of parsed() checks that
    // too.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::string const text = directory.read("parsed");
    return text.substr(0, text.rfind('|'));
  }

  // The relative names given to the writer and to the shell are resolved in this directory.
  TemporaryDirectory const directory;
};

TEST_F(AssemblyXML, WritesAnAssemblyWithTheDefaultHooks) {
  BoltWriter writer;
  ASSERT_TRUE(writer.OpenFile("a.xml"));
  writer.writeAssembly();

  std::string const top =
      R"(<Document Name="top" Identifier="in/top.asm" FilePath="in/top.asm" Type="Assembly">)";
  std::string const rest = R"(<Rep Name="solid" Identifier="in/bolt.prt">
<Shape Id="in/bolt.prt"/>
</Rep>
</Reference>
</Structure>
</Exposition>
</Document>

<Document Name="bolt" Identifier="in/bolt.prt" FilePath="in/bolt.prt">
<IssuedFrom>

</IssuedFrom>
</Document>
<Document Name="bolt" Identifier="in/bolt.prt" FilePath="in/bolt.prt"/>

<Document Name="nut" Identifier="in/nut.prt" FilePath="in/nut.prt"/>
</E-BOM>)";
  EXPECT_EQ(directory.read("a.xml"), kHeader + top + kStructure + rest);
}

TEST_F(AssemblyXML, WritesAnAssemblyThroughAMapper) {
  MappingWriter writer;
  // Set before writing, as the hooks ask the mapper while the documents are written: "in/bolt.prt"
  // becomes "out/bolt.stp", but the assembly keeps its own path.
  writer.mapper.SetNewDirectoryName("out");
  writer.mapper.SetNewExtension("stp");
  ASSERT_TRUE(writer.OpenFile("a.xml"));
  writer.writeAssembly();

  std::string const top = R"(<Document Name="top" Identifier="in/top.asm" FilePath="in/top.asm")"
                          R"( SourceUuid="top.asm" Type="Assembly">)";
  std::string const rest = R"(<Rep Name="solid" Identifier="out/bolt.stp">
<Shape Id="out/bolt.stp" Type="stp"/>
</Rep>
</Reference>
</Structure>
</Exposition>
</Document>

<Document Name="bolt" Type="stp" Identifier="out/bolt.stp" FilePath="out/bolt.stp" SourceUuid="bolt.stp">
<IssuedFrom>
<DocLink Id="in/bolt.prt" Type="prt"/>
</IssuedFrom>
</Document>
<Document Name="bolt" Type="prt" Identifier="in/bolt.prt" FilePath="in/bolt.prt" SourceUuid="bolt.prt"/>

<Document Name="nut" Type="prt" Identifier="in/nut.prt" FilePath="in/nut.prt" SourceUuid="nut.prt"/>
</E-BOM>)";
  EXPECT_EQ(directory.read("a.xml"), kHeader + top + kStructure + rest);
  // The four are the assembly, the two documents of the bolt and the one of the nut.
  EXPECT_EQ(parsed("count(/*/*)"), "4");
  // The document of the nut names only its source, yet its target has been entered in the mapper.
  EXPECT_TRUE(writer.mapper.FindTarget("out/nut.stp"));
}

TEST_F(AssemblyXML, LeavesOutNullAttributesButNotEmptyOnes) {
  BoltWriter writer;
  ASSERT_TRUE(writer.OpenFile("a.xml"));
  writer.OpenPart("", nullptr, "r");
  // The null type leaves out the attribute altogether, as do the null paths above and below.
  writer.WritePointsTo("p", nullptr);
  writer.WriteBlank();
  writer.WritePartShape("unread", nullptr, "solid");
  writer.ClosePart();
  writer.CloseFile();
  EXPECT_EQ(directory.read("a.xml"), R"(<Document Name="" Type="Part">
<Exposition Version="0.2">
<Structure>
<Root Name="" Identifier="r">
<PointsTo><DocLink Id="p"/></PointsTo>
 <Rep Name="solid">
<Shape/>
</Rep>
</Root>
</Structure>
</Exposition>
</Document>
)");
}

TEST_F(AssemblyXML, RefusesNullNamesAndWritesOn) {
  KVORAssemblyToXML writer;
  ASSERT_TRUE(writer.OpenFile("a.xml"));
  writer.OpenElementStart("Rep");
  writer.WriteAttribute(nullptr, "lost");
  // An attribute without a value is left out quietly, so this call adds no report although its
  // name is null too.
  writer.WriteAttribute(nullptr, nullptr);
  writer.WriteAttribute("Name", "kept");
  writer.CloseElement(nullptr);
  writer.OpenElementStart(nullptr);
  // A null name closes with "/>" even though the element before it was refused, which is why the
  // expected text ends in a second one.
  writer.CloseElement(nullptr);
  writer.CloseFile();
  EXPECT_TRUE(reported({"KVORAssemblyToXML:2", "KVORAssemblyToXML:1"}));
  EXPECT_EQ(directory.read("a.xml"), R"(<Rep Name="kept"/>/>)");
}

// A name is written as it stands, so one that would not read back as a single name is refused, and
// what is written around it stays well-formed.
TEST_F(AssemblyXML, RefusesNamesThatWouldNotReadAsNames) {
  for (std::string const bad : {"", " ", "a b", "a\tb", "a\nb", "a\"b", "a'b", "a<b", "a>b", "a&b",
                                "a=b", "a/b", "!--", "?x", "a\x01"}) {
    SCOPED_TRACE(testing::Message() << '"' << bad << '"');
    KVORAssemblyToXML writer;
    ASSERT_TRUE(writer.OpenFile("a.xml"));
    writer.OpenElementStart("Rep");
    writer.WriteAttribute(bad.c_str(), "lost");
    writer.WriteAttribute("Name", "kept");
    // Ends the start tag, so that whatever the refused element leaves behind falls into the
    // content of Rep, where "/>" is plain text and the file still parses.
    writer.OpenElementEnd();
    writer.OpenElementStart(bad.c_str());
    writer.CloseElement(nullptr);
    writer.CloseElement(bad.c_str());
    writer.CloseElement("Rep");
    writer.CloseFile();
    EXPECT_TRUE(reported({"KVORAssemblyToXML:4", "KVORAssemblyToXML:3", "KVORAssemblyToXML:3"}));
    EXPECT_EQ(parsed("/Rep/@Name"), "kept");
  }
  // Namespaced, dotted and non-ASCII names are names.
  KVORAssemblyToXML writer;
  ASSERT_TRUE(writer.OpenFile("a.xml"));
  writer.OpenElementStart("xsi:R\xE9p-1.a_b");
  writer.WriteAttribute("n\xE9:x", "v");
  writer.CloseElement(nullptr);
  writer.CloseFile();
  // Compared as bytes and not parsed: without the header nothing declares the encoding, and a lone
  // E9 byte is not valid UTF-8.
  EXPECT_EQ(directory.read("a.xml"), "<xsi:R\xE9p-1.a_b n\xE9:x=\"v\"/>");
}

TEST_F(AssemblyXML, AParserReadsBackOddNamesAndHugeNumbers) {
  // The run of 100,000 characters would overflow a fixed buffer, and the percent signs would show
  // a name being used as a format. The tab and the line breaks come back unchanged only if written
  // as character references, as a parser turns bare ones in attributes into spaces.
  std::string const odd = "\"&'<> %s%n\t\n\r" + std::string(100'000, 'x');
  double position[12] = {std::numeric_limits<double>::lowest()};

  KVORAssemblyToXML writer;
  writer.SetHeaderURIs({"urn:a'b", "urn:c'd", odd});
  ASSERT_TRUE(writer.OpenFile("a.xml"));
  writer.WriteHeader();
  // The octal escape ends after three digits; written as hexadecimal, it would swallow the b. Both
  // control characters come back as question marks, and the Latin-1 byte E9 comes back as two
  // bytes of UTF-8.
  writer.WritePartInstance(odd.c_str(), "a\001b\x1F\xE9", "ref", position);
  writer.WriteEnd();
  writer.CloseFile();

  EXPECT_EQ(parsed("/*/*/@Name"), odd);
  EXPECT_EQ(parsed("/*/*/@Identifier"), "a?b?\xC3\xA9");
  // Namespace declarations are not attributes to XPath, so the second attribute of the root is the
  // schema location, after Version.
  EXPECT_EQ(parsed("/*/@*[2]"), odd);
  EXPECT_EQ(std::stod(parsed("/*/*/*/*[1]")), position[0]);
  EXPECT_NE(
      directory.read("a.xml").find(R"("urn:a&apos;b"  Version="0.2" xmlns:xsi="urn:c&apos;d")"),
      std::string::npos);
}

TEST_F(AssemblyXML, WritesTheIdentityForANullTransform) {
  constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  auto const childOf = [&](auto write) {
    KVORAssemblyToXML writer;
    EXPECT_TRUE(writer.OpenFile("a.xml"));
    write(writer);
    writer.CloseFile();
    return directory.read("a.xml");
  };
  std::string const identity = childOf([&](KVORAssemblyToXML& writer) {
    writer.WritePartInstance("bolt.1", "c", "bolt", kIdentity);
  });
  // Makes sure that the text used for comparison really holds an identity before the null
  // transforms are measured against it.
  EXPECT_NE(identity.find("<V5>           1.000000000000000</V5>"), std::string::npos);
  EXPECT_EQ(childOf([](KVORAssemblyToXML& writer) {
              writer.WritePartInstance("bolt.1", "c", "bolt", nullptr);
            }),
            identity);
  EXPECT_EQ(childOf([](KVORAssemblyToXML& writer) {
              writer.OpenChild("bolt.1", "c", "bolt", nullptr);
              writer.CloseChild();
            }),
            identity);
}

TEST_F(AssemblyXML, EscapesOnlyWhereNeeded) {
  char const* const text = "a\"&'<>\t\n\r\x02\xFF";
  // The count is the length of the replacements: 6 + 5 + 6 + 4 + 4 = 25 for the five markup
  // characters, 4 + 5 + 5 = 14 for tab, line feed and carriage return, and 1 for the question
  // mark. The characters that stay as they are do not count.
  EXPECT_EQ(KVORAssemblyToXML::CountReservedCharacters(text), 25 + 14 + 1);
  char* out = nullptr;
  KVORAssemblyToXML::ReplaceReservedCharacters(text, out);
  EXPECT_STREQ(out, "a&quot;&amp;&apos;&lt;&gt;&#9;&#10;&#13;?\xFF");
  delete[] out;

  for (char const* plain : {"plain \xFF", static_cast<char const*>(nullptr)}) {
    // Null tells the caller that there is nothing to replace and nothing to free, so an old
    // pointer must not be left in place.
    char stale = 0;
    out = &stale;
    KVORAssemblyToXML::ReplaceReservedCharacters(plain, out);
    EXPECT_EQ(out, nullptr);
  }
}

TEST_F(AssemblyXML, WritesOnlyToItsOwnOpenFile) {
  BoltWriter writer;
  ASSERT_TRUE(writer.OpenFile("first.xml"));
  writer.WriteEnd();
  {
    // A copy does not take over the open file: its first assembly goes nowhere, and closing its
    // own file at the end of the block leaves that of the original alone.
    BoltWriter copy(writer);
    copy.writeAssembly();
    ASSERT_TRUE(copy.OpenFile("copy.xml"));
    copy.WriteBlank();
  }
  EXPECT_EQ(directory.read("copy.xml"), " ");

  EXPECT_FALSE(writer.OpenFile("missing/a.xml"));
  // The failed open has already closed the first file, and what is written afterwards must not
  // reach it.
  EXPECT_EQ(directory.read("first.xml"), "</E-BOM>");
  EXPECT_FALSE(writer.OpenFile(nullptr));
  writer.writeAssembly();
  EXPECT_EQ(directory.read("first.xml"), "</E-BOM>");
}

}  // namespace
