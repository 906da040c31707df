#include "chart_editors/chart_edit_form.h"

namespace tarv::chart {

void TChartEditForm::SubPageChange() {}

void TChartEditForm::ShowToolsPage() {}

void TChartEditForm::SelectTreeNodeOf(QObject*) {}

void TChartEditForm::RetitleSeriesNode(TChartSeries*) {}

void TChartEditForm::RefreshSeriesNodes() {}

void TChartEditForm::ReturnSeriesSheet() {}

}  // namespace tarv::chart
