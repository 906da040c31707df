/*
 * Collapses the measurement table into one dialog row per unordered electrode pair, and writes the
 * currents picked there back into the table. Both directions build the same key, with NaN turned
 * into -1 and the smaller index first, so a pair shown by FillCurrentEntryGrid finds its rows
 * again in SetCurrentEntryPairs. The currents list is in amperes and becomes milliamperes only in
 * texts, while the table's current column takes an index into that list.
 */
#include "app/current_entry.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <bit>
#include <cstdint>

#include "model/current_values.h"
#include "model/geometry.h"
#include "model/number_text.h"
#include "model/protocol_edit.h"

namespace tarv {

namespace {

// A source pair as the table's raw doubles, so a fractional index stays a key of its own instead
// of merging with a neighbour. NaN must be replaced before a key is made: it never equals itself,
// so each such row would count as a new pair.
struct PairKey {
  double a, b;
  bool operator==(const PairKey&) const = default;
};

// Equal keys give equal hashes, but different keys may share one, so both callers compare the keys
// themselves after a match.
std::uint64_t HashKey(const PairKey& k) {
  // +0.0 makes -0 and 0 one bit pattern, as they compare equal.
  std::uint64_t h = std::bit_cast<std::uint64_t>(k.a + 0.0) * 0x9E3779B97F4A7C15ull;
  h ^= std::bit_cast<std::uint64_t>(k.b + 0.0) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  // Small whole numbers as doubles differ only in their top bits (1.0 is 0x3FF0000000000000), and
  // a multiplication carries bits upwards only. The right shifts bring them down to the low bits,
  // which the mask in FillCurrentEntryGrid takes as the slot.
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

// Label texts, each formatted once however many pairs use the electrode.
class LabelTexts {
 public:
  explicit LabelTexts(const elecarray& electrodes) : electrodes_(electrodes), texts_(electrodes.size()) {}
  // The negated test also catches NaN, which must not reach the cast. The reference returned stays
  // valid as long as this object, since texts_ gets its full size in the constructor and never
  // grows.
  const std::string& operator()(double index) {
    if (!(index >= 0) || index >= static_cast<double>(electrodes_.size())) return absent_;
    const auto i = static_cast<std::size_t>(index);
    if (!texts_[i]) texts_[i] = FloatToStrDigits(electrodes_[i].label, 0, 1);
    return *texts_[i];
  }

 private:
  const elecarray& electrodes_;
  std::vector<std::optional<std::string>> texts_;
  std::string absent_ = "*";
};

std::string TwoDecimals(double milliamperes) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", milliamperes);
  return text;
}

}  // namespace

// Item k is currents[k], duplicates included, so a position in this list serves as
// CurrentEntryPick::item unchanged. An entry of 0.0125 A reads "12.50".
std::vector<std::string> CurrentEntryItems(std::span<const double> currents) {
  std::vector<std::string> items;
  items.reserve(currents.size());
  for (double a : currents) items.push_back(TwoDecimals(a * 1000));
  return items;
}

// One pass enters each new pair with a pointer to the row it first appears in; later rows of the
// pair add nothing. The pairs are then sorted and only after that numbered and turned into texts,
// so the numbers follow pair order, not table order.
std::vector<CurrentEntryRow> FillCurrentEntryGrid(const MeasurementTable& rows,
                                                  const elecarray& electrodes,
                                                  std::span<const double> currents) {
  struct Pair {
    PairKey key;
    const MeasurementRow* first;
    std::uint64_t order;  // (a + 1, b + 1) packed, for pairs of whole indices
  };
  // Open addressing over the pair list: one array, no node per pair.
  std::vector<Pair> pairs;
  pairs.reserve(std::min<std::size_t>(rows.size(), 1u << 16));
  bool packed = true;  // every pair is two whole numbers in -1 .. 2^32 - 2
  // A power of two lets a mask replace the remainder. With at least twice as many slots as rows,
  // empty ones remain even if every row is a new pair, so the probing below always ends: 100 rows
  // give 256 slots.
  std::size_t capacity = 16;
  while (capacity < rows.size() * 2) capacity *= 2;
  // Holds positions in `pairs`, not pointers, because that vector may move as it grows; -1 marks
  // an empty slot.
  std::vector<std::int32_t> slotOfPair(capacity, -1);
  const std::size_t mask = capacity - 1;
  for (const MeasurementRow& r : rows) {
    double a = r[col::A], b = r[col::B];
    if (std::isnan(a)) a = -1;  // keeps the sort's order strict
    if (std::isnan(b)) b = -1;
    // Rows with A, B of 3, 7 and of 7, 3 both give {3, 7}; an absent electrode comes first, as in
    // {-1, 5}.
    const PairKey key{std::min(a, b), std::max(a, b)};
    std::size_t i = HashKey(key) & mask;
    while (slotOfPair[i] >= 0 && !(pairs[static_cast<std::size_t>(slotOfPair[i])].key == key)) i = (i + 1) & mask;
    if (slotOfPair[i] < 0) {
      slotOfPair[i] = static_cast<std::int32_t>(pairs.size());
      // Once one pair fails the test below, packed stays false and later pairs keep order 0; the
      // sort then goes by the keys and does not read it.
      std::uint64_t order = 0;
      if (packed) {
        // Adding 1 moves this range onto 0 .. 2^32 - 1, so each index fills 32 bits exactly and
        // cannot spill into the other: {-1, 5} packs to 6, {0, 0} to 2^32 + 1.
        const auto whole = [](double v) { return v >= -1 && v <= 4294967294.0 && v == std::floor(v); };
        packed = whole(key.a) && whole(key.b);
        if (packed)
          order = (static_cast<std::uint64_t>(key.a + 1) << 32) | static_cast<std::uint64_t>(key.b + 1);
      }
      pairs.push_back({key, &r, order});
    }
  }
  // Ascending by the first index, then the second; the packed keys give the same
  // order with one comparison.
  if (packed) {
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.order < y.order; });
  } else {
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
      if (x.key.a != y.key.a) return x.key.a < y.key.a;
      return x.key.b < y.key.b;
    });
  }
  LabelTexts label(electrodes);
  std::vector<CurrentEntryRow> out;
  out.reserve(pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Pair& p = pairs[i];
    CurrentEntryRow row;
    row.first = p.key.a >= 0 ? static_cast<int>(p.key.a) : -1;
    row.second = p.key.b >= 0 ? static_cast<int>(p.key.b) : -1;
    row.texts[0] = std::to_string(i + 1);
    row.texts[1] = label(p.key.a);
    row.texts[2] = label(p.key.b);
    // The current as the protocol grid shows it: the one read with the row wins.
    if (const std::optional<double> amps = RowCurrentAmperes(*p.first, currents)) {
      row.texts[3] = TwoDecimals(*amps * 1000);
      // The nearest entry counts only within kCurrentMatchAmperes; otherwise currentIndex stays -1
      // while the text still shows the row's own current.
      const int k = NearestCurrentIndex(currents, *amps);
      if (k >= 0 && std::fabs(currents[static_cast<std::size_t>(k)] - *amps) < kCurrentMatchAmperes)
        row.currentIndex = k;
    }
    out.push_back(std::move(row));
  }
  return out;
}

CurrentEntryResult SetCurrentEntryPairs(SurveyModel& model, std::span<const CurrentEntryPick> picks,
                                        std::span<const double> currents) {
  CurrentEntryResult result;
  std::vector<std::pair<PairKey, int>> chosen;
  for (const CurrentEntryPick& p : picks) {
    if (p.item < 0 || static_cast<std::size_t>(p.item) >= currents.size()) continue;
    // The pick goes into the key as it stands, so it must have its smaller index first, as the
    // dialog's rows do; the other way round it matches no table row.
    chosen.push_back({PairKey{static_cast<double>(p.first), static_cast<double>(p.second)}, p.item});
  }
  std::vector<std::pair<std::size_t, int>> targets;
  if (chosen.empty()) return result;
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> byHash;
  // Positions enter in pick order, so of two picks for the same pair the earlier one wins in the
  // loop below.
  for (std::size_t k = 0; k < chosen.size(); ++k) byHash[HashKey(chosen[k].first)].push_back(k);
  MeasurementTable& rows = model.Measurements;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    double a = rows[i][col::A], b = rows[i][col::B];
    if (std::isnan(a)) a = -1;
    if (std::isnan(b)) b = -1;
    const PairKey key{std::min(a, b), std::max(a, b)};
    const auto it = byHash.find(HashKey(key));
    if (it == byHash.end()) continue;
    for (std::size_t k : it->second) {
      if (chosen[k].first == key) {
        if (HasMeasuredValues(rows[i]))
          ++result.measuredLeft;
        else
          targets.push_back({i, chosen[k].second});
        break;
      }
    }
  }
  // Every row is checked before the first change.
  for (const auto& [i, item] : targets) {
    if (RowGeometryFails(rows[i], model.Electrodes, model.Profiles))
      throw std::out_of_range("row " + std::to_string(i + 1) + " names a profile the survey does not have");
  }
  for (const auto& [i, item] : targets) {
    // A row that already holds the picked item is neither recomputed nor reported in `changed`.
    if (rows[i][col::Current] == static_cast<double>(item)) continue;
    rows[i][col::Current] = item;
    ComputeRowGeometry(i, model, currents);
    result.changed.push_back(i);
  }
  return result;
}

std::string CurrentEntryLeftText(std::size_t measuredLeft, int language) {
  // Tested before the count, so a wrong language throws even when no row was left.
  if (language < 0 || language > 1)
    throw std::out_of_range("message language must be 0 or 1, got " + std::to_string(language));
  if (measuredLeft == 0) return {};
  const std::string n = std::to_string(measuredLeft);
  if (language == 1) {
    return "The current was left as it was in " + n + (measuredLeft == 1 ? " measured row" : " measured rows") +
           ": a measured row keeps the current it was measured with. Only planned rows take the new current.";
  }
  // The prepositional case has one form for 1, 21, 31... (not 11) and one for the rest.
  const bool one = measuredLeft % 10 == 1 && measuredLeft % 100 != 11;
  return "Ток оставлен прежним в " + n + (one ? " измеренной строке" : " измеренных строках") +
         ": измеренная строка сохраняет ток, с которым она измерена. Новый ток получают только планируемые строки.";
}

}  // namespace tarv
