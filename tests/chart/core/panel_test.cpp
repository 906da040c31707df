// The plain parts of the chart panel: layout arithmetic, events, zoom settings,
// back image.
#include <gtest/gtest.h>

#include "chart/core/panel_layout.h"
#include "chart/core/panel_link.h"
#include "chart/core/panel_parts.h"
#include "chart/core/recording_canvas.h"

namespace tarv::chart {
namespace {

// Percentages are taken of the full bounds and truncated to whole pixels: 3 % of 399 is 11.97, so
// 11. The frame is taken off separately and does not reduce the base: with bounds from 10 to 410
// and a frame of 2, the left edge is 10 + 2 + 12 = 24; 3 % of the inner width 396 would give 23.
// Pixel margins are used without scaling.
TEST(PanelLayout, ChartRectangleFromTheMargins) {
  struct Case {
    const char* name;
    TRect bounds;
    int frame;
    TRect margins;
    TVuzUnits units;
    TRect chart;
  } cases[] = {
      {"defaults", {0, 0, 400, 250}, 0, {3, 4, 3, 4}, muPercent, {12, 10, 388, 240}},
      {"truncated percent", {0, 0, 399, 249}, 0, {3, 4, 3, 4}, muPercent, {11, 9, 388, 240}},
      {"pixels as they are", {0, 0, 400, 250}, 0, {3, 4, 5, 6}, muPixels, {3, 4, 395, 244}},
      {"frame and offset", {10, 20, 410, 270}, 2, {3, 4, 3, 4}, muPercent, {24, 32, 396, 258}},
      {"no width", {0, 0, 0, 250}, 0, {3, 4, 3, 4}, muPercent, {0, 10, 0, 240}},
      {"negative percent", {0, 0, 400, 250}, 0, {-3, 0, 0, 0}, muPercent, {-12, 0, 400, 250}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChartRectFromMargins(c.bounds, c.frame, c.margins, c.units), c.chart) << c.name;
  }
}

// Crossed and equal edges are treated differently. A right edge left of the left one becomes left
// + 1, so 300 to 100 gives 300 to 301. Equal edges take the panel's size instead: 150 + 400 = 550
// across and 60 + 250 = 310 down. A left or top before the bounds is moved onto them while the
// other two edges stay.
TEST(PanelLayout, NormalisedChartRectangle) {
  const TRect bounds{0, 0, 400, 250};
  struct Case {
    const char* name;
    TRect in;
    TRect out;
  } cases[] = {
      {"inside", {12, 10, 388, 240}, {12, 10, 388, 240}},
      {"crossed: one pixel", {300, 200, 100, 50}, {300, 200, 301, 201}},
      {"met: the panel's size", {150, 60, 150, 60}, {150, 60, 550, 310}},
      {"before the bounds", {-5, -7, 100, 100}, {0, 0, 100, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeChartRect(c.in, bounds, 400, 250), c.out) << c.name;
  }
}

// The longer side of the panel gets margins of 15 % at both ends, which leaves 0.7 of the page;
// the other pair grows until the printed area has the panel's shape. The aspect multiplies the
// panel's proportion, so 200 / 400 * 2 counts as square and gives 15 all round. Without a panel or
// page size there is no proportion to work from, and all four margins are 15.
TEST(PanelLayout, ProportionalMarginsKeepThePanelsShape) {
  struct Case {
    const char* name;
    int w, h, pageW, pageH;
    double aspect;
    TRect margins;
  } cases[] = {
      // Landscape panel on a portrait page: round((3300 - 0.7 * 2550 * 0.625) * 100 /
      // 3300) div 2 = 66 div 2.
      {"landscape", 400, 250, 2550, 3300, 1, {15, 33, 15, 33}},
      // Portrait panel: round((2550 - 0.7 * 3300 * 0.5) * 100 / 2550) div 2 = 55 div 2.
      {"portrait", 200, 400, 2550, 3300, 1, {27, 15, 27, 15}},
      {"square", 300, 300, 1000, 1000, 1, {15, 15, 15, 15}},
      {"aspect", 400, 200, 1000, 1000, 2, {15, 15, 15, 15}},
      {"no panel", 0, 0, 2550, 3300, 1, {15, 15, 15, 15}},
      {"no page", 400, 250, 0, 0, 1, {15, 15, 15, 15}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProportionalMargins(c.w, c.h, c.pageW, c.pageH, c.aspect), c.margins) << c.name;
  }
}

// Margins here are percentages of the page. A right margin of 25 % of 2550 is 637.5 and the edge
// lands on 1912; subtracting a margin already truncated to 637 would give 1913.
TEST(PanelLayout, PageRectangleAndPrintScaling) {
  EXPECT_EQ(PrinterRectFromMargins({15, 15, 15, 15}, 1000, 800), (TRect{150, 120, 850, 680}));
  EXPECT_EQ(PrinterRectFromMargins({10, 0, 25, 5}, 2550, 3300), (TRect{255, 0, 1912, 3135}));
  // The reduction is a percentage taken off the panel's size, and a negative one enlarges it: 400
  // becomes 320 at 20 and 600 at -50. The origin is scaled from printer pixels to logical ones and
  // rounded, so at 20 the top is 200 * 200 / 1500 = 26.7, hence 27. Right and bottom are that
  // origin plus the logical size.
  struct Case {
    int reduction;
    int lw, lh;
    TRect logical;
  } cases[] = {
      {0, 400, 250, {20, 33, 420, 283}},
      {20, 320, 200, {16, 27, 336, 227}},
      {-50, 600, 375, {30, 50, 630, 425}},
  };
  for (const Case& c : cases) {
    const TPrintScaling s = ScaleToPrinter({100, 200, 2100, 1700}, 400, 250, c.reduction);
    EXPECT_EQ(s.physicalWidth, 2000);
    EXPECT_EQ(s.physicalHeight, 1500);
    EXPECT_EQ(s.logicalWidth, c.lw) << c.reduction;
    EXPECT_EQ(s.logicalHeight, c.lh) << c.reduction;
    EXPECT_EQ(s.logical, c.logical) << c.reduction;
  }
}

// A page rectangle of another shape than the panel's grows the layout across or
// down to that shape, never shrinks it: one scale maps it onto the page.
TEST(PanelLayout, PrintLayoutTakesThePageRectanglesShape) {
  // For the 3 to 1 page, the height of 400 stays and the width grows to 1200. For the portrait
  // page the width of 600 stays and the height becomes 600 * 4911 / 3473 = 848.4, hence 848. If
  // either page side is zero, the panel's own size is returned.
  struct Case {
    const char* name;
    int pageWidth, pageHeight;
    TExtent expected;
  } cases[] = {
      {"the panel's shape", 4800, 3200, {600, 400}},
      {"wider", 6000, 2000, {1200, 400}},
      {"higher (portrait)", 3473, 4911, {600, 848}},
      {"no page", 0, 3200, {600, 400}},
      {"printer pixels that would overflow 32 bits", 2000000, 1000000, {800, 400}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrintLayoutExtent(600, 400, c.pageWidth, c.pageHeight), c.expected) << c.name;
  }
  EXPECT_EQ(PrintLayoutExtent(0, 0, 4800, 3200), (TExtent{0, 0})) << "a panel without size";
}

// The smallest panel that can broadcast: it draws on a recording canvas and counts repaint
// requests instead of painting. Destroying raises the flag inherited from the link, after which
// broadcasts reach no listener.
class Panel : public TChartPanelLink {
 public:
  TCanvas3D& ChartCanvas() override { return canvas; }
  void Invalidate() override { ++invalidations; }
  void Destroying() { destroying_ = true; }
  RecordingCanvas canvas;
  int invalidations = 0;
};

// Several listeners write their names into one shared log, so the log shows both who was told and
// in which order. The log is held by reference and has to outlive the events sent to them.
struct Listener : IChartEventListener {
  Listener(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  void ChartEvent(TVuzEvent& e) override {
    log.push_back(name);
    sender = e.Sender;
    // Only mouse events carry a kind and a position; other events leave lastKind and lastX as they
    // were.
    if (auto* m = dynamic_cast<TVuzMouseEvent*>(&e)) {
      lastKind = m->kind;
      lastX = m->X;
    }
    // The hook runs last, so a listener that stops the broadcast or detaches itself is already in
    // the log.
    if (onEvent) onEvent();
  }
  std::vector<std::string>& log;
  std::string name;
  TChartPanelLink* sender = nullptr;
  int lastKind = -1;
  int lastX = 0;
  std::function<void()> onEvent;
};

// Each phase clears the log first, so the names compared come from one broadcast. The phases share
// the panel and build on each other: StopMouse stays set for the event that must ignore it and is
// cleared before the detaching test.
TEST(PanelEvents, ListenersInOrderAndMouseEventsStopWhenAsked) {
  Panel panel;
  std::vector<std::string> log;
  EXPECT_FALSE(panel.BroadcastMouseEvent(TVuzMouseEvent::Down, mbLeft, 0, 1, 2));  // none built
  auto a = std::make_shared<Listener>(log, "a");
  auto b = std::make_shared<Listener>(log, "b");
  panel.AddListener(a);
  panel.AddListener(b);
  panel.AddListener(a);  // once
  EXPECT_EQ(panel.EventListeners().size(), 2u);
  EXPECT_TRUE(panel.BroadcastMouseEvent(TVuzMouseEvent::Move, mbLeft, ssShift, 7, 8));
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(b->sender, &panel);
  EXPECT_EQ(b->lastKind, TVuzMouseEvent::Move);
  EXPECT_EQ(b->lastX, 7);
  // The flag is set while the broadcast is running, so it has to be looked at between listeners
  // for b to be left out.
  a->onEvent = [&] { panel.StopMouse = true; };
  log.clear();
  panel.BroadcastMouseEvent(TVuzMouseEvent::Down, mbLeft, 0, 1, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  log.clear();
  TVuzView3DEvent other;
  panel.BroadcastEvent(other);  // StopMouse stops mouse events only
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  // A listener that detaches itself while told.
  panel.StopMouse = false;
  // The listener list changes during the broadcast, and b must still be told although the entry
  // before it has gone.
  a->onEvent = [&] { panel.DetachListener(a.get()); };
  log.clear();
  panel.BroadcastEvent(other);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(panel.EventListeners().size(), 1u);
  panel.Destroying();
  log.clear();
  panel.BroadcastEvent(other);
  EXPECT_TRUE(log.empty());
}

// The Change methods write through the reference they get and return whether the value differed.
// Four equal values cause no repaint; four different ones cause exactly one each.
TEST(PanelEvents, ChangeStoresAndRepaintsOnlyADifferentValue) {
  Panel panel;
  int i = 3;
  bool flag = false;
  std::string s = "a";
  double d = 1.5;
  EXPECT_FALSE(panel.ChangeInteger(i, 3));
  EXPECT_FALSE(panel.ChangeBoolean(flag, false));
  EXPECT_FALSE(panel.ChangeString(s, "a"));
  EXPECT_FALSE(panel.ChangeDouble(d, 1.5));
  EXPECT_EQ(panel.invalidations, 0);
  EXPECT_TRUE(panel.ChangeInteger(i, 4));
  EXPECT_TRUE(panel.ChangeBoolean(flag, true));
  EXPECT_TRUE(panel.ChangeString(s, "b"));
  EXPECT_TRUE(panel.ChangeDouble(d, 2));
  EXPECT_EQ(panel.invalidations, 4);
  EXPECT_EQ(i, 4);
  EXPECT_EQ(s, "b");
}

TEST(ZoomSettings, DragCornersAndDefaults) {
  TVuzZoom zoom;
  EXPECT_TRUE(zoom.Allow);
  EXPECT_EQ(zoom.AnimatedSteps, 8);
  EXPECT_EQ(zoom.MinimumPixels, 16);
  EXPECT_EQ(zoom.Direction, tzdBoth);
  // A new zoom holds no pen of its own, which is why HasPen is asked before Pen() is first used;
  // Pen() still answers with a white default.
  EXPECT_FALSE(zoom.HasPen());
  EXPECT_EQ(zoom.Pen().Color(), clWhite);
  EXPECT_EQ(zoom.Brush().Color(), clWhite);
  EXPECT_EQ(zoom.Brush().Style(), bsClear);
  zoom.StartAt(50, 60);
  EXPECT_TRUE(zoom.Active);
  // The drag ends left of and below its start. The two axes are ordered separately: X swaps 50 and
  // 10, while Y already runs from 60 to 80 and stays.
  zoom.X1 = 10;
  zoom.Y1 = 80;
  zoom.OrderCorners();
  EXPECT_EQ((TRect{zoom.X0, zoom.Y0, zoom.X1, zoom.Y1}), (TRect{10, 60, 50, 80}));
  zoom.Pen().SetColor(clRed);
  zoom.SetPen(nullptr);
  EXPECT_FALSE(zoom.HasPen());
  EXPECT_EQ(zoom.Pen().Color(), clWhite);  // a default one again
}

TEST(ZoomSettings, AssignKeepsMinimumPixelsAndUpLeftZooms) {
  TVuzZoom source, target;
  source.Allow = false;
  source.Animated = true;
  source.AnimatedSteps = 3;
  source.Direction = tzdVertical;
  source.KeyShift = ssCtrl;
  source.MouseButton = mbRight;
  source.MinimumPixels = 40;
  source.UpLeftZooms = true;
  source.Pen().SetColor(clBlue);
  // The target starts with values unlike the source's, so a kept value can be told from a copied
  // one: 7 must survive the source's 40, and the brush given here must disappear because the
  // source has none.
  target.MinimumPixels = 7;
  target.Brush().SetColor(clRed);
  target.Assign(source);
  EXPECT_FALSE(target.Allow);
  EXPECT_TRUE(target.Animated);
  EXPECT_EQ(target.AnimatedSteps, 3);
  EXPECT_EQ(target.Direction, tzdVertical);
  EXPECT_EQ(target.KeyShift, ssCtrl);
  EXPECT_EQ(target.MouseButton, mbRight);
  EXPECT_EQ(target.Pen().Color(), clBlue);
  EXPECT_FALSE(target.HasBrush());  // the source had none
  EXPECT_EQ(target.MinimumPixels, 7);
  EXPECT_FALSE(target.UpLeftZooms);
}

TEST(BackImage, ChangesTellTheOwnerAndAssignCopies) {
  int changes = 0;
  TBackImage image([&](TPersistent&) { ++changes; });
  // These two calls set the values a new image already has, so the owner hears nothing. The four
  // changes that follow are reported once each.
  image.SetMode(pbmStretch);
  image.SetInside(false);
  EXPECT_EQ(changes, 0);
  image.SetMode(pbmTile);
  image.SetLeft(5);
  image.SetTop(6);
  image.SetInside(true);
  EXPECT_EQ(changes, 4);
  image.SetTransparent(true);  // no graphic: nothing to make transparent
  EXPECT_FALSE(image.Transparent());
  EXPECT_EQ(changes, 4);
  // Setting the picture is the fifth change. With a graphic present, the transparency that was
  // refused before is now accepted as the sixth.
  image.SetPicture(TPicture(Bitmap32(3, 2)));
  image.SetTransparent(true);
  EXPECT_TRUE(image.Transparent());
  EXPECT_EQ(changes, 6);
  TBackImage copy;
  copy.Assign(image);
  EXPECT_EQ(copy.Mode(), pbmTile);
  EXPECT_EQ(copy.Left(), 5);
  EXPECT_EQ(copy.Top(), 6);
  EXPECT_TRUE(copy.Inside());
  EXPECT_EQ(copy.Picture(), image.Picture());
}

}  // namespace
}  // namespace tarv::chart
