// The picture export formats: their list and filter entries, their pictures of a
// chart panel, and the empty pictures the chart's text renderer gets by extension.
#include "chart_editors/export_formats.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

#include "chart/chart_panel.h"
#include "chart/core/recording_canvas.h"
#include "chart_editors/chart_editors.h"
#include "editor_fixtures.h"
#include "widgets/toolkit_errors.h"

namespace tarv::chart {
namespace {

// Encodes into memory through a QBuffer. The result is binary and may hold zero bytes, so it
// travels as a std::string with its length, not as a C string. BMP keeps the exact colours, which
// lets a test compare pixels after loading.
std::string BmpBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes.toStdString();
}

// Every registered format, one object each, with its filter entries taken in order.
std::vector<std::unique_ptr<TVuzExportFormat>> TakeFilterEntries(int& counter) {
  std::vector<std::unique_ptr<TVuzExportFormat>> formats;
  // The counter goes by reference from one format to the next, so the list order decides the
  // filter entries: starting at 0, the first format takes 1 and the second 2.
  for (TVuzExportFormatClass format : *ExportFormatList()) {
    formats.push_back(format());
    formats.back()->TakeFilterIndex(counter);
  }
  return formats;
}

TEST(ExportFormats, TheMetafileComesFirstAtFilterEntryOneAndTheBitmapAtTwo) {
  ASSERT_NE(ExportFormatList(), nullptr);
  ASSERT_EQ(ExportFormatList()->size(), 2u);
  int counter = 0;
  const auto formats = TakeFilterEntries(counter);
  EXPECT_NE(dynamic_cast<TEMFExportFormat*>(formats[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<TBMPExportFormat*>(formats[1].get()), nullptr);
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(formats[0]->DialogFilterIndex(), 1);
  EXPECT_EQ(formats[1]->DialogFilterIndex(), 2);
  // 0 and 3 lie just outside the two entries taken, so both formats must turn them down.
  for (const int index : {0, 1, 2, 3}) {
    EXPECT_EQ(formats[0]->MatchesFilterIndex(index), index == 1) << index;
    EXPECT_EQ(formats[1]->MatchesFilterIndex(index), index == 2) << index;
  }
  EXPECT_EQ(formats[0]->Extension(), "svg");
  EXPECT_EQ(formats[1]->Extension(), "bmp");
}

TEST(ExportFormats, ListTextsAndFilterEntriesInBothChartLanguages) {
  // Builds the formats anew on each call, so the second call reads its texts after the language
  // has changed.
  auto texts = [] {
    int counter = 0;
    std::vector<std::string> all;
    for (const auto& format : TakeFilterEntries(counter)) {
      all.push_back(format->MenuText());
      all.push_back(format->DialogFilter());
    }
    return all;
  };
  EXPECT_EQ(texts(), (std::vector<std::string>{"as &Metafile", "Metafiles (*.svg)|*.svg", "as &Bitmap",
                                               "Bitmaps (*.bmp)|*.bmp"}));
  editor_test::RussianChartScope russian;
  // The bitmap changes only its prefix: its name and its filter stay English, while the metafile
  // is translated in both texts.
  EXPECT_EQ(texts(), (std::vector<std::string>{"как &метафайл", "Метафайлы (*.svg)|*.svg",
                                               "как &Bitmap", "Bitmaps (*.bmp)|*.bmp"}));
}

TEST(ExportFormats, AClassIsListedOnceAndUnregisteringTakesItOut) {
  // Registering the standard formats a second time must leave two entries, not four.
  RegisterStandardExportFormats();
  EXPECT_EQ(ExportFormatList()->size(), 2u);
  // Kept so that the class can be put back below. The list outlives this test, and without the
  // bitmap at index 1 the tests that count two formats would fail.
  const TVuzExportFormatClass bitmap = ExportFormatAt(1);
  UnregisterExportFormat(bitmap);
  EXPECT_EQ(ExportFormatList()->size(), 1u);
  EXPECT_EQ(PictureForExtension(".bmp"), nullptr);
  // With one format left, index 1 is past the end and gives null, as -1 does below.
  EXPECT_EQ(ExportFormatAt(1), nullptr);
  RegisterExportFormat(bitmap);
  EXPECT_EQ(ExportFormatAt(1), bitmap);
  EXPECT_EQ(ExportFormatAt(-1), nullptr);
}

TEST(PictureForExtension, BmpGivesABitmapSvgAPictureOtherExtensionsNone) {
  // Upper case on purpose: the extension is matched without regard to case.
  std::unique_ptr<TGraphic> bitmap = PictureForExtension(".BMP");
  ASSERT_NE(bitmap, nullptr);
  QImage image(5, 3, QImage::Format_RGB32);
  image.fill(QColor(0x12, 0x34, 0x56));
  bitmap->LoadFromStream(BmpBytes(image));
  EXPECT_EQ(bitmap->Picture().Width(), 5);
  EXPECT_EQ(bitmap->Picture().Height(), 3);
  // (4, 2) is the last pixel of a 5 by 3 picture, so a size or row order read wrongly would show
  // here. The mask drops the alpha byte.
  EXPECT_EQ(bitmap->Picture().Bitmap().Pixel(4, 2) & 0xFFFFFF, 0x123456u);
  EXPECT_THROW(bitmap->LoadFromStream("not a bitmap"), EInvalidGraphic);

  std::unique_ptr<TGraphic> svg = PictureForExtension(".svg");
  ASSERT_NE(svg, nullptr);
  svg->LoadFromStream(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">)"
      R"(<rect x="0" y="0" width="20" height="10" fill="#ff0000"/></svg>)");
  EXPECT_EQ(svg->Picture().Width(), 20);
  EXPECT_EQ(svg->Picture().Height(), 10);
  EXPECT_EQ(svg->Picture().Bitmap().Pixel(10, 5) & 0xFFFFFF, 0xFF0000u);
  EXPECT_THROW(svg->LoadFromStream("<svg"), EInvalidGraphic);

  EXPECT_EQ(PictureForExtension(".jpg"), nullptr);
  // The dot is part of the extension: without it no format is found.
  EXPECT_EQ(PictureForExtension("bmp"), nullptr);
  EXPECT_EQ(PictureForExtension(""), nullptr);
}

TEST(PictureForExtension, IsHowTheChartsTextRendererGetsItsPictures) {
  InstallChartEditors();  // as at start; other tests here empty the engine's hook
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(Qt::blue);
  const std::string bytes = BmpBytes(image);
  // Hands over the same bytes whatever name is asked for, so no blue.bmp has to exist on disk.
  SetPictureLoaderHook([&](const std::string&, std::string& stream) {
    stream = bytes;
    return 0;
  });
  RecordingCanvas canvas;
  canvas.PrepareFrame(nullptr, false, {0, 0, 100, 100});
  canvas.RestoreDefaults();
  DrawHtmlText(canvas, 10, 20, "<IMG SRC=blue.bmp>");
  // The hook refers to the local bytes, so it is emptied before they go out of scope.
  SetPictureLoaderHook(nullptr);
  const std::vector<DrawOp> drawn = canvas.OfKind(DrawKind::Graphic);
  ASSERT_EQ(drawn.size(), 1u);
  // The picture is drawn at its own size from the text position: 10 + 6 = 16 and 20 + 4 = 24.
  EXPECT_EQ(drawn[0].rect, (TRect{10, 20, 16, 24}));
}

// A panel that fills what it is given with one colour, and counts its passes.
class FilledPanel : public TCustomVuzPanel {
 public:
  TColor fill = clLime;
  int passes = 0;
  void DrawPanelContents(const TRect& bounds) override {
    ++passes;
    BrushState brush;
    brush.color = fill;
    ChartCanvas().SetBrush(brush);
    // Leaves a border of 2 pixels unpainted, where the panel's own colour can be told from the
    // colour of the pass.
    ChartCanvas().FillRect({bounds.Left + 2, bounds.Top + 2, bounds.Right - 2, bounds.Bottom - 2});
  }
};

TEST(BitmapFormat, ThePanelOnA32BitBitmapOfItsSizeFilledWithItsColourFirst) {
  FilledPanel panel;
  panel.resize(40, 30);
  panel.SetColor(clRed);
  TBMPExportFormat format;
  // Without a source panel the format returns a null image instead of failing.
  EXPECT_TRUE(format.MakeBitmap().isNull());
  format.SourcePanel = &panel;
  const QImage bitmap = format.MakeBitmap();
  EXPECT_EQ(bitmap.size(), QSize(40, 30));
  EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);
  // (0, 0) lies in the unpainted border and (20, 15) inside the filled part, so the two pixels
  // tell the background from the pass.
  EXPECT_EQ(bitmap.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);    // the panel's colour
  EXPECT_EQ(bitmap.pixel(20, 15) & 0xFFFFFF, 0x00FF00u);  // its pass
  EXPECT_TRUE(panel.IsBuffered());                         // buffering is back

  TBMPExportFormat sized;
  sized.SourcePanel = &panel;
  // Only the width is set, so the height still comes from the panel: 10 by 30.
  sized.PictureWidth = 10;
  EXPECT_EQ(sized.MakeBitmap().size(), QSize(10, 30));
}

TEST(MetafileFormat, ThePanelsPassRecordedAtThePictureSize) {
  FilledPanel panel;
  panel.resize(40, 30);
  TEMFExportFormat format;
  EXPECT_TRUE(format.MakeMetafile().isNull());
  format.SourcePanel = &panel;
  // The reverse of the bitmap case: the height is given and the width of 40 comes from the panel.
  format.PictureHeight = 60;
  const QPicture picture = format.MakeMetafile();
  EXPECT_EQ(picture.boundingRect(), QRect(0, 0, 40, 60));
  // One picture costs one pass, and the call without a source panel drew nothing.
  EXPECT_EQ(panel.passes, 1);
  QImage played(40, 60, QImage::Format_RGB32);
  played.fill(Qt::white);
  // The painter is a temporary, so it has finished with the image before the next statement reads
  // it. Row 50 is below the panel's own 30 rows: green there shows that the pass was recorded at
  // the picture's height, not cut off at the panel's.
  QPainter(&played).drawPicture(0, 0, picture);
  EXPECT_EQ(played.pixel(20, 50) & 0xFFFFFF, 0x00FF00u);
}

}  // namespace
}  // namespace tarv::chart
