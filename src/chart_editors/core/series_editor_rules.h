#pragma once
// The rules of the series editor and of the chart editor's window, apart from
// their widgets: which tabs show, which page stays active, the data-source
// choice, the axis and format lists, the marks boxes, the random sample count,
// and where the window opens and what it writes back.
#include <string>
#include <vector>

#include "chart/core/value_list.h"

namespace tarv::chart {

// The series' style flags the editor reads.
constexpr unsigned kStyleNoDataSource = 1u << 0;
constexpr unsigned kStylePersistent = 1u << 4;
constexpr unsigned kStyleNoDataSourcePage = 1u << 5;

enum class DataSourceStyle { Manual = 0, Random = 1, Function = 2 };

class SeriesEditorModel {
 public:
  // What the chart editor allows.
  bool ShowDataSourcePage = true;
  bool ShowGeneralPage = true;
  bool ShowMarksPage = true;
  bool ShowPersistentBox = false;

  struct Tabs {
    bool format = false, general = false, marks = false, dataSource = false;
  };
  Tabs VisibleTabs(bool hasFormatEditor, unsigned styleFlags) const;
  bool PersistentBoxVisible(unsigned styleFlags) const {
    return ShowPersistentBox && !(styleFlags & kStyleNoDataSource);
  }

  // The page to activate after a rebuild, by caption: the one kept when it is
  // among `captions` (tab order) and shown, else the Format page; a hidden
  // choice gives the General page. Returns an index into `captions`, or -1.
  static int PageToKeep(const std::string& keep, const std::vector<std::string>& captions,
                        const std::vector<bool>& shown, const std::string& formatCaption,
                        const std::string& generalCaption, const std::string& dataSourceCaption);

  // The data-source choice of a series without a data source of another kind.
  static DataSourceStyle ChooseDataSourceStyle(bool hasFunction, bool hasDataSource,
                                               bool sourceIsSeries, int pointCount,
                                               bool manualData);

  // "Custom " + " " + the position after the six standard axes.
  static std::string CustomAxisCaption(const std::string& customText, int axisPosition);

  // The standard formats, then the series' own (local form) when not among them.
  static std::vector<std::string> FormatList(const std::vector<std::string>& standard,
                                             const std::string& ownLocal);

  // "&Multi line" only for the styles whose text has two parts.
  static bool MultiLineEnabled(int marksStyle);
  // True when every series shows its marks, and for none.
  static bool AllMarksVisible(const std::vector<bool>& marksVisible);

  // The "&Default" box of the sample count: ticked when the count is 0 or the
  // class default; enabled only when not ticked.
  struct SampleDefault {
    bool ticked = false, enabled = true;
  };
  static SampleDefault SampleDefaultBox(int sampleCount, int classDefault);
  // The count an edit text gives: 0 when it is not a number.
  static int SampleCountOfText(const std::string& text);

  // Sort and Depth show only for fewer than 3 value lists.
  static bool SortAndDepthVisible(int valueListCount) { return valueListCount < 3; }
  // The sort combo's item for an order, and back.
  static int SortItem(TChartListOrder order);
  static TChartListOrder OrderOfSortItem(int item);
};

// Whether the X values are the points' own: X not kept ascending always are;
// ascending ones unless they are the positions 0 .. n-1.
bool HasOwnXValues(const TChartValueList& x, bool mayHaveXValues);

// Sorts the points as pairs by the mandatory values; the other values are
// renumbered 0 .. n-1 only when they were such a sequence before (and have no
// value source), so X-Y points keep their X.
void ApplySortOrder(TChartValueList& mandatory, TChartValueList& other, bool hadOwnXValues);

// ---- The chart editor's window.

// A text's number scaled by the screen's pixels per inch (remainder dropped).
int ScaledEditorSize(const std::string& text, int logicalDpi);

struct EditorGeometry {
  int left = 0, top = 0, width = 0, height = 0;
  bool placed = false;  // a remembered position replaces centring
};

struct StoredEditorGeometry {
  bool hasLeft = false, hasTop = false, hasWidth = false, hasHeight = false;
  int left = 0, top = 0, width = 0, height = 0;
};

struct ScreenArea {
  int left = 0, top = 0, width = 0, height = 0;
};

// The remembered position and size applied to the computed ones; a window beyond
// the screen comes back with its far edge on it and never starts left of or above
// the available area.
EditorGeometry RememberedEditorGeometry(EditorGeometry computed, const StoredEditorGeometry& stored,
                                        bool rememberPosition, bool rememberSize,
                                        const ScreenArea& screen);

// Which values the window writes when it goes: Width and Height only when they
// differ from the unscaled default texts.
struct EditorGeometryWrite {
  bool left = false, top = false, width = false, height = false;
};
EditorGeometryWrite EditorGeometryToWrite(const EditorGeometry& g, bool rememberPosition,
                                          bool rememberSize, int defaultWidth, int defaultHeight);

}  // namespace tarv::chart
