/*
 * Pins down how RTF text becomes styled runs and how runs are written back. ReadRtf yields the
 * runs and their joined plain text, and WriteRtf must produce text that reads back to equal runs.
 * Broken input still has to give whatever could be read. Runs are compared as whole values, with
 * PrintTo showing the fields of a run that differs.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "grid/core/cell_store.h"
#include "grid/core/rich_text.h"

namespace tarv::grid {
namespace {

}  // namespace

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of TRichRun itself; inside the unnamed namespace it would not be found.
void PrintTo(const TRichRun& r, std::ostream* os) {
  *os << '"' << r.Text << "\" b" << r.Bold << " i" << r.Italic << " u" << r.Underline << " s" << r.StrikeOut
      << " f'" << r.FontName << "' fs" << r.FontHalfPoints << " c" << r.Color;
}

namespace {

TRichRun TextRun(std::string text, bool bold = false) {
  TRichRun r;
  r.Text = std::move(text);
  r.Bold = bold;
  return r;
}

TEST(RichText, GroupsGiveStyledRunsAndTheLastParagraphMarkEndsTheText) {
  // The space after \b only ends the control word, while the one after the closing brace is text,
  // hence " plain". Closing the group also ends the bold.
  const TRichText t = ReadRtf("{\\rtf1 {\\b bold} plain\\par}");
  ASSERT_EQ(t.Runs.size(), 2u);
  EXPECT_EQ(t.Runs[0], TextRun("bold", true));
  EXPECT_EQ(t.Runs[1], TextRun(" plain"));
  EXPECT_EQ(t.PlainText, "bold plain");
}

TEST(RichText, TablesWordsAndCharacters) {
  const char* rtf =
      "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman{\\*\\panose 0}Times New "
      "Roman;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "{\\*\\generator Riched20;}{\\info{\\title T}}"
      "\\f1\\fs24\\cf2 blue\\cf0  auto\\line two\\tab x\\par "
      "\\plain\\i it\\i0  \\ul u\\ulnone  \\strike s\\strike0  \\'e0\\u1073?\\u-3?\\{\\}\\\\ \\unknownword z}";
  const TRichText t = ReadRtf(rtf);
  ASSERT_GE(t.Runs.size(), 5u);
  EXPECT_EQ(t.Runs[0].Text, "blue");
  EXPECT_EQ(t.Runs[0].FontName, "Times New Roman");
  EXPECT_EQ(t.Runs[0].FontHalfPoints, 24);
  EXPECT_EQ(t.Runs[0].Color, RGBColor(0, 0, 255));
  EXPECT_EQ(t.Runs[1].Color, clNone);
  EXPECT_EQ(t.Runs[1].Text, " auto\r\ntwo\tx\r\n");
  EXPECT_TRUE(t.Runs[2].Italic);
  EXPECT_EQ(t.Runs[2].FontName, "");  // \plain resets the character format
  EXPECT_EQ(t.Runs[2].Text, "it");
  // Cyrillic from the code page and \u (its fallback skipped), a negative \u, escapes.
  EXPECT_EQ(t.PlainText, "blue auto\r\ntwo\tx\r\nit u s \u0430\u0431\uFFFD{}\\ z");
}

TEST(RichText, MalformedInputReadsAsFarAsItGoes) {
  for (const char* bad : {"", "{", "{\\rtf1", "{\\rtf1 a}}}b", "{\\rtf1 \\'z", "{\\rtf1 \\u", "{\\rtf1 \\",
                          "{\\rtf1 {{{{a", "{\\rtf1 \\fs-99999999999999999 a}", "{\\rtf1 \\cf99 a}"}) {
    const TRichText t = ReadRtf(bad);
    // Whatever is salvaged, a run without text must not appear in the result.
    for (const TRichRun& r : t.Runs) EXPECT_FALSE(r.Text.empty()) << bad;
  }
  // The first closing brace ends the document, so the "b" behind the extra braces is dropped.
  EXPECT_EQ(ReadRtf("{\\rtf1 a}}}b").PlainText, "a");
  EXPECT_EQ(ReadRtf("{\\rtf1 \\cf99 a}").Runs.at(0).Color, clNone);
}

TEST(RichText, WrittenRunsReadBackEqual) {
  // Braces and backslashes are RTF syntax and a semicolon ends a font table entry, so text and
  // font name both need escaping to survive.
  TRichRun styled = TextRun("Fett {x} \\ ;", true);
  styled.Italic = styled.Underline = styled.StrikeOut = true;
  styled.FontName = "Name; with {brace} \u0418";
  styled.FontHalfPoints = 30;
  styled.Color = RGBColor(10, 20, 30);
  // The emoji lies above U+FFFF and takes two UTF-16 units, and a lone CR, a lone LF and the pair
  // must each come back as they were.
  TRichRun cyr = TextRun("\u041F\u0440\u0438\u0432\u0435\u0442 \U0001F600\r\nline\ttab\rcr\nlf");
  cyr.Color = RGBColor(255, 0, 0);
  const std::vector<std::vector<TRichRun>> cases = {
      {},
      {TextRun("plain")},
      {TextRun("bold", true), TextRun(" plain")},
      {styled, cyr, TextRun("ends with a break\r\n")},
      {TextRun("\r\n\r\n")},
  };
  for (const auto& runs : cases) {
    const std::string rtf = WriteRtf(runs);
    EXPECT_TRUE(IsRtfText(rtf));
    EXPECT_EQ(ReadRtf(rtf).Runs, runs) << rtf;
  }
}

TEST(WideCell, KeepsCharactersAboveLatin1) {
  CellStore s;
  s.SetColCount(2);
  s.SetRowCount(2);
  const std::u16string wide = u"\u0416\u20AC a\U0001F600";
  s.SetWideCell(1, 1, wide);
  // The wide text is kept as a marked string in the ordinary cell, which the raw read exposes.
  EXPECT_TRUE(s.GetRawCell(1, 1).starts_with("|\\"));
  EXPECT_EQ(s.GetWideCell(1, 1), wide);
  s.SetCell(0, 1, "\u0416 plain");  // plain text is widened
  EXPECT_EQ(s.GetWideCell(0, 1), u"\u0416 plain");
}

}  // namespace
}  // namespace tarv::grid
