#pragma once
// The properties of this program's own controls that the windows' translation
// data name besides those of Qt's widgets: a grid's "ColumnHeaders" and a chart's
// "Title.Text" and a radio group's "Items" (string lists), and the caption a tool
// window paints.

namespace tarv {

// Registers them with the translator's Qt host; a second call does nothing.
void RegisterTranslatableControls();

}  // namespace tarv
