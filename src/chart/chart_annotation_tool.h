#pragma once
// A framed text box at a corner of the chart or at a custom position
// (TAnnotationTool), and a box the user moves and resizes with the mouse
// (TRectangleTool). The arithmetic of the box is in core/bar_geometry.h.
#include <functional>
#include <memory>
#include <string>

#include "chart/chart_legend.h"
#include "chart/chart_tools.h"
#include "chart/core/bar_geometry.h"
#include "chart/core/series_pointer.h"

namespace tarv::chart {

class TCustomAxisPanel;

// The framed box; its bounds are inclusive.
class TVuzShapePosition : public TVuzCustomShapePosition {
 public:
  using TVuzCustomShapePosition::TVuzCustomShapePosition;
  // Only that edge moves; the position becomes custom.
  void SetLeftEdge(int v) {
    SetCustomPosition(true);
    ShapeBounds.Left = v;
  }
  void SetTopEdge(int v) {
    SetCustomPosition(true);
    ShapeBounds.Top = v;
  }
};

// The annotation's arrow from the box to a pixel (and its depth); invisible, with
// a hidden arrow pen, until switched on.
class TAnnotationCallout : public TCallout {
 public:
  explicit TAnnotationCallout(TChartPanelLink *panel);
  int XPosition() const { return x_; }
  int YPosition() const { return y_; }
  int ZPosition() const { return z_; }
  void SetXPosition(int v) { Set(x_, v); }
  void SetYPosition(int v) { Set(y_, v); }
  void SetZPosition(int v) { Set(z_, v); }
  // The point of the box the arrow leaves from for a target.
  static TPoint AnchorPoint(const TRect &box, TPoint target) { return AnnotationAnchor(box, target); }
  // Draws the arrow from the box to the target, stepping back by Distance.
  void DrawFor(TCanvas3D &canvas, const TRect &box);
  // The three positions, then the callout.
  void Assign(const TAnnotationCallout &other);

 private:
  int x_ = 0, y_ = 0, z_ = 0;
};

class TAnnotationTool : public TVuzCustomTool {
 public:
  explicit TAnnotationTool(QObject *parent = nullptr);
  ~TAnnotationTool() override;
  std::string Description() const override;
  static const char *EditorClassName() { return "TAnnotationToolEdit"; }

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  int Cursor = 0;
  TAnnotationPosition Position() const { return position_; }
  // Leaves the custom position.
  void SetPosition(TAnnotationPosition v);
  bool PercentUnits() const { return percentUnits_; }
  void SetPercentUnits(bool v);
  TVuzShapePosition &Shape() { return *shape_; }
  TAnnotationCallout &Callout() { return *callout_; }
  void SetCallout(const TAnnotationCallout &v) { callout_->Assign(v); }
  const std::string &Text() const { return text_; }
  void SetText(const std::string &v);
  int TextAlignment() const { return alignment_; }  // TA_LEFT, TA_CENTER, TA_RIGHT
  void SetTextAlignment(int v);
  int Width() const { return shape_->BoundsWidth(); }
  int Height() const { return shape_->BoundsHeight(); }
  // A different size switches AutoSize off.
  void SetWidth(int v);
  void SetHeight(int v);
  int Left() const { return shape_->ShapeBounds.Left; }
  int Top() const { return shape_->ShapeBounds.Top; }
  // Keep the size; the position becomes custom.
  void SetLeft(int v);
  void SetTop(int v);
  std::function<void(TAnnotationTool &, TMouseButton, TShiftState, int, int)> OnClick;

  virtual std::string GetText() const { return text_; }
  // The layout on the chart's canvas with the shape's font.
  AnnotationLayout LayoutBox() const;
  bool HitTest(int x, int y) const;
  void PaintAnnotation();
  void SetParentChart(ToolChart *chart) override;

  void ChartEvent(TChartToolEvent stage) override;
  void ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                       int y) override;

 protected:
  TCustomAxisPanel *Panel() const;
  void Changed() { Repaint(); }
  std::unique_ptr<TVuzShapePosition> shape_;
  std::unique_ptr<TAnnotationCallout> callout_;
  bool autoSize_ = true;

 private:
  TAnnotationPosition position_ = ppLeftTop;
  bool percentUnits_ = false;
  std::string text_;
  int alignment_ = 0;
};

class TRectangleTool : public TAnnotationTool {
 public:
  explicit TRectangleTool(QObject *parent = nullptr);
  std::string Description() const override;
  std::function<void(TRectangleTool &)> OnDragging, OnDragged, OnResizing, OnResized;
  int GrabOffsetX = 0, GrabOffsetY = 0;
  int ResizeEdge = -1;
  bool Moving = false;
  bool ChangedByMouse = false;

  // -1 none, 0 left, 1 top, 2 right, 3 bottom.
  int EdgeAt(int x, int y) const;
  void ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                       int y) override;
};

}  // namespace tarv::chart
