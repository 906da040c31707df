#pragma once
// A curve set of the graph view: the line series one grouping draws into the
// display chart. The display builder only empties them at the start of every
// build; the graph view fills them.
#include <vector>

namespace tarv {

namespace chart {
class TChartSeries;
}

class multigraph {
 public:
  // The curves in curve order; the chart owns them.
  std::vector<chart::TChartSeries*> Curves;
  // Empties the points of every curve; the curves stay.
  void ClearCurves();
};

}  // namespace tarv
