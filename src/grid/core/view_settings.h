#pragma once
// The grid's filter conditions and its background, band, sort, control-look and
// grouping settings, with their initial values.
#include <functional>
#include <string>
#include <vector>

#include "grid/core/settings_base.h"
#include "platform/color.h"

namespace tarv::grid {

enum TFilterOperation { foNONE, foAND, foXOR, foOR };

struct TFilterData {
  int Column = 0;
  std::string Condition;
  bool CaseSensitive = true;
  std::string Suffix;
  std::string Prefix;
  TFilterOperation Operation = foNONE;
};

struct TFilter {
  std::vector<TFilterData> Items;

  int Count() const { return static_cast<int>(Items.size()); }
  TFilterData& Add() { return Items.emplace_back(); }
  void Clear() { Items.clear(); }
};

enum TBackGroundDisplay { bdTile, bdFixed };
enum TBackGroundCells { bcNormal, bcFixed, bcAll };

// Every field repaints when written through Set.
class TBackGround : public TRepaintingSettings<TBackGround> {
 public:
  int Top = 0;
  int Left = 0;
  TBackGroundDisplay Display = bdTile;
  TBackGroundCells Cells = bcNormal;
};

// Row bands: PrimaryLength rows in the primary colour, then SecondaryLength rows in
// the secondary one. Colours and lengths repaint only while Active.
class TBands : public TGridSettings {
 public:
  bool Print = false;

  bool Active() const { return active_; }
  int SecondaryLength() const { return secondaryLength_; }
  int PrimaryLength() const { return primaryLength_; }
  TColor SecondaryColor() const { return secondaryColor_; }
  TColor PrimaryColor() const { return primaryColor_; }
  // PrimaryLength + SecondaryLength.
  int TotalLength() const { return totalLength_; }

  void SetActive(bool value);
  void SetSecondaryLength(int value);
  void SetPrimaryLength(int value);
  void SetSecondaryColor(TColor value);
  void SetPrimaryColor(TColor value);

 private:
  void ChangedWhileActive() const {
    if (active_) Changed();
  }

  bool active_ = false;
  int secondaryLength_ = 1;
  int primaryLength_ = 1;
  TColor secondaryColor_ = clWindow;
  TColor primaryColor_ = clInfoBk;
  int totalLength_ = 2;
};

enum TSortBlankPosition { blFirst, blLast };
enum TSortDirection { sdAscending, sdDescending };

// Every field but Row repaints when written through Set.
class TSortSettings : public TRepaintingSettings<TSortSettings> {
 public:
  bool Show = false;
  bool IndexShow = false;
  bool Full = true;
  bool SingleColumn = false;
  bool IgnoreBlanks = false;
  TSortBlankPosition BlankPos = blFirst;
  bool AutoFormat = true;
  TSortDirection Direction = sdAscending;
  bool NormalCellsOnly = false;
  bool FixedCols = false;
  int Column = 0;
  bool AutoColumnMerge = false;
  TColor IndexColor = clYellow;
  TSortDirection InitSortDirection = sdAscending;
  bool UndoSort = false;

  int Row() const { return row_; }
  // Raises EExtGridError "Sort row should be smaller than number of fixed rows" when
  // the value exceeds the grid's fixed rows (FixedRowsOf; 0 without a grid), keeping
  // the old value; otherwise stores and repaints.
  void SetRow(int value);
  std::function<int()> FixedRowsOf;

 private:
  int row_ = 0;
};

enum TControlStyle {
  csClassic = 0,
  csFlat = 1,
  csWinXP = 2,
  csFourthStyle = 3,
  csQBX = 4,
  csGlyph = 5,
  csTheme = 6
};

// Every field repaints when written through Set.
class TControlLook : public TRepaintingSettings<TControlLook> {
 public:
  int CheckSize = 15;
  TControlStyle ControlStyle = csWinXP;
  TColor Color = clBlack;
  int RadioSize = 10;
  bool FlatButton = false;
  int ProgressMarginY = 2;
  int ProgressMarginX = 2;
  bool ProgressXP = false;
  bool DropDownAlwaysVisible = false;
};

// Stored with the form only.
struct TGrouping {
  bool MergeHeader = false;
  bool MergeSummary = false;
  TColor HeaderColor = clNone;
  TColor SummaryColor = clNone;
  TColor HeaderColorTo = clNone;
  TColor HeaderTextColor = clNone;
  bool Summary = false;
  TColor SummaryTextColor = clNone;
  TColor SummaryColorTo = clNone;
};

}  // namespace tarv::grid
