#include "platform/text_lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarv {
namespace {

std::vector<std::string> Lines(std::string_view text) {
  LineReader r(text);
  std::vector<std::string> out;
  std::string_view line;
  while (r.Next(line)) out.emplace_back(line);
  return out;
}

TEST(LineReader, AcceptsCrLfAndLf) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Lines("a\r\nb\nc"), (V{"a", "b", "c"}));
  EXPECT_EQ(Lines("a\r\n\r\nb\r\n"), (V{"a", "", "b"}));
  EXPECT_EQ(Lines(""), V{});
  EXPECT_EQ(Lines("\n"), (V{""}));
  EXPECT_EQ(Lines("x\r"), (V{"x"}));  // a CR at the very end still ends the line
  EXPECT_EQ(Lines("a\rb\n"), (V{"a\rb"}));  // a CR inside a line is kept
}

TEST(LineReader, CountsLines) {
  LineReader r("one\ntwo\n");
  std::string_view line;
  EXPECT_EQ(r.LineNumber(), 0u);
  ASSERT_TRUE(r.Next(line));
  ASSERT_TRUE(r.Next(line));
  EXPECT_EQ(line, "two");
  EXPECT_EQ(r.LineNumber(), 2u);
  EXPECT_FALSE(r.Next(line));
  EXPECT_TRUE(r.AtEnd());
}

TEST(TakeTextStart, DropsEveryMarkAndZeroAheadOfTheTextAndRefusesUtf16) {
  struct Case {
    std::string_view bytes;
    bool text;
    std::string_view rest;
  } cases[] = {
      {"c1 c2", true, "c1 c2"},
      {"\xEF\xBB\xBF" "c1 c2", true, "c1 c2"},
      {"\xEF\xBB\xBF", true, ""},
      {"\xEF\xBB" "c1", true, "\xEF\xBB" "c1"},  // not a whole mark: Windows-1251 text
      {"\xEF\xBB\xBF\xEF\xBB\xBF" "x", true, "x"},
      // A "mark" followed by no zero at every other place is no UTF-16.
      {"\xEF\xBB\xBF\xFE\xFF[params]\r\n", true, "[params]\r\n"},
      {"\xFE\xFF[params]\r\n", true, "[params]\r\n"},
      {"\xFF\xFE\xEF\xBB\xBF" "c1", true, "c1"},
      {"", true, ""},
      {std::string_view("\xFF\xFE" "c\0", 4), false, std::string_view("\xFF\xFE" "c\0", 4)},
      {std::string_view("\xFE\xFF\0c", 4), false, std::string_view("\xFE\xFF\0c", 4)},
      {"\xFF", true, "\xFF"},
      // Without a mark, UTF-16 is told by its zero at every other place; stray zero
      // bytes and the run of zeros a power cut leaves at the end are no UTF-16.
      {std::string_view("[\0p\0]\0\r\0\n\0", 10), false, std::string_view("[\0p\0]\0\r\0\n\0", 10)},
      {std::string_view("\0[\0p\0]\0\r\0\n", 10), false, std::string_view("\0[\0p\0]\0\r\0\n", 10)},
      {std::string_view("[p]\r\nk=1\r\n\0", 11), true, std::string_view("[p]\r\nk=1\r\n\0", 11)},
      {std::string_view("[p]\r\nk=1\r\n\0\0\0\0\0\0\0\0", 18), true,
       std::string_view("[p]\r\nk=1\r\n\0\0\0\0\0\0\0\0", 18)},
      {std::string_view("[p]\r\n\0k=1\r\n", 11), true, std::string_view("[p]\r\n\0k=1\r\n", 11)},
      {std::string_view("a\0b\0\0\0c\0\0d", 10), true, std::string_view("a\0b\0\0\0c\0\0d", 10)},
      {std::string_view("\0", 1), true, ""},
      {std::string_view("\0\0\0\0", 4), true, ""},
      {std::string_view("\0c1 c2", 6), true, "c1 c2"},
      {std::string_view("\0\0\0\xEF\xBB\xBF\0c1", 9), true, "c1"},
  };
  for (const Case& c : cases) {
    std::string_view bytes = c.bytes;
    EXPECT_EQ(TakeTextStart(bytes), c.text) << c.bytes;
    EXPECT_EQ(bytes, c.rest) << c.bytes;
  }
  // A block of zeros longer than the part the UTF-16 test looks at.
  const std::string damaged = std::string(5000, '\0') + "c1 c2 p1 p2\r\n";
  std::string_view bytes = damaged;
  EXPECT_TRUE(TakeTextStart(bytes));
  EXPECT_EQ(bytes, "c1 c2 p1 p2\r\n");
  std::string utf16 = std::string(5000, '\0');
  for (char ch : std::string("c1 c2 p1 p2\r\n")) utf16 += std::string{ch, '\0'};
  EXPECT_TRUE(LooksLikeUtf16(utf16));
}

TEST(LineWriter, EndsEveryLineWithCrLf) {
  LineWriter w;
  w.Line("a");
  w.Append("b ");
  w.Append("c");
  w.EndLine();
  w.Line("");
  EXPECT_EQ(w.Text(), "a\r\nb c\r\n\r\n");
}

}  // namespace
}  // namespace tarv
