#pragma once
// The parts an axis owns: its line pen, its grid pen, its title and its custom
// label items with the common look of the labels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart/core/chart_look.h"
#include "chart/core/framed_shape.h"

namespace tarv::chart {

enum TPenLineMode : std::uint8_t { lmLine, lmCylinder, lmRectangle };

// The axis line: width 2; drawn as a line, a cylinder or a box.
class TChartAxisPen : public TChartPen {
 public:
  explicit TChartAxisPen(TNotifyEvent onChange = {});
  TPenLineMode LineMode() const { return lineMode_; }
  void SetLineMode(TPenLineMode m) { Store(lineMode_, m); }
  // The chart pen, then the line mode.
  void AssignAxisPen(const TChartAxisPen& other);

 private:
  TPenLineMode lineMode_ = lmLine;
};

// Dotted grey. ZPosition is the grid's depth in percent of the chart depth;
// Centered puts the lines half-way between the labels.
class TAxisGridPen : public TDottedGrayPen {
 public:
  explicit TAxisGridPen(TNotifyEvent onChange = {}) : TDottedGrayPen(std::move(onChange)) {}
  double ZPosition() const { return zPosition_; }
  bool Centered() const { return centered_; }
  void SetZPosition(double v) { Store(zPosition_, v); }
  void SetCentered(bool v) { Store(centered_, v); }
  // The top and right axes keep their grid at the back: 100, also the stored default.
  void InitZPosition(double v) { zPosition_ = defaultZPosition_ = v; }
  double DefaultZPosition() const { return defaultZPosition_; }
  bool IsZPositionStored() const { return zPosition_ != defaultZPosition_; }
  // The chart pen, then ZPosition and Centered.
  void AssignGridPen(const TAxisGridPen& other);

 private:
  double zPosition_ = 0;
  double defaultZPosition_ = 0;
  bool centered_ = false;
};

// The panel an axis' shapes belong to: their changes go to the axis' own
// notification; the axis draws them on its canvas itself.
class AxisShapeLink : public TChartPanelLink {
 public:
  TCanvas3D& ChartCanvas() override;
  void Invalidate() override {
    if (onChange && sender) onChange(*sender);
  }
  TNotifyEvent onChange;
  TPersistent* sender = nullptr;
};

// Holds the link so that it exists before the shape is built on it.
struct AxisShapeLinkHolder {
  AxisShapeLink link;
};

// The framed shape of the axis title, the labels' common look and the custom
// labels; transparent ones draw no box.
class TAxisShape : private AxisShapeLinkHolder, public TVuzCustomShape {
 public:
  explicit TAxisShape(TNotifyEvent onChange = {});
  TAxisShape(const TAxisShape&) = delete;
  TAxisShape& operator=(const TAxisShape&) = delete;
  void InitTransparent(bool v) { SetDefaultTransparent(v); }
};

class TChartAxisTitle : public TAxisShape {
 public:
  explicit TChartAxisTitle(TNotifyEvent onChange = {}) : TAxisShape(std::move(onChange)) {}
  int Angle() const { return angle_; }
  const std::string& Caption() const { return caption_; }
  // Kept modulo 360 (the sign stays: -30 is -30).
  void SetAngle(int v) { Set(angle_, v % 360); }
  void SetCaption(const std::string& v) { Set(caption_, v); }
  // The left and right axes read their titles upwards (90) and downwards (270).
  void InitAngle(int v) { angle_ = defaultAngle_ = v; }
  int DefaultAngle() const { return defaultAngle_; }
  bool IsAngleStored() const { return angle_ != defaultAngle_; }
  // Caption and angle, then the shape.
  void Assign(const TChartAxisTitle& other);

 private:
  int angle_ = 0;
  int defaultAngle_ = 0;
  std::string caption_;
};

class TAxisItems;

// A custom axis label: a value with its own text (empty: the value's label text)
// drawn in its own font and box.
class TAxisItem : public TAxisShape {
 public:
  explicit TAxisItem(TNotifyEvent onChange);
  double Value() const { return value_; }
  const std::string& Text() const { return text_; }
  void SetValue(double v) { Set(value_, v); }
  void SetText(const std::string& v) { Set(text_, v); }

 private:
  double value_ = 0;
  std::string text_;
};

// The custom label items of an axis and the common look of its labels (Format:
// transparent, also by default). An axis with items shows them instead of its
// automatic labels.
class TAxisItems {
 public:
  explicit TAxisItems(TNotifyEvent onChange);
  TAxisItems(const TAxisItems&) = delete;
  TAxisItems& operator=(const TAxisItems&) = delete;

  TAxisShape& Format() { return format_; }
  const TAxisShape& Format() const { return format_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // Raises ChartException naming the index and the count when out of range.
  TAxisItem& GetItem(int index);
  const TAxisItem& GetItem(int index) const;

  TAxisItem& AddValue(double value);
  TAxisItem& AddLabel(double value, const std::string& text);
  // The other list's Format, then one item per item with its value and text (not
  // its own look).
  void CopyFrom(const TAxisItems& other);
  void Clear();

 private:
  TNotifyEvent onChange_;
  TAxisShape format_;
  std::vector<std::unique_ptr<TAxisItem>> items_;
};

}  // namespace tarv::chart
