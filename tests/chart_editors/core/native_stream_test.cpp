/*
 * Checks the two stored forms of a native chart, binary and text, both written from and read into
 * a tree of NativeObject. SampleTree supplies the tree for the round trips and for the damaged
 * streams. A stream is first recognised by its opening bytes, then parsed, and
 * ConvertNativeChartToText turns the binary form into text. Failures come back as a Status with a
 * fixed message and leave the caller's output unchanged.
 */
#include "chart_editors/core/native_stream.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "chart/core/chart_texts.h"

namespace tarv::chart {
namespace {

// A chart with every kind of value, a named child and a grandchild.
NativeObject SampleTree() {
  // The members are the class, the name, the properties and the children. The function added below
  // has an empty name, so unnamed children are covered too.
  NativeObject series{"TLineSeries", "Series1", {}, {}};
  // The byte string gives its length because a zero byte would otherwise end the literal at once.
  series.properties = {
      {"Title", std::string("Ряд 'a'\r\nnext\t")},
      {"SeriesColor", std::int64_t{255}},
      {"Marks.Visible", false},
      {"Data", NativeBinary{std::string("\x00\x01\xFF", 3) + std::string(40, 'Z')}},
      {"Empty", NativeBinary{}},
  };
  series.children.push_back({"TVuzFunction", "", {{"Period", 2.5}}, {}});
  NativeObject chart{"TChart", "", {}, {}};
  // The values sit at the edges of their kinds. The smallest 64-bit integer has no positive
  // counterpart, so reading its digits first and negating afterwards would overflow. Whole is a
  // double without a fraction, which must not come back as an integer.
  chart.properties = {
      {"BorderStyle", NativeIdent{"bsSingle"}},
      {"Width", std::int64_t{-400}},
      {"Big", std::numeric_limits<std::int64_t>::min()},
      {"Ratio", 0.1},
      {"Whole", 3.0},
      {"Tiny", -1e-300},
      {"Infinite", std::numeric_limits<double>::infinity()},
      {"Name.Blank", std::string()},
      {"Quote", std::string("'")},
      {"Visible", true},
      {"Margins", NativeList{{std::int64_t{15}, std::int64_t{-20}}}},
      {"Sources", NativeList{{std::string("A"), std::string("it's, (B)\r")}}},
      {"None", NativeList{}},
      {"Font.Style", NativeSet{{"fsBold", "fsItalic"}}},
      {"Options", NativeSet{}},
  };
  chart.children.push_back(series);
  chart.children.push_back({"TChartAxis", "Axis2", {}, {}});
  return chart;
}

TEST(NativeStream, BinaryAndTextFormsOfTheSameTree) {
  const NativeObject tree = SampleTree();
  const std::string binary = WriteNativeBinary(tree);
  const std::string text = WriteNativeText(tree);
  // The length is needed in such literals as soon as one holds a zero byte; here it also states
  // how many bytes the header has.
  EXPECT_EQ(binary.substr(0, 4), std::string("\x60\x30\x57\x01", 4));
  EXPECT_EQ(text.substr(0, 7), "object ");
  EXPECT_NE(text.find("  object Series1: TLineSeries\r\n"), std::string::npos);
  // A quote inside a string is doubled, and control characters stand outside the quotes as # with
  // their decimal code, so one value never breaks its line.
  EXPECT_NE(text.find("  Title = 'Ряд ''a'''#13#10'next'#9\r\n"), std::string::npos);
  // The ".0" keeps the value a double when the text is read again; a bare 3 would look like an
  // integer.
  EXPECT_NE(text.find("  Whole = 3.0\r\n"), std::string::npos);
  EXPECT_NE(text.find("  Margins = (15, -20)\r\n"), std::string::npos);
  // Commas and brackets inside quotes are plain characters, so a reader must not split the list at
  // them.
  EXPECT_NE(text.find("  Sources = ('A', 'it''s, (B)'#13)\r\n"), std::string::npos);
  EXPECT_NE(text.find("  None = ()\r\n"), std::string::npos);
  EXPECT_NE(text.find("  Font.Style = [fsBold, fsItalic]\r\n"), std::string::npos);
  EXPECT_NE(text.find("  Options = []\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 5), "end\r\n");

  std::string converted;
  ASSERT_TRUE(ConvertNativeChartToText(binary, converted).ok());
  EXPECT_EQ(converted, text);

  // Either form reads back the tree, and writing it again gives the same bytes.
  for (const std::string& form : {binary, text}) {
    NativeObject back;
    ASSERT_TRUE(ReadNativeTree(form, back).ok()) << form.substr(0, 10);
    EXPECT_EQ(back, tree);
    // Writing the tree again must match byte for byte, which also catches a difference that
    // comparing trees would miss.
    EXPECT_EQ(WriteNativeBinary(back), binary);
    EXPECT_EQ(WriteNativeText(back), text);
  }
}

TEST(NativeStream, NotANumberReadsTheSameFromEitherForm) {
  // All exponent bits are set and the fraction is not zero, so this is a NaN, with the sign bit
  // set and extra payload bits.
  const double odd = std::bit_cast<double>(std::uint64_t{0xFFF0000000000123});
  const std::string binary = WriteNativeBinary({"TChart", "", {{"A", odd}}, {}});
  NativeObject fromBinary, fromText;
  ASSERT_TRUE(ReadNativeTree(binary, fromBinary).ok());
  const std::string text = WriteNativeText(fromBinary);
  EXPECT_NE(text.find("A = -nan"), std::string::npos);
  ASSERT_TRUE(ReadNativeTree(text, fromText).ok());
  // The written bytes are compared because a NaN is not equal to itself, so comparing the trees
  // could not succeed. The text "-nan" carries no payload, so both readers have to arrive at the
  // same bit pattern.
  EXPECT_EQ(WriteNativeBinary(fromText), WriteNativeBinary(fromBinary));
}

TEST(NativeStream, WhatCountsAsANativeStream) {
  struct Case {
    std::string bytes;
    bool native;
    bool header;
  };
  // At least four bytes are needed: "Obj" is refused and "OBJE" accepted. Text is recognised by a
  // leading o in either case, binary by its complete header, and only the latter counts as a
  // header.
  for (const Case& c : {Case{"xyz", false, false}, Case{"xyzw", false, false}, Case{"", false, false},
                        Case{std::string("\x60\x30", 2), false, false},
                        Case{std::string("\x60\x30\x57\x01", 4), true, true},
                        Case{"object", true, false}, Case{"Obj", false, false}, Case{"OBJE", true, false}}) {
    EXPECT_EQ(IsNativeChartStream(c.bytes), c.native) << c.bytes;
    EXPECT_EQ(HasNativeChartHeader(c.bytes), c.header) << c.bytes;
  }
}

TEST(NativeStream, ConversionCopiesTextAndRefusesWhatIsNotNative) {
  std::string text = "kept";
  // Text is copied without being parsed, so anything of sufficient length that begins with o
  // passes.
  ASSERT_TRUE(ConvertNativeChartToText("o anything", text).ok());
  EXPECT_EQ(text, "o anything");

  text = "kept";
  Status st = ConvertNativeChartToText("xyzw", text);
  EXPECT_EQ(st.message(), "Wrong *.vuz file format");
  EXPECT_EQ(text, "kept");
  st = ConvertNativeChartToText("xy", text);
  EXPECT_EQ(st.message(), "Wrong *.vuz file format");
  // The header is right, so the stream counts as native and fails only in parsing, hence the other
  // message. The escape \x01 ends before the g, which is no hex digit, giving 4 + 7 = 11 bytes.
  st = ConvertNativeChartToText(std::string("\x60\x30\x57\x01garbage", 11), text);
  EXPECT_EQ(st.message(), "Invalid Chart in *.vuz file");
  EXPECT_EQ(text, "kept");
}

TEST(NativeStream, DamagedStreamsAreRefusedWithTheirMessage) {
  NativeObject kept{"TChart", "Kept", {}, {}};
  // Starts as a copy of kept and is passed to every failing read below, so the last check can show
  // that none of them changed it.
  NativeObject root = kept;
  EXPECT_EQ(ReadNativeTree("", root).message(), "Empty *.vuz file");
  EXPECT_EQ(ReadNativeTree("xyz", root).message(), "Wrong *.vuz file format");
  const std::string binary = WriteNativeBinary(SampleTree());
  // Starts at 4 because a shorter piece lacks the full header and would be refused as a wrong
  // format instead. Every cut from there on has to be noticed.
  for (size_t n = 4; n < binary.size(); ++n)
    EXPECT_EQ(ReadNativeTree(binary.substr(0, n), root).message(), "Invalid Chart in *.vuz file") << n;
  // Bytes after the complete tree are refused as well.
  EXPECT_FALSE(ReadNativeTree(binary + "x", root).ok());
  // A set member that is no identifier could not be shown as text.
  const std::string badMember = WriteNativeBinary({"TChart", "", {{"A", NativeSet{{"fs Bold"}}}}, {}});
  // The writer lets the bad member through, so it is the reader that refuses it.
  EXPECT_EQ(ReadNativeTree(badMember, root).message(), "Invalid Chart in *.vuz file");
  const std::string text = WriteNativeText(SampleTree());
  // Cutting 5 characters removes the final "end" with its line break. The rest covers a second
  // object, a class starting with a digit, open quotes and brackets, a lone hex digit and missing
  // values. Items must be separated by a comma and a blank, so "(1,2)" and "[a,b]" are refused.
  // Lists take no bare words, and sets take nothing else.
  for (const std::string& bad :
       {text.substr(0, text.size() - 5), text + "object TChart\r\n", std::string("object 1Chart\r\nend\r\n"),
        std::string("object TChart\r\n  A = 'open\r\nend\r\n"), std::string("object TChart\r\n  A = {\r\n  0\r\n  }\r\nend\r\n"),
        std::string("object TChart\r\n  A = 12x\r\nend\r\n"), std::string("object TChart\r\n  A B\r\nend\r\n"),
        std::string("object TChart\r\n  A = (1, 2\r\nend\r\n"), std::string("object TChart\r\n  A = (1,2)\r\nend\r\n"),
        std::string("object TChart\r\n  A = ('a)\r\nend\r\n"), std::string("object TChart\r\n  A = (x)\r\nend\r\n"),
        std::string("object TChart\r\n  A = (1, )\r\nend\r\n"), std::string("object TChart\r\n  A = [a\r\nend\r\n"),
        std::string("object TChart\r\n  A = [a,b]\r\nend\r\n"), std::string("object TChart\r\n  A = [a, ]\r\nend\r\n"),
        std::string("object TChart\r\n  A = ['a']\r\nend\r\n"), std::string("object TChart\r\n  A = [1]\r\nend\r\n")}) {
    EXPECT_EQ(ReadNativeTree(bad, root).message(), "Invalid Chart in *.vuz file") << bad;
  }
  EXPECT_EQ(root, kept);  // failures leave the tree alone
}

TEST(NativeStream, FileNamesGetTheExtensionOnlyWithoutOne) {
  struct Case {
    const char* name;
    const char* file;
  };
  // Only a dot in the last part of the path counts as an extension, so "d.x/a" still gets one.
  // Slash and backslash both separate folders.
  for (const Case c : {Case{"a", "a.vuz"}, Case{"a.txt", "a.txt"}, Case{"d.x/a.txt", "d.x/a.txt"},
                       Case{"d.x/a", "d.x/a.vuz"}, Case{"d.x\\a", "d.x\\a.vuz"}})
    EXPECT_EQ(NativeChartFileName(c.name), c.file) << c.name;
}

}  // namespace
}  // namespace tarv::chart
