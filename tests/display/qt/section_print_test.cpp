// The print preview sees the pseudosection only as a chart panel: its print
// settings and its ordinary drawing pass, which puts the contour picture and the
// colour bar on the page as on the screen.
#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "chart/chart_panel.h"
#include "display/qt/pseudo_section_2d.h"
#include "platform/prompt.h"
#include "support/qt_fixtures.h"

namespace tarv {
namespace {

// A 4 x 4 grid of nodes with values rising to the right and downwards.
void FillPrintedGrid(TPseudoSection2d& s) {
  s.Data().FNextNode = 1;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) s.AddNode(false, c * 10 + (r % 2) * 0.5, 1 + r * 2, 10 + c + r * 4);
  s.Rebuild(true);
  s.BuildColorLevels();
}

QRgb FillRgb(std::int32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

TEST(SectionAsChartPanel, ItsOwnPassPrintsThePictureAndTheColourBar) {
  ScriptedPrompt prompt;
  TPseudoSection2d section(nullptr, &prompt, "/nonexistent-dir/attrib.ini");
  section.resize(600, 400);
  section.setFont(testing::FixedFont());
  FillPrintedGrid(section);
  section.RefreshImage();

  chart::TCustomVuzPanel& panel = section;
  EXPECT_EQ(panel.PrintMargins, (chart::TRect{15, 15, 15, 15}));
  EXPECT_TRUE(panel.PrintProportional);
  EXPECT_EQ(panel.PrintReduction, 0);  // the print detail: laid out at the panel's size

  // The page twice the panel's size: every part lands at twice its screen place.
  QImage page = testing::Canvas(1200, 800);
  panel.PrintToCanvas(page, {0, 0, 1200, 800});
  testing::SaveScreenshot(page, "section_printed");

  const SectionRect plot = section.PlotRect();
  const auto& fills = section.Data().FFillColors;
  ASSERT_GT(fills.size(), 2u);
  std::set<QRgb> bandColors;
  for (std::int32_t c : fills) bandColors.insert(FillRgb(c) & 0xFFFFFF);

  // The contour picture fills the plot with the band colours.
  int banded = 0, inPlot = 0;
  for (int y = 2 * plot.top + 4; y < 2 * plot.bottom - 4; y += 3) {
    for (int x = 2 * plot.left + 4; x < 2 * plot.right - 4; x += 3) {
      ++inPlot;
      banded += bandColors.count(page.pixel(x, y) & 0xFFFFFF) != 0;
    }
  }
  EXPECT_GT(banded, inPlot / 2);

  // The colour bar beside the plot: the last band at the top, the first at the bottom.
  const int x = 2 * (plot.right + kColorBarGap + kColorBarWidth / 2);
  const int band = (plot.bottom - plot.top) / static_cast<int>(fills.size());
  EXPECT_EQ(page.pixel(x, 2 * (plot.top + band / 2)) & 0xFFFFFF, FillRgb(fills.back()) & 0xFFFFFF);
  EXPECT_EQ(page.pixel(x, 2 * (plot.bottom - band / 2)) & 0xFFFFFF, FillRgb(fills.front()) & 0xFFFFFF);
}

}  // namespace
}  // namespace tarv
