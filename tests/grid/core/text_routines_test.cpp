/*
 * Exercises the free text functions of the grid: searching, cell references, URLs, line breaks,
 * quoted fields, name capitals and encodings. Several functions rewrite the string passed to them,
 * so those tests assign a fresh value before each call and then compare the same variable.
 * Positions are one-based throughout, with 0 meaning not found.
 */
#include "grid/core/text_routines.h"

#include <gtest/gtest.h>

namespace tarv::grid {
namespace {

TEST(TextRoutines, ClampToLimits) {
  struct Case {
    int value, min, max, result;
  };
  // Equal limits do not clamp, so 5 with 3 and 3 stays 5. A negative minimum is no limit either:
  // -5 is below -3 and still comes back unchanged.
  const Case cases[] = {
      {5, 3, 3, 5},    {1, 3, 9, 3},   {10, 3, 9, 9},  {5, 3, 9, 5},
      {-5, 0, 9, -5},  // a minimum of 0 is no limit
      {50, 3, 0, 50},  // nor a maximum of 0
      {-5, -3, 9, -5},
  };
  for (const Case& c : cases) EXPECT_EQ(ClampToLimits(c.value, c.min, c.max), c.result);
}

TEST(TextRoutines, PositionsAndLookups) {
  EXPECT_EQ(PosInUpper("BC", "abcd"), 2);
  EXPECT_EQ(PosInUpper("bc", "abcd"), 0);  // the sub-text is not upper-cased
  EXPECT_EQ(CharPosition('c', "abc"), 3);
  EXPECT_EQ(CharPosition('x', "abc"), 0);
  // The order of the text decides, not that of the set: the semicolon comes first in "a;b,c".
  EXPECT_EQ(FirstCharOfSet(",;", "a;b,c"), ';');
  EXPECT_EQ(FirstCharOfSet(",;", "abc"), '\0');
  // All four edges belong to the rectangle, given as left, top, right, bottom; column 1 and row 4
  // lie on its corner.
  EXPECT_TRUE(PointInGridRect({1, 2, 3, 4}, 1, 4));
  EXPECT_TRUE(PointInGridRect({1, 2, 3, 4}, 3, 2));
  EXPECT_FALSE(PointInGridRect({1, 2, 3, 4}, 0, 3));
  EXPECT_FALSE(PointInGridRect({1, 2, 3, 4}, 2, 5));
  EXPECT_EQ(CountChar('a', "banana"), 3);
  EXPECT_EQ(RemoveCRs("a\r\nb\r"), "a\nb");
  EXPECT_EQ(AsciiLowerChar('Q'), 'q');
  EXPECT_EQ(AsciiLowerChar('1'), '1');
}

TEST(TextRoutines, CellReferences) {
  struct Case {
    const char* text;
    bool ok;
    int col, row;
  };
  // The text names the row first but the coordinate stores the column first, so "R2C3" becomes
  // column 3, row 2.
  const Case cases[] = {
      {"R2C3", true, 3, 2}, {"r10c1", true, 1, 10}, {"R1C", false, 0, 0}, {"RC12", false, 0, 0},
      {"R2X3", false, 0, 0}, {"A1", false, 0, 0},   {"R1Cx", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TGridCoord cell{-1, -1};
    EXPECT_EQ(ParseCellReference(c.text, cell), c.ok);
    // The coordinate is compared only after a successful parse, so its value after a failure is
    // not pinned down.
    if (c.ok) {
      EXPECT_EQ(cell, (TGridCoord{c.col, c.row}));
    }
  }
}

TEST(TextRoutines, Urls) {
  EXPECT_TRUE(IsUrlText("http://x"));
  EXPECT_TRUE(IsUrlText("write mailto:a@b"));
  EXPECT_FALSE(IsUrlText("www.x.org"));
  // Text ahead of the scheme is removed along with it, while the second "://" further on survives.
  std::string s = "see http://a.org/b://c";
  StripUrlScheme(s);
  EXPECT_EQ(s, "a.org/b://c");
  s = "mailto:a@b";
  StripUrlScheme(s);
  EXPECT_EQ(s, "a@b");
  s = "plain";
  StripUrlScheme(s);
  EXPECT_EQ(s, "plain");
}

TEST(TextRoutines, LineBreakConversions) {
  EXPECT_EQ(EscapedNewlinesToCR("a\\nb\\n"), "a\rb\r");
  EXPECT_EQ(EscapedNewlinesToCR("a\\tb"), "a\\tb");
  std::string s = "a\nb\r\nc";
  LineFeedsToCRLF(s);
  EXPECT_EQ(s, "a\r\nb\r\nc");  // an existing CR LF is not doubled
  s = "a\rb";
  LineFeedsToCRLF(s);
  EXPECT_EQ(s, "a\rb");
  s = "a~b~";
  TildesToCRLF(s);
  EXPECT_EQ(s, "a\r\nb\r\n");
  // The CR of the line break is dropped, leaving a bare LF inside the quotes.
  s = "x\r\ny\"";
  QuoteCsvField(s);
  EXPECT_EQ(s, "\"x\ny\"\"");  // inner quotes are not doubled
}

TEST(TextRoutines, SplitFirstLineAndCountLines) {
  struct Case {
    const char* text;
    bool multiLine;
    const char* line;
    const char* rest;
  };
  // In multi-line mode the cut is at the first CR and takes at most one LF with it, so "a\r\n\nb"
  // leaves "\nb". Otherwise the rest is emptied as well.
  const Case cases[] = {
      {"a\r\nb\rc", true, "a", "b\rc"}, {"a\rb", true, "a", "b"}, {"a\r\nb", false, "a", ""},
      {"abc", true, "abc", ""},         {"", true, "", ""},        {"a\r\n\nb", true, "a", "\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    // The old content shows that the output is overwritten even when the text is empty.
    std::string line = "old";
    SplitFirstLine(text, c.multiLine, line);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(text, c.rest);
  }
  // The count is the number of CRs plus one, so an empty text is still one line.
  EXPECT_EQ(CountLines("a\rb\rc", true), 3);
  EXPECT_EQ(CountLines("a\rb\rc", false), 1);
  EXPECT_EQ(CountLines("", true), 1);
}

TEST(TextRoutines, QuotedFields) {
  struct Case {
    const char* text;
    int end;
  };
  // Each text starts just after the opening quote, and the result is the position of the closing
  // one. In a""",c the first two quotes form a pair and the third, at position 4, closes.
  const Case cases[] = {
      {"abc\",d", 4},        // the closing quote
      {"a\"\"b\",c", 5},     // a doubled quote is text
      {"a\"\"\",c", 4},      // three quotes: the last one closes
      {"abc\"", 4},          // a quote at the very end
      {"ab\"\"", 4},         // even at the end of a doubled one
      {"abc", 0},            {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(QuotedFieldEnd('"', c.text), c.end);
  }
  // The three ends are the quote after x, the last of the three after y, and the one after z.
  EXPECT_EQ(CountQuotedFieldEnds('"', "x\",y\"\"\",z\""), 3);
  EXPECT_EQ(CountQuotedFieldEnds('"', "a\"\"b"), 0);
  // A pair shrinks to one quote, while the single quote before c disappears.
  EXPECT_EQ(UnquoteDoubledChar('"', "a\"\"b\"c"), "a\"bc");
  EXPECT_EQ(UnquoteDoubledChar('"', "plain"), "plain");
}

TEST(TextRoutines, CapitalizeName) {
  struct Case {
    const char* text;
    const char* name;
  };
  // Capitals in the input are lowered first, and a new capital follows a space, hyphen, apostrophe
  // or dot. The numeral "ii" is raised as a whole, but "xiv" is treated as an ordinary word.
  const Case cases[] = {
      {"mcdonald o'neil", "McDonald O'Neil"}, {"henry ii", "Henry II"},
      {"JOHN SMITH", "John Smith"},           {"anne-marie", "Anne-Marie"},
      {"john mcdonald", "John McDonald"},     {"louis xiv", "Louis Xiv"},
      {"j.r.r. tolkien", "J.R.R. Tolkien"},   {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CapitalizeName(c.text), c.name);
  }
}

TEST(TextRoutines, PasswordFillCountsCharacters) {
  // Six Cyrillic letters take two bytes each in UTF-8, so the 13 bytes must give 7 stars, not 13.
  std::string s = "пароль1";
  FillWithChar(s, '*');
  EXPECT_EQ(s, "*******");
}

TEST(TextRoutines, OemTextBecomesProgramText) {
  std::string s = "\x8A\xAE\xE1\xA0 \xF0\xF1 \xB3\xFC";  // "Коса Ёё │№" in CP866
  OemToAnsiText(s);
  EXPECT_EQ(s, "Коса Ёё │№");
}

TEST(TextRoutines, WideMarkedTextRoundTrip) {
  // Each UTF-16 unit is written high byte first, and each byte becomes a character of its own, so
  // AC takes two bytes in UTF-8. The expected string is built with explicit lengths because a
  // plain literal would stop at the zero bytes.
  const std::u16string wide = u"Aж€\x0100";
  const std::string marked = WideToMarkedText(wide);
  // "|\" and then the bytes 00 41 04 36 20 AC 01 00, one character each.
  EXPECT_EQ(marked, std::string("|\\") + std::string("\0A", 2) + "\x04" "6" "\x20" "\xC2\xAC" +
                        std::string("\x01\0", 2));
  EXPECT_EQ(WideFromMarkedText(marked), wide);
  EXPECT_EQ(WideFromMarkedText(marked + "\x05"), wide);  // an odd last byte is ignored
  // Without the marker the text is decoded as ordinary UTF-8.
  EXPECT_EQ(WideFromMarkedText("plain ж"), u"plain ж");
  // The emoji needs a surrogate pair in UTF-16, which must be joined again on the way back.
  EXPECT_EQ(WideToUtf8(Utf8ToWide("a😀ж")), "a😀ж");
}

}  // namespace
}  // namespace tarv::grid
