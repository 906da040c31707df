/*
 * Checks how BuildChartTree turns a ChartTreeSource into the nodes of the editor's tree.
 * PlainSource supplies a chart with all pages shown, and a test changes only what it is about
 * before building. The first test flattens the result with Outline and compares captions, nesting
 * and expansion as one string. The second looks at the kind and index of single nodes, which tie a
 * node to its page, series, axis, title or tool.
 */
#include "chart_editors/core/chart_tree_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace tarv::chart {
namespace {

// A chart with no series and no tools, every page shown.
ChartTreeSource PlainSource() {
  ChartTreeSource s;
  s.seriesCaption = "Series";
  s.chartCaption = "Chart";
  // The order matters because a sub-page node carries its position in this list. The first entry,
  // Series, gets no node under Chart, so Axis is the second child there but has index 2.
  s.subPages = {{"Series"}, {"General"}, {"Axis", true, TreePageRole::Axis}, {"Titles", true, TreePageRole::Titles},
                {"Legend"}, {"Panel"}, {"Paging"}, {"Walls"}, {"3D"}};
  // Chart and Series get no main-page node of their own; the two roots with those captions stand
  // first, Series before Chart. Tools is entry 3, which the hidden-page case relies on.
  s.mainPages = {{"Chart"}, {"Series"}, {"Data"}, {"Tools", true, TreePageRole::Tools}, {"Export"}, {"Print"}};
  s.axisNames = {"Left Axis", "Right Axis", "Top Axis", "Bottom Axis", "Depth Right", "Depth Top"};
  s.customAxisPrefix = "Custom ";
  s.titleNames = {"Title", "SubTitle", "Footer", "SubFoot"};
  return s;
}

// "caption" for a node, its children as "caption[child,child]"; "+" marks expanded.
std::string Outline(const TreeNode& n) {
  std::string out = n.caption + (n.expanded ? "+" : "");
  // A leaf returns before the brackets are added, so an expanded root without children reads
  // "Series+", not "Series+[]".
  if (n.children.empty()) return out;
  out += "[";
  for (std::size_t i = 0; i < n.children.size(); ++i) out += (i ? "," : "") + Outline(n.children[i]);
  return out + "]";
}

std::string Outline(const std::vector<TreeNode>& roots) {
  std::string out;
  for (const TreeNode& n : roots) out += (out.empty() ? "" : " ") + Outline(n);
  return out;
}

// The Chart branch as it looks with all sub-pages shown and no custom axes. The cases that change
// this branch spell it out in full instead.
const char* const kChart =
    "Chart+[General,Axis[Left Axis,Right Axis,Top Axis,Bottom Axis,Depth Right,Depth Top],"
    "Titles[Title,SubTitle,Footer,SubFoot],Legend,Panel,Paging,Walls,3D]";

TEST(ChartTreeRules, NodesFollowTheChartAndThePages) {
  struct Case {
    const char* what;
    // Edits a fresh PlainSource for its case, so no change carries over to the next row.
    std::function<void(ChartTreeSource&)> change;
    std::string outline;
  } cases[] = {
      {"empty chart", [](ChartTreeSource&) {}, std::string("Series+ ") + kChart + " Data Tools Export Print"},
      {"series hidden from the editor are left out",
       [](ChartTreeSource& s) { s.series = {{"Line A"}, {"Hidden", false}, {"Bar"}}; },
       std::string("Series+[Line A,Bar] ") + kChart + " Data Tools Export Print"},
      {"ten series: expanded",
       [](ChartTreeSource& s) {
         s.series.assign(10, TreeListed{"S"});
         // Ten is the largest count that still opens the Series root; the next case goes one above
         // it.
         s.chartSeriesCount = 10;
       },
       std::string("Series+[S,S,S,S,S,S,S,S,S,S] ") + kChart + " Data Tools Export Print"},
      {"eleven series, one hidden: collapsed",
       [](ChartTreeSource& s) {
         s.series.assign(11, TreeListed{"S"});
         // Ten series stay visible, the same number as in the case before, yet the root is
         // collapsed: the full count of eleven decides, not the number of nodes shown.
         s.series[0].showInEditor = false;
         s.chartSeriesCount = 11;
       },
       std::string("Series[S,S,S,S,S,S,S,S,S,S] ") + kChart + " Data Tools Export Print"},
      {"custom axes counted from 0",
       [](ChartTreeSource& s) { s.axisCount = 8; },
       "Series+ Chart+[General,Axis[Left Axis,Right Axis,Top Axis,Bottom Axis,Depth Right,Depth Top,"
       "Custom 0,Custom 1],Titles[Title,SubTitle,Footer,SubFoot],Legend,Panel,Paging,Walls,3D] "
       "Data Tools Export Print"},
      {"tools shown in the editor, under Tools",
       [](ChartTreeSource& s) { s.tools = {{"Cursor"}, {"Hidden", false}, {"Annotation"}}; },
       std::string("Series+ ") + kChart + " Data Tools[Cursor,Annotation] Export Print"},
      {"a hidden Tools page",
       [](ChartTreeSource& s) {
         // Hiding the page drops its whole branch, so the Cursor tool below it gets no node
         // either.
         s.mainPages[3].visible = false;
         s.tools = {{"Cursor"}};
       },
       std::string("Series+ ") + kChart + " Data Export Print"},
      {"a hidden sub-page",
       [](ChartTreeSource& s) { s.subPages[4].visible = false; },
       "Series+ Chart+[General,Axis[Left Axis,Right Axis,Top Axis,Bottom Axis,Depth Right,Depth Top],"
       "Titles[Title,SubTitle,Footer,SubFoot],Panel,Paging,Walls,3D] Data Tools Export Print"},
  };
  for (const Case& c : cases) {
    ChartTreeSource s = PlainSource();
    c.change(s);
    EXPECT_EQ(Outline(BuildChartTree(s)), c.outline) << c.what;
  }
}

TEST(ChartTreeRules, NodesLeadToTheirObjects) {
  ChartTreeSource s = PlainSource();
  // The hidden entries stand before a visible one, so a node's place among its siblings differs
  // from its place in the source list.
  s.series = {{"A"}, {"Hidden", false}, {"C"}};
  s.tools = {{"Hidden", false}, {"Cursor"}};
  // Six named axes plus one custom axis.
  s.axisCount = 7;
  const std::vector<TreeNode> roots = BuildChartTree(s);
  // A wrong size has to stop the test here, because the lines below index into the vector.
  ASSERT_EQ(roots.size(), 6u);
  EXPECT_EQ(roots[0].kind, TreeNodeKind::SeriesRoot);
  ASSERT_EQ(roots[0].children.size(), 2u);
  EXPECT_EQ(roots[0].children[1].kind, TreeNodeKind::Series);
  EXPECT_EQ(roots[0].children[1].index, 2);  // the chart's own series position

  EXPECT_EQ(roots[1].kind, TreeNodeKind::ChartRoot);
  const TreeNode& axis = roots[1].children[1];
  EXPECT_EQ(axis.kind, TreeNodeKind::SubPage);
  EXPECT_EQ(axis.index, 2);  // tab index in the sub-page control
  std::vector<int> positions;
  for (const TreeNode& n : axis.children) {
    EXPECT_EQ(n.kind, TreeNodeKind::Axis);
    positions.push_back(n.index);
  }
  // Nodes follow the order of axisNames, but their index is the axis position in the chart: Left
  // 2, Right 3, Top 1, Bottom 0. The depth axes and the custom axis keep 4, 5 and 6.
  EXPECT_EQ(positions, (std::vector<int>{2, 3, 1, 0, 4, 5, 6}));
  const TreeNode& titles = roots[1].children[2];
  ASSERT_EQ(titles.children.size(), 4u);
  EXPECT_EQ(titles.children[3].kind, TreeNodeKind::Title);
  EXPECT_EQ(titles.children[3].index, static_cast<int>(TreeTitle::SubFoot));

  EXPECT_EQ(roots[2].kind, TreeNodeKind::MainPage);
  EXPECT_EQ(roots[2].index, 2);
  const TreeNode& tools = roots[3];
  ASSERT_EQ(tools.children.size(), 1u);
  EXPECT_EQ(tools.children[0].kind, TreeNodeKind::Tool);
  // Cursor is the only tool node but keeps index 1, its place in the source list with the hidden
  // tool counted.
  EXPECT_EQ(tools.children[0].index, 1);
}

}  // namespace
}  // namespace tarv::chart
