#pragma once
// Tools that explore the points of a chart with the mouse: a cross-hair cursor,
// a marker on the nearest point, the mark text of the point under the mouse as a
// tool tip, and dragging marks to custom places.
//
// The inverting drawings (cursor lines, the nearest marker without FullRepaint)
// are overlay state painted over the cached buffer: a move changes the overlay
// and runs no drawing pass; a pass clears the cursor (its pixels become -1).
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "chart/chart_tools.h"
#include "chart/core/chart_look.h"
#include "chart/core/series_marks.h"
#include "chart/core/tool_math.h"

namespace tarv::chart {

class TCustomAxisPanel;
class TChartSeries;

// The chart of a tool as the panel it is.
TCustomAxisPanel* ToolPanel(const TVuzCustomTool& tool);
// The series as a chart series, or none.
TChartSeries* ToolChartSeries(const TVuzCustomToolSeries& tool);
// An overlay canvas projects as the chart's last pass did.
void TakeChartProjection(TCanvas3D& overlay, TCustomAxisPanel& chart);
// The chart's background as RGB (the button face for the default colour), which
// inverting pens are made against.
TColor ChartBackRGB(const TCustomAxisPanel& chart);

// ---- Cursor.

class TCursorTool : public TVuzCustomToolSeries {
 public:
  explicit TCursorTool(QObject* parent = nullptr);
  ~TCursorTool() override;
  std::string Description() const override;
  static const char* EditorClassName() { return "TCursorToolEditor"; }

  int ClickTolerance = 3;
  bool FollowMouse = false;
  bool Snap = false;
  bool UseChartRect = false;
  TChartPen& Pen() { return *pen_; }
  TCursorToolStyle Style() const { return style_; }
  void SetStyle(TCursorToolStyle v);
  void SetSeries(PanelSeries* series) override;
  bool UseSeriesZ() const { return useSeriesZ_; }
  void SetUseSeriesZ(bool v);
  bool Loading = false;

  std::uint8_t DraggedPart = 0;
  int LastSnapIndex = -1;
  double XValue = 0, YValue = 0;
  int CursorX = -1, CursorY = -1;
  bool MovedByMouse = false;

  using ChangeEvent = std::function<void(TCursorTool&, int x, int y, double xValue,
                                         double yValue, PanelSeries* series, int valueIndex)>;
  ChangeEvent OnChange, OnSnapChange;
  std::function<void(TCursorTool&, TRect& rect)> OnGetCursorArea;

  TRect CursorArea() const;
  int SeriesDepth() const;
  bool InsideArea(int x, int y) const;
  int PartAt(int x, int y) const;
  void ComputeValues(int x, int y);
  void ComputePixels();
  // The index snapped to, or -1.
  int SnapToSeries();
  virtual void DoChange(int valueIndex);

  void ChartEvent(TChartToolEvent stage) override;
  void ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                       int y) override;
  bool HasOverlay() const override { return CursorX != -1 || CursorY != -1; }
  void PaintOverlay(TCanvas3D& canvas) override;

 private:
  void MouseMoved(int x, int y);
  void Unproject(int& x, int& y) const;

  std::unique_ptr<TChartPen> pen_;
  TCursorToolStyle style_ = cssBoth;
  bool useSeriesZ_ = false;
};

// ---- Nearest point.

enum TNearestToolStyle : std::uint8_t { hsNone, hsCircle, hsRectangle, hsDiamond };

class TNearestTool : public TVuzCustomToolSeries {
 public:
  explicit TNearestTool(QObject* parent = nullptr);
  ~TNearestTool() override;
  std::string Description() const override;
  static const char* EditorClassName() { return "TNearestToolEdit"; }

  TChartBrush& Brush() { return *brush_; }
  TChartPen& Pen() { return *pen_; }
  TChartPen& LinePen() { return *linePen_; }
  void SetLinePen(const TChartPen& pen) { linePen_->Assign(pen); }
  bool DrawLine() const { return linePen_->Visible(); }
  void SetDrawLine(bool v) { linePen_->SetVisible(v); }
  bool FullRepaint = true;
  int Size() const { return size_; }
  void SetSize(int v);
  TNearestToolStyle Style() const { return style_; }
  void SetStyle(TNearestToolStyle v);

  int MouseX = 0, MouseY = 0;
  int NearestDistance = 0;
  int NearTolerance = 0;
  int NearestIndex = -1;
  bool AnySeries = false;
  std::function<void(TNearestTool&)> OnChange, OnSeriesChange;
  std::function<void(TNearestTool&, TMouseButton, TShiftState, int x, int y)> OnNearClick;

  // The visible point of the series nearest to (x, y) in pixels; -1 and 10000 when none.
  int FindClosestPoint(PanelSeries* series, int x, int y, int& distance) const;
  void PaintMarker(TCanvas3D& canvas);

  void ChartEvent(TChartToolEvent stage) override;
  void ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                       int y) override;
  bool HasOverlay() const override { return !FullRepaint && NearestIndex != -1; }
  void PaintOverlay(TCanvas3D& canvas) override;

 private:
  std::unique_ptr<TChartBrush> brush_;
  std::unique_ptr<TChartPen> pen_, linePen_;
  int size_ = 20;
  TNearestToolStyle style_ = hsCircle;
};

// ---- Mark tips.

enum TMarkToolMouseAction : std::uint8_t { mtmMove, mtmClick };

// The engine-wide hint delay in milliseconds (500 at start).
int& ChartHintDelay();

class TMarksTipTool : public TVuzCustomToolSeries {
 public:
  explicit TMarksTipTool(QObject* parent = nullptr);
  ~TMarksTipTool() override;
  std::string Description() const override;
  static const char* EditorClassName() { return "TMarksTipToolEdit"; }

  void SetActive(bool v) override;
  TMarkToolMouseAction MouseAction() const { return mouseAction_; }
  void SetMouseAction(TMarkToolMouseAction v);
  // The engine-wide hint delay, not kept in the tool.
  int MouseDelay() const { return ChartHintDelay(); }
  void SetMouseDelay(int v) { ChartHintDelay() = v; }
  TSeriesMarksStyle Style = smsLabel;
  int LastTipIndex = -1;
  std::function<void(TMarksTipTool&)> OnCancelHint;
  std::function<void(TMarksTipTool&, std::string& text)> OnGetText;

  TCustomAxisPanel* TipChart() const;
  void HideTip();
  // A tip waits for the hint delay before it shows.
  bool TipPending() const { return timer_.isActive(); }

  void ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                       int y) override;

 private:
  // The series and point under (x, y); -1 when none.
  int FindPoint(int x, int y, TChartSeries*& series) const;
  void ShowTip();

  TMarkToolMouseAction mouseAction_ = mtmMove;
  QTimer timer_;
  int tipX_ = 0, tipY_ = 0;
};

// ---- Drag marks.

class TDragMarksTool : public TVuzCustomToolSeries {
 public:
  explicit TDragMarksTool(QObject* parent = nullptr);
  std::string Description() const override;
  static const char* EditorClassName() { return "TDragMarksToolEditor"; }

  int LastX = 0, LastY = 0;
  int DragIndex = -1;
  TChartSeries* DragSeries() const;

  void ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                       int y) override;

 private:
  // The mark under (x, y) of the tool's series, or of any active series from the
  // last; withVisibleMarks: only series showing their marks.
  int FindMark(int x, int y, bool withVisibleMarks, TChartSeries*& series) const;

  QPointer<TChartSeries> dragSeries_;
};

}  // namespace tarv::chart
