#pragma once
// Lines the user draws on the chart, kept in axis values: drawn, selected, moved
// whole or by one end. The line being drawn or dragged and the handles of a line
// just selected are overlay state over the cached buffer; the release repaints.
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_tools.h"
#include "chart/core/chart_look.h"
#include "chart/core/tool_math.h"

namespace tarv::chart {

class TDrawLineTool;

class TDrawLine {
 public:
  explicit TDrawLine(TDrawLineTool* tool = nullptr) : tool_(tool) {}
  ~TDrawLine();
  TDrawLine(const TDrawLine&) = delete;
  TDrawLine& operator=(const TDrawLine&) = delete;

  double X0() const { return x0_; }
  double Y0() const { return y0_; }
  double X1() const { return x1_; }
  double Y1() const { return y1_; }
  void SetX0(double v) { Change(x0_, v); }
  void SetY0(double v) { Change(y0_, v); }
  void SetX1(double v) { Change(x1_, v); }
  void SetY1(double v) { Change(y1_, v); }
  TDrawLineStyle Style() const { return style_; }
  void SetStyle(TDrawLineStyle v) { Change(style_, v); }
  // Made on first read as a copy of the tool's pen.
  TChartPen& Pen();
  bool HasPen() const { return pen_ != nullptr; }
  const TChartPen* OwnPen() const { return pen_.get(); }
  // Frees the own pen and repaints.
  void ClearPen();
  // Both points, the style and the own pen (none when the source has none).
  void Assign(const TDrawLine& other);
  TDrawLineTool* Tool() const { return tool_; }

 private:
  friend class TDrawLineTool;
  friend class TDrawLines;
  template <class T>
  void Change(T& field, T v) {
    if (field == v) return;
    field = v;
    Changed();
  }
  // The tool's chart repaints.
  void Changed();

  TDrawLineTool* tool_;
  double x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
  TDrawLineStyle style_ = dlLine;
  std::unique_ptr<TChartPen> pen_;
};

// The tool's lines, in the order they were added.
class TDrawLines {
 public:
  explicit TDrawLines(TDrawLineTool* tool) : tool_(tool) {}
  int Count() const { return static_cast<int>(items_.size()); }
  // The caller keeps 0 <= index < Count.
  TDrawLine& Item(int index) const { return *items_[static_cast<size_t>(index)]; }
  TDrawLine& Add();
  TDrawLine& Add(double x0, double y0, double x1, double y1);
  void Delete(int index);
  void Clear();
  void Assign(const TDrawLines& other);

 private:
  TDrawLineTool* tool_;
  std::vector<std::unique_ptr<TDrawLine>> items_;
};

class TDrawLineTool : public TVuzCustomToolSeries {
 public:
  explicit TDrawLineTool(QObject* parent = nullptr);
  ~TDrawLineTool() override;
  std::string Description() const override;
  static const char* EditorClassName() { return "TDrawLineEdit"; }

  TMouseButton Button = mbLeft;
  int ClickTolerance = 0;
  bool EnableDraw = true;
  bool EnableSelect() const { return enableSelect_; }
  void SetEnableSelect(bool v);
  TDrawLines& Lines() { return lines_; }
  void SetLines(const TDrawLines& lines) { lines_.Assign(lines); }
  bool SelectNewLines = true;
  TChartPen& Pen() { return *pen_; }
  std::function<void(TDrawLineTool&)> OnDraggedLine, OnDragLine, OnNewLine, OnSelect;
  std::function<void(TDrawLineTool&, TDrawLine& line, bool& allowSelect)> OnSelecting;

  bool NewLineActive = false;
  bool LineDragged = false;
  TPoint LastMousePoint;
  TDrawLine* SelectedLine() const { return selected_; }
  void SetSelectedLine(TDrawLine* line) { selected_ = line; }
  int LineDragPart = 0;
  TPoint FromPoint, ToPoint;

  TPoint AxisToScreen(double x, double y) const;
  void ScreenToAxis(TPoint p, double& x, double& y) const;
  // The line under (x, y): the selected one first, then all in order; kind 0 the
  // line, 1 its start handle, 2 its end handle.
  TDrawLine* LineAtKind(int x, int y, int kind) const;
  TDrawLine* LineAt(int x, int y) const;
  virtual void ClipDrawingArea();
  void DrawLineShape(TCanvas3D& canvas, TPoint from, TPoint to, TDrawLineStyle style) const;
  void DrawHandles(TCanvas3D& canvas, const TDrawLine& line) const;

  void ChartEvent(TChartToolEvent stage) override;
  void ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                       int y) override;
  bool HasOverlay() const override { return rubberBand_ || handles_; }
  void PaintOverlay(TCanvas3D& canvas) override;

 private:
  friend class TDrawLine;
  friend class TDrawLines;
  void LineGone(TDrawLine* line);
  void StartDrag(TDrawLine& line, int part, int x, int y);
  void HoverCursor(int x, int y);

  std::unique_ptr<TChartPen> pen_;
  TDrawLines lines_{this};
  TDrawLine* selected_ = nullptr;
  bool enableSelect_ = true;
  // The inverted line of a draw or drag, and handles drawn before the next pass.
  bool rubberBand_ = false;
  bool handles_ = false;
};

}  // namespace tarv::chart
