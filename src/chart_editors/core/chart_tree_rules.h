#pragma once
// The chart editor's page tree as a plain list of nodes, built from what the
// chart and the editor's pages hold: captions, what each node leads to, and
// which nodes start expanded.
#include <string>
#include <vector>

namespace tarv::chart {

enum class TreeNodeKind {
  SeriesRoot,  // the series list sheet
  Series,      // index: the series' position in the chart's series list
  ChartRoot,   // the sub-page control
  SubPage,     // index: the sub-page's tab index
  Axis,        // index: the axis' position in the chart's axes list
  Title,       // index: TreeTitle
  MainPage,    // index: the main page's tab index
  Tool,        // index: the tool's position in the chart's tool list
};

enum class TreeTitle { Title = 0, SubTitle = 1, Foot = 2, SubFoot = 3 };

struct TreeNode {
  TreeNodeKind kind = TreeNodeKind::SeriesRoot;
  int index = -1;
  std::string caption;
  bool expanded = false;
  std::vector<TreeNode> children;
};

// What a page of a tab control is to the tree.
enum class TreePageRole { Other, Axis, Titles, Tools };

struct TreePage {
  std::string caption;
  bool visible = true;
  TreePageRole role = TreePageRole::Other;
};

struct TreeListed {
  std::string caption;
  bool showInEditor = true;
};

struct ChartTreeSource {
  std::string seriesCaption;             // the series list sheet's caption
  std::string chartCaption;              // the "Chart" node's caption
  std::vector<TreeListed> series;        // the series list's items: text, shown in the editor
  int chartSeriesCount = 0;              // the chart's series, for the expansion rule
  std::vector<TreePage> subPages;        // every sub-page, the series list first
  std::vector<TreePage> mainPages;       // every main page, "Chart" and "Series" first
  int axisCount = 6;                     // the six standard axes, then the custom ones
  std::vector<TreeListed> tools;         // the chart's tools: description, shown in the editor
  std::vector<std::string> axisNames;    // "Left Axis" .. "Depth Top", in node order
  std::string customAxisPrefix;          // "Custom "
  std::vector<std::string> titleNames;   // "Title", "SubTitle", "Footer", "SubFoot"
};

// Series at or above this count leave the "Series" node collapsed.
inline constexpr int kCollapsedSeriesCount = 11;
inline constexpr int kStandardTreeAxes = 6;
// The axes list position of each standard axis node, in node order (left, right,
// top, bottom, depth, depth top).
inline constexpr int kTreeAxisPosition[kStandardTreeAxes] = {2, 3, 1, 0, 4, 5};
// The main pages before the ones the tree lists at its root.
inline constexpr int kTreeFirstRootMainPage = 2;

// The root nodes: "Series", "Chart", then the visible main pages after "Series".
std::vector<TreeNode> BuildChartTree(const ChartTreeSource& source);

}  // namespace tarv::chart
