/*
 * Draws a tiny two-colour panel, sends it through the bitmap and metafile export formats, and
 * inspects what arrives in files and on the clipboard. The fixture supplies the panel and a
 * temporary directory, and a format has to be given the panel as its source before it can save or
 * copy. Bitmap choices are made through the controls of the options form, then checked in the raw
 * file bytes and in the pixels that ReadBmp decodes.
 */
#include "chart_editors/picture_files.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <iterator>

#include "chart/chart_panel.h"
#include "chart/core/chart_exception.h"
#include "chart_editors/export_formats.h"
#include "editor_fixtures.h"

namespace tarv::chart {
namespace {

// A panel of one white stripe over a red field.
class StripedPanel : public TCustomVuzPanel {
 public:
  // Only the top 4 of the fixture's 8 rows are painted, so the first pixel of the picture is white
  // and the last one keeps the panel's red.
  void DrawPanelContents(const TRect& bounds) override {
    BrushState brush;
    brush.color = clWhite;
    ChartCanvas().SetBrush(brush);
    ChartCanvas().FillRect({bounds.Left, bounds.Top, bounds.Right, bounds.Top + 4});
  }
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so callers assert that saving succeeded before they index into the result.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class PictureFiles : public ::testing::Test {
 protected:
  PictureFiles() {
    panel.resize(12, 8);
    panel.SetColor(clRed);
  }
  std::filesystem::path File(const char* name) const { return dir.path().toStdString() + "/" + name; }
  StripedPanel panel;
  QTemporaryDir dir;
};

TEST_F(PictureFiles, NoPanelRaisesAndWritesNothing) {
  TBMPExportFormat bitmap;
  TEMFExportFormat metafile;
  // The casts give the braced list a single element type, without which the loop could not deduce
  // it from two different classes.
  for (TVuzExportFormat* format : {static_cast<TVuzExportFormat*>(&bitmap), static_cast<TVuzExportFormat*>(&metafile)}) {
    try {
      (void)format->SavePictureFile(File("x"));
      ADD_FAILURE() << "no exception";
    } catch (const ChartException& e) {
      EXPECT_STREQ(e.what(), "Panel property is not set in Export format");
    }
    EXPECT_THROW(format->CopyPicture(), ChartException);
  }
  // The exception has to come before the file is created, or an empty file would be left behind.
  EXPECT_FALSE(std::filesystem::exists(File("x")));
  editor_test::RussianChartScope russian;
  EXPECT_THROW(
      {
        try {
          bitmap.CopyPicture();
        } catch (const ChartException& e) {
          EXPECT_STREQ(e.what(), "Свойство Panel не задано в формате экспорта");
          // EXPECT_THROW checks only the type, so the text is compared here and the exception is
          // thrown on for the outer check.
          throw;
        }
      },
      ChartException);
}

// Each item of "&Colors:" writes its depth, and the picture reads back.
TEST_F(PictureFiles, TheChosenDepthIsWritten) {
  TBMPExportFormat format;
  format.SourcePanel = &panel;
  auto* form = format.OptionsForm(true);
  ASSERT_NE(form, nullptr);
  // Asking with false returns the form that the call with true has made, not a second one.
  EXPECT_EQ(format.OptionsForm(false), form);
  auto& colors = editor_test::Control<QComboBox>(*form, "CBColors");
  ASSERT_EQ(colors.count(), 8);
  EXPECT_EQ(colors.currentIndex(), 0);
  const int bits[] = {32, 1, 4, 8, 16, 16, 24, 32};
  for (int item = 0; item < 8; ++item) {
    colors.setCurrentIndex(item);
    const auto path = File("p.bmp");
    ASSERT_TRUE(format.SavePictureFile(path).ok());
    const std::string bytes = ReadBytes(path);
    // In a BMP the bit count starts at byte 28: 14 bytes of file header, then 14 into the info
    // header. It is stored low byte first, so one byte is enough for values up to 32.
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), bits[item]) << item;
    DibImage image;
    ASSERT_TRUE(ReadBmp(bytes, image).ok());
    ASSERT_EQ(image.width, 12);
    // The mask drops the top byte, leaving red, green and blue. The first pixel is in the stripe
    // and the last in the red field.
    EXPECT_EQ(image.pixels[0] & 0xFFFFFF, 0xFFFFFFu) << item;  // the stripe
    const std::uint32_t field = image.pixels.back() & 0xFFFFFF;
    EXPECT_EQ(field, item == 1 ? 0u : 0xFF0000u) << item;  // 1 bit: red is nearer black
  }
}

TEST_F(PictureFiles, MonochromeDisablesTheColoursAndKeepsOnlyWhite) {
  TBMPExportFormat format;
  format.SourcePanel = &panel;
  QWidget* form = format.OptionsForm(true);
  auto& colors = editor_test::Control<QComboBox>(*form, "CBColors");
  auto& mono = editor_test::Control<QCheckBox>(*form, "CBMono");
  EXPECT_EQ(mono.text(), "&Monochrome");
  // Item 6 stands for 24 bits, so the 1 found in the file below shows that the check box overrides
  // the list.
  colors.setCurrentIndex(6);
  mono.click();
  EXPECT_FALSE(colors.isEnabled());
  ASSERT_TRUE(format.SavePictureFile(File("m.bmp")).ok());
  const std::string bytes = ReadBytes(File("m.bmp"));
  EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 1);
  DibImage image;
  ASSERT_TRUE(ReadBmp(bytes, image).ok());
  EXPECT_EQ(image.pixels.front() & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(image.pixels.back() & 0xFFFFFF, 0u);
  mono.click();
  EXPECT_TRUE(colors.isEnabled());
}

TEST_F(PictureFiles, TheOptionsFormSpeaksRussian) {
  editor_test::RussianChartScope russian;
  TBMPExportFormat format;
  QWidget* form = format.OptionsForm(true);
  form->show();
  EXPECT_EQ(editor_test::Control<QCheckBox>(*form, "CBMono").text().toStdString(), "Чёрно-белый");
  EXPECT_EQ(editor_test::Control<QComboBox>(*form, "CBColors").itemText(6).toStdString(), "16M (24 бита)");
}

TEST_F(PictureFiles, ClipboardGetsTheBitmapAndTheSvg) {
  TBMPExportFormat bitmap;
  bitmap.SourcePanel = &panel;
  bitmap.CopyPicture();
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_EQ(copied.size(), QSize(12, 8));
  // Row 7 is the last one, below the stripe.
  EXPECT_EQ(copied.pixel(0, 7) & 0xFFFFFF, 0xFF0000u);

  TEMFExportFormat metafile;
  metafile.SourcePanel = &panel;
  metafile.CopyPicture();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->data("image/svg+xml").contains("<svg"));
  ASSERT_TRUE(metafile.SavePictureFile(File("p.svg")).ok());
  EXPECT_NE(ReadBytes(File("p.svg")).find("<svg"), std::string::npos);
}

}  // namespace
}  // namespace tarv::chart
