#include "chart_editors/chart_editors.h"

#include <QtGlobal>

#include "chart/qpainter_canvas.h"
#include "chart_editors/brush_dialog.h"

// Resources of a static library are linked only when something refers to them.
static void InitEditorResourcesOnce() {
  static const bool done = [] {
    Q_INIT_RESOURCE(chart_editors);
    return true;
  }();
  (void)done;
}

namespace tarv::chart {

void InitChartEditorResources() { InitEditorResourcesOnce(); }

void InstallChartEditors() {
  InitChartEditorResources();
  SetLoadBrushPatternBitmap(&LoadBrushPatternImage);
}

}  // namespace tarv::chart
