/*
 * Checks a chart panel by driving it and then reading back its geometry, its pixels and the number
 * of drawing passes it made. The tests work through a subclass that counts passes and can hand the
 * drawing to a closure, so a test can fill with red, change settings in the middle of a pass or
 * throw. Screen rendering, bitmaps, pictures, SVG files and printouts all arrive at that same
 * override. Changed settings show up in the pixels only after the next render, so the usual order
 * is to set, call Screen() and then compare.
 */
#include "chart/chart_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "chart/chart_cursors.h"
#include "chart/core/chart_exception.h"
#include "platform/prompt.h"
#include "platform/qt/qt_color.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using testing::FixedPalette;
using testing::RenderWidget;

// A panel that counts its passes and draws what the test asks (its background
// otherwise).
class TestPanel : public TCustomVuzPanelExtended {
 public:
  // The fixed palette keeps symbolic colours such as clBtnFace from following the desktop theme.
  // The body runs after the members are built, so the prompt already exists when its address is
  // handed over.
  explicit TestPanel(QWidget* parent = nullptr) : TCustomVuzPanelExtended(parent) {
    setPalette(FixedPalette());
    SetFailurePrompt(&prompt);
  }
  // The count goes up before any drawing, so a pass that throws is counted as well.
  void DrawPanelContents(const TRect& bounds) override {
    ++passes;
    lastBounds = bounds;
    if (contents) {
      contents(bounds);
    } else {
      TCustomVuzPanelExtended::DrawPanelContents(bounds);
    }
  }
  QImage Screen() { return RenderWidget(*this, Qt::magenta); }
  int passes = 0;
  TRect lastBounds;
  std::function<void(const TRect&)> contents;
  ScriptedPrompt prompt;
};

// Resolves through the same palette the panels are given, so symbolic colours can be compared with
// painted pixels.
QColor Q(TColor c) { return ToQColor(c, FixedPalette()); }

// Sets both colour and style, so the fill does not depend on the brush that earlier drawing left
// behind.
void FillRed(TCanvas3D& c, const TRect& r) {
  c.SetBrushColor(clRed);
  c.SetBrushStyle(bsSolid);
  c.FillRect(r);
}

// Runs several rounds so that work queued while an earlier event is being handled gets its turn
// too.
void DeliverQueued() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

TEST(ChartPanel, ChartRectangleFromMarginsAndFrame) {
  // The expected values assume a 400 x 250 panel. The default margins are percentages: 3 % of 400
  // puts left at 12 and right at 388, 4 % of 250 puts top at 10 and bottom at 240. The default
  // bevel takes one more pixel from each side.
  struct Case {
    const char* name;
    std::function<void(TestPanel&)> set;
    TRect chart;
  } cases[] = {
      {"defaults without bevels",
       [](TestPanel& p) { p.SetBevelOuter(bvNone); },
       {12, 10, 388, 240}},
      {"the raised bevel of a panel", [](TestPanel&) {}, {13, 11, 387, 239}},
      {"pixels",
       [](TestPanel& p) {
         // Margins are indexed left, top, right, bottom. The two left unset keep their numbers 4
         // and 3 but now count as pixels, which gives top 4 and right 400 - 3 = 397.
         p.SetBevelOuter(bvNone);
         p.SetMarginUnits(muPixels);
         p.SetMargin(0, 7);
         p.SetMargin(3, 9);
       },
       {7, 4, 397, 241}},
      {"a visible border of width 2",
       [](TestPanel& p) {
         // The border's width comes off each side on top of the margins: 12 + 2 = 14 and 388 - 2 =
         // 386.
         p.SetBevelOuter(bvNone);
         p.Border().SetVisible(true);
         p.Border().SetWidth(2);
       },
       {14, 12, 386, 238}},
      {"crossed margins: one pixel",
       [](TestPanel& p) {
         // Left lands at 240 and right at 400 - 240 = 160, which is left of it. Right is then
         // moved to left + 1, so the width stays positive.
         p.SetBevelOuter(bvNone);
         p.SetMargin(0, 60);
         p.SetMargin(2, 60);
       },
       {240, 10, 241, 240}},
      {"met margins: the panel's width",
       [](TestPanel& p) {
         // Both edges land on 200. Equal edges are treated differently from crossed ones: the
         // width becomes the panel's 400, so right is 600, beyond the panel itself.
         p.SetBevelOuter(bvNone);
         p.SetMargin(0, 50);
         p.SetMargin(2, 50);
       },
       {200, 10, 600, 240}},
  };
  for (const Case& c : cases) {
    TestPanel panel;
    c.set(panel);
    panel.Screen();
    EXPECT_EQ(panel.ChartRectangle, c.chart) << c.name;
    EXPECT_EQ(panel.ChartRectWidth, c.chart.Width()) << c.name;
    // Integer division, so the one-pixel case gives (240 + 241) / 2 = 240.
    EXPECT_EQ(panel.ChartCenterX, (c.chart.Left + c.chart.Right) / 2) << c.name;
    EXPECT_EQ(panel.DrawBounds, (TRect{0, 0, 400, 250})) << c.name;
  }
  // Qt does not paint a widget of zero width, so the pass is driven through the bitmap output
  // instead.
  TestPanel empty;
  empty.resize(0, 100);
  empty.SetBevelOuter(bvNone);
  empty.MakePanelBitmap();
  EXPECT_EQ(empty.ChartRectangle.Left, 0);  // 3 % of nothing
}

TEST(ChartPanel, APassRunsOnlyAfterAChange) {
  TestPanel panel;
  const QImage first = panel.Screen();
  EXPECT_EQ(panel.passes, 1);
  EXPECT_EQ(panel.Screen(), first);  // a plain exposure copies the buffer
  EXPECT_EQ(panel.passes, 1);
  struct Step {
    // The passes field is the increase expected from this step alone, not a running total.
    const char* name;
    std::function<void()> change;
    int passes;
  } steps[] = {
      {"same colour", [&] { panel.SetColor(clBtnFace); }, 0},
      {"colour", [&] { panel.SetColor(clYellow); }, 1},
      {"same margin", [&] { panel.SetMargin(1, 4); }, 0},
      {"margin", [&] { panel.SetMargin(1, 5); }, 1},
      {"same zoom", [&] { panel.View3DOptions().SetZoom(100); }, 0},
      {"zoom", [&] { panel.View3DOptions().SetZoom(120); }, 1},
      {"shadow", [&] { panel.Shadow().SetColor(clRed); }, 1},
      {"same border", [&] { panel.Border().SetVisible(false); }, 0},
      {"gradient", [&] { panel.Gradient().SetVisible(true); }, 1},
      {"monochrome", [&] { panel.SetMonochrome(true); }, 1},
      {"resize", [&] { panel.resize(300, 200); }, 1},
  };
  // The steps share one panel and build on each other, so their order matters. "same margin"
  // expects no pass because margin 1 is still at its default of 4; the next step moves it to 5.
  for (const Step& s : steps) {
    const int before = panel.passes;
    s.change();
    panel.Screen();
    EXPECT_EQ(panel.passes - before, s.passes) << s.name;
  }
  // Nothing repaints while repainting is off.
  panel.SetRepaintEnabled(false);
  // A change made while repainting is off is not remembered: switching it on again brings no pass,
  // and the old picture stays until something else asks for one.
  panel.SetColor(clAqua);
  panel.SetRepaintEnabled(true);
  const int before = panel.passes;
  panel.Screen();
  EXPECT_EQ(panel.passes, before);
}

TEST(ChartPanel, APassDoesNotAskForAnother) {
  TestPanel panel;
  // The colour flips on every pass, so the setter always sees a real change. If that change
  // counted, the second Screen() would run another pass.
  panel.contents = [&](const TRect& r) {
    panel.SetColor(panel.Color() == clRed ? clBlue : clRed);
    FillRed(panel.ChartCanvas(), r);
  };
  panel.Screen();
  panel.Screen();
  EXPECT_EQ(panel.passes, 1);
  // The flag has to read as enabled after a pass, because changes made while it is off do not lead
  // to a repaint.
  EXPECT_TRUE(panel.RepaintEnabled());
}

TEST(ChartPanel, AFailingPaintKeepsItsDrawingAndIsReportedOnce) {
  TestPanel panel;
  std::string message = "Axis minimum above maximum";
  // The message is captured by reference, so assigning to it further down changes what the next
  // pass throws. The red corner is drawn first to show that work done before the throw is kept.
  panel.contents = [&](const TRect&) {
    FillRed(panel.ChartCanvas(), {0, 0, 10, 10});
    throw ChartException(message);
  };
  QImage img;
  // Qt does not support exceptions leaving an event handler, so the panel has to catch the failure
  // inside the paint.
  EXPECT_NO_THROW(img = panel.Screen());
  EXPECT_EQ(img.pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_TRUE(panel.prompt.Messages().empty());  // nothing from inside the paint
  // The report is queued during the paint and reaches the prompt only when the event loop runs.
  DeliverQueued();
  EXPECT_EQ(panel.prompt.Messages(), (std::vector<std::string>{message}));
  // Exposures copy what was drawn; a new pass that fails the same way says nothing.
  panel.Screen();
  EXPECT_EQ(panel.passes, 1);
  panel.Invalidate();
  panel.Screen();
  DeliverQueued();
  EXPECT_EQ(panel.passes, 2);
  EXPECT_EQ(panel.prompt.Messages().size(), 1u);
  // Only a repeat of the same message is held back; a different text is reported again.
  message = "Another failure";
  panel.Invalidate();
  panel.Screen();
  DeliverQueued();
  EXPECT_EQ(panel.prompt.Messages().size(), 2u);
  EXPECT_TRUE(panel.RepaintEnabled());
}

TEST(ChartPanel, OutputFailuresLeaveThePanelAsItWas) {
  TestPanel panel;
  panel.Screen();
  bool fail = true;
  std::vector<bool> buffered;
  panel.contents = [&](const TRect& r) {
    // Recorded before the throw, so the failed passes are in the list too.
    buffered.push_back(panel.Canvas().IsBuffered());
    if (fail) throw ChartException("no");
    FillRed(panel.ChartCanvas(), r);
  };
  // The exception reaches the caller here, unlike in a paint, and the switch to unbuffered drawing
  // must be undone on the way out.
  EXPECT_THROW(panel.MakePanelBitmap(), ChartException);
  EXPECT_TRUE(panel.IsBuffered());
  EXPECT_FALSE(panel.Canvas().keepBitmap);
  EXPECT_FALSE(panel.Canvas().Buffer().isNull());  // the screen buffer survived
  EXPECT_THROW(panel.MakeMetafile(false, {0, 0, 40, 30}), ChartException);
  EXPECT_FALSE(panel.Canvas().Metafiling());
  QImage page = testing::Canvas(800, 500);
  EXPECT_THROW(panel.PrintToCanvas(page, {0, 0, 800, 500}), ChartException);
  EXPECT_FALSE(panel.IsPrinting());
  EXPECT_FALSE(panel.Canvas().Metafiling());
  // The mapping of the printout is gone: the next picture is in panel pixels.
  fail = false;
  // Pixel (39, 29) is the last one inside a 40 x 30 rectangle, so red there shows the fill reached
  // the far corner.
  const QImage bitmap = panel.MakeBitmap(clWhite, {0, 0, 40, 30});
  EXPECT_EQ(bitmap.pixelColor(39, 29), QColor(255, 0, 0));
  // Output leaves the screen to be drawn again.
  const int before = panel.passes;
  panel.Screen();
  EXPECT_EQ(panel.passes, before + 1);
  // Output passes drew unbuffered, the screen's buffered.
  EXPECT_EQ(buffered, (std::vector<bool>{false, false, false, false, true}));
}

TEST(ChartPanel, BitmapsAndPictures) {
  TestPanel panel;
  // With nothing drawn, only the colour passed to MakeBitmap is left in the image.
  panel.contents = [](const TRect&) {};
  QImage white = panel.MakeBitmap(clWhite, {0, 0, 40, 30});
  ASSERT_EQ(white.size(), QSize(40, 30));
  EXPECT_TRUE(testing::InkBox(white).isEmpty());
  // The image takes its size from the rectangle, 45 - 5 by 35 - 5, but the origin is not shifted.
  // The colour therefore starts at (5, 5) and covers 35 x 25 pixels, leaving the first five rows
  // and columns white.
  const QImage red = panel.MakeBitmap(clRed, {5, 5, 45, 35});
  ASSERT_EQ(red.size(), QSize(40, 30));
  EXPECT_EQ(testing::InkBox(red), QRect(5, 5, 35, 25));  // exactly the rectangle
  EXPECT_EQ(red.pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_EQ(panel.MakeBitmap(clBlue, {0, 0, 10, 10}, QImage::Format_RGB888).format(),
            QImage::Format_RGB888);
  // An empty rectangle yields a picture of one pixel, not one with empty bounds.
  const QPicture none = panel.MakeMetafile(true, {0, 0, 0, 0});
  EXPECT_EQ(none.boundingRect(), QRect(0, 0, 1, 1));
  panel.contents = [&](const TRect& r) { FillRed(panel.ChartCanvas(), r); };
  const QPicture picture = panel.MakeMetafile(false, {0, 0, 40, 30});
  EXPECT_EQ(picture.boundingRect(), QRect(0, 0, 40, 30));
  // Played back onto a blank image, since a picture holds drawing commands and has no pixels to
  // read.
  QImage played = testing::Canvas(40, 30);
  {
    QPainter p(&played);
    p.drawPicture(0, 0, picture);
  }
  EXPECT_EQ(played.pixelColor(20, 15), QColor(255, 0, 0));
  QImage assigned;
  // Takes no rectangle: the whole panel is drawn at its own size.
  panel.AssignTo(assigned);
  EXPECT_EQ(assigned.size(), QSize(400, 250));
  EXPECT_EQ(assigned.pixelColor(200, 100), QColor(255, 0, 0));
}

TEST(ChartPanel, SvgFilesAreReplacedWholeOrNotAtAll) {
  QTemporaryDir dir;
  const std::filesystem::path path = dir.filePath("chart.svg").toStdString();
  TestPanel panel;
  panel.resize(60, 40);
  panel.contents = [&](const TRect& r) { FillRed(panel.ChartCanvas(), r); };
  ASSERT_TRUE(panel.WriteMetafile(path));
  QSvgRenderer svg(QString::fromStdString(path.string()));
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBox(), QRect(0, 0, 60, 40));
  QImage shown = testing::Canvas(60, 40);
  {
    QPainter p(&shown);
    svg.render(&p);
  }
  EXPECT_EQ(shown.pixelColor(30, 20), QColor(255, 0, 0));
  const auto before = std::filesystem::file_size(path);
  // WriteMetafile turns the exception into a Status carrying its text, and the unchanged size
  // shows that the earlier file was left in place.
  panel.contents = [](const TRect&) { throw ChartException("Invalid axis"); };
  const Status failed = panel.WriteMetafile(path);
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.message(), "Invalid axis");
  EXPECT_EQ(std::filesystem::file_size(path), before);
  // The drawing succeeds this time, so the failure can come only from the directory that does not
  // exist.
  panel.contents = [](const TRect&) {};
  EXPECT_FALSE(panel.WriteMetafile(dir.filePath("missing/chart.svg").toStdString()));
}

TEST(ChartPanel, PrintingLaysOutAtThePanelSizeOnWhitePaper) {
  TestPanel panel;
  panel.SetColor(clGray);
  TRect printedBounds;
  panel.contents = [&](const TRect& r) {
    printedBounds = r;
    // The closure asks for the grey background on purpose; the white pixels checked below show
    // that printing leaves it out.
    panel.DrawPanelBackground(r);
    FillRed(panel.ChartCanvas(), panel.ChartRectangle);
  };
  QImage page = testing::Canvas(1000, 700);
  // The target is 800 x 500 for a 400 x 250 panel, so one logical unit becomes two page pixels and
  // the origin 100 becomes logical 50.
  panel.PrintToCanvas(page, {100, 100, 900, 600});
  testing::SaveScreenshot(page, "chart_printed");
  EXPECT_EQ(printedBounds.Width(), 400);  // the panel's own size, twice as large
  EXPECT_EQ(printedBounds.Height(), 250);
  // The bevel is not printed but still takes its pixel from the chart rectangle, hence 13 and 11
  // rather than 12 and 10.
  EXPECT_EQ(panel.ChartRectangle, (TRect{50 + 13, 50 + 11, 50 + 387, 50 + 239}));  // logical
  // Grey panel and bevels stay off the paper; the chart rectangle is doubled.
  EXPECT_EQ(page.pixelColor(101, 101), QColor(Qt::white));
  EXPECT_EQ(page.pixelColor(898, 598), QColor(Qt::white));
  EXPECT_EQ(page.pixelColor(500, 350), QColor(255, 0, 0));
  const QRect red = testing::InkBox(page);
  EXPECT_NEAR(red.left(), 100 + 2 * 13, 1);
  // QRect::right() is the last pixel inside, one less than the edge at 100 + 774. The tolerances
  // leave room for rounding in the scaling.
  EXPECT_NEAR(red.right(), 100 + 2 * 387 - 1, 2);
  // A visible gradient prints.
  panel.Gradient().SetVisible(true);
  // Equal start and end colours make the gradient one flat blue, so the pixel test does not depend
  // on its direction.
  panel.Gradient().SetStartColor(clBlue);
  panel.Gradient().SetEndColor(clBlue);
  // A fresh page, so nothing from the first printout can satisfy the checks.
  page = testing::Canvas(1000, 700);
  panel.PrintToCanvas(page, {100, 100, 900, 600});
  EXPECT_EQ(page.pixelColor(105, 105), QColor(0, 0, 255));
  EXPECT_EQ(page.pixelColor(50, 50), QColor(Qt::white));  // clipped to the page rectangle
  // A reduction lays the chart out smaller, so it prints larger.
  panel.PrintReduction = 50;
  panel.PrintToCanvas(page, {100, 100, 900, 600});
  EXPECT_EQ(printedBounds.Width(), 200);
}

// Printed for the page: laid out at the page's size in 96-per-inch pixels, so a
// 300 dpi page of 1000 x 750 device pixels lays the chart out at 320 x 240 whatever
// the panel's size, and maps it back onto the page.
TEST(ChartPanel, PrintingForThePageLaysOutAtThePagesOwnSize) {
  TestPanel panel;
  TRect printedBounds;
  panel.contents = [&](const TRect& r) {
    printedBounds = r;
    panel.DrawPanelBackground(r);
    FillRed(panel.ChartCanvas(), panel.ChartRectangle);
  };
  // The two panels have different proportions, and neither matches the page's 4:3, so a layout
  // taken from the panel would miss 320 x 240.
  for (const QSize size : {QSize(200, 125), QSize(900, 300)}) {
    SCOPED_TRACE(size.width());
    panel.resize(size);
    QImage page = testing::Canvas(1200, 900);
    // Qt stores resolution in dots per metre: 11811 x 0.0254 is 300 per inch.
    page.setDotsPerMeterX(11811);  // 300 dpi
    page.setDotsPerMeterY(11811);
    panel.PrintToPage(page, {100, 100, 1100, 850});
    EXPECT_EQ(printedBounds.Width(), 320);
    EXPECT_EQ(printedBounds.Height(), 240);
    const QRect red = testing::InkBox(page);
    EXPECT_GE(red.left(), 100);
    EXPECT_LE(red.right(), 1100);
    // One logical unit is 1000 / 320 = 3.125 page pixels, so the chart should come out about 930
    // wide. The bound is loose but still tells a scaled chart from an unscaled one of about 300.
    EXPECT_GT(red.width(), 800);
  }
}

TEST(ChartPanel, PageRectangles) {
  TestPanel panel;
  QPrinter printer(QPrinter::ScreenResolution);
  // PDF output needs no installed printer.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageOrientation(QPageLayout::Portrait);
  const TRect m = panel.ProportionalMargins(&printer);
  EXPECT_EQ(m.Left, 15);
  EXPECT_GT(m.Top, 15);  // a landscape panel on a portrait page
  // With proportional printing on, PrinterRect works out the margins itself and stores them in
  // PrintMargins, as the next check shows. Margins are percentages of the page, not pixels.
  const TRect page = panel.PrinterRect(printer);
  EXPECT_EQ(panel.PrintMargins, m);
  EXPECT_EQ(page.Left, Nearest(15.0 * printer.width() / 100));
  EXPECT_EQ(page.Right, printer.width() - page.Left);
  // Has to be off before custom margins are set, otherwise PrinterRect would replace them with
  // computed ones.
  panel.PrintProportional = false;
  panel.PrintMargins = {10, 10, 10, 10};
  EXPECT_EQ(panel.PrinterRect(printer).Top, Nearest(10.0 * printer.height() / 100));
  // A panel with no size keeps the plain margins.
  panel.resize(0, 0);
  // A panel of size zero has no proportions to fit, and without a printer there is no page to fit
  // them to.
  EXPECT_EQ(panel.ProportionalMargins(&printer), (TRect{15, 15, 15, 15}));
  EXPECT_EQ(panel.ProportionalMargins(nullptr), (TRect{15, 15, 15, 15}));
}

TEST(ChartPanel, MouseEventsReachTheListeners) {
  struct Counter : IChartEventListener {
    void ChartEvent(TVuzEvent& e) override {
      // The event's kind serves directly as the array index, so the array needs a slot for each
      // kind that can arrive.
      if (auto* m = dynamic_cast<TVuzMouseEvent*>(&e)) ++kinds[m->kind];
      if (dynamic_cast<TVuzView3DEvent*>(&e)) ++view3D;
    }
    int kinds[3] = {0, 0, 0};
    int view3D = 0;
  };
  TestPanel panel;
  auto counter = std::make_shared<Counter>();
  panel.AddListener(counter);
  QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(counter->kinds[TVuzMouseEvent::Down], 1);
  EXPECT_EQ(counter->kinds[TVuzMouseEvent::Up], 1);
  QTest::mouseMove(&panel, QPoint(20, 20));
  // A double click goes on as a press, unless its receiver stops the mouse.
  QTest::mouseDClick(&panel, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(counter->kinds[TVuzMouseEvent::Down], 2);
  int doubleClicks = 0;
  panel.OnDblClick = [&](TCustomVuzPanel& p) {
    ++doubleClicks;
    // Setting StopMouse in the handler keeps the double click from going on as a press, so the
    // Down count stays at 2.
    p.StopMouse = true;
  };
  EXPECT_NO_THROW(QTest::mouseDClick(&panel, Qt::LeftButton, {}, QPoint(10, 10)));
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(counter->kinds[TVuzMouseEvent::Down], 2);
  // 3D is already on by default, so this changes nothing and sends no event. Switching it off is a
  // real change and sends one.
  panel.SetView3D(true);
  EXPECT_EQ(counter->view3D, 0);
  panel.SetView3D(false);
  EXPECT_EQ(counter->view3D, 1);
}

TEST(ChartPanel, LeavingRestoresTheCursorAndEndsPanning) {
  TestPanel panel;
  panel.SavedCursor = crCross;
  panel.SetChartCursor(crHandPoint);
  panel.PanState().StartAt(5, 5);
  QEvent leave(QEvent::Leave);
  // sendEvent delivers at once, so the results can be read without running the event loop.
  QApplication::sendEvent(&panel, &leave);
  EXPECT_EQ(panel.ChartCursorNumber(), crCross);
  EXPECT_FALSE(panel.PanState().Active);
}

TEST(ChartPanel, BorderAndBevels) {
  TestPanel panel;
  panel.resize(40, 30);
  // A raised bevel is light at the top left and dark at the bottom right; a lowered one swaps the
  // two.
  const QColor light = Q(clBtnHighlight), dark = Q(clBtnShadow), face = Q(clBtnFace);
  QImage img = panel.Screen();
  EXPECT_EQ(img.pixelColor(0, 0), light);  // the panel's raised bevel
  EXPECT_EQ(img.pixelColor(39, 29), dark);
  EXPECT_EQ(img.pixelColor(20, 15), face);
  panel.Border().SetVisible(true);
  panel.Border().SetColor(clRed);
  // The layers nest one pixel each: border at 0, outer bevel at 1, inner bevel at 2. On the far
  // side the inner bevel is therefore at 39 - 2 = 37 and 29 - 2 = 27.
  panel.SetBevelInner(bvLowered);
  img = panel.Screen();
  testing::SaveScreenshot(img, "chart_panel_border");
  EXPECT_EQ(img.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(39, 29), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(1, 1), light);  // outer bevel, raised
  EXPECT_EQ(img.pixelColor(2, 2), dark);   // inner bevel, lowered
  EXPECT_EQ(img.pixelColor(37, 27), light);
}

TEST(ChartPanel, RoundedCornersShapeTheWindow) {
  QWidget parent;
  TestPanel panel(&parent);
  // The mask follows from the setter directly; no render is needed.
  panel.SetBorderRound(20);
  EXPECT_FALSE(panel.mask().isEmpty());
  EXPECT_FALSE(panel.mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(panel.mask().contains(QPoint(200, 125)));
  panel.resize(100, 80);
  EXPECT_TRUE(panel.mask().contains(QPoint(90, 40)));
  panel.SetBorderRound(0);
  // In Qt an empty mask means the widget is not clipped at all, so rounding of zero gives back the
  // plain rectangle.
  EXPECT_TRUE(panel.mask().isEmpty());
  TestPanel alone;  // no parent window: no region
  alone.SetBorderRound(20);
  EXPECT_TRUE(alone.mask().isEmpty());
}

TEST(ChartPanel, PanelShadowLeavesAStripOfTheParentColour) {
  QWidget parent;
  QPalette palette = FixedPalette();
  // A colour used nowhere else here, so a match can only come from the parent.
  palette.setColor(QPalette::Window, QColor(10, 200, 30));
  parent.setPalette(palette);
  TestPanel panel(&parent);
  panel.resize(40, 30);
  panel.SetBevelOuter(bvNone);
  panel.Shadow().SetColor(clBlack);
  // Without smoothing the shadow is plain black and can be compared exactly.
  panel.Shadow().SetSmooth(false);
  panel.Shadow().SetBothSizes(3);
  const QImage img = panel.Screen();
  testing::SaveScreenshot(img, "chart_panel_shadow");
  const QColor parentColor(10, 200, 30), black(0, 0, 0), face = Q(clBtnFace);
  // The body covers x 0 to 36 and y 0 to 26, and the shadow is the same area moved by 3. That
  // leaves two 3 x 3 corners uncovered, top right and bottom left, and these points lie on their
  // edges.
  for (QPoint p : {QPoint(37, 0), QPoint(39, 2), QPoint(0, 27), QPoint(2, 29)}) {
    EXPECT_EQ(img.pixelColor(p), parentColor) << p.x() << "," << p.y();
  }
  for (QPoint p : {QPoint(37, 3), QPoint(39, 15), QPoint(3, 27), QPoint(20, 29), QPoint(39, 29)}) {
    EXPECT_EQ(img.pixelColor(p), black) << p.x() << "," << p.y();
  }
  EXPECT_EQ(img.pixelColor(36, 26), face);
  EXPECT_EQ(img.pixelColor(0, 0), face);
}

TEST(ChartPanel, BackImageModes) {
  // A 60 x 50 picture whose pixel (x, y) is the colour (x, y, 0).
  Bitmap32 pixels(60, 50);
  // Each pixel's red and green hold its own coordinates, so a colour on screen tells which picture
  // pixel was drawn there.
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 60; ++x)
      pixels.SetPixel(x, y, static_cast<std::uint32_t>(x << 16 | y << 8));
  }
  TestPanel panel;
  panel.resize(40, 30);
  panel.SetBevelOuter(bvNone);
  panel.BackImage().SetPicture(TPicture(pixels));
  // The picture is larger than the panel, so its edges are cut: (60 - 40) / 2 = 10 columns and (50
  // - 30) / 2 = 10 rows. Panel pixel (39, 29) thus shows picture pixel (49, 39).
  panel.SetBackImageMode(pbmCenter);
  QImage img = panel.Screen();
  EXPECT_EQ(img.pixelColor(0, 0), QColor(10, 10, 0));  // the picture's middle
  EXPECT_EQ(img.pixelColor(39, 29), QColor(49, 39, 0));
  // The picture's top left corner goes to Left and Top, so the pixel just before it still has the
  // panel's colour.
  panel.SetBackImageMode(pbmCustom);
  panel.BackImage().SetLeft(5);
  panel.BackImage().SetTop(7);
  img = panel.Screen();
  EXPECT_EQ(img.pixelColor(5, 7), QColor(0, 0, 0));
  EXPECT_EQ(img.pixelColor(4, 7), Q(clBtnFace));
  // Stretching maps corner to corner, so the last panel pixel shows the last picture pixel, (59,
  // 49).
  panel.SetBackImageMode(pbmStretch);
  img = panel.Screen();
  EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 0, 0));
  EXPECT_EQ(img.pixelColor(39, 29), QColor(59, 49, 0));
  // 40 x 30 is not a multiple of 16, so the tiles at the right and bottom must be cut for the blue
  // to reach the edges.
  panel.BackImage().SetPicture(TPicture(Bitmap32(16, 16, 0x0000FFu)));
  panel.SetBackImageMode(pbmTile);
  img = panel.Screen();
  EXPECT_EQ(testing::InkBox(img, QColor(0, 0, 255)), QRect());  // tiled over all of it
  panel.SetBackImageInside(true);                               // the back wall's, not the panel's
  img = panel.Screen();
  EXPECT_EQ(img.pixelColor(20, 15), Q(clBtnFace));
  EXPECT_FALSE(panel.BackImageTransp());
  panel.SetBackImageTransp(true);
  EXPECT_TRUE(panel.BackImageTransp());
}

TEST(ChartPanel, ZoomRectangleIsAnOverlayOfTheCleanBuffer) {
  TestPanel panel;
  panel.resize(60, 40);
  const QImage clean = panel.Screen();
  ASSERT_EQ(clean, panel.Canvas().Buffer());
  // The drag runs up and to the left, so the end point is smaller than the start. The rectangle
  // still has to cover (10, 5) to (30, 20), with (29, 19) as its last pixel.
  panel.Zoom().StartAt(30, 20);
  panel.Zoom().X1 = 10;
  panel.Zoom().Y1 = 5;
  panel.DrawZoomRectangle();
  const QImage dragging = panel.Screen();
  testing::SaveScreenshot(dragging, "chart_zoom_rectangle");
  EXPECT_EQ(panel.passes, 1);                                // no pass for the rectangle
  EXPECT_EQ(dragging.pixelColor(10, 5), QColor(Qt::white));  // the pen's colour on the panel
  EXPECT_EQ(dragging.pixelColor(29, 19), QColor(Qt::white));
  EXPECT_EQ(dragging.pixelColor(20, 12), clean.pixelColor(20, 12));  // a clear brush
  EXPECT_EQ(panel.Canvas().Buffer(), clean);                         // never in the buffer
  panel.Zoom().Active = false;
  // Called again with the zoom inactive, this takes the rectangle off the screen; the clean buffer
  // is enough, with no new pass.
  panel.DrawZoomRectangle();
  EXPECT_EQ(panel.Screen(), clean);
  EXPECT_EQ(panel.passes, 1);
}

TEST(ChartPanel, AssignCopiesTheSettings) {
  TestPanel source, target;
  source.Border().SetVisible(true);
  source.SetColor(clAqua);
  source.SetMargin(2, 9);
  source.SetMarginUnits(muPixels);
  source.PrintMargins = {1, 2, 3, 4};
  source.PrintReduction = 10;
  source.SetView3D(false);
  source.View3DOptions().SetRotation(20);
  source.Shadow().SetBothSizes(4);
  source.Gradient().SetVisible(true);
  source.AllowPanning = pmVertical;
  source.Zoom().AnimatedSteps = 3;
  source.Zoom().MinimumPixels = 50;
  // Gives the target a picture first, so the later check shows that Assign clears what the source
  // lacks.
  target.BackImage().SetPicture(TPicture(Bitmap32(2, 2)));
  // Both panels get a MinimumPixels of their own because Assign leaves this one alone: the target
  // keeps 7 while AnimatedSteps is copied.
  target.Zoom().MinimumPixels = 7;
  target.Assign(source);
  EXPECT_TRUE(target.Border().Visible());
  EXPECT_EQ(target.Color(), clAqua);
  EXPECT_EQ(target.MarginRight(), 9);
  EXPECT_EQ(target.MarginUnits(), muPixels);
  EXPECT_EQ(target.PrintMargins, (TRect{1, 2, 3, 4}));
  EXPECT_EQ(target.PrintReduction, 10);
  EXPECT_FALSE(target.View3D());
  EXPECT_EQ(target.View3DOptions().Rotation(), 20);
  EXPECT_EQ(target.Shadow().HorizSize(), 4);
  EXPECT_TRUE(target.HasGradient());
  EXPECT_FALSE(target.HasBackImage());  // the source has none
  EXPECT_EQ(target.AllowPanning, pmVertical);
  EXPECT_EQ(target.Zoom().AnimatedSteps, 3);
  EXPECT_EQ(target.Zoom().MinimumPixels, 7);
}

TEST(ChartPanel, UndoZoomAndHooks) {
  TestPanel panel;
  int undone = 0, painted = 0;
  panel.OnUndoZoom = [&](TCustomVuzPanelExtended&) { ++undone; };
  panel.AfterPaintHook = [&](TCustomVuzPanel&) { ++painted; };
  panel.IsZoomed = true;
  panel.Screen();
  // Besides calling the handler and clearing IsZoomed, this asks for a new pass, which is why the
  // second Screen() brings the count to 2.
  panel.NotifyUndoZoom();
  EXPECT_EQ(undone, 1);
  EXPECT_FALSE(panel.IsZoomed);
  panel.Screen();
  EXPECT_EQ(painted, 2);
  EXPECT_EQ(panel.passes, 2);
}

}  // namespace
}  // namespace tarv::chart
