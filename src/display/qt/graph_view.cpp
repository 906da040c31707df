/*
 * Draws the survey's rows as curves in the graph view of the section chart and turns mouse, wheel
 * and key input there into selection flags, visible curves and curve styles. A build regroups the
 * rows when needed, sizes two parallel curve sets (a main curve and its dotted twin share an
 * index) and fills them with points that carry their table row. While painting, the chart asks for
 * each main point's style, and that row leads back to the live measurement. A press passes through
 * the mouse tool, which records the keys held; the rectangle and click handlers then act on it,
 * and the release undoes the temporary state they left. Selection lives in the measurement table,
 * and the grid link, when set, is told of each change and takes the undo steps.
 */
#include "display/qt/graph_view.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "chart/chart_line_series.h"
#include "chart/chart_popups.h"
#include "chart/chart_resources.h"
#include "chart/legend_scroll_bar.h"
#include "display/display_grid_link.h"
#include "display/displayed_values.h"
#include "display/graph_grouping.h"
#include "display/graph_points.h"
#include "display/qt/pseudo_section_2d.h"
#include "display/qt/setup_mg.h"
#include "display/view_selection.h"
#include "model/messages.h"
#include "platform/rounding.h"

namespace tarv {

using chart::TLineSeries;
using chart::TShiftState;

namespace {

// The value of the model's ViewMode while the graphs are shown. The chart is shared with the other
// views, so the handlers compare with it before touching curves.
constexpr int kGraphView = 2;

// Hears the chart's presses and releases first and paints the brush cursor over
// the cached picture.
class GraphMouseTool final : public chart::TVuzCustomTool {
 public:
  explicit GraphMouseTool(GraphView& view) : TVuzCustomTool(&view), view_(view) {}
  void ChartMouseEvent(chart::TChartMouseEvent kind, chart::TMouseButton button,
                       TShiftState shift, int x, int y) override {
    if (kind == chart::cmeDown) {
      // The style editor gets the first look at a press. When it takes one, StopMouse is set and
      // the selection code below never sees it.
      if (view_.EditCurvesOnPress(button, shift, x, y)) {
        view_.Section().StopMouse = true;
        return;
      }
      view_.PseudoSection2d1MouseDown(button, shift, x, y);
    }
    if (kind == chart::cmeUp) view_.PseudoSection2d1MouseUp();
  }
  bool HasOverlay() const override { return view_.BrushCursorShown(); }
  // The clear brush keeps the curves visible inside the circle. With centre (100, 50) and radius
  // 10 the ellipse fills the box from (90, 40) to (110, 60), and the short line marks the centre.
  void PaintOverlay(chart::TCanvas3D& canvas) override {
    const QPoint c = view_.BrushCursorCenter();
    const int r = view_.BrushCursorRadius();
    chart::PenState pen;
    pen.color = clBlack;
    pen.width = 1;
    canvas.SetPen(pen);
    canvas.SetBrushStyle(chart::bsClear);
    canvas.DrawEllipse(c.x() - r, c.y() - r, c.x() + r, c.y() + r);
    canvas.DrawLine(c.x() - 1, c.y() - 1, c.x(), c.y() - 1);
  }

 private:
  GraphView& view_;
};

// Only the three keyboard modifiers are carried over; mouse button bits are not, so
// PseudoSection2d1MouseDown adds those itself.
TShiftState ShiftOf(Qt::KeyboardModifiers m) {
  TShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= chart::ssShift;
  if (m & Qt::AltModifier) s |= chart::ssAlt;
  if (m & Qt::ControlModifier) s |= chart::ssCtrl;
  return s;
}

}  // namespace

// The view is a QObject child of the section and is deleted with it at the latest. The hooks set
// here capture the bare pointer, so they may run only while the view exists.
GraphView::GraphView(TPseudoSection2d& section, SurveyModel& model, multigraph& observed,
                     multigraph& secondSet)
    : QObject(&section),
      ObservedGraphs(observed),
      SecondSetGraphs(secondSet),
      section_(section),
      model_(model) {
  for (multigraph* set : {&ObservedGraphs, &SecondSetGraphs}) {
    set->Section = &section;
    InitMultigraph(*set);
  }
  auto* tool = new GraphMouseTool(*this);
  section.Tools().AddTool(tool);
  section.BeforeZoomHook = [this](chart::TCustomVuzPanelExtended&) { SelectInRectangle(); };
  section.chart::TCustomAxisPanel::OnClickSeries = [this](chart::TCustomAxisPanel&, chart::PanelSeries& s, int index,
                                 chart::TMouseButton b, TShiftState shift, int x, int y) {
    PseudoSection2d1ClickSeries(s, index, b, shift, x, y);
  };
  section.Hooks.ViewMode = [this] { return model_.ViewMode; };
  section.Hooks.DrawBrushCursor = [this](TShiftState s, int x, int y) { DrawBrushCursor(s, x, y); };
  section.installEventFilter(this);
}

GraphView::~GraphView() = default;

// Only the main set is stored and loaded; the second set has no settings of its own here because
// its curves are styled after the main ones.
void GraphView::LoadCurveSettings(const IniFile& ini, const std::string& prefix) {
  LoadMultigraph(ObservedGraphs, ini, prefix);
}

Status GraphView::SaveCurveSettings(IniFile& ini, const std::string& prefix) const {
  return SaveMultigraph(ObservedGraphs, ini, prefix);
}

// ---- The graph block.

void GraphView::BuildGraphs(const DisplayControls& r, const ViewBuildStart& start, bool force) {
  TPseudoSection2d& s = section_;
  s.Legend().SetVisible(true);
  s.FMarkerSeries->ClearValues();
  // The left axis is reset only for a new parameter, so a range the user fixed survives a redraw
  // of the same one.
  if (start.parameterChanged) {
    s.LeftAxis().SetLogarithmic(GraphAxisLogarithmic(r.parameter));
    s.LeftAxis().SetAutomatic(true);
  }
  s.LeftAxis().SetInverted(false);
  // The chart is shared with the pseudosection, whose image would otherwise remain behind the
  // curves.
  s.FImageTool->SetActive(false);
  s.FImageSeries->SetActive(false);
  s.Title().SetText({ViewTitle(view::Graphs, r.parameter, MessageLanguage())});
  const bool joint =
      r.grouping == grouping::JointIsoSource || r.grouping == grouping::JointIsoReceiver;
  // The x range is touched only when the grouping changes, so a zoom survives other redraws. A
  // joint grouping scales to its points; otherwise the axis spans the active profile from its own
  // start: a profile from 100 to 350 gives 0 to 250. Without a valid profile the axis stays as it
  // was.
  if (start.groupingChanged) {
    if (joint) {
      s.BottomAxis().SetAutomatic(true);
    } else if (model_.IsProfileIndex(r.activeProfile)) {
      const apr& p = model_.Profiles[static_cast<std::size_t>(r.activeProfile)];
      s.BottomAxis().SetMinMax(0, p.endPos - p.startPos);
    }
  }
  // GraphControls carries no grouping, so the model must hold the new one before the rows are
  // regrouped below.
  model_.GraphGrouping = r.grouping;
  // The factors of the joint curves are made with the grouping; a view entered
  // without a regroup (from the scheme, whose build leaves the section clean) has
  // none for its curves yet.
  const bool normalised = joint && r.normalise;
  // Kept as a lambda because it is asked again after the regroup, which can change both the number
  // of curves and the factors. With 12 curves and 5 factors it answers true; without normalising
  // it is false.
  const auto factorsMissing = [&] {
    return normalised && CurveFactors.size() < static_cast<std::size_t>(GraphCurveCount(model_, r.grouping));
  };
  if (model_.PseudoSectionDirty || factorsMissing()) {
    const GraphControls controls{r.normalise, r.activeProfile};
    GroupRowsForGraphs(model_, controls, CurveFactors);
    if (factorsMissing()) NormaliseGraphCurves(model_, controls, CurveFactors);
  }
  s.FGridSeries->ClearValues();

  // Counted after the regroup, since that decides how many curves there are. Both sets are brought
  // to this size, which the index loops below rely on.
  const int n = GraphCurveCount(model_, r.grouping);
  // A curve series deleted elsewhere (the chart's own editors) is made again.
  const auto incomplete = [](const multigraph& set) {
    return std::any_of(set.Curves.begin(), set.Curves.end(),
                       [](const auto& c) { return c.isNull(); });
  };
  const bool mainRebuilt = ObservedGraphs.CurveCount != n || force || incomplete(ObservedGraphs);
  if (mainRebuilt) {
    // A rebuilt set has a new legend list, so an old scroll position would point into the wrong
    // curves.
    if (ObservedGraphs.CurveCount > 0 && s.FLegendScrollBar) s.FLegendScrollBar->SetPosition(0);
    ObservedGraphs.CurveCount = n;
    RebuildCurves(ObservedGraphs);
  } else {
    // The series are kept and only emptied, so a curve switched off in the legend stays off on a
    // plain redraw. A new grouping or parameter shows every main curve again.
    ObservedGraphs.ClearCurves();
    if (start.groupingChanged || start.parameterChanged)
      for (auto& c : ObservedGraphs.Curves) c->SetActive(true);
  }
  const bool secondRebuilt =
      SecondSetGraphs.CurveCount != n || force || incomplete(SecondSetGraphs);
  if (secondRebuilt) {
    SecondSetGraphs.CurveCount = n;
    RebuildCurves(SecondSetGraphs);
  } else {
    SecondSetGraphs.ClearCurves();
  }
  // Links are made anew if either set was rebuilt: a new main curve has no twin or style callback
  // yet, and a new twin would leave its main curve linked to the former one.
  if (mainRebuilt || secondRebuilt) {
    for (int i = 0; i < n; ++i) {
      TLineSeries& twin = *SecondSetGraphs.Curves[i];
      twin.SetShowInLegend(false);
      twin.LinePen().SetVisible(true);
      twin.LinePen().SetStyle(chart::psDot);
      TLineSeries& main = *ObservedGraphs.Curves[i];
      main.LinkedSeries = &twin;
      main.OnGetPointerStyle = [this](chart::TChartSeries& series, int index) {
        return CurvePointStyle(series, index);
      };
    }
  }
  // Rebuilt curves are added behind the marker series; this puts the marker last in the series
  // list again.
  s.MoveSeriesToEnd(s.FMarkerSeries);

  // Values of the plotted rows; MissingValue for rows the filter leaves out.
  const MeasurementTable& rows = model_.Measurements;
  std::vector<double> values(rows.size(), MissingValue), second(rows.size(), MissingValue);
  const ParameterChoice choice{r.parameter, r.ipColumn};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!PassesRowFilter(rows[i], r)) continue;
    values[i] = ParameterValue(rows[i], model_.Electrodes, choice);
    // A second value is taken only where the first exists, so a row that is filtered out or has no
    // main value stays missing in both lists. Both lists are indexed by table row.
    if (values[i] != MissingValue)
      second[i] = SecondSetValue(rows[i], model_.Electrodes, r.parameter);
  }
  const std::vector<GraphCurve> curves =
      BuildGraphCurves(model_, {r.grouping, r.normalise, r.surveyType}, values, second,
                       CurveFactors);

  const auto fill = [](TLineSeries& series, const std::vector<GraphPoint>& points) {
    // Without sorting, the points stay in the order the curve was built in, and the line joins
    // them in that order rather than by x.
    series.XValues().SetOrder(chart::TChartListOrder::loNone);
    chart::TChartValueList* rowList = multigraph::RowList(series);
    // Each list sized to its curve: grown a value at a time it starts at a
    // thousand, and thousands of short curves (a joint grouping) took a hundred
    // megabytes and most of the build's time in the allocator.
    const int count = series.PointCount() + static_cast<int>(points.size());
    for (int k = 0; k < series.ValueLists().Count(); ++k) series.ValueLists().GetList(k).Reserve(count);
    series.BeginUpdate();
    for (const GraphPoint& p : points) {
      // The row number must be set before the point is added, because the add stores the list's
      // pending value with the new point. The styling and the rectangle selection read it back
      // later. A null point is coloured clNone so that it is not drawn.
      if (rowList) rowList->SetTempValue(p.row);
      series.AddXYValue(p.x, p.y, {}, p.null ? clNone : clDefault);
    }
    series.EndUpdate();
  };
  for (int i = 0; i < n; ++i) {
    TLineSeries& main = *ObservedGraphs.Curves[i];
    main.SetTitle(GraphCurveTitle(model_, r.grouping, i));
    fill(main, curves[static_cast<std::size_t>(i)].main);
    fill(*SecondSetGraphs.Curves[i], curves[static_cast<std::size_t>(i)].second);
    // An empty curve stays out of the legend. MouseWheel steps only through curves listed there,
    // so it gets no turn in the slide either.
    main.SetShowInLegend(main.PointCount() > 0);
  }
  // Done after the filling, because the limits come from the points. Setting the axis to its own
  // computed limits pins them, so hiding curves later does not rescale x.
  if (start.groupingChanged && joint) {
    s.BottomAxis().SetAutomatic(true);
    s.BottomAxis().ComputeLimits();
    s.BottomAxis().SetMinMax(s.BottomAxis().Minimum(), s.BottomAxis().Maximum());
  }
  s.Invalidate();
}

// Runs for each painted point of a main curve. It returns the shape and, as a side effect,
// prepares the pen for the frame. The shape starts as the curve's own, may turn into a triangle
// for the pair chosen in the current dialog, and is decided last by the merge dialog if that gives
// a spin value.
chart::TSeriesPointerStyle GraphView::CurvePointStyle(chart::TChartSeries& series, int index) {
  auto* curve = dynamic_cast<TLineSeries*>(&series);
  if (curve == nullptr) return chart::psCircle;
  chart::TSeriesPointerStyle style = curve->Pointer().Style();
  chart::TChartValueList* rows = multigraph::RowList(*curve);
  const std::int32_t r = multigraph::PointRow(rows, index);
  // A point whose row is gone keeps its plain look.
  if (r < 0 || static_cast<std::size_t>(r) >= model_.Measurements.size()) return style;
  const MeasurementRow& row = model_.Measurements[static_cast<std::size_t>(r)];
  // The points of a curve lie far apart in the table: the flags of a point a few
  // ahead are fetched now, so that reading them then does not wait on memory.
  constexpr int kAhead = 8;
  const std::int32_t ahead = multigraph::PointRow(rows, index + kAhead);
  if (ahead >= 0 && static_cast<std::size_t>(ahead) < model_.Measurements.size()) {
    const double* v = model_.Measurements[static_cast<std::size_t>(ahead)].values().data();
    // The prefetch is only a hint to the processor; removing it would change the speed but not the
    // picture.
    __builtin_prefetch(v + col::Selected);
    __builtin_prefetch(v + col::Remeasure);
  }
  if (model_.ViewMode == kGraphView && CurrentDialogOpen && CurrentDialogOpen()) {
    style = RoundToInt32Or(row[col::AbGroup], INT32_MIN) == model_.SelectedAbPair
                ? chart::psRightTriangle
                : curve->Pointer().Style();
  }
  if (MergeDialogSpin) {
    if (const std::optional<int> spin = MergeDialogSpin()) {
      // The spin value counts from one and the stored group from zero: a row in group 3 is marked
      // when the spin shows 4. A cell that gives no integer becomes INT32_MIN and is never marked.
      const std::int32_t group = RoundToInt32Or(row[col::SpacingGroup], INT32_MIN);
      style = group != INT32_MIN && *spin == group + 1 ? chart::psRightTriangle
                                                       : curve->Pointer().Style();
    }
  }
  // The pen belongs to the whole curve, not to one point, so the width is set for every point,
  // including back to the plain one after a highlighted row.
  const int width = CurveFrameWidth(model_.HighlightMode, row);
  chart::TChartPen& frame = curve->Pointer().Pen();
  frame.SetWidth(width);
  // The whole pen as the frame's width makes it (a wide one ends and joins its
  // own way), so that a point's frame owes nothing to the point styled before it.
  chart::TCanvas3D& canvas = section_.Canvas();
  canvas.UsePenWithColor(frame, frame.Color());
  chart::PenState pen = canvas.Pen();
  pen.color = frame.Color();
  canvas.SetPen(pen);
  return style;
}

// ---- Selection.

bool GraphView::IsMainCurve(const chart::PanelSeries* s, std::size_t* index) const {
  // Compares addresses, so a twin from the second set does not count as a main curve. The index is
  // written only on a match and only if the caller asked for it.
  for (std::size_t i = 0; i < ObservedGraphs.Curves.size(); ++i) {
    if (static_cast<const chart::PanelSeries*>(ObservedGraphs.Curves[i].data()) == s) {
      if (index) *index = i;
      return true;
    }
  }
  return false;
}

// Without a link the answer is -1, which callers read as "not in the grid". Brush and click
// therefore change no flags in the graph view when no link is set.
int GraphView::GridRowOf(std::size_t row) const {
  return Link ? Link->GridRowOfMeasurement(static_cast<int>(row)) : -1;
}

void GraphView::SetRowSelected(std::size_t row, double value) {
  model_.Measurements[row][col::Selected] = value;
  if (Link) Link->RefreshProtocolRow(static_cast<int>(row));
}

// Writes all flags first and refreshes the grid once for the whole batch, unlike SetRowSelected,
// which refreshes per row. Indexes must be valid; a row listed twice does no harm, as it gets the
// same value.
void GraphView::SetRowsSelected(const std::vector<std::size_t>& rows, double value) {
  for (std::size_t r : rows) model_.Measurements[r][col::Selected] = value;
  if (Link && !rows.empty()) Link->RefreshProtocolRows(rows);
}

void GraphView::ShowStatus() {
  if (Link) Link->SetStatusText(0, Link->SelectionStatus());
}

// Runs before the chart zooms into a dragged rectangle and decides by the keys held at the press.
// With neither Ctrl nor Alt the zoom goes ahead. Ctrl cancels it and selects the rows inside. Alt
// only cancels it, since the brush has already done its work on the press.
void GraphView::SelectInRectangle() {
  section_.ZoomCancel = false;
  if ((LastMouseShift & (chart::ssCtrl | chart::ssAlt)) == 0) return;
  section_.ZoomCancel = true;
  if (LastMouseShift & chart::ssAlt) return;
  const auto& z = section_.Zoom();
  // The corners are turned from pixels into axis values, because the points are compared in data
  // coordinates. A drag can start at any corner, so they are put in order.
  const DataRect rect = DataRect::Ordered(
      section_.BottomAxis().PixelToValue(z.X0), section_.LeftAxis().PixelToValue(z.Y0),
      section_.BottomAxis().PixelToValue(z.X1), section_.LeftAxis().PixelToValue(z.Y1));
  // The undo step has to come before the first flag changes, or it would record the new state.
  if (Link) Link->TakeUndoStep();
  if (model_.ViewMode == kGraphView) {
    std::vector<std::size_t> rows;
    for (auto& curve : ObservedGraphs.Curves) {
      // Points of hidden curves are not selected, since the user cannot see them inside the
      // rectangle. A point exactly on the border does not count either.
      if (curve.isNull() || !curve->Active()) continue;
      for (int j = 0; j < curve->PointCount(); ++j) {
        if (!rect.ContainsStrictly(curve->XValue(j), curve->YValue(j))) continue;
        const std::int32_t r = multigraph::PointRow(*curve, j);
        if (r >= 0 && static_cast<std::size_t>(r) < model_.Measurements.size())
          rows.push_back(static_cast<std::size_t>(r));
      }
    }
    SetRowsSelected(rows, 1.0);
    return;
  }
  // In the other views there are no curves to search, so the table rows are tested against the
  // rectangle directly.
  SetRowsSelected(RowsInRectangle(model_.Measurements, rect), 1.0);
}

// Records the keys and the button in every view, because SelectInRectangle reads them when the
// drag ends. The brush that follows works only with Alt in the graph view: left sets the flag,
// right clears it.
void GraphView::PseudoSection2d1MouseDown(chart::TMouseButton button, TShiftState shift, int x, int y) {
  LastMouseShift = shift;
  if (button == chart::mbLeft) LastMouseShift |= chart::ssLeft;
  if (button == chart::mbRight) LastMouseShift |= chart::ssRight;
  if (!(shift & chart::ssAlt) || model_.ViewMode != kGraphView) return;
  DrawBrushCursor(shift, x, y);
  std::vector<std::pair<double, double>> hit;
  for (auto& curve : ObservedGraphs.Curves) {
    if (curve.isNull() || !curve->Active()) continue;
    for (int j = 0; j < curve->PointCount(); ++j) {
      const int px = curve->XValueToScreen(curve->XValue(j));
      const int py = curve->YValueToScreen(curve->YValue(j));
      // The hit test is in screen pixels, so the brush covers the same area at any zoom. The hits
      // are kept as data coordinates, by which the rows are then looked up; rows absent from the
      // grid are dropped.
      if (InBrush(px, py, x, y, BrushRadius)) hit.emplace_back(curve->XValue(j), curve->YValue(j));
    }
  }
  std::vector<std::size_t> rows;
  for (std::size_t r : RowsAtGraphPoints(model_.Measurements, hit))
    if (GridRowOf(r) >= 0) rows.push_back(r);
  if (!rows.empty() && Link) Link->TakeUndoStep();
  if (button == chart::mbLeft) SetRowsSelected(rows, 1.0);
  if (button == chart::mbRight) SetRowsSelected(rows, 0.0);
  DrawBrushCursor(shift, x, y);
  ShowStatus();
}

// Outside the graph view a click on the grid or marker series moves the current grid row, and a
// right click also flips that row's flag. In the graph view the same is done by the point's
// coordinates, and a clicked main curve is shown alone until the button is released.
void GraphView::PseudoSection2d1ClickSeries(chart::PanelSeries& series, int index, chart::TMouseButton button,
                            TShiftState shift, int, int) {
  auto* clicked = dynamic_cast<chart::TChartSeries*>(&series);
  if (clicked == nullptr || index < 0 || index >= clicked->PointCount()) return;
  MeasurementTable& rows = model_.Measurements;
  const double px = clicked->XValue(index), py = clicked->YValue(index);
  if (model_.ViewMode != kGraphView) {
    if ((shift & chart::ssShift) ||
        (clicked != section_.FGridSeries && clicked != section_.FMarkerSeries))
      return;
    const int current = Link ? Link->CurrentGridRow() : -1;
    const int start = Link ? Link->MeasurementOfGridRow(current) : -1;
    const bool right = button == chart::mbRight;
    // The current grid row goes into the search along with the click position, so the result can
    // depend on where the user already is. A negative result means no row, and nothing is
    // selected.
    const std::int64_t s = SchemeClickRow(rows, px, py, start, right, current,
                                          [this](std::size_t r) { return GridRowOf(r); });
    if (s >= 0) {
      const std::size_t row = static_cast<std::size_t>(s);
      if (Link) Link->SetCurrentGridRow(GridRowOf(row));
      if (right) {
        if (Link) Link->TakeUndoStep();
        SetRowSelected(row, rows[row][col::Selected] == 0 ? 1.0 : 0.0);
      }
    }
    ShowStatus();
    return;
  }
  if (shift & chart::ssAlt) return;
  // A right click ticks or unticks rows.
  if (button == chart::mbRight && Link) Link->TakeUndoStep();
  // Showing one curve alone would make automatic axes rescale under the mouse. The scales stay
  // frozen until PseudoSection2d1MouseUp releases them.
  section_.LeftAxis().SetScaleFrozen(true);
  section_.BottomAxis().SetScaleFrozen(true);
  std::size_t curveIndex = 0;
  const bool main = IsMainCurve(&series, &curveIndex);
  if (main) LegendClickPending = true;
  // The lookup is built once per click, because Ctrl with the right button queries it for every
  // point of the curve.
  const GraphPointRows pointRows(rows);
  const auto toggle = [&](std::size_t r) {
    SetRowSelected(r, rows[r][col::Selected] == 0 ? 1.0 : 0.0);
  };
  // Ctrl with the right button flips each row of the curve on its own rather than setting them
  // alike: flags 1, 0, 1 become 0, 1, 0. Ctrl with the left button changes no flags.
  if (shift & chart::ssCtrl) {
    if (button == chart::mbRight) {
      for (int j = 0; j < clicked->PointCount(); ++j)
        for (std::size_t r : pointRows.At(clicked->XValue(j), clicked->YValue(j)))
          if (GridRowOf(r) >= 0) toggle(r);
    }
  } else {
    // Several rows can share one point; only the first is used. Either button makes it the current
    // grid row, and only the right one flips its flag.
    const auto hit = pointRows.At(px, py);
    if (!hit.empty()) {
      const std::size_t r = hit.front();
      const int g = GridRowOf(r);
      if (g >= 0) {
        if (Link) Link->SetCurrentGridRow(g);
        if (button == chart::mbRight) toggle(r);
      }
    }
  }
  ShowStatus();
  if (main) {
    for (std::size_t i = 0; i < ObservedGraphs.Curves.size(); ++i) {
      TLineSeries* c = ObservedGraphs.Curves[i];
      if (c == nullptr) continue;
      TLineSeries* twin = i < SecondSetGraphs.Curves.size() ? SecondSetGraphs.Curves[i].data()
                                                            : nullptr;
      // The visibility must be saved before it is overwritten, since the release restores it from
      // here. With curves on, off, on, a click on the third gives off, off, on until the button
      // goes up.
      c->SavedActive = c->Active();
      const bool on = i == curveIndex;
      c->SetActive(on);
      if (twin) twin->SetActive(on);
    }
  }
}

void GraphView::PseudoSection2d1MouseUp() {
  if (model_.ViewMode != kGraphView) return;
  section_.LeftAxis().SetScaleFrozen(false);
  section_.BottomAxis().SetScaleFrozen(false);
  // Only a legend with check boxes gets the saved visibility back; with another legend style the
  // clicked curve stays alone. Twins take the state saved for their main curve, so each pair stays
  // in step.
  if (LegendClickPending && section_.Legend().CheckBoxesStyle() == chart::cbsCheck) {
    for (std::size_t i = 0; i < ObservedGraphs.Curves.size(); ++i) {
      TLineSeries* c = ObservedGraphs.Curves[i];
      if (c == nullptr) continue;
      c->SetActive(c->SavedActive);
      if (i < SecondSetGraphs.Curves.size() && SecondSetGraphs.Curves[i])
        SecondSetGraphs.Curves[i]->SetActive(c->SavedActive);
    }
  }
  LegendClickPending = false;
}

bool GraphView::EditCurvesOnPress(chart::TMouseButton button, TShiftState shift, int x, int y) {
  // Ctrl and Alt belong to the selection gestures. Returning false hands the press on to
  // PseudoSection2d1MouseDown; true means it was used up here.
  if (model_.ViewMode != kGraphView || button != chart::mbRight || (shift & (chart::ssCtrl | chart::ssAlt)))
    return false;
  const chart::TChartClickedPart part = section_.FindClickedPart(x, y, false);
  TLineSeries* curve = nullptr;
  if (shift & chart::ssShift) {
    if (part.Part != chart::cpSeries) return false;
    multigraph* set = CurveSetOf(part.ASeries, &curve);
    if (set == nullptr) return false;
    section_.ClickedSeries = curve;
    QMenu menu(&section_);
    QAction* options = menu.addAction(QStringLiteral("Options"));
    QAction* byDefault = menu.addAction(QStringLiteral("Default"));
    options->setObjectName(QStringLiteral("CurveOptions"));
    byDefault->setObjectName(QStringLiteral("CurveDefault"));
    chart::TranslateChartDialog(&menu);  // the engine's series menu, as every chart shows it
    QAction* chosen = section_.PopupExec ? section_.PopupExec(menu) : menu.exec(QCursor::pos());
    // A dismissed menu returns null, which matches neither action, so nothing is edited. The press
    // still counts as handled.
    if (chosen == options || chosen == byDefault) EditCurveSet(*set, *curve, chosen == byDefault);
    return true;
  }
  // Without Shift, a right press on a legend entry opens the editor directly, with no menu.
  if (part.Part != chart::cpLegend) return false;
  multigraph* set = CurveSetOf(section_.Legend().SeriesItem(part.PointIndex), &curve);
  if (set == nullptr) return false;
  EditCurveSet(*set, *curve, false);
  return true;
}

multigraph* GraphView::CurveSetOf(const chart::PanelSeries* s, TLineSeries** curve) const {
  // A deleted curve reads as a null pointer in the loops below, so a null series must be turned
  // away first or it would match one. The output curve is written only when a set is returned.
  if (s == nullptr) return nullptr;
  // A twin is edited as its main curve: the build styles the twins after the main set.
  for (multigraph* set : {&ObservedGraphs, &SecondSetGraphs}) {
    for (std::size_t i = 0; i < set->Curves.size(); ++i) {
      if (static_cast<const chart::PanelSeries*>(set->Curves[i].data()) != s) continue;
      if (i >= ObservedGraphs.Curves.size() || ObservedGraphs.Curves[i].isNull()) return nullptr;
      *curve = ObservedGraphs.Curves[i].data();
      return &ObservedGraphs;
    }
  }
  return nullptr;
}

// Edits one curve and passes its style to the whole set, or resets the set without opening an
// editor. If no editor is registered it leaves before the notification and the redraw, as nothing
// has changed.
void GraphView::EditCurveSet(multigraph& set, TLineSeries& curve, bool restoreDefault) {
  if (restoreDefault) {
    RestoreDefaultCurveStyle(set);
  } else {
    const auto& show = chart::ChartEditors().ShowGraphicEditor;
    if (!show) return;
    show(curve);
    TakeCurveStyle(set, curve);
  }
  if (section_.OnPopupAction) section_.OnPopupAction(section_, &curve);
  section_.Invalidate();
}

// ---- Brush cursor.

void GraphView::DrawBrushCursor(TShiftState shift, int x, int y) {
  const bool show = (shift & chart::ssAlt) != 0;
  // With the brush neither wanted nor on screen there is nothing to repaint, which keeps ordinary
  // mouse moves cheap.
  if (!show && !cursorShown_) return;
  cursorShown_ = show;
  if (show) {
    cursorX_ = x;
    cursorY_ = y;
    cursorRadius_ = BrushRadius;
  }
  // Only the overlay changes: the cached picture stays.
  section_.update();
}

// Alt is masked out, so releasing any key in the graph view hides the brush until it is drawn
// again with Alt held. The zero coordinates are not stored when hiding.
void GraphView::KeyUp(TShiftState shift) {
  if (model_.ViewMode == kGraphView) DrawBrushCursor(shift & ~chart::ssAlt, 0, 0);
}

// ---- Wheel.

int GraphView::PointInPseudoSection(int x, int y) const {
  const chart::TRect l = section_.Legend().ShapeBounds;
  const SectionRect p = section_.PlotRect();
  return tarv::PointInPseudoSection({l.Left, l.Top, l.Right, l.Bottom},
                                    section_.Legend().Visible(), {p.left, p.top, p.right, p.bottom},
                                    x, y);
}

// Over the legend the wheel slides the visible curves; over the plot with Alt it resizes the
// brush. The result tells eventFilter whether the wheel was used: it is false only when the slide
// could not be made.
bool GraphView::MouseWheel(bool down, TShiftState shift, QPoint globalPos) {
  std::vector<std::size_t> listed;
  for (std::size_t i = 0; i < ObservedGraphs.Curves.size(); ++i)
    if (ObservedGraphs.Curves[i] && ObservedGraphs.Curves[i]->ShowInLegend()) listed.push_back(i);
  const QPoint p = section_.mapFromGlobal(globalPos);
  const int place = PointInPseudoSection(p.x(), p.y());
  if (place != 1) {
    if (place == 0 && model_.ViewMode == kGraphView && (shift & chart::ssAlt)) {
      BrushRadius = StepBrushRadius(BrushRadius, down);
      DrawBrushCursor(shift, p.x(), p.y());
    }
    return true;
  }
  // This list runs parallel to the listed curves, not to the whole set. If curves 0, 2 and 5 are
  // in the legend, the second entry belongs to curve 2, so the results are written back through
  // the index list.
  std::vector<bool> active;
  for (std::size_t i : listed) active.push_back(ObservedGraphs.Curves[i]->Active());
  if (!SlideLegendCurves(active, down)) return false;
  for (std::size_t j = 0; j < listed.size(); ++j) {
    const std::size_t i = listed[j];
    ObservedGraphs.Curves[i]->SetActive(active[j]);
    if (i < SecondSetGraphs.Curves.size() && SecondSetGraphs.Curves[i])
      SecondSetGraphs.Curves[i]->SetActive(active[j]);
  }
  if (chart::TLegendScrollBar* bar = section_.FLegendScrollBar) {
    bar->SetPosition(LegendScrollAfterSlide(bar->GetPosition(), bar->TotalCount(), down));
  }
  return true;
}

bool GraphView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &section_) return false;
  if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Alt turns the wheel sideways on some platforms.
    const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y()
                                                   : wheel->angleDelta().x();
    if (delta == 0) return false;
    bool handled = false;
    try {
      handled = MouseWheel(delta < 0, ShiftOf(wheel->modifiers()),
                           wheel->globalPosition().toPoint());
    } catch (const std::exception&) {
      handled = true;
    }
    // Not handled: the event goes on to the controls around the chart.
    wheel->setAccepted(handled);
    // Returning true keeps the chart's own wheel handling from running as well, even when the
    // event is left unaccepted for the parent.
    return true;
  }
  if (event->type() == QEvent::KeyRelease) {
    KeyUp(ShiftOf(static_cast<QKeyEvent*>(event)->modifiers()));
  }
  return false;
}

// ---- Highlight menu and the setup dialog.

QMenu* GraphView::AddHighlightMenu(QMenu& protocolMenu) {
  auto* menu = protocolMenu.addMenu(QString::fromUtf8("Подсвечивать измерения"));
  menu->setObjectName("N56");
  const char* names[] = {"N57", "N58", "N59"};
  const char* captions[] = {"Выделенные", "Не выделенные", "Переизмерения"};
  // The position in these arrays is the highlight mode itself, so the order of names, captions and
  // handlers must stay in step with the values SetHighlightMode receives.
  void (GraphView::*handlers[])() = {&GraphView::N57Click, &GraphView::N58Click, &GraphView::N59Click};
  for (int k = 0; k < 3; ++k) {
    QAction* a = menu->addAction(QString::fromUtf8(captions[k]));
    a->setObjectName(names[k]);
    a->setCheckable(true);
    // The key codes of the digits are consecutive, so the items get Ctrl+1, Ctrl+2 and Ctrl+3.
    a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + k)));
    connect(a, &QAction::triggered, this, [this, h = handlers[k]] { (this->*h)(); });
    highlight_[k] = a;
  }
  // The clamp keeps a stored mode outside 0 to 2 from indexing past the three actions.
  highlight_[std::clamp(model_.HighlightMode, 0, 2)]->setChecked(true);
  return menu;
}

void GraphView::SetHighlightMode(int mode) {
  model_.HighlightMode = mode;
  // Qt toggles a checkable action on each click, so choosing the active item again would untick
  // it; setting all three restores exactly one tick. The actions are null until the menu has been
  // made.
  for (int k = 0; k < 3; ++k)
    if (highlight_[k]) highlight_[k]->setChecked(k == mode);
  // The frames are part of the cached picture, so it has to be drawn again; the plain update used
  // for the brush would not restyle the points.
  section_.Invalidate();
}

void GraphView::SpeedButton26Click() { ShowGraphicsSetup(ObservedGraphs, section_.window()); }

}  // namespace tarv
