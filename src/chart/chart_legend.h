#pragma once
// The chart legend: the chart's series, or the values of one series, each item with
// a symbol, up to two text columns (split at character 6) and, for series, an
// optional check box that switches the series on and off or in and out of the
// automatic X or Y range. A drawing lays the items out, takes room from the chart
// rectangle and records where each item went, which the mouse then asks.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/core/framed_shape.h"
#include "chart/core/series_queries.h"
#include "chart/core/series_texts.h"

namespace tarv::chart {

class TCustomChart;

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

// A shape the user may place: writing Left or Top turns CustomPosition on.
class TVuzCustomShapePosition : public TVuzCustomShape {
 public:
  using TVuzCustomShape::TVuzCustomShape;
  bool CustomPosition() const { return customPosition_; }
  void SetCustomPosition(bool v) { Set(customPosition_, v); }
  int Left() const { return ShapeBounds.Left; }
  int Top() const { return ShapeBounds.Top; }
  // Moves the bounds, keeping their size.
  void SetLeft(int v);
  void SetTop(int v);
  // CustomPosition and, when set, Left and Top; then the shape.
  void Assign(const TVuzCustomShapePosition& other);

 private:
  bool customPosition_ = false;
};

// What the legend asks of a series beyond the panel's view of it; a series without
// it lists its points without texts and draws a plain box as its symbol.
class ChartLegendSeries {
 public:
  virtual ~ChartLegendSeries() = default;
  virtual int CountLegendItems() const = 0;
  virtual int LegendToValueIndex(int index) const { return index; }
  virtual std::string LegendItemText(int valueIndex, TLegendTextStyle style) = 0;
  virtual TColor LegendItemColor(int valueIndex) const = 0;
  // The legend symbol into rect; valueIndex -1 for the whole series.
  virtual void DrawLegend(int valueIndex, const TRect& rect) = 0;
  virtual PanelSeries* LegendLinkedSeries() const { return nullptr; }
  virtual void SetExcludeFromAutoX(bool v) = 0;
  virtual void SetExcludeFromAutoY(bool v) = 0;
};

enum TLegendAlignment : std::uint8_t { laLeft, laRight, laTop, laBottom };
enum TLegendStyle : std::uint8_t { lsAuto, lsSeries, lsValues, lsLastValues };
enum TCheckBoxesStyle : std::uint8_t { cbsCheck, cbsRadio };
enum TLegendSymbolPosition : std::uint8_t { spLeft, spRight };
enum TLegendSymbolSize : std::uint8_t { lcsPercent, lcsPixels };

class TLegendSymbol : public TLookObject {
 public:
  explicit TLegendSymbol(TNotifyEvent onChange);
  bool Continuous() const { return continuous_; }
  bool DefaultPen() const { return defaultPen_; }
  TVuzGradient& Gradient() { return gradient_; }
  TChartPen& Pen() { return pen_; }
  TLegendSymbolPosition Position() const { return position_; }
  bool Squared() const { return squared_; }
  bool Visible() const { return visible_; }
  int Width() const { return width_; }
  TLegendSymbolSize WidthUnits() const { return widthUnits_; }
  void SetContinuous(bool v) { Store(continuous_, v); }
  void SetDefaultPen(bool v) { Store(defaultPen_, v); }
  void SetPosition(TLegendSymbolPosition v) { Store(position_, v); }
  void SetSquared(bool v) { Store(squared_, v); }
  void SetVisible(bool v) { Store(visible_, v); }
  void SetWidth(int v) { Store(width_, v); }
  void SetWidthUnits(TLegendSymbolSize v) { Store(widthUnits_, v); }
  std::function<void(TLegendSymbol&, PanelSeries*, int valueIndex, const TRect&)> OnDraw;
  void Assign(const TLegendSymbol& other);

 private:
  bool continuous_ = false;
  bool defaultPen_ = true;
  TVuzGradient gradient_;
  TChartPen pen_;
  TLegendSymbolPosition position_ = spLeft;
  bool squared_ = false;
  bool visible_ = true;
  int width_ = 20;
  TLegendSymbolSize widthUnits_ = lcsPercent;
};

// The legend's title: transparent, bold, a silver shadow of 2.
class TLegendTitle : public TVuzShape {
 public:
  explicit TLegendTitle(TChartPanelLink* panel);
  const std::vector<std::string>& Text() const { return text_; }
  void SetText(std::vector<std::string> lines);
  TAlignment TextAlignment() const { return textAlignment_; }
  void SetTextAlignment(TAlignment v) { Set(textAlignment_, v); }
  void Assign(const TLegendTitle& other);

 private:
  std::vector<std::string> text_;
  TAlignment textAlignment_ = taLeftJustify;
};

// One drawn item.
struct TLegendItem {
  TAlignment align = taLeftJustify;
  int xText = 0, yText = 0;
  TRect symbolRect;
  std::string text;
};

class TCustomChartLegend : public TVuzCustomShapePosition {
 public:
  explicit TCustomChartLegend(TCustomChart* chart);
  ~TCustomChartLegend() override;

  // ---- Settings.
  TLegendAlignment Alignment() const { return alignment_; }
  void SetAlignment(TLegendAlignment v) { Set(alignment_, v); }
  bool CheckBoxes() const { return checkBoxes_; }
  void SetCheckBoxes(bool v) { Set(checkBoxes_, v); }
  TCheckBoxesStyle CheckBoxesStyle() const { return checkBoxesStyle_; }
  // cbsRadio leaves only the first Active series of the legend Active.
  void SetCheckBoxesStyle(TCheckBoxesStyle v);
  bool CurrentPage() const { return currentPage_; }
  void SetCurrentPage(bool v) { Set(currentPage_, v); }
  TChartHiddenPen& DividingLines() { return dividingLines_; }
  int FirstValue() const { return firstValue_; }
  // A negative value raises "First Legend Value must be > 0" and is not kept.
  void SetFirstValue(int v);
  bool FontSeriesColor() const { return fontSeriesColor_; }
  void SetFontSeriesColor(bool v) { Set(fontSeriesColor_, v); }
  int HorizMargin() const { return horizMargin_; }
  void SetHorizMargin(int v) { Set(horizMargin_, v); }
  bool Inverted() const { return inverted_; }
  void SetInverted(bool v) { Set(inverted_, v); }
  int LeftPercent() const { return leftPercent_; }
  void SetLeftPercent(int v) { Set(leftPercent_, v); }
  TLegendStyle LegendStyle() const { return legendStyle_; }
  void SetLegendStyle(TLegendStyle v) { Set(legendStyle_, v); }
  int MaxNumRows() const { return maxNumRows_; }
  void SetMaxNumRows(int v) { Set(maxNumRows_, v); }
  TVuzUnits PositionUnits() const { return positionUnits_; }
  void SetPositionUnits(TVuzUnits v) { Set(positionUnits_, v); }
  bool ResizeChart() const { return resizeChart_; }
  void SetResizeChart(bool v) { Set(resizeChart_, v); }
  TLegendSymbol& Symbol() { return *symbol_; }
  TLegendTextStyle TextStyle() const { return textStyle_; }
  void SetTextStyle(TLegendTextStyle v) { Set(textStyle_, v); }
  TLegendTitle& Title() { return *title_; }
  int TopPos() const { return topPos_; }
  void SetTopPos(int v) { Set(topPos_, v); }
  int TopPercent() const { return topPercent_; }
  void SetTopPercent(int v) { Set(topPercent_, v); }
  int VertMargin() const { return vertMargin_; }
  void SetVertMargin(int v) { Set(vertMargin_, v); }
  int VertSpacing() const { return vertSpacing_; }
  void SetVertSpacing(int v) { Set(vertSpacing_, v); }
  int ColorWidth() const { return symbol_->Width(); }
  void SetColorWidth(int v) { symbol_->SetWidth(v); }
  // The series whose values are listed; none: the first suitable one.
  PanelSeries* Series = nullptr;
  // The room the scroll bar asks for.
  std::function<void(TCustomChartLegend&, int& size)> SpaceHook;

  // ---- Questions.
  TLegendStyle ResolvedStyle() const;
  bool IsVerticalLayout() const { return alignment_ == laLeft || alignment_ == laRight; }
  bool ShowsCheckBoxes() const { return checkBoxes_ && ResolvedStyle() != lsValues; }
  bool WillDraw() const;
  int ItemHeight();
  // The series of the n-th series item, counted as the legend lists them.
  PanelSeries* SeriesItem(int n) const;
  // Series items (from FirstValue), or values of the legend's series.
  int ItemCount() const;
  // All items, FirstValue ignored.
  int TotalItems() const;
  PanelSeries* ValueSeries() const;
  // The item's text before the chart's event.
  std::string ItemText(int index);

  // ---- The last drawing.
  int LastIndex() const { return lastIndex_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  const std::vector<TLegendItem>& Items() const { return items_; }

  void PaintLegend();
  // The item under the point, or -1.
  int ItemAtPoint(int x, int y);
  // A left press on an item's box; true when the legend handled it.
  bool ClickCheckBox(int item);

  void Assign(const TCustomChartLegend& other);

 protected:
  // From right to left, silver to white.
  std::unique_ptr<TVuzGradient> GradientClass() override;

 private:
  TCustomChart& chart() const { return *chart_; }
  int FrameWidth() const;
  int HookedSize(int size);
  int TitleExtraHeight();
  int FirstItemTop();
  void KeepInside(const TRect& drawBounds);
  void ReturnToCustomPlace();
  void PrepareTexts(int first, int last);
  void DrawItem(int index, int position);
  bool Ticked(PanelSeries* s) const;

  TCustomChart* chart_;
  TLegendAlignment alignment_ = laRight;
  bool checkBoxes_ = false;
  TCheckBoxesStyle checkBoxesStyle_ = cbsCheck;
  bool currentPage_ = true;
  TChartHiddenPen dividingLines_;
  int firstValue_ = 0;
  bool fontSeriesColor_ = false;
  int horizMargin_ = 0;
  bool inverted_ = false;
  int leftPercent_ = 0;
  TLegendStyle legendStyle_ = lsAuto;
  int maxNumRows_ = 10;
  TVuzUnits positionUnits_ = muPixels;
  bool resizeChart_ = true;
  std::unique_ptr<TLegendSymbol> symbol_;
  TLegendTextStyle textStyle_ = ltsLeftValue;
  std::unique_ptr<TLegendTitle> title_;
  int topPos_ = 10;
  int topPercent_ = 0;
  int vertMargin_ = 0;
  int vertSpacing_ = 0;

  // Working state of the drawing.
  TLegendStyle resolved_ = lsSeries;
  int itemCount_ = 0;
  int lastIndex_ = -1;
  int columns_ = 1, rows_ = 0;
  int symbolWidth_ = 0;
  int colWidth_[2] = {0, 0};
  int textWidth_ = 0;
  int blankWidth_ = 0;
  int itemHeight_ = 0;
  int gap_ = 0;
  bool titleShown_ = false;
  int boxX_ = 0, itemX_ = 0;
  std::vector<std::string> texts_;  // by index - FirstValue
  std::vector<TLegendItem> items_;
  // Where the last drawing moved the legend to keep it inside, and by how much.
  std::array<int, 4> movedInside_{};
};

}  // namespace tarv::chart
