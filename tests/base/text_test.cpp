/*
 * Checks the byte string, the integer reader, the splitting of file paths and the stream
 * formatter, mostly against exact expected text.
 */
#include <norbel/base/KVORFilePath.h>
#include <norbel/base/KVORStreamFormatter.h>

#include <gtest/gtest.h>

namespace {

TEST(String, HoldsBytes) {
  EXPECT_EQ(KVORString(L"a\u00e9\u20ac\U0001F600").str(), "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
  EXPECT_EQ(KVORString(static_cast<char const*>(nullptr)).length(), 0);
  // Bytes compare as unsigned: as a signed char, 0xff would be -1 and sort before "z".
  EXPECT_TRUE(KVORString("z") < KVORString("\xff"));
  EXPECT_EQ(KVORString("abc").substring(1, 99).str(), "bc");
  EXPECT_EQ(KVORString("abc").substring(7, -1).str(), "");
  EXPECT_EQ(KVORString("Pin.PRT").compareToIgnoreCase("pin.prt"), 0);
  EXPECT_LT(KVORString("pin").compareToIgnoreCase("PINS"), 0);

  char buffer[4];
  // Four bytes hold three characters and the terminating zero, so the text is cut at "abc".
  KVORString("abcdef").convertToMBCS(buffer, sizeof buffer, nullptr, false);
  EXPECT_STREQ(buffer, "abc");
}

TEST(String, OnlyAWholeIntegerIsRead) {
  int value = 0;
  EXPECT_TRUE(KVORStringToInteger("-2147483648", value) == 0 && value == -2147483648);
  EXPECT_TRUE(KVORStringToInteger("+12", value) == 0 && value == 12);
  for (char const* text : {"", "3a", " 3", "+-3", "2147483648"}) {
    EXPECT_FALSE(KVORStringToInteger(text, value).IsSuccess()) << text;
    // A failed read leaves the 12 from the last success in place.
    EXPECT_EQ(value, 12);
  }
}

TEST(FilePath, SplitsTheNameAtItsLastDot) {
  struct {
    char const *path, *name, *extension;
  } const cases[] = {{"a.b/pin.prt.3", "pin.prt", "3"}, {"a.b/pin", "pin", ""}, {".x", "", "x"}};
  for (auto [path, name, extension] : cases) {
    EXPECT_EQ(KVORFilePath(path).GetNameWithoutLastExtension().str(), name);
    EXPECT_EQ(KVORFilePath(path).GetLastExtension().str(), extension);
  }
  EXPECT_TRUE(KVORFilePath(testing::TempDir()).DoesFileExist());
  EXPECT_FALSE(KVORFilePath(std::string(5000, 'x')).DoesFileExist());
}

TEST(StreamFormatter, SharesAStreamInOrderAndNumbersAddresses) {
  KVORStringOutputStream stream;
  KVORStreamFormatter out(&stream), other(&stream);
  out << out.label(&stream) << 0.1 << out.separator() << 7 << out.endLine();
  other << KVORPoint2D(1, -2.5);
  {
    norbel::Indent const indent(out);
    out << "#" << out.margin() << out.reference(&other) << out.reference(&stream);
  }
  out << out.margin() << out.endLine();
  // Addresses are numbered when first asked for, across label and reference: the stream got 1,
  // `other` got 2. The two spaces come from the Indent, and the last margin, after its scope, is
  // empty.
  EXPECT_EQ(stream.str(), "@1: 0.1 7\n(1, -2.5)#  @2@1\n");
}

}  // namespace
