#include "platform/string_list.h"

#include <gtest/gtest.h>

namespace tarv {
namespace {

using L = StringList;

struct CommaCase {
  L items;
  std::string text;
};

// Lists that are written exactly so and read back unchanged.
TEST(CommaText, WritesAndReadsBack) {
  const CommaCase cases[] = {
      {{"0.0005", "0.001"}, "0.0005,0.001"},
      {{"a b", "c"}, "\"a b\",c"},
      {{}, ""},
      {{""}, "\"\""},
      {{"", ""}, ","},
      {{"a", "", "b"}, "a,,b"},
      {{"a", ""}, "a,"},
      {{"", "a"}, ",a"},
      {{"x,y"}, "\"x,y\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"\"", "a"}, "\"\"\"\",a"},
      {{"tab\there"}, "\"tab\there\""},
      {{"line\r\nbreak"}, "\"line\r\nbreak\""},
      {{"Коса", "Установки"}, "Коса,Установки"},  // bytes above 7Fh are no blanks
      {{"Left Axis", "=", "a=b"}, "\"Left Axis\",=,a=b"},
  };
  for (const CommaCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CommaText(c.items), c.text);
    EXPECT_EQ(ParseCommaText(c.text), c.items);
  }
}

TEST(CommaText, AnItemWithAZeroByteIsQuotedAndSurvives) {
  const L items{std::string("a\0b", 3), "c"};
  const std::string text = CommaText(items);
  EXPECT_EQ(text, std::string("\"a\0b\",c", 7));
  EXPECT_EQ(ParseCommaText(text), items);
}

struct ParseCase {
  std::string text;
  L items;
};

// Texts written by hand or by other programs: blanks split items, quotes may be
// unbalanced, text may follow a closing quote.
TEST(CommaText, ReadsTolerantly) {
  const ParseCase cases[] = {
      {"a b", {"a", "b"}},
      {"  a ,  b  ", {"a", "b"}},
      {"a\t\r\nb", {"a", "b"}},
      {"\"a b\"c", {"a b", "c"}},
      {"\"unclosed, text", {"unclosed, text"}},
      {"\"\"\"\"", {"\""}},
      {"a, ", {"a"}},  // a blank after the last comma: no further item
      {" , ", {""}},
      {",,", {"", "", ""}},
      {"   ", {}},
      {"\"\",\"\"", {"", ""}},
      {"a,\"b\"\"c\",d", {"a", "b\"c", "d"}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseCommaText(c.text), c.items);
  }
}

TEST(ListText, JoinsByCrLfAndReadsEveryLineEnd) {
  EXPECT_EQ(ListText({"a", "b"}), "a\r\nb");
  EXPECT_EQ(ListText({}), "");
  EXPECT_EQ(ListText({"a", "", "b"}), "a\r\n\r\nb");

  const ParseCase cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\r", {"a"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},  // LF then a lone CR: two line ends
      {"\r\n", {""}},
      {"", {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseListText(c.text), c.items);
  }
}

TEST(ListText, EveryListReadsBackUnchanged) {
  const L lists[] = {{}, {""}, {"", ""}, {"a", ""}, {"", "a"}, {"a", "b", "c"}, {"a", "", ""}};
  for (const L& lines : lists) {
    SCOPED_TRACE(ListText(lines));
    EXPECT_EQ(ParseListText(ListText(lines)), lines);
  }
}

TEST(StringListLookup, IgnoresAsciiCaseOnly) {
  const L lines{"Alpha=1", "BETA=two=2", "gamma", "Ёлка=3", "=empty"};
  EXPECT_EQ(IndexOfName(lines, "alpha"), 0u);
  EXPECT_EQ(IndexOfName(lines, "Beta"), 1u);
  EXPECT_EQ(ValueOfName(lines, "beta"), "two=2");  // the first "=" ends the name
  EXPECT_EQ(IndexOfName(lines, "GAMMA"), 2u);       // a line without "=" is all name
  EXPECT_EQ(ValueOfName(lines, "gamma"), "");
  EXPECT_EQ(IndexOfName(lines, ""), 4u);
  EXPECT_EQ(ValueOfName(lines, ""), "empty");
  EXPECT_EQ(IndexOfName(lines, "Ёлка"), 3u);
  EXPECT_FALSE(IndexOfName(lines, "ёлка"));  // Cyrillic case is not folded
  EXPECT_FALSE(IndexOfName(lines, "alph"));
  EXPECT_EQ(ValueOfName(lines, "delta"), "");

  EXPECT_EQ(IndexOfText(lines, "GAMMA"), 2u);
  EXPECT_FALSE(IndexOfText(lines, "alpha"));  // the whole line is compared
  EXPECT_EQ(IndexOfText({"x", "X"}, "X"), 0u);
  EXPECT_TRUE(SameTextAscii("clBtnFace", "CLBTNFACE"));
  EXPECT_FALSE(SameTextAscii("a", "ab"));
}

}  // namespace
}  // namespace tarv

namespace tarv {
namespace {

TEST(StringListTrim, DropsBlanksAndControlCharactersAtTheEnds) {
  const struct {
    const char* text;
    const char* trimmed;
  } cases[] = {{"  a b  ", "a b"}, {"\t\r\na\x01", "a"}, {"", ""}, {" \x1f ", ""}, {"Цвета ", "Цвета"}};
  for (const auto& c : cases) EXPECT_EQ(TrimText(c.text), c.trimmed) << c.text;
}

}  // namespace
}  // namespace tarv
