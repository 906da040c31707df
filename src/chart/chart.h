#pragma once
// The chart component every window draws on: the axis panel with four titles, four
// walls, a legend, named palettes and the click events. The axis panel's pass calls
// back here for what only a chart has:
//
//   DrawPanelContents (axis panel) ─ DrawTitlesAndLegend(first) ─ titles, legend
//                                  ├ CalcWallsRect ─ room of the walls in 3-D
//                                  ├ DrawWalls ─ right, back, left, bottom wall
//                                  ├ axes, series
//                                  └ DrawTitlesAndLegend(second) ─ custom-placed
//                                      legend and titles, front walls and axes
//
// The chart owns its titles, walls and legend; series, axes and tools belong to
// the axis panel.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "chart/chart_legend.h"
#include "chart/core/chart_palettes.h"

namespace tarv::chart {

class TCustomChart;

// ---- Titles.

class TChartTitle : public TVuzCustomShapePosition {
 public:
  explicit TChartTitle(TCustomChart* chart, bool onTop = true);

  bool OnTop() const { return onTop_; }
  bool AdjustFrame() const { return adjustFrame_; }
  void SetAdjustFrame(bool v) { Set(adjustFrame_, v); }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v) { Set(alignment_, v); }
  const std::vector<std::string>& Text() const { return text_; }
  // The lines; the chart repaints.
  void SetText(std::vector<std::string> lines);

  // Draws the title at the chart's place for it and takes its room from the chart
  // rectangle (unless placed by the user).
  void PaintTitle();
  // Visible and inside the bounds of its last drawing (none when it drew nothing).
  bool ContainsPoint(int x, int y) const;
  // The frame width the layout counts: the frame pen's width unless hidden or of
  // the default colour; the bevel width with a bevel.
  int FrameWidth() const;
  // AdjustFrame, Alignment and Text, then the positioned shape's settings.
  void Assign(const TChartTitle& other);

 private:
  TCustomChart* chart_;
  bool onTop_;
  bool adjustFrame_ = true;
  TAlignment alignment_ = taCenter;
  std::vector<std::string> text_;
  bool drawn_ = false;
};

// A foot: drawn at the bottom, red italic.
class TChartFootTitle : public TChartTitle {
 public:
  explicit TChartFootTitle(TCustomChart* chart);
};

// ---- Walls.

class TCustomChartWall : public TVuzCustomShape {
 public:
  TCustomChartWall(TCustomChart* chart, TColor color);
  bool AutoHide() const { return autoHide_; }
  bool Dark3D() const { return dark3D_; }
  int Size() const { return size_; }
  TColor DefaultColor() const { return defaultColor_; }
  bool IsColorStored() const { return Color() != defaultColor_; }
  void SetAutoHide(bool v) { Set(autoHide_, v); }
  void SetDark3D(bool v) { Set(dark3D_, v); }
  void SetSize(int v) { Set(size_, v); }
  // AutoHide, Dark3D and Size, then the shape's settings.
  void Assign(const TCustomChartWall& other);

 private:
  bool autoHide_ = false;
  bool dark3D_ = true;
  int size_ = 0;
  TColor defaultColor_;
};

class TChartWall : public TCustomChartWall {
 public:
  using TCustomChartWall::TCustomChartWall;
};
// Silver, transparent.
class TChartBackWall : public TChartWall {
 public:
  explicit TChartBackWall(TCustomChart* chart);
};
// Silver, hidden.
class TChartRightWall : public TChartWall {
 public:
  explicit TChartRightWall(TCustomChart* chart);
};

class TChartWalls {
 public:
  explicit TChartWalls(TCustomChart* chart);
  TChartBackWall& Back() { return back_; }
  TChartWall& Bottom() { return bottom_; }
  TChartWall& Left() { return left_; }
  TChartRightWall& Right() { return right_; }
  const TChartBackWall& Back() const { return back_; }
  void SetBack(const TCustomChartWall& w) { back_.Assign(w); }
  void SetBottom(const TCustomChartWall& w) { bottom_.Assign(w); }
  void SetLeft(const TCustomChartWall& w) { left_.Assign(w); }
  void SetRight(const TCustomChartWall& w) { right_.Assign(w); }
  // The chart's View3DWalls.
  void SetAllVisible(bool visible);
  // Left, right, back and bottom.
  void SetAllSizes(int size);
  void Assign(const TChartWalls& other);

 private:
  TChartBackWall back_;
  TChartWall bottom_;
  TCustomChart* chart_;
  TChartWall left_;
  TChartRightWall right_;
};

// ---- The chart.

class TCustomChart : public TCustomAxisPanel {
 public:
  explicit TCustomChart(QWidget* parent = nullptr);
  ~TCustomChart() override;

  TChartTitle& Title() { return *title_; }
  TChartTitle& SubTitle() { return *subTitle_; }
  TChartFootTitle& Foot() { return *foot_; }
  TChartFootTitle& SubFoot() { return *subFoot_; }
  TCustomChartLegend& Legend() { return *legend_; }
  const TCustomChartLegend& Legend() const { return *legend_; }
  TChartWalls& Walls() { return *walls_; }
  TChartBackWall& BackWall() { return walls_->Back(); }
  TChartWall& LeftWall() { return walls_->Left(); }
  TChartWall& BottomWall() { return walls_->Bottom(); }
  TChartRightWall& RightWall() { return walls_->Right(); }
  // The back wall's pen.
  TChartPen& Frame() { return walls_->Back().Pen(); }
  // The setters copy into the chart's own objects.
  void SetTitle(const TChartTitle& t) { title_->Assign(t); }
  void SetSubTitle(const TChartTitle& t) { subTitle_->Assign(t); }
  void SetFoot(const TChartTitle& t) { foot_->Assign(t); }
  void SetSubFoot(const TChartTitle& t) { subFoot_->Assign(t); }
  void SetLegend(const TCustomChartLegend& l) { legend_->Assign(l); }
  void SetFrame(const TChartPen& pen) { Frame().Assign(pen); }

  // ---- Palettes.
  int ColorPaletteIndex() const { return colorPaletteIndex_; }
  // Palettes 1 .. 9 become the chart's series palette; any other index clears it.
  // The series colours are given anew and the chart repaints.
  void ApplyColorPalette(int index);

  // ---- Texts.
  // The axis title's caption, else the engine's name of the axis.
  std::string AxisCaptionOrDefault(const TChartAxisCore& axis) const;
  // The legend string of the value in the legend's text style, returns as blanks;
  // empty for index -1.
  std::string LegendTextOf(PanelSeries* series, int index) override;
  // The legend's item text, then OnGetLegendText.
  std::string FormattedLegendText(int index);

  // ---- Overrides of the axis panel.
  TColor GetBackgroundColor() const override;
  int WallSizeForAxis(const TChartAxisCore& axis) const override;
  void DrawLegendShapeRect(const TRect& rect) override;

  // Settings of a chart source (palette index, titles, legend, walls, scroll
  // button), then the axis panel's.
  void Assign(const TCustomChart& other);

  // ---- Events; the click events, the popup fields and the saved scales are the
  // axis panel's, which handles the mouse.
  std::function<void(TCustomChart&, int index, int& x, int& y, int& xColor)> OnGetLegendPos;
  std::function<void(TCustomChart&, TRect& rect)> OnGetLegendRect;
  std::function<void(TCustomChart&, TLegendStyle, int index, std::string& text)> OnGetLegendText;
  // A legend check box switched a series' Active.
  std::function<void(TCustomChartLegend&)> OnLegendCheckBoxClick;
  // The pen of the legend symbols when the legend's symbol does not use the
  // series' own; none otherwise.
  const TChartPen* LegendSymbolPen = nullptr;
  // The title a clicked part names (title, sub-title, foot, sub-foot), or none.
  TChartTitle* TitleOfPart(TChartClickedPartStyle part);

 protected:
  void DrawTitlesAndLegend(bool firstPass) override;
  void CalcWallsRect() override;
  void DrawWalls() override;
  void TakenSeriesColors(bool checkBackground, const PanelSeries* series,
                         std::unordered_set<TColor>& taken) override;
  // The press answers of the legend and the titles.
  int LegendItemAt(int x, int y, bool customPosition) override;
  TChartClickedPartStyle TitleAt(int x, int y) override;
  bool LegendItemClick(int item, TShiftState shift, int x, int y) override;
  PanelSeries* LegendItemSeries(int item) override;

 private:
  void DrawWall(TCustomChartWall& wall, int which);
  // In 3-D, the walls and axes on the sides turned to the viewer, over the series.
  void DrawFrontParts();
  void DrawLegendIfAny();

  int colorPaletteIndex_ = 0;
  std::unique_ptr<TChartTitle> title_;
  std::unique_ptr<TChartTitle> subTitle_;
  std::unique_ptr<TChartFootTitle> foot_;
  std::unique_ptr<TChartFootTitle> subFoot_;
  std::unique_ptr<TChartWalls> walls_;
  std::unique_ptr<TCustomChartLegend> legend_;
};

// The first active series of the chart, or none.
PanelSeries* FirstActiveSeries(const TCustomAxisPanel& chart);

class TChart : public TCustomChart {
 public:
  using TCustomChart::TCustomChart;
};

}  // namespace tarv::chart
