#pragma once
// One column of doubles of a series (X, Y or an extra column such as open or error):
// a contiguous array with a separate count, kept in order when asked to, with the
// minimum, maximum and totals cached until the next change. The owning series is
// reached through ValueListOwner so that the list works (and is tested) alone.
#include <string>
#include <utility>
#include <vector>

#include "chart/core/chart_look.h"
#include "platform/big_block_allocator.h"

namespace tarv::chart {

enum class TChartListOrder { loNone, loAscending, loDescending };

class TChartValueList;

// What a value list asks of the series that owns it.
class ValueListOwner {
 public:
  virtual ~ValueListOwner() = default;
  // The list joins the series' value lists when made.
  virtual void AddValueList(TChartValueList& list) = 0;
  // Exchanges two whole points: every value list, the colours and the labels.
  virtual void SwapValueIndex(int a, int b) = 0;
  // All values were rewritten.
  virtual void ValuesChanged() = 0;
  // The value at index changed.
  virtual void ValueModified(int index) = 0;
  // A display property changed.
  virtual void Repaint() = 0;
  // The data-source field changed: fetch the values again.
  virtual void ReloadFromDataSource() = 0;
};

class TChartValueList : public TPersistent {
 public:
  // Storage grows to at least this many values, then doubles, so adding one
  // value at a time stays linear overall.
  static constexpr int kGrowthStep = 1000;

  // owner may be null for a free-standing list.
  TChartValueList(ValueListOwner* owner, std::string name);
  ~TChartValueList() override = default;

  ValueListOwner* Owner() const { return owner_; }

  // Checked access: an index outside 0 .. Count - 1 raises a ChartException that
  // names it and the count.
  double Value(int index) const;
  void SetValue(int index, double value);
  double First() const;
  double Last() const;

  int Count() const { return count_; }
  // For series that write straight into the storage (Reserve, then Data, then
  // SetCount): 0 <= count <= Capacity(). Storage reached by Reserve reads 0 until
  // written.
  void SetCount(int count);
  int Capacity() const { return static_cast<int>(values_.size()); }
  void Reserve(int capacity);
  double* Data() { return values_.data(); }
  const double* Data() const { return values_.data(); }

  // Adds where Order requires (after values equal to it) and returns the index.
  virtual int AddOrdered(double value);
  // 0 <= index <= Count.
  virtual void InsertValue(int index, double value);
  virtual void DeleteValue(int index);
  void DeleteRange(int index, int quantity);
  virtual void ClearValues();

  // First index holding exactly value, or -1; the second form searches
  // firstIndex .. lastIndex (cut to the values in use).
  int Locate(double value) const;
  int Locate(double value, int firstIndex, int lastIndex) const;

  double MaxValue() const;
  double MinValue() const;
  double Total() const;
  double TotalABS() const;
  // Replaces the cached sum of |value| until the next change of the values (a
  // pie leaves its other slice out of it).
  void SetTotalABS(double value);
  double Range() const { return MaxValue() - MinValue(); }
  bool Modified() const { return modified_; }
  // Marks the cached statistics out of date after direct writes.
  void SetModified() { modified_ = true; }

  // Every value becomes its index.
  void FillSequence();
  // Sorts by Order, moving whole points through the owner (or only this list
  // when it has none); nothing with loNone.
  void Sort();
  // Swaps the values at a and b (the owner's point exchange calls this for each list).
  void Exchange(int a, int b);
  // The first value moves to the end, the others one place down.
  virtual void Rotate();

  bool DateTime() const { return dateTime_; }
  void SetDateTime(bool value);
  // The series kind's flag: DateTime is stored only when it differs from it.
  bool DefaultDateTime() const { return defaultDateTime_; }
  void SetDefaultDateTime(bool value) { defaultDateTime_ = value; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TChartListOrder Order() const { return order_; }
  void SetOrder(TChartListOrder order) { order_ = order; }
  const std::string& ValueSource() const { return valueSource_; }
  void SetValueSource(const std::string& value);
  // The value being added in order; series kinds with extra lists set it before
  // adding a point.
  double TempValue() const { return tempValue_; }
  void SetTempValue(double value) { tempValue_ = value; }

  // Order, date-time flag and value source; the values stay as they are.
  void Assign(const TChartValueList& source);

 private:
  void CheckIndex(int index) const;
  void GrowFor(int count);
  void RecalcStats() const;

  bool dateTime_ = false;
  std::string name_;
  TChartListOrder order_ = TChartListOrder::loNone;
  ValueListOwner* owner_ = nullptr;
  double tempValue_ = 0;
  std::string valueSource_;
  bool defaultDateTime_ = false;
  // Grown storage is left unwritten: adding a million values must not pay for
  // zeroing and faulting in each doubling twice. Large blocks are huge pages.
  template <class T>
  struct UninitAllocator : BigBlockAllocator<T> {
    template <class U>
    struct rebind {
      using other = UninitAllocator<U>;
    };
    UninitAllocator() noexcept = default;
    template <class U>
    UninitAllocator(const UninitAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };
  int count_ = 0;
  // Values below this index have been written (or zeroed by Reserve).
  int written_ = 0;
  std::vector<double, UninitAllocator<double>> values_;

  mutable double maxValue_ = 0;
  mutable double minValue_ = 0;
  mutable double total_ = 0;
  mutable double totalAbs_ = 0;
  mutable bool modified_ = true;
};

}  // namespace tarv::chart
