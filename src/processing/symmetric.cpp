#include "processing/symmetric.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/classify.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "processing/pair_keys.h"
#include "processing/row_values.h"

namespace tarv {

using processing_detail::Dipole;
using processing_detail::ExactValue;
using processing_detail::KeepTransferResistance;
using processing_detail::Mix;
using processing_detail::ReceiverOf;
using processing_detail::SourceOf;
using processing_detail::SumOfPresent;

namespace {

// A dipole and one more value: the pole's distance from the receiver centre, or
// an electrode of the receiver dipole.
struct DipoleAnd {
  Dipole dipole;
  double value;
  friend bool operator==(const DipoleAnd&, const DipoleAnd&) = default;
};
struct DipoleAndHash {
  std::size_t operator()(const DipoleAnd& k) const {
    return Mix(Mix(Mix(0, k.dipole.lo), k.dipole.hi), k.value);
  }
};
using RowsByKey = std::unordered_map<DipoleAnd, std::vector<std::size_t>, DipoleAndHash>;

bool IsPoleRow(const MeasurementRow& r) { return std::min(r[col::A], r[col::B]) == -1; }

// Rebuilds the table from the rows not consumed, recomputes every row's geometry,
// keeps the U/I of the combined rows and classifies the rows asked for.
MeasurementTable Rebuild(MeasurementTable&& work, const std::vector<std::uint8_t>& consumed,
                         const std::vector<std::uint8_t>& combined, const arofdoubleM& combinedUI,
                         bool classifyAll, const SurveyModel& model,
                         std::span<const double> currents) {
  // Compacted in place: a third copy of the table beside the model's and the work
  // copy would be the command's peak. The spare capacity is only the consumed rows.
  // The list is made before the table is taken: a merge works in the survey's own
  // table, which an allocation failure here must leave whole.
  std::vector<std::size_t> from;
  from.reserve(static_cast<std::size_t>(std::count(consumed.begin(), consumed.end(), 0)));
  MeasurementTable out = std::move(work);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (consumed[i]) continue;
    if (from.size() != i) out[from.size()] = out[i];
    from.push_back(i);
  }
  out.resize(from.size());
  // Many rows gone (a conversion drops every unpaired pole row): their room would
  // stay with the model's table.
  if (out.capacity() - out.size() > out.size() / 16) out.shrink_to_fit();
  for (std::size_t k = 0; k < out.size(); ++k) {
    ComputeRowGeometry(k, out, model.Electrodes, model.Profiles, currents);
    if (combined[from[k]]) KeepTransferResistance(out[k], combinedUI[from[k]], currents);
    if (classifyAll || combined[from[k]]) {
      out[k][col::ArrayCode] = 0;
      out[k][col::ArrayCode] = ClassifyArray(k, out, model.Electrodes, model.Profiles);
    }
  }
  return out;
}

void InsertSorted(std::vector<std::size_t>& list, std::size_t i) {
  list.insert(std::lower_bound(list.begin(), list.end(), i), i);
}

void EraseSorted(std::vector<std::size_t>& list, std::size_t i) {
  auto it = std::lower_bound(list.begin(), list.end(), i);
  if (it != list.end() && *it == i) list.erase(it);
}

// The pole rows that pair, as the conversion finds them: `combined` rows take in
// their partners, which are `consumed`; with `work`, the combined rows are written
// there (A < B the two poles, the sums of U/I and voltages, the mean weight).
struct Pairing {
  std::vector<std::uint8_t> consumed, combined;
  arofdoubleM combinedUI;
};

Pairing PairPoleRows(const MeasurementTable& before, MeasurementTable* work) {
  const std::size_t n = before.size();
  // Pole rows by receiver dipole and the pole's distance (in index steps) from the
  // dipole's centre: all rows under one key match each other.
  RowsByKey index;
  for (std::size_t i = 0; i < n; ++i) {
    const MeasurementRow& r = before[i];
    if (!IsPoleRow(r)) continue;
    const Dipole mn = ReceiverOf(r);
    const double d = std::fabs(std::max(r[col::A], r[col::B]) - (r[col::M] + r[col::N]) / 2);
    if (mn.comparable() && !std::isnan(d)) index[{mn, d + 0.0}].push_back(i);
  }

  Pairing p{std::vector<std::uint8_t>(n, 0), std::vector<std::uint8_t>(n, 0), {}};
  if (work != nullptr) p.combinedUI.assign(n, MissingValue);
  for (std::size_t i = 0; i < n; ++i) {
    const MeasurementRow& ri = before[i];
    if (p.consumed[i] || !IsPoleRow(ri)) continue;
    const Dipole mn = ReceiverOf(ri);
    const double pi = std::max(ri[col::A], ri[col::B]);
    const double d = std::fabs(pi - (ri[col::M] + ri[col::N]) / 2);
    if (!mn.comparable() || std::isnan(d)) continue;
    auto it = index.find({mn, d + 0.0});
    if (it == index.end()) continue;
    // Every partner is consumed; the last one in table order gives the values. A
    // repeat of the row itself (the same pole) is no partner: it would make a row
    // whose current electrodes coincide.
    for (std::size_t j : it->second) {
      const MeasurementRow& rj = before[j];
      const double pj = std::max(rj[col::A], rj[col::B]);
      if (j == i || pj == pi) continue;
      // A partner without a current electrode of its own (both absent) leaves a pole
      // row, which goes with the unpaired ones.
      p.combined[i] = std::min(pi, pj) != -1;
      p.consumed[j] = 1;
      if (work == nullptr) continue;
      MeasurementRow& out = (*work)[i];
      out[col::A] = std::min(pi, pj);
      out[col::B] = std::max(pi, pj);
      out[col::Rho] = MissingValue;
      out[col::UI] = SumOfPresent(ri[col::UI], rj[col::UI]);
      // Half a voltage would turn back into half a U/I in the geometry step.
      out[col::U] = SumOfPresent(ri[col::U], rj[col::U]);
      const double wi = ri[col::Weight], wj = rj[col::Weight];
      out[col::Weight] = wi != MissingValue && wj != MissingValue ? (wi + wj) * 0.5 : wi;
      p.combinedUI[i] = out[col::UI];
    }
  }
  return p;
}

// The counts of a pairing over `before`: a pole row neither combined nor taken in
// as a partner found none and goes.
SymmetricCounts CountsOf(const MeasurementTable& before, const Pairing& p) {
  SymmetricCounts c;
  c.rows = before.size();
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (p.consumed[i]) {
      ++c.partners;
    } else if (p.combined[i]) {
      ++c.combined;
    } else if (IsPoleRow(before[i])) {
      ++c.unpaired;
    } else {
      ++c.others;
    }
  }
  return c;
}

}  // namespace

SymmetricCounts CountSymmetric(const SurveyModel& model) {
  const Pairing p = PairPoleRows(model.Measurements, nullptr);
  return CountsOf(model.Measurements, p);
}

ModelChanges ConvertToSymmetric(SurveyModel& model, std::span<const double> currents, SymmetricCounts* counts) {
  model.RegroupPending = true;
  const MeasurementTable& before = model.Measurements;
  MeasurementTable work = before;
  const std::size_t n = work.size();
  Pairing p = PairPoleRows(before, &work);
  if (counts != nullptr) *counts = CountsOf(before, p);
  // Pole rows that found no partner are dropped.
  for (std::size_t i = 0; i < n; ++i) {
    if (IsPoleRow(work[i])) p.consumed[i] = 1;
  }

  MeasurementTable out = Rebuild(std::move(work), p.consumed, p.combined, p.combinedUI, true, model, currents);
  const bool setChanged = out.size() != n;
  model.Measurements = std::move(out);
  return setChanged ? ModelChanges(Change::RowSet) : ModelChanges(Change::RowValues);
}

std::string SymmetricDoneText(const SymmetricCounts& c, int language) {
  const auto n = [](std::size_t v) { return std::to_string(v); };
  if (language == kLanguageEnglish) {
    return "Transform to symmetrical: " + n(c.remain()) + " of the " + n(c.rows) + " rows remain. Symmetrical: " +
           n(c.combined) + " (each made of a pole row and its mirror partner: the same receiver dipole, the other "
           "pole as many electrodes from its centre on the other side); of other arrays, as they were: " + n(c.others) +
           ". Removed: pole rows without a mirror partner: " + n(c.unpaired) +
           "; partners taken into the symmetrical rows: " + n(c.partners) +
           ". \"Undo the last change\" brings the rows back.";
  }
  return "Преобразование в симметричную: осталось строк: " + n(c.remain()) + " из " + n(c.rows) +
         "; симметричных: " + n(c.combined) + " (каждая из полюсной строки и её зеркальной пары: тот же приёмный "
         "диполь, другой полюс на столько же электродов от его центра с другой стороны), других установок, без "
         "изменений: " + n(c.others) + ". Удалено полюсных строк без зеркальной пары: " + n(c.unpaired) +
         "; пар, вошедших в симметричные строки: " + n(c.partners) +
         ". «Отменить последнее изменение» возвращает строки.";
}

std::string NoMirrorPartnerQuestion(const SymmetricCounts& c, int language) {
  const auto n = [](std::size_t v) { return std::to_string(v); };
  if (language == kLanguageEnglish) {
    return "Transform to symmetrical: no pole row has a mirror partner (the same receiver dipole, the other pole as "
           "many electrodes from its centre on the other side), so no symmetrical row can be made: the transform "
           "would only remove the pole rows (" + n(c.unpaired) + "), leaving " +
           (c.others == 0 ? std::string("the table empty") : "the rows of other arrays (" + n(c.others) + ")") +
           ". Remove them? (No: the table stays as it is)";
  }
  return "Преобразование в симметричную: ни у одной из полюсных строк (" + n(c.unpaired) +
         ") нет зеркальной пары (тот же приёмный диполь, другой полюс на столько же электродов от его центра с "
         "другой стороны), и ни одной симметричной строки не получится: преобразование только удалило бы их, " +
         (c.others == 0 ? std::string("и таблица осталась бы пустой")
                        : "оставив строки других установок (" + n(c.others) + ")") +
         ". Удалить их? (Нет: таблица остаётся как есть)";
}

ModelChanges TransformToSymmetric(SurveyModel& model, std::span<const double> currents, Prompt& prompt) {
  if (model.Measurements.empty()) return ConvertToSymmetric(model, currents);
  const int language = MessageLanguage();
  const SymmetricCounts planned = CountSymmetric(model);
  const bool onlyRemoves = planned.combined == 0 && planned.unpaired > 0;
  if (onlyRemoves && !prompt.YesNoKeepByDefault(NoMirrorPartnerQuestion(planned, language))) return {};
  SymmetricCounts done;
  const ModelChanges changes = ConvertToSymmetric(model, currents, &done);
  if (!onlyRemoves) prompt.Message(SymmetricDoneText(done, language));
  return changes;
}

ModelChanges MergeSpacingWithNext(SurveyModel& model, int s, std::span<const double> currents) {
  model.RegroupPending = true;
  // The rows merge in the model's own table: a copy beside it was the command's
  // peak (56 MB at 100,000 rows). Every read below goes through the table being
  // merged, as it did through the copy, so the result is the same; a refused
  // merge changes nothing at all.
  MeasurementTable& work = model.Measurements;
  const MeasurementTable* rows = &work;
  bool any = false;
  const std::size_t n = rows->size();
  const double spacing = s;

  // Rows by source dipole and each electrode of their receiver dipole, so that the
  // neighbours of a row are the rows under its source and its M or N.
  RowsByKey index;
  auto keysOf = [&](const MeasurementRow& r, DipoleAnd(&keys)[2]) {
    const Dipole ab = SourceOf(r);
    if (!ab.comparable()) return 0;
    int count = 0;
    for (double e : {r[col::M], r[col::N]}) {
      if (std::isnan(e)) continue;
      const DipoleAnd k{ab, e + 0.0};
      if (count == 1 && keys[0] == k) continue;
      keys[count++] = k;
    }
    return count;
  };
  // A neighbour shares its row's source, so only the sources of the spacing's rows
  // are indexed: a spacing of few rows (one the merge refuses, say) indexes few.
  std::unordered_set<DipoleAnd, DipoleAndHash> sources;
  for (std::size_t i = 0; i < n; ++i) {
    const MeasurementRow& r = (*rows)[i];
    if (r[col::SpacingGroup] == spacing && SourceOf(r).comparable()) sources.insert({SourceOf(r), 0.0});
  }
  for (std::size_t i = 0; i < n && !sources.empty(); ++i) {
    if (sources.count({SourceOf((*rows)[i]), 0.0}) == 0) continue;
    DipoleAnd keys[2];
    const int count = keysOf((*rows)[i], keys);
    for (int k = 0; k < count; ++k) index[keys[k]].push_back(i);
  }

  // The first neighbour of row i in table order that `accept` takes; npos for none.
  auto firstNeighbour = [&](std::size_t i, auto accept) {
    DipoleAnd keys[2];
    const int count = keysOf((*rows)[i], keys);
    std::size_t best = std::string::npos;
    for (int k = 0; k < count; ++k) {
      auto it = index.find(keys[k]);
      if (it == index.end()) continue;
      for (std::size_t j : it->second) {
        if (j >= best) break;
        if (j != i && accept(j)) {
          best = j;
          break;
        }
      }
    }
    return best;
  };

  // The receiver dipoles of rows i and k follow each other along the cable: the
  // electrode that ends one starts the other. A dipole sharing an electrode inside
  // or over the other one (a nested or equal receiver) would sum overlapping
  // voltages.
  auto adjoins = [&](std::size_t i, std::size_t k) {
    const MeasurementRow &a = (*rows)[i], &b = (*rows)[k];
    const double aLo = std::min(a[col::M], a[col::N]), aHi = std::max(a[col::M], a[col::N]);
    const double bLo = std::min(b[col::M], b[col::N]), bHi = std::max(b[col::M], b[col::N]);
    return aHi == bLo || bHi == aLo;
  };

  std::vector<std::uint8_t> consumed(n, 0), merged(n, 0);
  arofdoubleM mergedUI;
  // Each row of the spacing changes at most once: its values before, so that a
  // failure midway (memory for the index) leaves the survey as it was.
  struct Before {
    std::size_t row;
    double m, n, u, ui, rho, weight;
  };
  std::vector<Before> changed;
  changed.reserve(static_cast<std::size_t>(std::count_if(
      rows->begin(), rows->end(), [&](const MeasurementRow& r) { return r[col::SpacingGroup] == spacing; })));
  try {
    for (std::size_t i = 0; i < n; ++i) {
      if (consumed[i] || !((*rows)[i][col::SpacingGroup] == spacing)) continue;
      bool larger = true;
      std::size_t j = firstNeighbour(
          i, [&](std::size_t k) { return (*rows)[k][col::SpacingGroup] > spacing && adjoins(i, k); });
      if (j == std::string::npos) {
        larger = false;
        j = firstNeighbour(i, [&](std::size_t k) { return !consumed[k] && adjoins(i, k); });
        if (j == std::string::npos) continue;
      }
      if (!any) {
        any = true;
        mergedUI.assign(n, MissingValue);
      }
      DipoleAnd oldKeys[2];
      const int oldCount = keysOf(work[i], oldKeys);
      MeasurementRow& ri = work[i];
      const MeasurementRow& rj = work[j];
      changed.push_back({i, ri[col::M], ri[col::N], ri[col::U], ri[col::UI], ri[col::Rho], ri[col::Weight]});
      const double m = std::min(std::min(ri[col::M], ri[col::N]), std::min(rj[col::M], rj[col::N]));
      const double nn = std::max(std::max(ri[col::M], ri[col::N]), std::max(rj[col::M], rj[col::N]));
      ri[col::M] = m;
      ri[col::N] = nn;
      // Half a voltage would turn back into half a U/I in the geometry step, and an
      // old resistivity into a U/I for the longer dipole.
      ri[col::U] = SumOfPresent(ri[col::U], rj[col::U]);
      ri[col::UI] = SumOfPresent(ri[col::UI], rj[col::UI]);
      ri[col::Rho] = MissingValue;
      if (!larger && ri[col::Weight] != MissingValue && rj[col::Weight] != MissingValue) {
        ri[col::Weight] = (ri[col::Weight] + rj[col::Weight]) * 0.5;
      }
      merged[i] = 1;
      mergedUI[i] = ri[col::UI];
      consumed[j] = 1;

      for (int k = 0; k < oldCount; ++k) EraseSorted(index[oldKeys[k]], i);
      DipoleAnd newKeys[2];
      const int newCount = keysOf(work[i], newKeys);
      for (int k = 0; k < newCount; ++k) InsertSorted(index[newKeys[k]], i);
    }
  } catch (...) {
    for (const Before& b : changed) {
      MeasurementRow& r = work[b.row];
      r[col::M] = b.m;
      r[col::N] = b.n;
      r[col::U] = b.u;
      r[col::UI] = b.ui;
      r[col::Rho] = b.rho;
      r[col::Weight] = b.weight;
    }
    throw;
  }

  if (!any) return ModelChanges(Change::RowValues);
  model.Measurements = Rebuild(std::move(work), consumed, merged, mergedUI, false, model, currents);
  return ModelChanges(Change::RowSet);
}

}  // namespace tarv
