/*
 * Sets up grids for their windows by applying one shared base and then what differs: object name,
 * header font, sorting and column titles. Each window's function names the grid, runs the base,
 * adds its own settings and calls Loaded() last, when columns and options are in place. A setting
 * changed in the base therefore reaches all of these grids, while one changed after the base call
 * affects a single grid.
 */
#include "grid/grid_configurations.h"

#include "grid/ext_string_grid.h"

namespace tarv::grid {
namespace {

void SetColumns(TExtStringGrid& grid, const StringList& headers) {
  // The header list alone decides the width: seven titles make seven columns. The count is set
  // first so that every title has a column.
  grid.SetColCount(static_cast<int>(headers.size()));
  grid.SetColumnHeaders(headers);
}

// The main window's grids show their fixed cells in Arial with Cyrillic letters.
void MainWindowFixedFont(TExtStringGrid& grid) {
  grid.FixedFont.Name = "Arial";
  grid.FixedFont.Charset = RUSSIAN_CHARSET;
}

}  // namespace

void ConfigureDesignedGrid(TExtStringGrid& grid) {
  grid.SetFixedCols(1);
  grid.SetFixedRows(1);
  grid.SetDefaultRowHeight(21);
  grid.DefaultDrawing = false;
  grid.GridLineWidth = 1;
  grid.GridLineColor = clSilver;
  // Assigns the whole set, so any option switched on earlier and not listed here is lost.
  grid.Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect |
                 goDrawFocusSelected | goEditing | goColSizing;
  grid.Look = glXP;
  grid.ControlLook.ControlStyle = csWinXP;
  grid.ControlLook.CheckSize = 15;
  grid.FloatFormat = "%.2f";
  grid.EnableHTML = false;
  grid.EnableWheel = true;
  grid.WordWrap = true;
  grid.ActiveCellShow = false;
  grid.SelectionColor = 15387318;
  grid.SetFixedColWidth(30);
  grid.SetFixedRowHeight(21);
  grid.ColumnSize.Location = clRegistry;
  grid.ColumnSize.Save = false;
  grid.ScrollType = ssNormal;
  grid.ScrollHints = shNone;
  grid.SetFilterActive(false);
  // A text cut short in its cell shows whole in the hint.
  grid.HintShowLargeText = true;
}

void ConfigureCableGrid(TExtStringGrid& grid) {
  grid.setObjectName(QStringLiteral("ExtStringGrid3"));
  ConfigureDesignedGrid(grid);
  MainWindowFixedFont(grid);
  SetColumns(grid, {"#", "X", "Y", "Z", "инд", "внш", "выс"});
  grid.Loaded();
}

void ConfigureElectrodeGrid(TExtStringGrid& grid) {
  grid.setObjectName(QStringLiteral("ExtStringGrid2"));
  ConfigureDesignedGrid(grid);
  MainWindowFixedFont(grid);
  SetColumns(grid, {"#", "X", "Y", "Z", "инд", "Комментарий"});
  grid.Loaded();
}

void ConfigureProtocolGrid(TExtStringGrid& grid) {
  grid.setObjectName(QStringLiteral("ExtStringGrid1"));
  ConfigureDesignedGrid(grid);
  MainWindowFixedFont(grid);
  // Has to follow the base call, as do the sort settings, so that the base cannot overwrite them.
  grid.FixedRowAlways = true;
  grid.SortSettings.Show = true;
  grid.SortSettings.FixedCols = true;
  SetColumns(grid, {"#", "A", "B", "M", "N", "изм", "проф", "Uт мВ", "K", "Ток, mА", "Uн мВ", "rk", "hk.%",
                    "Вес"});
  grid.Loaded();
}

void ConfigureTuningGrid(TExtStringGrid& grid) {
  // The protocol grid bears the same object name, so a lookup by name must start from the right
  // window.
  grid.setObjectName(QStringLiteral("ExtStringGrid1"));
  ConfigureDesignedGrid(grid);
  SetColumns(grid, {"N", "Разнос", "Исп-ть", "Пред", "След", "U, мВ", "Кол-во"});
  grid.Loaded();
}

}  // namespace tarv::grid
