/*
 * Builds the editor's page tree in one pass over a ChartTreeSource and returns it by value,
 * keeping no state between calls. The series root comes first, then the chart root with its
 * sub-pages, then the remaining main pages. Hidden entries are skipped, but the nodes that remain
 * keep their index in the source list, so an index is not a position among siblings. A page's
 * role, not its caption, decides whether axis, title or tool nodes go below it.
 */
#include "chart_editors/core/chart_tree_rules.h"

namespace tarv::chart {

namespace {

// A name list that is too short gives a blank caption instead of a read past its end.
std::string NameAt(const std::vector<std::string>& names, std::size_t i) {
  return i < names.size() ? names[i] : std::string();
}

TreeNode Node(TreeNodeKind kind, int index, std::string caption) {
  TreeNode n;
  n.kind = kind;
  n.index = index;
  n.caption = std::move(caption);
  return n;
}

void AddAxisNodes(TreeNode& axisPage, const ChartTreeSource& source) {
  // The caption goes by node order but the index by the position table: node 0 takes axisNames[0]
  // and index 2.
  for (int i = 0; i < kStandardTreeAxes && i < source.axisCount; ++i) {
    axisPage.children.push_back(
        Node(TreeNodeKind::Axis, kTreeAxisPosition[i], NameAt(source.axisNames, static_cast<std::size_t>(i))));
  }
  // Custom captions count from 0 while the index stays the axes list position: axis 6 with the
  // prefix "Custom " becomes "Custom 0".
  for (int i = kStandardTreeAxes; i < source.axisCount; ++i) {
    axisPage.children.push_back(
        Node(TreeNodeKind::Axis, i, source.customAxisPrefix + std::to_string(i - kStandardTreeAxes)));
  }
}

void AddTitleNodes(TreeNode& titlePage, const ChartTreeSource& source) {
  for (int i = 0; i < 4; ++i) {
    titlePage.children.push_back(Node(TreeNodeKind::Title, i, NameAt(source.titleNames, static_cast<std::size_t>(i))));
  }
}

}  // namespace

std::vector<TreeNode> BuildChartTree(const ChartTreeSource& source) {
  std::vector<TreeNode> roots;

  TreeNode series = Node(TreeNodeKind::SeriesRoot, 0, source.seriesCaption);
  for (std::size_t i = 0; i < source.series.size(); ++i) {
    if (!source.series[i].showInEditor) continue;
    series.children.push_back(Node(TreeNodeKind::Series, static_cast<int>(i), source.series[i].caption));
  }
  // The chart's own count decides, not the number of nodes added above, so hidden series can count
  // too: 10 expands, 11 does not.
  series.expanded = source.chartSeriesCount < kCollapsedSeriesCount;
  roots.push_back(std::move(series));

  TreeNode chart = Node(TreeNodeKind::ChartRoot, 0, source.chartCaption);
  chart.expanded = true;
  // Entry 0 is the series list, which already has its own root.
  for (std::size_t i = 1; i < source.subPages.size(); ++i) {
    const TreePage& page = source.subPages[i];
    if (!page.visible) continue;
    TreeNode node = Node(TreeNodeKind::SubPage, static_cast<int>(i), page.caption);
    if (page.role == TreePageRole::Axis) AddAxisNodes(node, source);
    if (page.role == TreePageRole::Titles) AddTitleNodes(node, source);
    chart.children.push_back(std::move(node));
  }
  roots.push_back(std::move(chart));

  for (std::size_t i = kTreeFirstRootMainPage; i < source.mainPages.size(); ++i) {
    const TreePage& page = source.mainPages[i];
    if (!page.visible) continue;
    TreeNode node = Node(TreeNodeKind::MainPage, static_cast<int>(i), page.caption);
    if (page.role == TreePageRole::Tools) {
      for (std::size_t t = 0; t < source.tools.size(); ++t) {
        if (!source.tools[t].showInEditor) continue;
        node.children.push_back(Node(TreeNodeKind::Tool, static_cast<int>(t), source.tools[t].caption));
      }
    }
    roots.push_back(std::move(node));
  }
  return roots;
}

}  // namespace tarv::chart
