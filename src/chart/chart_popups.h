#pragma once
// The chart editors the popup menus open. The editors' library fills these when it
// starts; without it the commands "Options" do nothing.
#include <functional>
#include <string>

namespace tarv::chart {

class TChartAxisCore;
class TCustomAxisPanel;
class PanelSeries;

struct ChartEditorHooks {
  // The graphic editor of one series (modal).
  std::function<void(PanelSeries& series)> ShowGraphicEditor;
  // The axis editor of an axis of the chart (modal).
  std::function<void(TCustomAxisPanel& chart, TChartAxisCore& axis)> ShowAxisDialog;
  // The legend editor of the chart's legend, with its caption (modal).
  std::function<void(TCustomAxisPanel& chart, const std::string& caption)> ShowLegendEditor;
};
ChartEditorHooks& ChartEditors();

}  // namespace tarv::chart
