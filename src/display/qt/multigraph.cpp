#include "display/qt/multigraph.h"

#include "chart/chart_series.h"

namespace tarv {

void multigraph::ClearCurves() {
  for (chart::TChartSeries* s : Curves) {
    if (s != nullptr) s->ClearValues();
  }
}

}  // namespace tarv
