#pragma once
// Class lists with the first-match rules of the model's value lists
// (IndexOfValueAbs, AddUniqueValueRel, IndexOfValueRel), answered through an
// ordered index instead of a scan, for lists that grow with the rows (position
// keys, pseudo-depth classes). The list itself stays in insertion order and is
// always what the model's routines would have built.
#include <map>

#include "model/supermath.h"

namespace tarv {

// Same answers as IndexOfValueAbs(list, v, tolerance).
class AbsoluteValueClasses {
 public:
  explicit AbsoluteValueClasses(double tolerance) : t_(tolerance) {}
  // Index of the first value with |value - v| < tolerance; v is appended when none.
  int FindOrAppend(double v);
  const arofdoubleM& values() const { return list_; }

 private:
  double t_;
  arofdoubleM list_;
  std::multimap<double, int> index_;
  bool nonFinite_ = false;  // the list holds a NaN or an infinity: lookups scan
};

// Same answers as AddUniqueValueRel and IndexOfValueRel with one tolerance.
class RelativeValueClasses {
 public:
  explicit RelativeValueClasses(double tolerance) : t_(tolerance) {}
  void AddUnique(double v);
  int IndexOf(double v) const;
  // AddUnique, returning what IndexOf(v) answers from then on, however many values
  // are added later (a later class has a larger index, and v matches its own);
  // -1 for MissingValue.
  int FindOrAdd(double v);
  const arofdoubleM& values() const { return list_; }

 private:
  double t_;
  arofdoubleM list_;
  std::multimap<double, int> index_;
  bool nonFinite_ = false;
};

}  // namespace tarv
