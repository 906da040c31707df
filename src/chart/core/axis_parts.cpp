/*
 * Builds and copies the pens, title and labelled items of an axis. Copying goes through the
 * setters and the base Assign, part by part. The item list owns its items and hands each one the
 * change callback it was given itself.
 */
#include "chart/core/axis_parts.h"

#include <stdexcept>

#include "chart/core/chart_exception.h"

namespace tarv::chart {

TChartAxisPen::TChartAxisPen(TNotifyEvent onChange) : TChartPen(std::move(onChange)) {
  Quietly([this] { SetWidth(2); });
}

void TChartAxisPen::AssignAxisPen(const TChartAxisPen& other) {
  Assign(other);
  SetLineMode(other.lineMode_);
}

void TAxisGridPen::AssignGridPen(const TAxisGridPen& other) {
  Assign(other);
  SetZPosition(other.zPosition_);
  SetCentered(other.centered_);
}

TCanvas3D& AxisShapeLink::ChartCanvas() {
  throw std::logic_error("Axis shapes are drawn on the axis' canvas");
}

// The holder base must be constructed before TVuzCustomShape, which receives the address of link.
// The callback and sender are filled in only after both bases exist.
TAxisShape::TAxisShape(TNotifyEvent onChange) : AxisShapeLinkHolder{}, TVuzCustomShape(&link) {
  link.onChange = std::move(onChange);
  link.sender = this;
}

void TChartAxisTitle::Assign(const TChartAxisTitle& other) {
  if (&other == this) return;
  SetCaption(other.caption_);
  SetAngle(other.angle_);
  TVuzCustomShape::Assign(other);
}

TAxisItem::TAxisItem(TNotifyEvent onChange) : TAxisShape(std::move(onChange)) {
  InitTransparent(true);
}

// onChange is copied twice, not moved, because both the list and format_ need it.
TAxisItems::TAxisItems(TNotifyEvent onChange) : onChange_(onChange), format_(onChange) {
  format_.InitTransparent(true);
}

TAxisItem& TAxisItems::GetItem(int index) {
  if (index < 0 || index >= Count()) {
    throw IndexOutOfRange("Axis item", index, Count());
  }
  return *items_[static_cast<std::size_t>(index)];
}

// The cast only shares the bounds check; the non-const overload modifies nothing.
const TAxisItem& TAxisItems::GetItem(int index) const {
  return const_cast<TAxisItems*>(this)->GetItem(index);
}

// Items are allocated singly, so the returned reference survives later additions, but not Clear or
// CopyFrom.
TAxisItem& TAxisItems::AddValue(double value) {
  items_.push_back(std::make_unique<TAxisItem>(onChange_));
  items_.back()->SetValue(value);
  return *items_.back();
}

TAxisItem& TAxisItems::AddLabel(double value, const std::string& text) {
  TAxisItem& item = AddValue(value);
  item.SetText(text);
  return item;
}

void TAxisItems::CopyFrom(const TAxisItems& other) {
  // Without this check, clearing items_ would destroy the source before the loop reads it.
  if (&other == this) return;
  format_.Assign(other.format_);
  items_.clear();
  // Only value and text are carried over; the new items report to this list's callback.
  for (const auto& item : other.items_) AddLabel(item->Value(), item->Text());
}

void TAxisItems::Clear() {
  items_.clear();
  // The items are gone by now, so format_ stands as the sender.
  if (onChange_) onChange_(format_);
}

}  // namespace tarv::chart
