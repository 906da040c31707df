#include "files/writer_checks.h"

#include <cmath>

#include "model/geometry.h"

namespace tarv {
namespace {

// Factors this close are one: the places written differ only in their last digits.
constexpr double kSameFactor = 1e-9;

bool SameFactor(double a, double b) {
  const bool ua = IsUsableFactor(a), ub = IsUsableFactor(b);
  if (!ua || !ub) return ua == ub;
  return std::fabs(std::fabs(a) - std::fabs(b)) <= kSameFactor * std::fabs(a);
}

}  // namespace

GeometryLoss FindGeometryLoss(const SurveyModel& model, std::span<const std::size_t> rows,
                              KeptGeometry kept) {
  GeometryLoss loss;
  const elecarray& electrodes = model.Electrodes;
  // The places as the file gives them back.
  elecarray written = electrodes;
  for (elecrec& e : written) {
    if (!kept.y) e.y = 0;
    if (!kept.depth) e.SetDepth(0);
  }
  const auto n = static_cast<double>(electrodes.size());
  for (const std::size_t i : rows) {
    const MeasurementRow& r = model.Measurements.at(i);
    int e[4];
    bool known = true;
    for (int c = col::A; c <= col::N; ++c) {
      const double v = r[c];
      known = known && (v == -1 || (v >= 0 && v < n && v == std::trunc(v)));
      e[c - col::A] = known ? static_cast<int>(v) : -1;
    }
    if (!known) continue;
    ++loss.of;
    const double before = GeometricFactor(electrodes, e[0], e[1], e[2], e[3], false);
    const double after = GeometricFactor(written, e[0], e[1], e[2], e[3], false);
    if (SameFactor(before, after)) continue;
    if (loss.rows++ == 0) loss.first = i;
    const elecrec* first = nullptr;
    for (const int k : e) {
      if (k < 0) continue;
      const elecrec& p = electrodes[static_cast<std::size_t>(k)];
      if (!kept.depth && p.z != 0) loss.belowSurface = true;
      if (!kept.y && first != nullptr && p.y != first->y) loss.offLine = true;
      if (first == nullptr) first = &p;
    }
  }
  return loss;
}

std::string GeometryLossQuestion(const GeometryLoss& loss, KeptGeometry kept, FileText kind,
                                 const std::string& kindValue) {
  std::string reasons;
  if (loss.offLine) reasons = FileTextFor(FileText::OffLine);
  if (loss.belowSurface) {
    if (!reasons.empty()) reasons += FileTextFor(FileText::ReasonsJoined);
    reasons += FileTextFor(FileText::BelowSurface);
  }
  // A line laid across x alone: its places along x are not its distances.
  if (reasons.empty()) reasons = FileTextFor(FileText::OffLine);
  return FileTextWith(FileText::GeometryLossQuestion,
                      {FileTextWith(kind, {kindValue}),
                       FileTextFor(kept.depth ? FileText::KeepsPlane : FileText::KeepsLine),
                       std::to_string(loss.rows), std::to_string(loss.of), reasons,
                       std::to_string(loss.first + 1)});
}

bool MayWriteDespiteLoss(Prompt& prompt, const GeometryLoss& loss, KeptGeometry kept, FileText kind,
                         const std::string& kindValue) {
  if (loss.rows == 0) return true;
  return prompt.YesNoKeepByDefault(GeometryLossQuestion(loss, kept, kind, kindValue));
}

FileCommandResult RefuseEmptyFile(Prompt& prompt, FileText why, const std::filesystem::path& file) {
  FileCommandResult result;
  result.message = FileTextWith(why, {file.filename().string()});
  prompt.Message(result.message);
  return result;
}

}  // namespace tarv
