/*
 * Connects the chart editors to the chart library, which reaches them through hooks and
 * registries. InstallChartEditors loads the resources first and then registers the export formats,
 * editor pages, dialogs and form factories, along with a writer for native chart files. Until it
 * has run, those hooks are not set from here.
 */
#include "chart_editors/chart_editors.h"

#include <QtGlobal>

#include "chart/core/rich_text.h"
#include "chart/qpainter_canvas.h"
#include "chart/chart.h"
#include "chart/chart_popups.h"
#include "chart/core/chart_exception.h"
#include "platform/ui_language.h"
#include "chart_editors/axis_editor.h"
#include "chart_editors/brush_dialog.h"
#include "chart_editors/chart_edit_form.h"
#include "chart_editors/export_dialog.h"
#include "chart_editors/export_formats.h"
#include "chart_editors/function_editor.h"
#include "chart_editors/legend_editor.h"
#include "chart_editors/native_chart.h"
#include "chart_editors/scrollbar_editor.h"
#include "chart_editors/series_format_pages.h"
#include "chart_editors/series_gallery.h"

// Resources of a static library are linked only when something refers to them.
static void InitEditorResourcesOnce() {
  // A function-local static runs its initialiser once, however often this is called. The function
  // stands outside the namespace because Q_INIT_RESOURCE can't be used inside one.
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
  RegisterStandardExportFormats();
  RegisterScrollbarEditor();
  RegisterSeriesFormatPages();
  RegisterFunctionEditors();
  InstallLegendEditor();
  InstallSeriesGalleries();
  ChartEditors().ShowAxisDialog = &ShowAxisDialog;
  ChartEditors().ShowGraphicEditor = &ShowGraphicEditorOf;
  // The factory returns a new form for the given parent, looked up by this name.
  RegisterEditorForm("TChartEditForm", [](QWidget* parent) { return new TChartEditForm(parent); });
  SetGraphicForExtensionHook([](const std::string& extension) { return PictureForExtension(extension); });
  // The export dialog's "Native" page writes charts; a bare panel has nothing to store.
  SetDefaultNativeWriter([](TCustomVuzPanel& panel, bool includeData, bool asText) {
    // A panel that isn't a TCustomChart gives null here and ends in the exception, so nothing is
    // written for it.
    auto* chart = dynamic_cast<TCustomChart*>(&panel);
    if (!chart) {
      throw ChartException(std::string(InUiLanguage("Панель не является диаграммой: её нельзя сохранить",
                                                    "The panel is not a chart: it cannot be stored")));
    }
    return WriteNativeChart(*chart, includeData, asText);
  });
}

}  // namespace tarv::chart
