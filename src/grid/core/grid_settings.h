#pragma once
// The grid's option groups for nodes, typing, mouse, column sizes, keyboard
// navigation, HTML export and printing, with their initial values; and the fitting
// of a cell picture into its cell. (Bitmaps and fonts of these objects belong to
// painting.)
#include <functional>
#include <string>
#include <vector>

#include "grid/core/draw_types.h"
#include "grid/core/grid_types.h"
#include "grid/core/settings_base.h"
#include "platform/color.h"
#include "platform/string_list.h"

namespace tarv::grid {

enum TNodeType { cnFlat, cn3D, cnGlyph, cnLeaf, cnXP };

class TCellNode : public TGridSettings {
 public:
  TColor Color = clSilver;
  TColor NodeColor = clBlack;
  bool ExpandOne = false;

  TNodeType NodeType() const { return nodeType_; }
  bool ShowTree() const { return showTree_; }
  int NodeIndent() const { return nodeIndent_; }
  // A new value is stored and repaints; the same value does nothing.
  void SetNodeType(TNodeType value);
  void SetShowTree(bool value);
  void SetNodeIndent(int value);

 private:
  TNodeType nodeType_ = cnXP;
  bool showTree_ = true;
  int nodeIndent_ = 12;
};

struct TSizeWhileTyping {
  bool Height = false;
  bool Width = false;
};

enum TGridFixedCellEdit { fceNone, fceDblClick, fceLeftClick, fceRightClick };

// Mouse options. (Outside a form designer the three disjunct selections are plain
// fields too.)
struct TMouseActions {
  bool ColSelect = false;
  bool RowSelect = false;
  bool AllSelect = false;
  bool DirectEdit = false;
  bool DirectComboDrop = false;
  bool DirectDateDrop = false;
  bool DisjunctRowSelect = false;
  bool DisjunctColSelect = false;
  bool AllColumnSize = false;
  bool AllRowSize = false;
  bool CaretPositioning = false;
  bool SizeFixedCol = false;
  bool DisjunctCellSelect = false;
  TGridFixedCellEdit FixedRowsEdit = fceNone;
  TGridFixedCellEdit FixedColsEdit = fceNone;
  bool RangeSelectAndEdit = false;
  bool NoAutoRangeScroll = false;
  bool PreciseCheckBoxCheck = false;
  bool CheckAllCheck = false;
  bool NodeAllExpandContract = false;
  bool MoveRowOnNodeClick = false;
  bool RowSelectPersistent = false;
};

enum TColumnSizeLocation { clRegistry, clIniFile };

class TColumnSize {
 public:
  bool Save = false;
  std::string Key;
  std::string Section;
  int StretchColumn = -1;  // -1: the last column
  bool SynchWithGrid = false;
  TColumnSizeLocation Location = clRegistry;

  bool Stretch() const { return stretch_; }
  // Stores the value, then asks the grid to stretch (OnStretch).
  void SetStretch(bool value);
  std::function<void()> OnStretch;

 private:
  bool stretch_ = false;
};

enum TExtanceDirection { adLeftRight, adTopBottom };
enum TInsertPosition { pInsertBefore, pInsertAfter };
enum THomeEndAction { heFirstLastColumn, heFirstLastRow };

struct TNavigation {
  bool AllowInsertRow = false;
  bool AllowDeleteRow = false;
  bool AdvanceOnEnter = false;
  bool AdvanceInsert = false;
  bool AutoGotoWhenSorted = false;
  bool AutoGotoIncremental = false;
  bool AutoComboDropSize = false;
  bool AllowClipboardShortCuts = false;
  bool AllowRTFClipboard = false;
  bool AllowSmartClipboard = false;
  bool AllowClipboardAlways = false;
  bool AllowClipboardColGrow = true;
  bool AllowClipboardRowGrow = true;
  bool CopyHTMLTagsToClipboard = true;
  TExtanceDirection AdvanceDirection = adLeftRight;
  bool AdvanceAuto = false;
  bool CursorWalkEditor = false;
  bool MoveRowOnSort = false;
  bool ImproveMaskSel = false;
  bool AlwaysEdit = false;
  TInsertPosition InsertPosition = pInsertBefore;
  bool LineFeedOnEnter = false;
  THomeEndAction HomeEndKey = heFirstLastColumn;
  bool KeepHorizScroll = false;
  bool AllowFmtClipboard = false;
  bool TabToNextAtEnd = false;
  bool EditSelectAll = true;
  TExtanceDirection TabAdvanceDirection = adLeftRight;
  bool SkipFixedCells = true;
};

struct THTMLSettings {
  bool SaveColor = true;
  bool SaveFonts = true;
  std::string FooterFile;
  std::string HeaderFile;
  int BorderSize = 1;
  int CellSpacing = 0;
  int CellPadding = 0;
  std::string TableStyle;
  std::string PrefixTag;
  std::string SuffixTag;
  int Width = 100;
  std::vector<int> ColWidths;
  bool XHTML = false;
};

enum TPrintPosition {
  ppNone,
  ppTopLeft,
  ppTopRight,
  ppTopCenter,
  ppBottomLeft,
  ppBottomRight,
  ppBottomCenter
};
enum TPrintBorders {
  pbNoborder,
  pbSingle,
  pbDouble,
  pbVertical,
  pbHorizontal,
  pbAround,
  pbAroundVertical,
  pbAroundHorizontal,
  pbCustom
};
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPrinterOrientation { poPortrait, poLandscape };
enum TFitToPage { fpNever, fpGrow, fpShrink, fpAlways, fpCustom };

// Assignment copies every field, fonts and title lines by content.
struct TPrintSettings {
  // Owned fonts (the platform default); writing one copies the given font.
  TFont Font;
  TFont HeaderFont;
  TFont FooterFont;
  TFont FixedFont;
  TPrintPosition Time = ppNone;
  TPrintPosition Date = ppNone;
  TPrintPosition PageNr = ppNone;
  std::string PageNumSep = "/";
  std::string DateFormat = "dd/mm/yyyy";
  TPrintPosition Title = ppNone;
  TPrintBorders Borders = pbSingle;
  TPenStyle BorderStyle = psSolid;
  std::string TitleText;
  StringList TitleLines;
  bool Centered = true;
  bool RepeatFixedRows = false;
  bool RepeatFixedCols = false;
  int FooterSize = 0;
  int HeaderSize = 0;
  int LeftSize = 0;
  int RightSize = 0;
  int ColumnSpacing = 0;
  int RowSpacing = 0;
  int TitleSpacing = 0;
  TPrinterOrientation Orientation = poPortrait;
  std::string PagePrefix;
  std::string PageSuffix;
  int FixedHeight = 0;
  bool UseFixedHeight = false;
  int FixedWidth = 0;
  bool UseFixedWidth = false;
  TFitToPage FitToPage = fpNever;
  bool NoAutoSize = false;
  bool PrintGraphics = false;
  std::string JobName;
  bool NoAutoSizeRow = false;
  int PageNumberOffset = 0;
  int MaxPagesOffset = 0;
  bool UseDisplayFont = true;
};

// The size at which a picture of pictureSize is drawn in a cell of availableSize:
// `margin` (the graphic's CellIndex) is taken off both sides' room first; `mode`
// (its CellAngle) is 1 stretch, 2 proportional stretch, 3 shrink, 4 proportional
// shrink, anything else the picture's own size.
TGridSize FitPictureSize(TGridSize pictureSize, TGridSize availableSize, int margin, int mode);

}  // namespace tarv::grid
