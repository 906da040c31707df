/*
 * Checks the order in which RunDrawingPass calls its host to draw one frame. The host here draws
 * nothing: its drawing and layout methods log a name through Step, so a whole pass becomes a list
 * of strings to compare. Switches on the host select the variants, and a chosen step can throw.
 * Repainting has to be off during the steps and back at its earlier value afterwards, also when a
 * step fails.
 */
#include "chart/core/drawing_pass.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tarv::chart {
namespace {

// Records every step; repainting must be off while a step runs.
class RecordingHost : public DrawingPassHost {
 public:
  bool repaint = true, accelerated = false, behind = true, zooming = false;
  std::string throwAt;
  std::vector<std::string> log;
  // Changes at two later steps, so the rectangle handed to the first pass tells when it was read.
  TRect rect{0, 0, 100, 80};

  bool RepaintEnabled() const override { return repaint; }
  void SetRepaintEnabled(bool v) override { repaint = v; }
  bool Accelerated() const override { return accelerated; }
  bool AxisBehind() const override { return behind; }
  bool Zooming() const override { return zooming; }
  TRect ChartRect() const override { return rect; }

  void CalcReverseOrder() override { Step("reverse"); }
  void DrawPanelBackground() override { Step("background"); }
  void ToolsEvent(TChartToolEvent stage) override {
    Step("tools" + std::to_string(static_cast<int>(stage)));
  }
  void DoBeforeDrawChart() override { Step("beforeChart"); }
  void PrepareSeries() override { Step("prepare"); }
  void DrawTitlesAndLegend(bool first) override { Step(first ? "titles1" : "titles2"); }
  void CalcSeriesZOrder() override { Step("zorder"); }
  void CalcWallsRect() override {
    Step("wallsRect");
    // Differs from both the start and the axis rectangle in left and bottom, the two sides logged
    // below.
    rect = {10, 10, 90, 70};
  }
  void CalcAxisRect() override {
    Step("axisRect");
    rect = {20, 10, 90, 60};
  }
  void CalcDepthPositions() override { Step("depth"); }
  void ApplySeriesMargins() override { Step("margins"); }
  void SetProjection() override { Step("projection"); }
  void DrawAcceleratedFirstPass(const TRect& r0) override {
    // 0,80 would mean the rectangle was read before the walls were calculated, 20,60 after the
    // axes; 10,70 is the state in between.
    Step("first@" + std::to_string(r0.Left) + "," + std::to_string(r0.Bottom));
  }
  void DrawWalls() override { Step("walls"); }
  void DrawAxes() override { Step("axes"); }
  void DoBeforeDrawSeries() override { Step("beforeSeries"); }
  void DrawAllSeries() override { Step("series"); }
  void DrawZoomRectangle() override { Step("zoom"); }
  void RestoreCanvasDefaults() override { Step("restore"); }
  void DoAfterDraw() override { Step("afterDraw"); }

 private:
  void Step(const std::string& name) {
    // Checked inside the step, since after the pass the flag is already restored.
    EXPECT_FALSE(repaint) << name;
    // Logged before throwing, so a failing step is the last entry.
    log.push_back(name);
    if (name == throwAt) throw std::runtime_error(name);
  }
};

using Steps = std::vector<std::string>;

TEST(DrawingPass, StepsInOrder) {
  // The steps before and after the middle do not depend on where the axes lie. There is no zoom
  // step, because the host is not zooming by default.
  const Steps head = {"reverse", "background", "tools2", "beforeChart", "prepare", "titles1",
                      "zorder", "wallsRect", "axisRect", "depth", "margins", "projection",
                      "walls"};
  const Steps tail = {"titles2", "tools0", "restore", "afterDraw"};
  auto join = [](Steps a, const Steps& b, const Steps& c) {
    a.insert(a.end(), b.begin(), b.end());
    a.insert(a.end(), c.begin(), c.end());
    return a;
  };
  struct Case {
    const char* name;
    // The axes move together with their tools event: before the series when behind, after them
    // when in front.
    bool behind;
    Steps middle;
  } cases[] = {
      {"axes behind", true, {"tools3", "axes", "tools1", "beforeSeries", "series", "tools4"}},
      {"axes in front", false, {"tools1", "beforeSeries", "series", "tools4", "tools3", "axes"}},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    host.behind = c.behind;
    RunDrawingPass(host);
    EXPECT_EQ(host.log, join(head, c.middle, tail)) << c.name;
    EXPECT_TRUE(host.repaint) << c.name;
  }
}

TEST(DrawingPass, AcceleratedCanvasDrawsBackgroundAfterTheProjection) {
  RecordingHost host;
  host.accelerated = true;
  host.zooming = true;
  RunDrawingPass(host);
  // The separate background and first titles steps are missing here; the accelerated first pass
  // runs in their stead once the projection is set. Zooming adds its rectangle after the second
  // titles.
  const Steps expected = {"reverse", "tools2", "beforeChart", "prepare", "zorder", "wallsRect",
                          "axisRect", "depth", "margins", "projection",
                          // The chart rectangle as it was after the walls.
                          "first@10,70", "walls", "tools3", "axes", "tools1", "beforeSeries",
                          "series", "tools4", "titles2", "zoom", "tools0", "restore",
                          "afterDraw"};
  EXPECT_EQ(host.log, expected);
}

TEST(DrawingPass, RepaintingRestoredWhenAStepFails) {
  // Starting with false shows that the earlier value is restored and repainting is not simply
  // switched on.
  for (bool was : {true, false}) {
    // The first step, one in the middle and the last one, so the restoring has to cover the whole
    // pass.
    for (const char* at : {"reverse", "series", "afterDraw"}) {
      RecordingHost host;
      host.repaint = was;
      host.throwAt = at;
      EXPECT_THROW(RunDrawingPass(host), std::runtime_error) << at;
      EXPECT_EQ(host.repaint, was) << at;
      // Nothing may run after the failing step.
      EXPECT_EQ(host.log.back(), at);
    }
  }
}

}  // namespace
}  // namespace tarv::chart
