/*
 * Stores a growing column of doubles and computes its statistics on demand. Three sizes matter:
 * count_ values are in use, written_ marks how far storage holds defined values, and Capacity() is
 * what is allocated, with count_ <= written_ <= Capacity(). Changes to the values set modified_,
 * and the next statistics getter rescans through RecalcStats. AddOrdered picks a position and
 * hands over to InsertValue, while Sort moves points through the owner when there is one.
 */
#include "chart/core/value_list.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "chart/core/chart_exception.h"
#include "chart/core/chart_utility.h"

namespace tarv::chart {

TChartValueList::TChartValueList(ValueListOwner* owner, std::string name)
    : name_(std::move(name)), owner_(owner) {
  // The owner receives the list before ClearValues runs, and that call resolves to this class's
  // version even when a derived list is being built.
  if (owner_) owner_->AddValueList(*this);
  ClearValues();
}

void TChartValueList::CheckIndex(int index) const {
  if (index < 0 || index >= count_)
    throw IndexOutOfRange("Value list \"" + name_ + "\"", index, count_);
}

double TChartValueList::Value(int index) const {
  CheckIndex(index);
  return values_[static_cast<size_t>(index)];
}

void TChartValueList::SetValue(int index, double value) {
  CheckIndex(index);
  values_[static_cast<size_t>(index)] = value;
  modified_ = true;
}

// On an empty list both ends fail the index check and raise, since 0 and -1 lie outside it.
double TChartValueList::First() const { return Value(0); }
double TChartValueList::Last() const { return Value(count_ - 1); }

void TChartValueList::SetCount(int count) {
  if (count < 0) throw ChartException("ValueList Count must be greater than zero.");
  if (count > Capacity())
    throw ChartException("ValueList Count (" + IntToText(count) +
                         ") greater than array length (" + IntToText(Capacity()) + ").");
  // Never expose storage that nothing wrote.
  if (count > written_) {
    std::fill(values_.data() + written_, values_.data() + count, 0.0);
    written_ = count;
  }
  // Lowering the count leaves written_ alone, so raising it again brings the old values back
  // instead of zeros.
  count_ = count;
  modified_ = true;
}

void TChartValueList::Reserve(int capacity) {
  // Grows to exactly the requested size and leaves count_ as it is. Resizing may move the storage,
  // so pointers taken from Data() earlier must be fetched again.
  if (capacity > Capacity()) values_.resize(static_cast<size_t>(capacity));
  // Reserved storage counts as written (zeros) even when it was there already, so
  // that values written through Data survive SetCount.
  if (capacity > written_) {
    std::fill(values_.data() + written_, values_.data() + capacity, 0.0);
    written_ = capacity;
  }
}

void TChartValueList::GrowFor(int count) {
  if (count <= Capacity()) return;
  // One value at a time takes the capacity from 0 to 1000, 2000, 4000; a larger count is met at
  // once.
  values_.resize(static_cast<size_t>(std::max({count, kGrowthStep, 2 * Capacity()})));
}

int TChartValueList::AddOrdered(double value) {
  // Set before the virtual InsertValue call, so an override can already read it.
  tempValue_ = value;
  const double* begin = values_.data();
  const double* end = begin + count_;
  int index = count_;
  if (count_ > 0) {
    // Binary search for the place after every value equal to the new one.
    if (order_ == TChartListOrder::loAscending && value < end[-1])
      index = static_cast<int>(std::upper_bound(begin, end, value) - begin);
    else if (order_ == TChartListOrder::loDescending && value > end[-1])
      index = static_cast<int>(std::upper_bound(begin, end, value, std::greater<>()) - begin);
  }
  InsertValue(index, value);
  return index;
}

void TChartValueList::InsertValue(int index, double value) {
  if (index < 0 || index > count_)
    throw IndexOutOfRange("Value list \"" + name_ + "\" insert", index, count_);
  if (count_ == Capacity()) GrowFor(count_ + 1);
  // Fetched after GrowFor, which may have moved the storage.
  double* data = values_.data();
  // Copies from the back because the ranges overlap to the right; a forward copy would overwrite
  // values not yet moved.
  if (index < count_) std::move_backward(data + index, data + count_, data + count_ + 1);
  data[index] = value;
  ++count_;
  written_ = std::max(written_, count_);
  modified_ = true;
}

void TChartValueList::DeleteValue(int index) {
  CheckIndex(index);
  double* data = values_.data();
  std::move(data + index + 1, data + count_, data + index);
  --count_;
  modified_ = true;
}

void TChartValueList::DeleteRange(int index, int quantity) {
  if (quantity < 0)
    throw ChartException("Value list \"" + name_ + "\" quantity to delete " +
                         IntToText(quantity) + " is negative");
  // Returns before the index check, so deleting nothing from an empty list does not raise.
  if (quantity == 0) return;
  CheckIndex(index);
  if (quantity > count_ - index)  // index + quantity could overflow
    throw ChartException("Quantity of data to delete must be less than Count.");
  double* data = values_.data();
  std::move(data + index + quantity, data + count_, data + index);
  count_ -= quantity;
  modified_ = true;
}

void TChartValueList::ClearValues() {
  count_ = 0;
  written_ = 0;
  // Swapping with an empty vector releases the memory; clear() would keep the capacity.
  decltype(values_)().swap(values_);
  modified_ = true;
}

int TChartValueList::Locate(double value) const { return Locate(value, 0, count_ - 1); }

int TChartValueList::Locate(double value, int firstIndex, int lastIndex) const {
  firstIndex = std::max(firstIndex, 0);
  lastIndex = std::min(lastIndex, count_ - 1);
  for (int i = firstIndex; i <= lastIndex; ++i)
    if (values_[static_cast<size_t>(i)] == value) return i;
  return -1;
}

void TChartValueList::RecalcStats() const {
  if (!modified_) return;
  if (count_ == 0) {
    minValue_ = maxValue_ = total_ = totalAbs_ = 0;
  } else {
    const double* data = values_.data();
    // Starting all three from the first value makes the else below sufficient: a value under the
    // minimum cannot also exceed the maximum. For -2 and 5 the total is 3 and totalAbs_ is 7.
    minValue_ = maxValue_ = total_ = data[0];
    totalAbs_ = std::fabs(data[0]);
    for (int i = 1; i < count_; ++i) {
      const double v = data[i];
      if (v < minValue_)
        minValue_ = v;
      else if (v > maxValue_)
        maxValue_ = v;
      total_ += v;
      totalAbs_ += std::fabs(v);
    }
  }
  modified_ = false;
}

double TChartValueList::MaxValue() const {
  RecalcStats();
  return maxValue_;
}
double TChartValueList::MinValue() const {
  RecalcStats();
  return minValue_;
}
double TChartValueList::Total() const {
  RecalcStats();
  return total_;
}
double TChartValueList::TotalABS() const {
  RecalcStats();
  return totalAbs_;
}

void TChartValueList::SetTotalABS(double value) {
  // Brings the cache up to date first; with modified_ still set, the next getter would recompute
  // and overwrite the given value.
  RecalcStats();
  totalAbs_ = value;
}

void TChartValueList::FillSequence() {
  for (int i = 0; i < count_; ++i) values_[static_cast<size_t>(i)] = i;
  modified_ = true;
  if (owner_) owner_->ValuesChanged();
}

void TChartValueList::Sort() {
  if (order_ == TChartListOrder::loNone) return;
  const bool descending = order_ == TChartListOrder::loDescending;
  // The callbacks take positions, not values, so each comparison reads what earlier swaps left
  // there. An owner swaps whole points to keep its other lists in step.
  SortByCallbacks(
      0, count_ - 1,
      [this, descending](int a, int b) {
        const double va = values_[static_cast<size_t>(a)];
        const double vb = values_[static_cast<size_t>(b)];
        const int c = va < vb ? -1 : (va > vb ? 1 : 0);
        return descending ? -c : c;
      },
      [this](int a, int b) {
        if (owner_)
          owner_->SwapValueIndex(a, b);
        else
          Exchange(a, b);
      });
}

void TChartValueList::Exchange(int a, int b) {
  // Both indexes are checked before the swap, so a bad one leaves the list unchanged.
  CheckIndex(a);
  CheckIndex(b);
  std::swap(values_[static_cast<size_t>(a)], values_[static_cast<size_t>(b)]);
  modified_ = true;
  if (owner_) owner_->ValueModified(a);
}

void TChartValueList::Rotate() {
  if (count_ < 2) return;
  // Stops at count_ rather than end(), which would pull spare storage into the values: 1, 2, 3
  // becomes 2, 3, 1.
  std::rotate(values_.begin(), values_.begin() + 1, values_.begin() + count_);
  modified_ = true;
}

void TChartValueList::SetDateTime(bool value) {
  if (dateTime_ == value) return;
  dateTime_ = value;
  if (owner_) owner_->Repaint();
}

void TChartValueList::SetValueSource(const std::string& value) {
  if (valueSource_ == value) return;
  // Stored before the reload, so the owner finds the new source when it fetches.
  valueSource_ = value;
  if (owner_) owner_->ReloadFromDataSource();
}

void TChartValueList::Assign(const TChartValueList& source) {
  // Writes the fields directly, bypassing the setters, so the owner neither repaints nor reloads,
  // and a new order does not sort the values.
  order_ = source.order_;
  dateTime_ = source.dateTime_;
  valueSource_ = source.valueSource_;
}

}  // namespace tarv::chart
