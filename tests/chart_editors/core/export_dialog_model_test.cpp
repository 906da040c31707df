/*
 * Checks the decisions of the export dialog as static functions of ExportDialogModel, without
 * opening a dialog. They cover which buttons are enabled, how data formats map to file filter
 * entries and extensions, which delimiter character is written, how width and height follow each
 * other, and how file names relate to formats. The filter index ties several of these together: it
 * is built from format and delimiter, and it leads back to a format and to an extension.
 */
#include "chart_editors/core/export_dialog_model.h"

#include <gtest/gtest.h>

namespace tarv::chart {
namespace {

using M = ExportDialogModel;

TEST(ExportDialogModel, ButtonsFollowThePageAndItsChoices) {
  struct Case {
    M::Page page;
    bool hasSeries, nativeText;
    M::DataFormat format;
    bool mapi;
    bool copy, save, send;
  };
  // Save is off only for the data page without series. Send needs both an enabled Save and mapi.
  // Copy ignores mapi and is also off for Excel data and for the native page without nativeText.
  const Case cases[] = {
      {M::Page::Picture, false, false, M::DataFormat::Text, true, true, true, true},
      {M::Page::Native, false, false, M::DataFormat::Text, true, false, true, true},
      {M::Page::Native, false, true, M::DataFormat::Text, true, true, true, true},
      {M::Page::Data, true, false, M::DataFormat::Text, true, true, true, true},
      {M::Page::Data, true, false, M::DataFormat::Excel, true, false, true, true},
      {M::Page::Data, true, false, M::DataFormat::HTML, true, true, true, true},
      {M::Page::Data, false, false, M::DataFormat::Text, true, false, false, false},
      {M::Page::Picture, false, false, M::DataFormat::Text, false, true, true, false},
      {M::Page::Native, false, false, M::DataFormat::Text, false, false, true, false},
      {M::Page::Data, true, false, M::DataFormat::Excel, false, false, true, false},
  };
  for (const Case& c : cases) {
    const M::Buttons b = M::ButtonStates({c.page, c.hasSeries, c.nativeText, c.format, c.mapi});
    // The reference points into the array, so subtracting its start gives the row number for the
    // failure message.
    const int at = static_cast<int>(&c - cases);
    EXPECT_EQ(b.copy, c.copy) << at;
    EXPECT_EQ(b.save, c.save) << at;
    EXPECT_EQ(b.send, c.send) << at;
  }
}

TEST(ExportDialogModel, DataFilterIndexAndItsInverse) {
  const M::Delimiter delimiters[] = {M::Delimiter::Space, M::Delimiter::Tab, M::Delimiter::Comma,
                                     M::Delimiter::Colon, M::Delimiter::Custom};
  for (int i = 0; i < 5; ++i) {
    // Filter entries count from 1, and text takes the first five, one for each delimiter. The way
    // back yields only Text, so the delimiter cannot be recovered from DataFormatOfFilterIndex.
    EXPECT_EQ(M::DataFilterIndex(M::DataFormat::Text, delimiters[i]), i + 1);
    EXPECT_EQ(M::DataFormatOfFilterIndex(i + 1), M::DataFormat::Text);
  }
  // The other formats ignore the delimiter.
  EXPECT_EQ(M::DataFilterIndex(M::DataFormat::XML, M::Delimiter::Colon), 6);
  EXPECT_EQ(M::DataFilterIndex(M::DataFormat::HTML, M::Delimiter::Space), 7);
  EXPECT_EQ(M::DataFilterIndex(M::DataFormat::Excel, M::Delimiter::Custom), 8);
  EXPECT_EQ(M::DataFormatOfFilterIndex(6), M::DataFormat::XML);
  EXPECT_EQ(M::DataFormatOfFilterIndex(7), M::DataFormat::HTML);
  EXPECT_EQ(M::DataFormatOfFilterIndex(8), M::DataFormat::Excel);
  // A dialog that reports no entry, or one past the list, keeps text.
  EXPECT_EQ(M::DataFormatOfFilterIndex(0), M::DataFormat::Text);
  EXPECT_EQ(M::DataFormatOfFilterIndex(9), M::DataFormat::Text);
  // Entry 3, text with commas, is the only text entry that gets csv. The array counts from 0,
  // hence i - 1 below.
  const char* const ext[] = {"txt", "txt", "csv", "txt", "txt", "xml", "htm", "xls"};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(M::DataExtension(i), ext[i - 1]) << i;
  EXPECT_EQ(M::DataExtension(0), "txt");
  EXPECT_EQ(M::DataExtension(99), "txt");
}

TEST(ExportDialogModel, Delimiters) {
  EXPECT_EQ(M::DelimiterChar(M::Delimiter::Space, "x"), ' ');
  EXPECT_EQ(M::DelimiterChar(M::Delimiter::Tab, "x"), '\t');
  EXPECT_EQ(M::DelimiterChar(M::Delimiter::Comma, "x"), ',');
  // The Colon choice writes a semicolon.
  EXPECT_EQ(M::DelimiterChar(M::Delimiter::Colon, ""), ';');
  // Only the first character of the custom text is used, and an empty text falls back to a blank.
  // The fixed delimiters ignore the text.
  EXPECT_EQ(M::DelimiterChar(M::Delimiter::Custom, "|#"), '|');
  EXPECT_EQ(M::DelimiterChar(M::Delimiter::Custom, ""), ' ');
  EXPECT_TRUE(M::CustomEditEnabled(M::Delimiter::Custom));
  EXPECT_FALSE(M::CustomEditEnabled(M::Delimiter::Colon));
  EXPECT_TRUE(M::DelimiterEnabled(M::DataFormat::Text));
  EXPECT_FALSE(M::DelimiterEnabled(M::DataFormat::XML));
}

TEST(ExportDialogModel, AspectRatioRoundsHalfToEvenAndStaysInRange) {
  const double r = M::AspectRatio(400, 250);
  // The ratio is width by height: 400 / 250 = 1.6, so 400 / 1.6 gives 250 back and 125 * 1.6 gives
  // 200.
  EXPECT_EQ(M::HeightForWidth(400, r, 3000), 250);
  EXPECT_EQ(M::WidthForHeight(125, r, 3000), 200);
  // 5 / 2 = 2.5 and 7 / 2 = 3.5: to the even neighbour.
  EXPECT_EQ(M::HeightForWidth(5, 2.0, 3000), 2);
  EXPECT_EQ(M::HeightForWidth(7, 2.0, 3000), 4);
  // 3000 * 10 would be 30000; the last argument caps the result.
  EXPECT_EQ(M::WidthForHeight(3000, 10.0, 3000), 3000);
  // A height of zero yields the ratio 0, and HeightForWidth answers 0 for that ratio, so neither
  // divides by zero.
  EXPECT_EQ(M::AspectRatio(400, 0), 0.0);
  EXPECT_EQ(M::HeightForWidth(400, 0.0, 3000), 0);
}

TEST(ExportDialogModel, FormatByFileExtension) {
  const std::vector<std::string> ext = {"svg", "bmp"};
  EXPECT_EQ(M::FormatForFileName(ext, "/t/x.bmp", 0), 1);
  EXPECT_EQ(M::FormatForFileName(ext, "/t/x.BMP", 0), 1);
  EXPECT_EQ(M::FormatForFileName(ext, "/t/x.Svg", 1), 0);
  // An extension missing from the list keeps the format passed as the last argument. The next line
  // repeats this with 0 to show that it is not a fixed default.
  EXPECT_EQ(M::FormatForFileName(ext, "/t/x.png", 1), 1);
  EXPECT_EQ(M::FormatForFileName(ext, "/t/x.png", 0), 0);
  // The dot belongs to the folder, so the file has no extension and the current format stays;
  // matching bmp here would give 1.
  EXPECT_EQ(M::FormatForFileName(ext, "/t.bmp/x", 0), 0);
}

TEST(ExportDialogModel, ReplacingTheExtension) {
  EXPECT_EQ(M::ReplaceExtension("/t/x.txt", "vuz"), "/t/x.vuz");
  EXPECT_EQ(M::ReplaceExtension("/t/x", "vuz"), "/t/x.vuz");
  EXPECT_EQ(M::ReplaceExtension("/t/x.", "vuz"), "/t/x.vuz");
  // Only what follows the last dot of the file name is replaced. A dot in a folder name does not
  // count, so "/t.d/x" gets the extension added at its end.
  EXPECT_EQ(M::ReplaceExtension("/t/a.b.c", "vuz"), "/t/a.b.vuz");
  EXPECT_EQ(M::ReplaceExtension("/t.d/x", "vuz"), "/t.d/x.vuz");
  EXPECT_EQ(M::ReplaceExtension("/t/x.VUZ", "vuz"), "/t/x.vuz");
}

}  // namespace
}  // namespace tarv::chart
