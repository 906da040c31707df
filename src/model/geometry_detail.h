#pragma once
// Helpers shared by the geometry and classification sources; not for other callers.
#include <cstddef>
#include <span>
#include <string>

#include "model/survey.h"

namespace tarv::detail {

// A row's index column rounded half to even; INT_MIN for values that are no index.
int RowIndex(double v);
// -1 (absent) or a valid index into an array of `count` elements.
bool IsIndexOrAbsent(int e, std::size_t count);
// Row value as shown in messages ("NaN", "123456789", "2.5").
std::string IndexText(double v);
// std::out_of_range: "<what> index <found> out of range (expected -1 or 0..n-1)".
[[noreturn]] void ThrowBadIndex(const char* what, double found, std::size_t count,
                                bool absentAllowed = true);
// std::out_of_range unless i < count.
void CheckRowIndex(std::size_t i, std::size_t count);
double Distance(const elecrec& a, const elecrec& b);
// Position with rounded indices; 1e50 for -1, throws for other bad indices.
double Position(int e, int p, std::span<const elecrec> electrodes, std::span<const apr> profiles);

}  // namespace tarv::detail
