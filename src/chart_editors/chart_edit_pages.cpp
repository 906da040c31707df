#include "chart_editors/chart_edit_form.h"

namespace tarv::chart {

void TChartEditForm::MainPageChange() {}

void TChartEditForm::LBSeriesRefreshButtons() {}

void TChartEditForm::SeriesListChanged() {}

}  // namespace tarv::chart
