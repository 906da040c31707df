// The page preview: the paper, the charts in their margins, the margin lines and
// their drags, the pictures it keeps, and printing, with a fake printer.
#include "chart_editors/preview_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "chart/chart_cursors.h"
#include "chart/core/chart_exception.h"
#include "chart/core/panel_layout.h"
#include "printer_fakes.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::FakePrinter;
using editor_test::PrinterScope;

// A chart that fills its page with one colour, 2 pixels in, and counts its passes.
class PaintedChart : public TCustomVuzPanel {
 public:
  explicit PaintedChart(TColor color, const TRect& margins = {15, 15, 15, 15}) : fill(color) {
    resize(200, 100);
    PrintMargins = margins;
    PrintProportional = false;
  }
  TColor fill;
  int passes = 0;
  bool fails = false;
  void DrawPanelContents(const TRect& bounds) override {
    ++passes;
    if (fails) throw ChartException("The chart could not be drawn here.");
    BrushState brush;
    brush.color = fill;
    ChartCanvas().SetBrush(brush);
    ChartCanvas().FillRect({bounds.Left + 2, bounds.Top + 2, bounds.Right - 2, bounds.Bottom - 2});
  }
};

void Mouse(QWidget& widget, QEvent::Type type, int x, int y) {
  const QPoint p(x, y);
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, p, widget.mapToGlobal(p), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &event);
}

QRgb Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Within a few levels in every channel: resampling weighs in whole 1024ths.
bool NearRgb(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 4 && std::abs(qGreen(a) - qGreen(b)) <= 4 &&
         std::abs(qBlue(a) - qBlue(b)) <= 4;
}

class PreviewPanel : public ::testing::Test {
 protected:
  PreviewPanel() {
    preview.resize(400, 300);
    preview.OnAfterDraw = [this](TCustomVuzPanelExtended&) { ++passes; };
  }
  // A pass, and the page as the screen shows it.
  QImage Shown() { return preview.grab().toImage(); }
  // Pixels of a column of the paper that the screen shows otherwise than the buffer.
  int LineDots(const QImage& shown, int x) {
    int dots = 0;
    for (int y = preview.PaperRect().Top + 1; y < preview.PaperRect().Bottom; ++y) {
      dots += Rgb(shown, x, y) != Rgb(Buffer(), x, y);
    }
    return dots;
  }
  const QImage& Buffer() { return preview.Canvas().Buffer(); }
  void Press(int x, int y) { Mouse(preview, QEvent::MouseButtonPress, x, y); }
  void Move(int x, int y) { Mouse(preview, QEvent::MouseMove, x, y); }
  void Release(int x, int y) { Mouse(preview, QEvent::MouseButtonRelease, x, y); }

  FakePrinter printer = FakePrinter::A4();
  PrinterScope scope{printer};
  TVuzPreviewPanel preview;
  int passes = 0;
};

TEST_F(PreviewPanel, AnA4PageInA400By300ClientAndAChartInItsMargins) {
  PaintedChart chart(clLime);
  preview.SetPanel(&chart);
  const QImage shown = Shown();
  testing::SaveScreenshot(shown, "chart_editors_preview_panel");
  EXPECT_EQ(preview.PaperRect(), (TRect{115, 30, 285, 270}));
  EXPECT_EQ(preview.MarginsRect(), (TRect{141, 66, 259, 234}));
  // The chart inside its margins rectangle, the paper white around it.
  EXPECT_EQ(Rgb(Buffer(), 200, 150), 0x00FF00u);
  EXPECT_EQ(Rgb(Buffer(), 128, 150), 0xFFFFFFu);
  // The paper's frame and its grey shadow.
  EXPECT_EQ(Rgb(Buffer(), 115, 150), 0x000000u);
  EXPECT_EQ(Rgb(Buffer(), 285, 150), 0x808080u);
  // The dotted margin lines show on the screen only, over the buffer: every other
  // pixel of the 239 between the paper's edges.
  EXPECT_GT(LineDots(shown, 140), 100);
  EXPECT_LT(LineDots(shown, 140), 140);
  EXPECT_LE(LineDots(shown, 141), 2);
}

TEST_F(PreviewPanel, WithoutAPrinterThePaperHasTheScreensShape) {
  FakePrinter none;
  PrinterScope noPrinter(none);
  Shown();
  const QSize screen = QGuiApplication::primaryScreen()->size();
  EXPECT_EQ(preview.PaperRect(), CalcPaperRect(400, 300, screen.width(), screen.height()));
  // A printer that cannot tell its page is as none.
  printer.pageSizeFails = true;
  PrinterScope failing(printer);
  preview.Invalidate();
  Shown();
  EXPECT_EQ(preview.PaperRect(), CalcPaperRect(400, 300, screen.width(), screen.height()));
}

TEST_F(PreviewPanel, WithoutAChartTheMarginsAreFifteenPercentAndThePaperStaysBlank) {
  Shown();
  EXPECT_EQ(preview.Panel(), nullptr);
  EXPECT_EQ(preview.MarginsRect(), CalcMarginsRect(preview.PaperRect(), {15, 15, 15, 15}));
  const TRect p = preview.PaperRect();
  for (int y = p.Top + 1; y < p.Bottom - 1; y += 3)
    for (int x = p.Left + 1; x < p.Right - 1; x += 3) ASSERT_EQ(Rgb(Buffer(), x, y), 0xFFFFFFu) << x << ", " << y;
}

TEST_F(PreviewPanel, TheOrientationAskedForIsThePrintersAndAProportionalChartTakesItsShape) {
  PaintedChart chart(clLime);
  chart.PrintProportional = true;
  preview.SetPanel(&chart);
  preview.SetOrientation(ppoLandscape);
  Shown();
  EXPECT_EQ(printer.orientation, poLandscape);
  EXPECT_EQ(preview.PaperRect(), CalcPaperRect(400, 300, 7016, 4961));
  // A chart twice as wide as high: 15 % left and right, top and bottom equal.
  EXPECT_EQ(chart.PrintMargins.Left, 15);
  EXPECT_EQ(chart.PrintMargins.Right, 15);
  EXPECT_EQ(chart.PrintMargins.Top, chart.PrintMargins.Bottom);
  EXPECT_EQ(chart.PrintMargins, ProportionalMargins(200, 100, 7016, 4961, 1));
}

TEST_F(PreviewPanel, TheMouseOverTheLinesAndTheRectangleShowsWhatADragWouldMove) {
  PaintedChart chart(clLime);
  preview.SetPanel(&chart);
  Shown();  // margins 141, 66, 259, 234: lines at x 140 and 259, y 65 and 234
  const struct {
    int x, y;
    int part;
    int cursor;
  } cases[] = {{137, 150, ppLeft, crSizeWE},        {137, 62, ppTopLeft, crSizeNWSE},
               {200, 150, ppWhole, crVuzHand},      {262, 237, ppBottomRight, crSizeNWSE},
               {262, 62, ppTopRight, crSizeNESW},   {200, 237, ppBottom, crSizeNS},
               {125, 150, ppNone, crDefault}};
  for (const auto& c : cases) {
    Move(c.x, c.y);
    EXPECT_EQ(preview.ChartCursorNumber(), c.cursor) << c.x << ", " << c.y;
    EXPECT_EQ(preview.HitTest(c.x, c.y), c.part) << c.x << ", " << c.y;
    Press(c.x, c.y);
    EXPECT_EQ(preview.DraggingPart(), c.part) << c.x << ", " << c.y;
    Release(c.x, c.y);
  }
  Move(137, 150);
  EXPECT_EQ(preview.cursor().shape(), Qt::SizeHorCursor);

  preview.AllowResize = false;
  Move(137, 150);
  EXPECT_EQ(preview.ChartCursorNumber(), crDefault);
  Press(137, 150);
  EXPECT_EQ(preview.DraggingPart(), ppNone);
  Release(137, 150);
  Move(200, 150);
  EXPECT_EQ(preview.ChartCursorNumber(), crVuzHand);
  Press(200, 150);
  EXPECT_EQ(preview.DraggingPart(), ppWhole);
  Release(200, 150);
}

TEST_F(PreviewPanel, ADragMovesTheLinesOnlyAndWritesWholePercentsIntoTheChart) {
  PaintedChart chart(clLime);
  preview.SetPanel(&chart);
  std::vector<std::pair<bool, TRect>> told;
  preview.OnChangeMargins = [&](TVuzPreviewPanel&, bool disable, const TRect& m) { told.push_back({disable, m}); };
  preview.show();
  Shown();
  const int chartPasses = chart.passes, previewPasses = passes;
  Press(140, 150);
  for (int x = 141; x <= 262; ++x) Move(x, 150);
  QApplication::processEvents();
  // The left edge stopped a pixel short of the right one.
  EXPECT_EQ(preview.MarginsRect().Left, 258);
  EXPECT_FALSE(chart.PrintProportional);
  // 100 * (258 - 115) / 170 = 84.1; the right margin stays 100 * 26 / 170 = 15.3.
  EXPECT_EQ(chart.PrintMargins, (TRect{84, 15, 15, 15}));
  ASSERT_FALSE(told.empty());
  EXPECT_TRUE(told.back().first);
  EXPECT_EQ(told.back().second, chart.PrintMargins);
  // Neither the chart nor the page was drawn again: the lines moved over the buffer.
  EXPECT_EQ(chart.passes, chartPasses);
  EXPECT_EQ(passes, previewPasses);
  const QImage during = Shown();
  EXPECT_GT(LineDots(during, 257), 100);  // the line at its new place
  EXPECT_LE(LineDots(during, 140), 2);    // and gone from the old one (but where
                                          // the horizontal lines cross it)
  EXPECT_EQ(Rgb(Buffer(), 200, 150), 0x00FF00u);  // the chart where it was

  // Outside the paper nothing moves; the mouse-up redraws in the snapped margins.
  Move(10, 150);
  EXPECT_EQ(preview.MarginsRect().Left, 258);
  Release(10, 150);
  Shown();
  EXPECT_EQ(preview.DraggingPart(), ppNone);
  EXPECT_EQ(preview.MarginsRect(), CalcMarginsRect(preview.PaperRect(), {84, 15, 15, 15}));
  EXPECT_EQ(Rgb(Buffer(), 200, 150), 0xFFFFFFu);
}

TEST_F(PreviewPanel, AMovedRectangleStaysOnThePaperAndADragOnAPaperWithoutWidthChangesNothing) {
  PaintedChart chart(clLime);
  preview.SetPanel(&chart);
  Shown();
  Press(200, 150);
  Move(284, 269);
  // Kept inside, size kept: no negative margins, no pair of 100 %.
  EXPECT_EQ(preview.MarginsRect(), (TRect{167, 102, 285, 270}));
  EXPECT_EQ(chart.PrintMargins, (TRect{31, 30, 0, 0}));
  Release(284, 269);

  preview.OnGetPaperRect = [](TVuzPreviewPanel&, TRect& paper) { paper.Right = paper.Left; };
  Shown();
  chart.PrintMargins = {15, 15, 15, 15};
  chart.PrintProportional = true;
  int told = 0;
  preview.OnChangeMargins = [&](TVuzPreviewPanel&, bool, const TRect&) { ++told; };
  const TRect m = preview.MarginsRect();
  Press(m.Left, m.Top + 20);
  Move(m.Left, m.Top + 30);
  Release(m.Left, m.Top + 30);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(chart.PrintMargins, (TRect{15, 15, 15, 15}));
  EXPECT_TRUE(chart.PrintProportional);
}

TEST_F(PreviewPanel, WithDragImageEveryMoveRedrawsThePage) {
  PaintedChart chart(clLime);
  preview.SetPanel(&chart);
  preview.DragImage = true;
  Shown();
  const int before = passes;
  Press(140, 150);
  Move(150, 150);
  Shown();
  Move(160, 150);
  Shown();
  EXPECT_EQ(passes, before + 2);
  Release(160, 150);
  // Each move narrowed the rectangle: the chart is laid out anew in its shape, so
  // that its texts keep theirs.
  EXPECT_EQ(chart.passes, 3);
}

TEST_F(PreviewPanel, PicturesAreKeptUntilThePrintSizeOrTheChartChanges) {
  PaintedChart chart(clLime);
  preview.SetPanel(&chart);
  for (const bool bitmap : {false, true}) {
    preview.SetAsBitmap(bitmap);
    chart.passes = 0;
    preview.InvalidatePanelImages();
    Shown();
    preview.Invalidate();
    Shown();
    chart.PrintMargins = {10, 10, 10, 10};  // another rectangle, the same picture
    preview.Invalidate();
    Shown();
    EXPECT_EQ(chart.passes, 1) << bitmap;
    chart.PrintReduction = -100;  // twice the size
    preview.Invalidate();
    Shown();
    EXPECT_EQ(chart.passes, 2) << bitmap;
    preview.InvalidatePanelImages();
    preview.Invalidate();
    Shown();
    EXPECT_EQ(chart.passes, 3) << bitmap;
    EXPECT_TRUE(NearRgb(Rgb(Buffer(), 200, 150), 0x00FF00u)) << bitmap;
    chart.PrintReduction = 0;
    chart.PrintMargins = {15, 15, 15, 15};
  }
}

TEST_F(PreviewPanel, SettingAChartMakesItTheFirstAndAChartThatGoesLeavesTheList) {
  PaintedChart a(clLime), b(clBlue);
  preview.Panels().Add(&a);
  preview.SetPanel(&b);
  EXPECT_EQ(preview.Panel(), &b);
  EXPECT_EQ(preview.Panels().Count(), 1);
  preview.Panels().Add(&a);
  preview.SetPanel(&a);
  EXPECT_EQ(preview.Panel(), &a);
  EXPECT_EQ(preview.Panels().Count(), 1);
  preview.SetPanel(&preview);
  EXPECT_EQ(preview.Panel(), &a);
  {
    auto gone = std::make_unique<PaintedChart>(clRed);
    preview.SetPanel(gone.get());
  }
  EXPECT_EQ(preview.Panel(), nullptr);
  Shown();
  EXPECT_EQ(preview.MarginsRect(), CalcMarginsRect(preview.PaperRect(), {15, 15, 15, 15}));
}

class PreviewPrinting : public ::testing::Test {
 protected:
  PreviewPrinting() {
    first.setObjectName("FirstChart");
    preview.Panels().Add(&first);
    preview.Panels().Add(&second);
  }
  // The centre of a page rectangle of the last job.
  QRgb Centre(const TRect& r) { return Rgb(printer.page, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

  FakePrinter printer = FakePrinter::A4(50);  // 413 x 585
  PrinterScope scope{printer};
  TVuzPreviewPanel preview;
  PaintedChart first{clLime, {0, 0, 50, 50}};
  PaintedChart second{clBlue, {50, 50, 0, 0}};
};

TEST_F(PreviewPrinting, TwoChartsOnOnePageEachInItsPageRectangle) {
  for (const bool bitmap : {false, true}) {
    preview.SetAsBitmap(bitmap);
    preview.Print();
    EXPECT_EQ(printer.begun, 1 + bitmap);
    EXPECT_EQ(printer.ended, 1 + bitmap);
    EXPECT_EQ(printer.aborted, 0);
    EXPECT_EQ(printer.title, "FirstChart");
    EXPECT_EQ(Centre({0, 0, 206, 292}), 0x00FF00u) << bitmap;
    EXPECT_EQ(Centre({206, 292, 413, 585}), 0x0000FFu) << bitmap;
    EXPECT_EQ(Centre({206, 0, 413, 292}), 0xFFFFFFu) << bitmap;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
  testing::SaveScreenshot(printer.page, "chart_editors_preview_printed");
  preview.Title = "Section";
  preview.Print();
  EXPECT_EQ(printer.title, "Section");
}

TEST_F(PreviewPrinting, AnErrorMidJobAbortsItAndIsPassedOn) {
  second.fails = true;
  EXPECT_THROW(preview.Print(), ChartException);
  EXPECT_EQ(printer.begun, 1);
  EXPECT_EQ(printer.aborted, 1);
  EXPECT_EQ(printer.ended, 1);  // it was still printing
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // Nothing to print: no job.
  preview.Panels().Clear();
  preview.Print();
  EXPECT_EQ(printer.begun, 1);
}

}  // namespace
}  // namespace tarv::chart
