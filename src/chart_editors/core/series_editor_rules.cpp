/*
 * Decisions behind a series editor, kept apart from its controls: which pages show and which stays
 * selected, how list rows and typed text map to settings, when X values need renumbering, and
 * where the window reopens. The functions work on the values passed in, and most hand back a
 * result for the caller to apply; ApplySortOrder instead changes the value lists it is given.
 */
#include "chart_editors/core/series_editor_rules.h"

#include <algorithm>
#include <charconv>

#include "chart/core/series_data.h"

namespace tarv::chart {

SeriesEditorModel::Tabs SeriesEditorModel::VisibleTabs(bool hasFormatEditor,
                                                       unsigned styleFlags) const {
  Tabs t;
  t.format = hasFormatEditor;
  t.general = ShowGeneralPage;
  t.marks = ShowMarksPage;
  // Either style flag hides the page, even when ShowDataSourcePage is set.
  t.dataSource =
      ShowDataSourcePage && !(styleFlags & (kStyleNoDataSource | kStyleNoDataSourcePage));
  return t;
}

int SeriesEditorModel::PageToKeep(const std::string& keep, const std::vector<std::string>& captions,
                                  const std::vector<bool>& shown, const std::string& formatCaption,
                                  const std::string& generalCaption,
                                  const std::string& dataSourceCaption) {
  auto indexOf = [&](const std::string& caption) {
    const auto it = std::find(captions.begin(), captions.end(), caption);
    return it == captions.end() ? -1 : static_cast<int>(it - captions.begin());
  };
  auto isShown = [&](int i) {
    return i >= 0 && i < static_cast<int>(shown.size()) && shown[static_cast<size_t>(i)];
  };
  // Falls back in steps: no remembered page, or a data source page now hidden, becomes the format
  // page, and so does a caption not in the list. If that page is hidden, the general page is taken
  // without a check that it shows, and the result is -1 if its caption is missing.
  std::string wanted = keep;
  if (wanted.empty() || (wanted == dataSourceCaption && !isShown(indexOf(dataSourceCaption)))) {
    wanted = formatCaption;
  }
  int page = indexOf(wanted);
  if (page < 0) page = indexOf(formatCaption);
  if (!isShown(page)) page = indexOf(generalCaption);
  return page;
}

DataSourceStyle SeriesEditorModel::ChooseDataSourceStyle(bool hasFunction, bool hasDataSource,
                                                         bool sourceIsSeries, int pointCount,
                                                         bool manualData) {
  // A function outranks a data source, so it is tested first.
  if (hasFunction) return DataSourceStyle::Function;
  if (!hasDataSource) {
    return pointCount > 0 && !manualData ? DataSourceStyle::Random : DataSourceStyle::Manual;
  }
  return sourceIsSeries ? DataSourceStyle::Function : DataSourceStyle::Manual;
}

std::string SeriesEditorModel::CustomAxisCaption(const std::string& customText, int axisPosition) {
  // Position 7 with the text "Custom" gives "Custom 1".
  return customText + " " + std::to_string(axisPosition - 6);
}

std::vector<std::string> SeriesEditorModel::FormatList(const std::vector<std::string>& standard,
                                                       const std::string& ownLocal) {
  std::vector<std::string> list = standard;
  // Added only when absent, so the list does not show the same format twice.
  if (std::find(list.begin(), list.end(), ownLocal) == list.end()) list.push_back(ownLocal);
  return list;
}

bool SeriesEditorModel::MultiLineEnabled(int marksStyle) {
  // Label and Percent, Label and Value, Percent Total, Label and Percent Total,
  // X and Y values.
  switch (marksStyle) {
    case 3: case 4: case 6: case 7: case 9:
      return true;
    default:
      return false;
  }
}

bool SeriesEditorModel::AllMarksVisible(const std::vector<bool>& marksVisible) {
  // An empty list counts as all visible.
  return std::all_of(marksVisible.begin(), marksVisible.end(), [](bool v) { return v; });
}

SeriesEditorModel::SampleDefault SeriesEditorModel::SampleDefaultBox(int sampleCount,
                                                                     int classDefault) {
  SampleDefault d;
  // With a class default of 25, counts of 0 and 25 tick and disable the box; 10 leaves it unticked
  // and enabled.
  d.ticked = sampleCount == 0 || sampleCount == classDefault;
  d.enabled = !d.ticked;
  return d;
}

int SeriesEditorModel::SampleCountOfText(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  size_t last = text.find_last_not_of(' ');
  if (first == std::string::npos) return 0;
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  // from_chars does not accept a plus sign, so it is skipped here.
  if (*begin == '+') ++begin;
  int value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // The number must fill the trimmed text: " +25 " gives 25, while "12a", "10 5" and a value too
  // large for int give 0.
  return ec == std::errc() && ptr == end ? value : 0;
}

int SeriesEditorModel::SortItem(TChartListOrder order) {
  switch (order) {
    case TChartListOrder::loAscending: return 0;
    case TChartListOrder::loDescending: return 1;
    default: return 2;
  }
}

TChartListOrder SeriesEditorModel::OrderOfSortItem(int item) {
  if (item == 0) return TChartListOrder::loAscending;
  if (item == 1) return TChartListOrder::loDescending;
  return TChartListOrder::loNone;
}

bool HasOwnXValues(const TChartValueList& x, bool mayHaveXValues) {
  if (!mayHaveXValues || x.Count() == 0) return false;
  // X values in an order other than ascending count as the series' own without a look at the
  // numbers.
  if (x.Order() != TChartListOrder::loAscending) return true;
  return SeriesHasXValues(mayHaveXValues, std::vector<double>(x.Data(), x.Data() + x.Count()));
}

void ApplySortOrder(TChartValueList& mandatory, TChartValueList& other, bool hadOwnXValues) {
  if (mandatory.Order() == TChartListOrder::loNone) return;
  mandatory.Sort();
  // The other list is renumbered only if it held no values of its own and names no source;
  // otherwise it stays as the sort left it.
  if (!hadOwnXValues && other.ValueSource().empty()) other.FillSequence();
}

int ScaledEditorSize(const std::string& text, int logicalDpi) {
  // Multiplying first keeps the fraction: 50 at 120 dpi gives 62, whereas 50 / 96 would already be
  // 0. Text that is no number gives 0.
  return SeriesEditorModel::SampleCountOfText(text) * logicalDpi / 96;
}

EditorGeometry RememberedEditorGeometry(EditorGeometry g, const StoredEditorGeometry& stored,
                                        bool rememberPosition, bool rememberSize,
                                        const ScreenArea& screen) {
  // A stored top is used only along with a stored left.
  if (rememberPosition && stored.hasLeft) {
    g.placed = true;
    g.left = std::max(screen.left, stored.left);
    if (stored.hasTop) g.top = std::max(screen.top, stored.top);
  }
  // The size is settled before the screen checks, which need the final width and height.
  if (rememberSize) {
    if (stored.hasWidth) g.width = std::max(100, stored.width);
    if (stored.hasHeight) g.height = std::max(100, stored.height);
  }
  // Beyond the screen: the far edge on it, but never before the area's start,
  // which a window wider than the screen would otherwise give.
  if (screen.left + screen.width < g.left) {
    // On a screen from 0 to 1920, a left of 2500 with width 600 becomes 1320; with width 2000 it
    // would be -80 and becomes 0. A window that starts on the screen and merely hangs over its
    // edge is not moved.
    g.left = std::max(screen.left, screen.left + screen.width - g.width);
  }
  if (screen.top + screen.height < g.top) {
    g.top = std::max(screen.top, screen.top + screen.height - g.height);
  }
  return g;
}

EditorGeometryWrite EditorGeometryToWrite(const EditorGeometry& g, bool rememberPosition,
                                          bool rememberSize, int defaultWidth, int defaultHeight) {
  EditorGeometryWrite w;
  w.left = w.top = rememberPosition;
  // A size equal to the default is not marked for writing, whereas the position is marked whenever
  // it is to be remembered.
  w.width = rememberSize && g.width != defaultWidth;
  w.height = rememberSize && g.height != defaultHeight;
  return w;
}

}  // namespace tarv::chart
