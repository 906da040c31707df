#pragma once
// The marks of one series: their settings, the per-point overrides (items) and
// the per-point box positions of the last drawing with the user's custom ones.
// Item i and position i belong to point i; the series keeps them in step when
// it deletes or clears points. Drawing and hit testing are the series kinds'
// business.
#include <memory>
#include <string>
#include <vector>

#include "chart/core/chart_geometry.h"
#include "chart/core/framed_shape.h"
#include "chart/core/series_pointer.h"

namespace tarv::chart {

enum TSeriesMarksStyle {
  smsValue,
  smsPercent,
  smsLabel,
  smsLabelPercent,
  smsLabelValue,
  smsLegend,
  smsPercentTotal,
  smsLabelPercentTotal,
  smsXValue,
  smsXY
};

// One point's override of the marks' look and text.
class TMarksItem : public TVuzCustomShape {
 public:
  explicit TMarksItem(TChartPanelLink *panel);
  // The lines of the text; made on first read.
  std::vector<std::string> &Text();
  bool HasText() const { return text_ != nullptr; }
  // Null drops the text; a change repaints.
  void SetText(const std::vector<std::string> *lines);

 private:
  std::unique_ptr<std::vector<std::string>> text_;
};

class TMarksItems {
 public:
  explicit TMarksItems(TChartPanelLink *panel) : panel_(panel) {}
  int Count() const { return static_cast<int>(items_.size()); }
  // The item of point index, made (with the entries before it) when missing. A
  // negative index raises a ChartException.
  TMarksItem &Item(int index);
  // The item when there is one, else null.
  TMarksItem *Existing(int index) const;
  void Delete(int index);
  void DeleteRange(int index, int quantity);
  // Frees every item and repaints.
  void Clear();
  void SetPanel(TChartPanelLink *panel);
  // Set while the items are read from a stored chart.
  bool Loading = false;

 private:
  TChartPanelLink *panel_;
  std::vector<std::unique_ptr<TMarksItem>> items_;
};

// One point's mark box.
struct TSeriesMarkPosition {
  TPoint ArrowStart;
  // The series keeps its computed arrow start even for a custom position.
  bool ArrowStartFixed = false;
  TPoint ArrowEnd;
  // Placed by the user.
  bool IsCustom = false;
  int BoxHeight = 0;
  TPoint BoxOrigin;
  int BoxWidth = 0;
  // The three points and the two sizes, not the flags.
  void Assign(const TSeriesMarkPosition &other);
  TRect BoxRect() const;
};

class TSeriesMarksPositions {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Null beyond the end or where there is none.
  TSeriesMarkPosition *PositionAt(int index) const;
  // The entry of point index, made when missing. A negative index raises a
  // ChartException.
  TSeriesMarkPosition &Ensure(int index);
  // Makes the entry when missing, marks it custom and copies the position into
  // it.
  void SetCustom(int index, const TSeriesMarkPosition &position);
  bool HasCustom() const;
  void Delete(int index);
  void DeleteRange(int index, int quantity);
  void Clear() { items_.clear(); }
  // The computed position of point index is gone (a custom one stays).
  void Forget(int index);

 private:
  std::vector<std::unique_ptr<TSeriesMarkPosition>> items_;
};

// The gradient of marks: right to left, silver to white.
class TSeriesMarksGradient : public TVuzGradient {
 public:
  explicit TSeriesMarksGradient(TNotifyEvent onChange = {});
};

// The colour square drawn inside a mark in the point's colour; hidden by default.
class TSeriesMarksSymbol : public TVuzCustomShape {
 public:
  explicit TSeriesMarksSymbol(TChartPanelLink* panel);
  // Visible and opaque.
  bool ShouldDraw() const { return Visible() && !Transparent(); }
};

class TSeriesMarks : public TVuzCustomShape {
 public:
  explicit TSeriesMarks(TChartPanelLink *panel);

  bool Clip() const { return clip_; }
  void SetClip(bool v) { Set(clip_, v); }
  // Only every n-th point gets a mark.
  int DrawEvery() const { return drawEvery_; }
  void SetDrawEvery(int v) { Set(drawEvery_, v); }
  TSeriesMarksStyle Style() const { return style_; }
  void SetStyle(TSeriesMarksStyle v) { Set(style_, v); }
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool v) { Set(multiLine_, v); }
  int Angle() const { return angle_; }
  void SetAngle(int v) { Set(angle_, v); }
  TColor BackColor() const { return Color(); }
  void SetBackColor(TColor c) { SetColor(c); }
  // A mark is drawn only where it fits: whole inside the chart and clear of the
  // marks drawn before it in the same pass (numbers along a crowded line). Set by
  // the program for a chart, not stored.
  bool OnlyWhereFits() const { return onlyWhereFits_; }
  void SetOnlyWhereFits(bool v) { Set(onlyWhereFits_, v); }
  // The boxes drawn in this pass, for OnlyWhereFits; the series empties it first.
  std::vector<TRect> DrawnBoxes;
  // The depth the marks are drawn at, set by the series before drawing.
  int MarksZ = 0;

  TMarksItems &Items() { return items_; }
  const TMarksItems &Items() const { return items_; }
  TSeriesMarksPositions &Positions() { return positions_; }
  const TSeriesMarksPositions &Positions() const { return positions_; }
  // The item of point index, made on demand.
  TMarksItem &PointItem(int index) { return items_.Item(index); }
  // The point's item when it has one, else the marks themselves.
  TVuzCustomShape &ItemShape(int index);

  // The arrow and end symbol of the marks; made on first read.
  TMarksCallout& Callout();
  TMarksCallout* CalloutIfAny() const { return callout_.get(); }
  // The colour symbol; made on first read.
  TSeriesMarksSymbol& Symbol();
  TSeriesMarksSymbol* SymbolIfAny() const { return symbol_.get(); }
  int ArrowLength() { return Callout().Length(); }
  void SetArrowLength(int v) { Callout().SetLength(v); }

  // The positions, and the items unless they are being read from a stored chart.
  void ClearPositions();
  // Point index is gone: its item and position leave, the later ones move down.
  void DeletePoint(int index);
  void DeletePoints(int index, int quantity);

  void SetParentPanel(TChartPanelLink *panel) override;
  // Angle, Clip, DrawEvery, Style, MultiLine, then the items (each source
  // item's look and text into a new one), then the shape settings.
  void Assign(const TSeriesMarks &other);

 protected:
  std::unique_ptr<TVuzGradient> GradientClass() override;

 private:
  bool clip_ = false;
  int drawEvery_ = 1;
  TSeriesMarksStyle style_ = smsLabel;
  bool multiLine_ = false;
  int angle_ = 0;
  bool onlyWhereFits_ = false;
  TMarksItems items_;
  TSeriesMarksPositions positions_;
  std::unique_ptr<TMarksCallout> callout_;
  std::unique_ptr<TSeriesMarksSymbol> symbol_;
};

}  // namespace tarv::chart
