#pragma once
// The chart editors join the program here: the chart engine, the display and the
// localisation never include this library; the program (and the test programs over
// it) call InstallChartEditors once at start, which fills the engine's hooks with
// the editors and registers the editor forms by class name.
namespace tarv::chart {

void InstallChartEditors();

// Makes the library's resources (the brush patterns, the move buttons' glyphs)
// reachable; called by their users.
void InitChartEditorResources();

}  // namespace tarv::chart
