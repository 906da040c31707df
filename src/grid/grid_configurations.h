#pragma once
// The four grids of the program as their windows design them: the cable grid, the
// electrode list, the protocol grid and the spacing grid of the fine-tuning window.
namespace tarv::grid {

class TExtStringGrid;

// Settings every designed grid shares (one fixed row and column, rows of 21 pixels,
// the XP look, the selection colour, HTML off so that typed "<B" or "</" stays text).
void ConfigureDesignedGrid(TExtStringGrid& grid);
// ExtStringGrid3: "#", "X", "Y", "Z", "инд", "внш", "выс".
void ConfigureCableGrid(TExtStringGrid& grid);
// ExtStringGrid2: "#", "X", "Y", "Z", "инд", "Комментарий".
void ConfigureElectrodeGrid(TExtStringGrid& grid);
// ExtStringGrid1 of the main window: 14 columns, the header row kept, sorting by
// header clicks, also of the fixed column.
void ConfigureProtocolGrid(TExtStringGrid& grid);
// ExtStringGrid1 of the fine-tuning window: 7 columns, the initial fixed font.
void ConfigureTuningGrid(TExtStringGrid& grid);

}  // namespace tarv::grid
