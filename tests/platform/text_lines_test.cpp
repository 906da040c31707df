#include "platform/text_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

// What TextFileCheck finds in `text` read in pieces of `piece` bytes.
struct Found {
  TextFileCheck::Fault fault;
  std::size_t line, length;
  bool endRead;
  std::size_t start;
  bool operator==(const Found&) const = default;
};

Found CheckInPieces(std::string_view text, std::size_t max, std::size_t piece) {
  // The start told by its first 4 bytes: a mark, or the zeros ahead of a text.
  TextFileCheck check(max, 4);
  for (std::size_t from = 0;;) {
    const std::size_t to = std::min(text.size(), from + piece);
    if (!check(text.substr(0, to), from, to == text.size()) || to == text.size()) break;
    from = to;
  }
  // The line and its length are told of a long line alone.
  if (check.fault() == TextFileCheck::Fault::Zeros) return {check.fault(), 0, check.length(), false, 0};
  if (check.fault() != TextFileCheck::Fault::LongLine) return {check.fault(), 0, 0, true, check.TextStart()};
  return {check.fault(), check.line(), check.length(), check.endRead(), check.TextStart()};
}

// Read whole or a piece at a time, with the seams anywhere (in a CR LF, in a mark,
// in a long line), a text is judged alike: the fault, its line and the line's
// length, except that a line whose end is not read yet is refused once it is longer
// than a line may be, by a length it holds more than.
TEST(TextFileCheck, PiecesAreJudgedAsTheWholeText) {
  using F = TextFileCheck::Fault;
  constexpr std::size_t kMax = 8;
  struct Case {
    std::string text;
    Found whole;
  } cases[] = {
      {"ab\r\n12345678\r\nc\n", {F::None, 0, 0, true, 0}},
      {"ab\n12345678", {F::None, 0, 0, true, 0}},
      {"\xEF\xBB\xBF" "ab\r\ncd", {F::None, 0, 0, true, 3}},
      {std::string("\0\0", 2) + "ab\ncd", {F::None, 0, 0, true, 2}},
      {"ab\n123456789\r\nc\n", {F::LongLine, 2, 9, true, 0}},
      {"ab\n123456789", {F::LongLine, 2, 9, true, 0}},
      {"", {F::Empty, 0, 0, true, 0}},
      {" \r\n\t\n\r\n", {F::Empty, 0, 0, true, 0}},
      {"\xEF\xBB\xBF\r\n", {F::Empty, 0, 0, true, 3}},
      {std::string("\xFF\xFE" "a\0b\0\r\0\n\0", 10), {F::Utf16, 0, 0, true, 0}},
  };
  for (const Case& c : cases) {
    for (std::size_t piece = 1; piece <= c.text.size() + 1; ++piece) {
      const Found found = CheckInPieces(c.text, kMax, piece);
      const std::string trace = ::testing::PrintToString(c.text) + " in pieces of " + std::to_string(piece);
      if (!found.endRead) {
        EXPECT_EQ(found.fault, c.whole.fault) << trace;
        EXPECT_EQ(found.line, c.whole.line) << trace;
        EXPECT_GE(found.length, kMax) << trace;
        EXPECT_LT(found.length, c.whole.length) << trace;
      } else {
        EXPECT_TRUE(found == c.whole) << trace << ": line " << found.line << ", length " << found.length;
      }
    }
  }
  // A line not ended yet: refused by what was read of it, before its end.
  const std::string longLine = "ab\n" + std::string(100, '1');
  EXPECT_EQ(CheckInPieces(longLine, kMax, 12), (Found{F::LongLine, 2, 8, false, 0}));
  const std::string crLong = "ab\n" + std::string(8, '1') + "\r" + std::string(100, '1');
  EXPECT_EQ(CheckInPieces(crLong, kMax, 12), (Found{F::LongLine, 2, 20, false, 0})) << "not refused at its CR";
  // Zeros ahead of any text, more than a line: no text, however many follow.
  EXPECT_EQ(CheckInPieces(std::string(100, '\0'), kMax, 12), (Found{F::Zeros, 0, 11, false, 0}));
  EXPECT_EQ(CheckInPieces("\xEF\xBB\xBF" + std::string(100, '\0'), kMax, 12), (Found{F::Zeros, 0, 11, false, 0}));
  // Fewer than a line's: an empty text.
  EXPECT_EQ(CheckInPieces(std::string(5, '\0'), kMax, 12), (Found{F::Empty, 0, 0, true, 5}));
}

}  // namespace
}  // namespace tarv
