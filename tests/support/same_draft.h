/*
 * Compares two drafts from the top down: SameDraft goes through model and controls, and hands
 * electrodes, profiles and number lists to the helpers above it. Floating-point values gathered
 * there are compared by their bytes, while texts, flags and indices use ordinary equality. Order
 * counts throughout, so the same electrodes in another sequence are a difference. The result is a
 * plain yes or no, without telling which field differed.
 */
#pragma once
// Whether two drafts hold the same survey and controls, every number bit for bit:
// what two ways of reading one file must agree on.
#include <cstring>
#include <span>
#include <string>

#include "files/file_context.h"
#include "support/survey_fixtures.h"

namespace tarv::testing {

// Unlike ==, this tells 0.0 from -0.0 and lets a NaN match a NaN of the same bit pattern.
inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The sizes are compared first, as memcmp reads a.size_bytes() bytes from both sides.
inline bool SameBits(std::span<const double> a, std::span<const double> b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

// Goes through the real and imaginary parts one by one rather than over whole elements.
inline bool SameBits(const arofcomplexM& a, const arofcomplexM& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!SameBits(a[i].re, b[i].re) || !SameBits(a[i].im, b[i].im)) return false;
  }
  return true;
}

inline bool SameElectrodes(const elecarray& a, const elecarray& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const elecrec& x = a[i];
    const elecrec& y = b[i];
    // The two arrays must list the same fields in the same order. A number added to elecrec goes
    // into both, or a difference in it passes unnoticed.
    const double xs[] = {x.x, x.chainage, x.y, x.elevation, x.reserved1, x.z, x.mirrorZ,
                         x.reserved2, x.reserved3, x.label, x.fileValue};
    const double ys[] = {y.x, y.chainage, y.y, y.elevation, y.reserved1, y.z, y.mirrorZ,
                         y.reserved2, y.reserved3, y.label, y.fileValue};
    if (!SameBits(xs, ys) || !SameBits(x.extra, y.extra) || x.inProfile != y.inProfile ||
        x.remote != y.remote || x.comment != y.comment) {
      return false;
    }
  }
  return true;
}

inline bool SameProfiles(const arpr& a, const arpr& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const apr& x = a[i];
    const apr& y = b[i];
    const double xs[] = {x.originX, x.originY, x.originZ, x.endX, x.endY, x.endZ, x.startPos, x.endPos};
    const double ys[] = {y.originX, y.originY, y.originZ, y.endX, y.endY, y.endZ, y.startPos, y.endPos};
    // Electrode lists are compared with ==, the coordinates and positions bit for bit.
    if (x.electrodes != y.electrodes || !SameBits(xs, ys)) return false;
  }
  return true;
}

// The chain stops at the first difference. A new field of the model or the controls needs its own
// term here to be compared.
inline bool SameDraft(const SurveyDraft& a, const SurveyDraft& b) {
  const SurveyModel& m = a.model;
  const SurveyModel& n = b.model;
  const FileControls& c = a.controls;
  const FileControls& d = b.controls;
  return SameElectrodes(m.Electrodes, n.Electrodes) && SameProfiles(m.Profiles, n.Profiles) &&
         SameRows(m.Measurements, n.Measurements) && SameBits(m.IPWindows, n.IPWindows) &&
         m.TopoHeader == n.TopoHeader && m.TopoExtraLine == n.TopoExtraLine &&
         SameBits(m.Spacings, n.Spacings) && m.MnPairs == n.MnPairs && m.AbPairs == n.AbPairs &&
         SameBits(m.MnClasses, n.MnClasses) && m.DisplayParameter == n.DisplayParameter &&
         m.GraphGrouping == n.GraphGrouping && m.DefaultCurrentIndex == n.DefaultCurrentIndex &&
         m.RegroupPending == n.RegroupPending && m.PseudoSectionDirty == n.PseudoSectionDirty &&
         c.surveyType == d.surveyType && c.spacingText == d.spacingText &&
         c.electrodeCount == d.electrodeCount && c.remotePairs == d.remotePairs &&
         c.activeProfile == d.activeProfile && c.locked == d.locked &&
         SameBits(c.curveFactors, d.curveFactors) && a.rowsJudged == b.rowsJudged &&
         a.firstProfileHasRows == b.firstProfileHasRows;
}

}  // namespace tarv::testing
