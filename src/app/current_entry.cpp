#include "app/current_entry.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "model/number_text.h"

namespace tarv {

namespace {

struct PairKey {
  double a, b;
  bool operator==(const PairKey&) const = default;
};
struct PairHash {
  std::size_t operator()(const PairKey& k) const {
    std::size_t h1 = std::hash<double>()(k.a), h2 = std::hash<double>()(k.b);
    return h1 ^ (h2 + 0x9e3779b97f4a7c15ull + (h1 << 6) + (h1 >> 2));
  }
};

std::string LabelText(const elecarray& electrodes, double index) {
  if (!(index >= 0) || index >= static_cast<double>(electrodes.size())) return "*";
  return FloatToStrDigits(electrodes[static_cast<std::size_t>(index)].label, 0, 1);
}

}  // namespace

std::vector<CurrentEntryRow> FillCurrentEntryGrid(const MeasurementTable& rows,
                                                  const elecarray& electrodes,
                                                  const std::vector<std::string>& currentItems) {
  struct Pair {
    PairKey key;
    int current;
  };
  std::vector<Pair> pairs;
  std::unordered_map<PairKey, std::size_t, PairHash> seen;
  seen.reserve(rows.size() / 4 + 16);
  for (const MeasurementRow& r : rows) {
    double a = r[col::A], b = r[col::B];
    if (std::isnan(a)) a = -1;  // keeps the sort's order strict
    if (std::isnan(b)) b = -1;
    PairKey key{std::min(a, b), std::max(a, b)};
    if (seen.emplace(key, pairs.size()).second) pairs.push_back({key, r.Int(col::Current, -1)});
  }
  std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
    if (x.key.a != y.key.a) return x.key.a < y.key.a;
    return x.key.b < y.key.b;
  });
  std::vector<CurrentEntryRow> out;
  out.reserve(pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Pair& p = pairs[i];
    CurrentEntryRow row;
    row.first = p.key.a >= 0 ? static_cast<int>(p.key.a) : -1;
    row.second = p.key.b >= 0 ? static_cast<int>(p.key.b) : -1;
    const int c = p.current;
    row.currentIndex = (c >= 0 && static_cast<std::size_t>(c) < currentItems.size()) ? c : -1;
    row.texts[0] = std::to_string(i + 1);
    row.texts[1] = LabelText(electrodes, p.key.a);
    row.texts[2] = LabelText(electrodes, p.key.b);
    row.texts[3] = row.currentIndex >= 0 ? currentItems[static_cast<std::size_t>(row.currentIndex)] : "";
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace tarv
