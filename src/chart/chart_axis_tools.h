#pragma once
// Tools that move the view with the mouse: arrows at the ends of an axis that
// scroll it by a percentage of its range, dragging an axis to scroll it, and
// dragging to turn the 3-D view.
//
// The rotate tool with a visible pen turns repainting off for the drag and shows
// only the wire box (overlay state, projected with the new angles); repainting
// comes back at the release, and also when the drag ends any other way (the tool
// deactivated, freed or moved off the chart, or the mouse grab lost).
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "chart/chart_tools.h"
#include "chart/core/chart_look.h"
#include "chart/core/tool_math.h"

namespace tarv::chart {

class TCustomAxisPanel;

class TAxisArrowTool : public TVuzCustomToolAxis {
 public:
  explicit TAxisArrowTool(QObject* parent = nullptr);
  ~TAxisArrowTool() override;
  std::string Description() const override;
  static const char* EditorClassName() { return "TAxisArrowToolEditor"; }

  TChartBrush& Brush() { return *brush_; }
  TChartPen& Pen() { return *pen_; }
  int HeadWidth() const { return headWidth_; }
  int Length() const { return length_; }
  int SizePercent() const { return sizePercent_; }
  TAxisArrowToolPosition Position() const { return position_; }
  void SetHeadWidth(int v) { Change(headWidth_, v); }
  void SetLength(int v) { Change(length_, v); }
  void SetSizePercent(int v) { Change(sizePercent_, v); }
  void SetPosition(TAxisArrowToolPosition v) { Change(position_, v); }
  bool ScrollInverted = false;
  int ScrollPercent = 10;
  std::function<void(TAxisArrowTool&, bool atStart)> OnClick;

  // 0 the start arrow, 1 the end arrow, -1 none.
  int ArrowAt(int x, int y) const;
  void ScrollAxis(double delta);

  void ChartEvent(TChartToolEvent stage) override;
  void ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                       int y) override;

 private:
  template <class T>
  void Change(T& field, T v) {
    if (field == v) return;
    field = v;
    Repaint();
  }
  std::unique_ptr<TChartBrush> brush_;
  std::unique_ptr<TChartPen> pen_;
  int headWidth_ = 8, length_ = 16, sizePercent_ = 50;
  TAxisArrowToolPosition position_ = aaBoth;
};

class TAxisScrollTool : public TVuzCustomToolAxis {
 public:
  explicit TAxisScrollTool(QObject* parent = nullptr);
  std::string Description() const override;

  bool ScrollInverted = false;
  int OldX = 0, OldY = 0;
  // The axis being dragged; none when idle or once that axis is freed.
  TChartAxis* DragAxis() const { return dragAxis_.data(); }

  // The tool's axis or, without one, the first visible axis of the chart under (x, y).
  TChartAxis* AxisAt(int x, int y) const;

  void ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                       int y) override;

 private:
  QPointer<TChartAxis> dragAxis_;
};

enum TRotateToolStyles : std::uint8_t { rsAll, rsRotation, rsElevation };

class TRotateTool : public TVuzCustomTool {
 public:
  explicit TRotateTool(QObject* parent = nullptr);
  ~TRotateTool() override;
  std::string Description() const override;
  static const char* EditorClassName() { return "TRotateToolEditor"; }

  TMouseButton Button = mbLeft;
  bool Inverted = false;
  // Hidden by default; inverting (pmXor), white.
  TChartPen& Pen() { return *pen_; }
  TRotateToolStyles Style = rsAll;
  std::function<void(TRotateTool&)> OnRotate;
  int OldX = 0, OldY = 0;
  bool Rotating = false, FirstStep = false, SavedRepaint = true;

  void SetActive(bool v) override;
  void SetParentChart(ToolChart* chart) override;

  void ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                       int y) override;
  bool HasOverlay() const override { return outline_; }
  void PaintOverlay(TCanvas3D& canvas) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RotateStep(TCustomAxisPanel& chart, int x, int y);
  // Ends a drag however it ends: repainting back and one pass when it was off.
  void EndRotation();

  std::unique_ptr<TChartPen> pen_;
  bool outline_ = false;
  bool repaintOff_ = false;
  QPointer<QObject> watchedChart_;
};

}  // namespace tarv::chart
