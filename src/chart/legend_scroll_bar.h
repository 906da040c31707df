#pragma once
// The scroll bar a chart draws itself, as a chart tool: two arrow squares, a track
// and a proportional thumb, with auto-repeat while an arrow or the track is held
// (250 ms, then every 50 ms) and a thumb drag. The legend bar moves the legend's
// first item, or the chart's page when the chart is paged, and the legend makes
// room for it.
#include <QTimer>
#include <functional>
#include <memory>

#include "chart/chart_tools.h"
#include "chart/core/chart_look.h"
#include "chart/core/framed_shape.h"
#include "chart/core/scroll_bar.h"

namespace tarv::chart {

class TCustomChart;
class TCustomChartLegend;

enum TVuzScrollBarDrawStyle : std::uint8_t { dsAlways, dsWhenNeeded };

class TVuzScrollBar : public TVuzCustomTool, protected ScrollBarModel {
 public:
  explicit TVuzScrollBar(QObject* parent = nullptr);
  ~TVuzScrollBar() override;

  TVuzScrollBarDrawStyle DrawStyle = dsAlways;
  int InitialDelay() const { return logic_.InitialDelay; }
  void SetInitialDelay(int ms) { logic_.InitialDelay = ms; }
  bool AutoRepeat() const { return logic_.AutoRepeat; }
  void SetAutoRepeat(bool v) { logic_.AutoRepeat = v; }
  int Size() const { return logic_.Size; }
  // When changed: repaint, then OnChangeSize.
  void SetSize(int v);
  int MinThumbSize() const { return logic_.MinThumbSize; }
  void SetMinThumbSize(int v);
  TBevelCut Bevel() const { return bevel_; }
  void SetBevel(TBevelCut v);
  TColor BackColor() const { return backColor_; }
  void SetBackColor(TColor v);
  TChartBrush& Brush() { return brush_; }
  TChartPen& Pen() { return pen_; }
  TChartBrush& ThumbBrush() { return thumbBrush_; }
  TChartBrush& ArrowBrush() { return arrowBrush_; }
  TVuzGradient& Gradient() { return gradient_; }
  std::function<void(TVuzScrollBar&)> OnScrolled, OnChangeSize;
  std::function<void(TVuzScrollBar&, int position)> OnSetPosition;

  std::string Description() const override;
  static const char* EditorClassName() { return "TScrollBarEditor"; }
  void SetParentChart(ToolChart* chart) override;
  void ChartEvent(TChartToolEvent stage) override;
  void ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                       int y) override;

  // The positions: the base keeps its own counts.
  int TotalCount() override { return total_; }
  int VisibleCount() override { return visible_; }
  int GetPosition() override { return position_; }
  void SetPosition(int position) override;
  bool GetScrollArea(TRect& area, bool& horizontal) override;
  void SetCounts(int total, int visible) {
    total_ = total;
    visible_ = visible;
  }
  void ScrollBy(bool startTimer, double delta) { logic_.ScrollBy(startTimer, delta); }
  double PixelsToPositions(int a, int b);
  ScrollBarLogic& Logic() { return logic_; }
  // The repeat timer; none before the first auto-repeat.
  QTimer* RepeatTimer() const { return timer_; }

  void DrawScrollBar();

 protected:
  TCustomChart* Chart() const;

 private:
  void Changed() { Repaint(); }
  ScrollBarLogic logic_{*this};
  TBevelCut bevel_ = bvRaised;
  TColor backColor_ = clScrollBar;
  TChartBrush brush_;
  TChartPen pen_;
  TChartBrush thumbBrush_;
  TChartBrush arrowBrush_;
  TVuzGradient gradient_;
  int total_ = 0, visible_ = 0, position_ = 0;
  QTimer* timer_ = nullptr;
};

class TLegendScrollBar : public TVuzScrollBar {
 public:
  explicit TLegendScrollBar(QObject* parent = nullptr) : TVuzScrollBar(parent) {}
  ~TLegendScrollBar() override;
  std::string Description() const override;
  void SetParentChart(ToolChart* chart) override;

  int TotalCount() override;
  int VisibleCount() override;
  int PageStep() override;
  int GetPosition() override;
  void SetPosition(int position) override;
  bool GetScrollArea(TRect& area, bool& horizontal) override;

 private:
  bool Paged() const;
  void Hook(bool on);
  TCustomChartLegend* hooked_ = nullptr;
};

}  // namespace tarv::chart
