/*
 * Converts data values to pixels along a chart axis and back. Limits given by the setters or read
 * from the chart's series pass through ComputeLimits, which derives the scale limits, while
 * PlaceOn derives the pixel span from a rectangle. Both end in RecalcScale, which caches the
 * pixels per unit that the mapping routines, PixelToValue and ValueSize read. SelectMapping stores
 * a pointer to the routine that fits the axis, so it must run again after a change of direction,
 * of logarithmic scale or of depth role. Repaint tells the chart about a change and recalculates
 * nothing here.
 */
#include "chart/core/chart_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "chart/core/axis_math.h"
#include "chart/core/canvas.h"
#include "chart/core/chart_exception.h"
#include "chart/core/chart_texts.h"
#include "platform/rounding.h"

namespace tarv::chart {
namespace {

// One process-wide value behind AxisPixelLimit and SetAxisPixelLimit. LinearMapOf copies it, so a
// LinearPixelMap obtained earlier keeps the limit that held at that time.
int& PixelLimit() {
  static int limit = 0x3FFFFFF;
  return limit;
}

// base + round(offset) and base - round(offset): the offset is rounded first, as
// the routines specify, then the sum saturates to the int range (an infinite
// offset gives the end of the range).
int AddPixels(int base, double offset) { return Nearest(base + RoundHalfEven(offset)); }

// With base 10 and offset 2.5 the offset rounds to 2, so AddPixels gives 12 and this gives 8,
// equally far from the base.
int SubtractPixels(int base, double offset) { return Nearest(base - RoundHalfEven(offset)); }

}  // namespace

// Adds in 64 bits and then clamps, so a base at the largest int plus a delta of 1 stays at the
// largest int instead of wrapping.
int TChartAxisCore::Shift(int base, std::int64_t delta) {
  return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(base) + delta,
                                                   std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

int AxisPixelLimit() { return PixelLimit(); }

// The font must be selected before measuring, because the canvas call takes only the text. The
// canvas is left on this font afterwards.
int CanvasTextMetrics::TextWidth(TVuzFont& font, std::string_view text) {
  canvas_.UseFont(font);
  return canvas_.TextWidth(text);
}

int CanvasTextMetrics::FontHeight(TVuzFont& font) {
  canvas_.UseFont(font);
  return canvas_.FontHeight();
}
void SetAxisPixelLimit(int limit) { PixelLimit() = limit; }

TChartAxisCore::TChartAxisCore(AxisChart* chart) : TChartAxisCore(chart, false) {}

// The callbacks handed to the pens, the title and the items capture this, so these parts stay tied
// to this object's address. That is why Assign copies their contents one by one.
TChartAxisCore::TChartAxisCore(AxisChart* chart, bool depthAxis)
    : chart_(chart),
      depthClass_(depthAxis),
      axisPen_([this](TPersistent&) { Repaint(); }),
      title_([this](TPersistent&) { Repaint(); }),
      grid_([this](TPersistent&) { Repaint(); }),
      items_([this](TPersistent&) { Repaint(); }),
      axisValuesFormat_(Text(EngineText::ValueFormat)),
      minorGrid_([this](TPersistent&) { Repaint(); }),
      minorTicks_([this](TPersistent&) { Repaint(); }),
      ticks_([this](TPersistent&) { Repaint(); }),
      ticksInner_([this](TPersistent&) { Repaint(); }) {
  // depthClass_ records how the axis was constructed and is left alone by Assign, while
  // isDepthAxis_ selects the depth mapping and is copied there.
  if (depthAxis) {
    isDepthAxis_ = true;
    visible_ = false;
  }
  if (chart_) {
    // The count is read before AxisCreated is called. Six is also the number of roles
    // SetupStandardAxis handles, so an axis made when six exist counts as custom.
    customAxis_ = chart_->AxisCount() >= 6;
    chart_->AxisCreated(*this);
  }
  // Runs last because the choice depends on isDepthAxis_ and on the chart's FastCalculation.
  SelectMapping();
}

TChartAxisCore::~TChartAxisCore() {
  // The axis keeps a plain pointer to the chart, so the chart must still exist when an attached
  // axis is destroyed.
  if (chart_) chart_->AxisDestroyed(*this);
}

void TChartAxisCore::Repaint() {
  if (chart_) chart_->AxisChanged(*this);
}

// Null for an axis without a chart, so the result needs a test before use.
AxisTextMetrics* TChartAxisCore::Metrics() const {
  return chart_ ? &chart_->TextMetrics() : nullptr;
}

// ---- Writers.

void TChartAxisCore::SetAutomatic(bool v) {
  Change(automatic_, v);
  // During loading only the combined flag changes. The flags of the two ends keep what they were
  // given, whatever order the properties arrive in.
  if (chart_ && chart_->Loading()) return;
  Change(automaticMinimum_, v);
  Change(automaticMaximum_, v);
}

void TChartAxisCore::SetAutomaticMaximum(bool v) { SetAutomaticEnd(automaticMaximum_, v, automaticMinimum_); }

void TChartAxisCore::SetAutomaticMinimum(bool v) { SetAutomaticEnd(automaticMinimum_, v, automaticMaximum_); }

// One end automatic or not: off turns Automatic off, on turns it on with the other end.
void TChartAxisCore::SetAutomaticEnd(bool& end, bool v, bool otherEnd) {
  // end refers to the member itself, so this writes the flag of the chosen end. Turning on the
  // maximum while the minimum is still fixed leaves automatic_ as it was.
  Change(end, v);
  if (!v) {
    Change(automatic_, false);
  } else if (otherEnd) {
    Change(automatic_, true);
  }
}

void TChartAxisCore::SetIncrement(double v) {
  // Zero is accepted and makes ComputeLimits skip the rounding to multiples on a linear axis.
  if (v < 0) throw AxisException(Text(EngineText::AxisIncrementMustBeGe0));
  Change(increment_, v);
}

void TChartAxisCore::SetLogarithmicBase(double v) {
  // ComputeLimits divides by the logarithm of the base, which is 0 for base 1 and undefined for a
  // base of 0 or less.
  if (v == 1 || v <= 0) throw AxisException(Text(EngineText::AxisLogarithmicBaseShouldBeNe));
  Change(logarithmicBase_, v);
}

void TChartAxisCore::SetMinimum(double v) {
  // Order matters when both limits move: to go from 0..10 to 20..30, set the maximum first, since
  // a minimum of 20 above the old maximum of 10 throws. While loading, the check is off because
  // the limits arrive one at a time.
  if (v > maximum_ && !(chart_ && chart_->Loading())) {
    throw AxisException(Text(EngineText::AxisMinimumValueMustBeLe));
  }
  Change(minimum_, v);
}

void TChartAxisCore::SetMaximum(double v) {
  if (v < minimum_ && !(chart_ && chart_->Loading())) {
    throw AxisException(Text(EngineText::AxisMaximumValueMustBeGe));
  }
  Change(maximum_, v);
}

// Fixes both ends, accepts them in either order and widens a range narrower than kMinAxisRange by
// raising the maximum. The resulting limits, not the arguments, are then passed to the axes that
// have this one as master.
void TChartAxisCore::SetMinMax(double aMin, double aMax) {
  automatic_ = false;
  automaticMinimum_ = false;
  automaticMaximum_ = false;
  if (aMin > aMax) std::swap(aMin, aMax);
  Change(minimum_, aMin);
  Change(maximum_, aMax);
  if (maximum_ - minimum_ < kMinAxisRange) Change(maximum_, minimum_ + kMinAxisRange);
  // The axis's own limits are already set here, so a nested call still takes effect and merely
  // passes nothing on.
  if (!chart_ || settingMinMax_) return;
  settingMinMax_ = true;
  try {
    for (int i = 0; i < chart_->AxisCount(); ++i) {
      TChartAxisCore* a = chart_->Axis(i);
      // The flag breaks cycles: if A is master of B and B of A, then B, called from A, finds A's
      // flag set and skips it.
      if (a && a != this && a->masterAxis_ == this && !a->settingMinMax_) {
        a->SetMinMax(minimum_, maximum_);
      }
    }
  } catch (...) {
    // A flag left set after an exception would stop later calls from passing limits to the
    // dependent axes.
    settingMinMax_ = false;
    throw;
  }
  settingMinMax_ = false;
}

void TChartAxisCore::SetLabelsSeparation(int v) {
  if (v < 0) throw AxisException(Text(EngineText::LabelsSeparationPercentMustBeGreater));
  Change(labelsSeparation_, v);
}

// Zero is replaced by 0.01, and IsZPositionStored treats values up to 0.011 as the default for the
// same reason.
void TChartAxisCore::SetZPosition(double v) { Change(zPosition_, v == 0 ? 0.01 : v); }

void TChartAxisCore::SetInverted(bool v) {
  Change(inverted_, v);
  if (depthClass_) {
    // Writes the field directly. Calling SetInverted on the other axis would lead back to this one
    // and recurse without end.
    if (TChartAxisCore* other = OtherDepthAxis()) other->inverted_ = v;
  }
}

TChartAxisCore* TChartAxisCore::OtherDepthAxis() const {
  if (!chart_) return nullptr;
  for (int i = 0; i < chart_->AxisCount(); ++i) {
    TChartAxisCore* a = chart_->Axis(i);
    if (a && a != this && a->depthClass_) return a;
  }
  return nullptr;
}

void TChartAxisCore::SetHorizontal(bool v) {
  Change(horizontal_, v);
  SelectMapping();
}

void TChartAxisCore::SetLogarithmic(bool v) {
  const bool changed = v != logarithmic_;
  // Zoom is undone before the date-time check, so it is gone even when the call then throws.
  if (chart_) chart_->UndoZoom();
  if (v && IsDateTimeAxis()) throw AxisException(Text(EngineText::DateTimeAxisCannotBeLogarithmic));
  Change(logarithmic_, v);
  // With linLog_ set, the exponent labels, label format and minor tick count follow the scale type
  // and replace earlier settings, in both directions.
  if (linLog_) {
    Change(labelsExponent_, v);
    Change(axisValuesFormat_, std::string(v ? "0\"0\"e-0" : "##0.###"));
    Change(minorTickCount_, v ? 8 : 1);
  }
  // Must follow the change of logarithmic_, because ComputeLimits and RecalcScale fill the
  // signed-log choice and the logarithmic limits only when that flag is on.
  if (v) ComputeLimits();
  SelectMapping();
  if (changed && OnScaleChange) OnScaleChange(*this);
}

bool TChartAxisCore::IsZPositionStored() const {
  if (isDepthAxis_) return false;
  if (otherSide_) return zPosition_ != 100;
  return zPosition_ > 0.011;
}

bool TChartAxisCore::IsAxisValuesFormatStored() const {
  return axisValuesFormat_ != Text(EngineText::ValueFormat);
}

void TChartAxisCore::Assign(const TChartAxisCore& s) {
  if (&s == this) return;
  // Without repainting: the chart hears nothing while this runs.
  struct Quiet {
    // A reference to the member pointer itself, so the destructor restores the chart even if one
    // of the copies throws.
    AxisChart*& chart;
    AxisChart* saved;
    ~Quiet() { chart = saved; }
  } quiet{chart_, chart_};
  // Repaint, which the parts call back, does nothing while this pointer is null.
  chart_ = nullptr;
  axisPen_.AssignAxisPen(s.axisPen_);
  items_.CopyFrom(s.items_);
  labelsAlign_ = s.labelsAlign_;
  labelsAlternate_ = s.labelsAlternate_;
  labelsAngle_ = s.labelsAngle_;
  labelsExponent_ = s.labelsExponent_;
  labelsMultiLine_ = s.labelsMultiLine_;
  labelsSeparation_ = s.labelsSeparation_;
  labelsSize_ = s.labelsSize_;
  labelStyle_ = s.labelStyle_;
  labelsOnAxis_ = s.labelsOnAxis_;
  ticks_.Assign(s.ticks_);
  ticksInner_.Assign(s.ticksInner_);
  titleSize_ = s.titleSize_;
  grid_.AssignGridPen(s.grid_);
  minorTicks_.Assign(s.minorTicks_);
  minorGrid_.Assign(s.minorGrid_);
  tickLength_ = s.tickLength_;
  minorTickLength_ = s.minorTickLength_;
  minorTickCount_ = s.minorTickCount_;
  tickInnerLength_ = s.tickInnerLength_;
  axisValuesFormat_ = s.axisValuesFormat_;
  increment_ = s.increment_;
  maximum_ = s.maximum_;
  maximumOffset_ = s.maximumOffset_;
  minimum_ = s.minimum_;
  minimumOffset_ = s.minimumOffset_;
  automatic_ = s.automatic_;
  automaticMaximum_ = s.automaticMaximum_;
  automaticMinimum_ = s.automaticMinimum_;
  title_.Assign(s.title_);
  dateTimeFormat_ = s.dateTimeFormat_;
  logarithmic_ = s.logarithmic_;
  logarithmicBase_ = s.logarithmicBase_;
  inverted_ = s.inverted_;
  exactDateTime_ = s.exactDateTime_;
  roundFirstLabel_ = s.roundFirstLabel_;
  tickOnLabelsOnly_ = s.tickOnLabelsOnly_;
  isDepthAxis_ = s.isDepthAxis_;
  startPosition_ = s.startPosition_;
  endPosition_ = s.endPosition_;
  positionPercent_ = s.positionPercent_;
  positionUnits_ = s.positionUnits_;
  visible_ = s.visible_;
  horizontal_ = s.horizontal_;
  otherSide_ = s.otherSide_;
  // Restored before SelectMapping, which asks the chart about FastCalculation. The cached scale is
  // not copied, so pixels per unit keep their old values until RecalcScale runs again.
  chart_ = quiet.saved;
  SelectMapping();
}

// ---- Limits and scale.

bool TChartAxisCore::IsDateTimeAxis() const {
  if (!chart_) return false;
  for (int i = 0; i < chart_->SeriesCount(); ++i) {
    const AxisSeries* s = chart_->Series(i);
    if (s && s->Active() && s->IsAssociatedAxis(*this)) {
      // The first active series on this axis decides, and later ones are not asked.
      return horizontal_ ? s->XValuesDateTime() : s->YValuesDateTime();
    }
  }
  return false;
}

// Takes the limits from the series where an end is automatic, rounds them outward if asked, and
// picks the signed-log constant. A frozen scale is left untouched, and saved limits are used
// without rounding.
void TChartAxisCore::ComputeLimits() {
  if (scaleFrozen_) return;
  const double oldMinimum = scaleMinimum_;
  const double oldMaximum = scaleMaximum_;
  if (chart_ && !chart_->ScalesNotSaved()) {
    // Zoomed or scrolled: the saved limits as they are.
    scaleMaximum_ = maximum_;
    scaleMinimum_ = minimum_;
  } else {
    const bool autoMax = automatic_ || automaticMaximum_;
    const bool autoMin = automatic_ || automaticMinimum_;
    if (chart_) {
      if (autoMax) maximum_ = chart_->SeriesExtent(*this, true, horizontal_);
      if (autoMin) minimum_ = chart_->SeriesExtent(*this, false, horizontal_);
    }
    // Stored limits replace the series' extents, but again only at automatic ends.
    if (useStoredLimits_) {
      if (autoMin) minimum_ = storedMinimum_;
      if (autoMax) maximum_ = storedMaximum_;
    }
    // One limit at or below zero is enough for the signed logarithm: -5..100 uses it, 1..100 uses
    // the plain one.
    if (logarithmic_) signedLogActive_ = !(std::min(maximum_, minimum_) > 0);

    scaleMaximum_ = maximum_;
    scaleMinimum_ = minimum_;
    if (roundedLimits_) {
      if (!logarithmic_) {
        if (increment_ > 0) {
          // With an increment of 10, limits 3..47 become 0..50.
          scaleMaximum_ = CeilTolerant(maximum_ / increment_) * increment_;
          scaleMinimum_ = FloorTolerant(minimum_ / increment_) * increment_;
        }
      } else if (signedLogActive_) {
        const double M = maximum_;
        // Rounds to powers of ten away from the data, so the direction of rounding flips with the
        // sign: a maximum of -50 becomes -10, and a minimum of -300 becomes -1000. A limit of 0
        // stays 0.
        if (M < 0) {
          scaleMaximum_ = -std::pow(10.0, FloorTolerant(std::log10(std::fabs(M))));
        } else if (M > 0) {
          scaleMaximum_ = std::pow(10.0, CeilTolerant(std::log10(M)));
        }
        const double m = minimum_;
        if (m < 0) {
          scaleMinimum_ = -std::pow(10.0, CeilTolerant(std::log10(std::fabs(m))));
        } else if (m > 0) {
          scaleMinimum_ = std::pow(10.0, FloorTolerant(std::log10(m)));
        }
      } else {
        const double B = logarithmicBase_;
        const double lnB = std::log(B);
        // In base 10, limits 3..500 become 1..1000.
        scaleMaximum_ = std::pow(B, CeilTolerant(std::log(std::fabs(maximum_)) / lnB));
        scaleMinimum_ = std::pow(B, FloorTolerant(std::log(std::fabs(minimum_)) / lnB));
        // Equal limits on an exact power are not moved by rounding. In base 10, 100..100 is opened
        // to 10..1000 so that the logarithmic range is not zero.
        if (scaleMaximum_ == scaleMinimum_) {
          scaleMaximum_ *= B;
          scaleMinimum_ /= B;
        }
      }
    }
    // The rounded limits are written back, so the setters' range checks and the next call work
    // from them.
    minimum_ = scaleMinimum_;
    maximum_ = scaleMaximum_;

    if (signedLogActive_) {
      const double M = std::max(std::fabs(scaleMaximum_), std::fabs(scaleMinimum_));
      // The logarithm of a zero magnitude does not exist, so an all-zero range gets a fixed
      // constant.
      if (M == 0) {
        signedLogConstant_ = 1.0;
      } else {
        double e = 0;
        if (minDecFixed_) {
          // A missing smallest magnitude is set to a hundredth of the largest one and stays in the
          // member for later calls.
          if (!(minDec_ > 0)) minDec_ = M / 100;
          // A smallest magnitude above the data resolves down to the data's decade.
          e = minDec_ <= M ? RoundHalfEven(std::log10(minDec_)) : FloorTolerant(std::log10(M));
        } else if (scaleMaximum_ >= 0) {
          // For a largest magnitude of 1000 and a decShift_ of 2, the exponent is 1 and the
          // constant 10/9.
          e = RoundHalfEven(std::log10(M)) - decShift_;
        } else {
          // The whole range is negative here, so the limit nearest zero sets the constant: a
          // maximum of -100 gives 100 * 1e-5 and an exponent of -3.
          e = RoundHalfEven(std::log10(std::fabs(scaleMaximum_) * 1e-5));
        }
        signedLogConstant_ = std::pow(10.0, e) / 9;
      }
    }
  }
  limitsChanged_ = scaleMinimum_ != oldMinimum || scaleMaximum_ != oldMaximum;
  RecalcScale();
}

// The callback comes last so that a listener sees the new limits and mapping. Unlike
// SetLogarithmic, this notifies even if nothing changed.
void TChartAxisCore::RescaleAndNotify() {
  ComputeLimits();
  SelectMapping();
  if (OnScaleChange) OnScaleChange(*this);
}

// Must use the same logarithm as the limits in RecalcScale, or offsets from them would be wrong.
// The natural one serves for any base, since the base cancels out in the ratio to the range.
double TChartAxisCore::LogOf(double v) const {
  return signedLogActive_ ? AxisSignedLog(v, signedLogConstant_) : std::log(v);
}

// Must run after any change to the scale limits or axisPixels_. A range of 0..50 on 200 pixels
// gives 4 pixels per unit, and an empty range gives 0 instead of a division by zero.
void TChartAxisCore::RecalcScale() {
  scaleRange_ = scaleMaximum_ - scaleMinimum_;
  zeroRange_ = std::fabs(scaleRange_) < 1e-100;
  pixelsPerUnit_ = zeroRange_ ? 0 : axisPixels_ / scaleRange_;
  if (logarithmic_) {
    if (signedLogActive_) {
      logScaleMinimum_ = AxisSignedLog(scaleMinimum_, signedLogConstant_);
      logScaleMaximum_ = AxisSignedLog(scaleMaximum_, signedLogConstant_);
    } else {
      // A limit at or below zero has no plain logarithm and counts as 0 here, which keeps
      // infinities out of the range.
      logScaleMinimum_ = scaleMinimum_ > 0 ? std::log(scaleMinimum_) : 0;
      logScaleMaximum_ = scaleMaximum_ > 0 ? std::log(scaleMaximum_) : 0;
    }
    logScaleRange_ = logScaleMaximum_ - logScaleMinimum_;
    pixelsPerLogUnit_ = logScaleRange_ == 0 ? 0 : axisPixels_ / logScaleRange_;
  }
  if (chart_) {
    // A depth axis is offset along the height of the chart rectangle, the others into the depth:
    // position 50 in a depth of 40 gives 20 pixels.
    const double size = isDepthAxis_ ? RectExtent(chart_->ChartRect()).height : chart_->ChartDepth();
    depthPixels_ = Nearest(zPosition_ * 0.01 * size);
  }
}

void TChartAxisCore::SelectMapping() {
  // The depth role comes first, so a depth axis maps linearly even if logarithmic_ is set.
  if (isDepthAxis_) {
    horizMapping_ = vertMapping_ = &DepthMapping;
  } else if (logarithmic_) {
    horizMapping_ = &LogHorizontal;
    vertMapping_ = &LogVertical;
  } else if (chart_ && chart_->FastCalculation()) {
    horizMapping_ = &Linear<true, false>;
    vertMapping_ = &Linear<false, false>;
  } else {
    horizMapping_ = &Linear<true, true>;
    vertMapping_ = &Linear<false, true>;
  }
  mapping_ = horizontal_ ? horizMapping_ : vertMapping_;
}

// ---- Value-to-pixel routines. A NaN value gives pixel 0 everywhere.

int TChartAxisCore::DepthMapping(const TChartAxisCore& a, double v) {
  // The result is a distance into the depth counted from 0, and startPixel_ takes no part in it.
  if (a.zeroRange_) return a.centerPixel_;
  return Nearest(a.inverted_ ? a.pixelsPerUnit_ * (a.scaleMaximum_ - v)
                             : (v - a.scaleMinimum_) * a.pixelsPerUnit_);
}

// Horizontal: from StartPixel (EndPixel when inverted); vertical the other way round.
template <bool Horizontal, bool Clamp>
int TChartAxisCore::Linear(const TChartAxisCore& a, double v) {
  // The four instances have different addresses, which is how LinearMapping recognises the one in
  // use.
  return a.LinearMapOf(Horizontal, Clamp)(v);
}

TChartAxisCore::LinearPixelMap TChartAxisCore::LinearMapOf(bool horizontal, bool clamp) const {
  LinearPixelMap m;
  m.zeroRange = zeroRange_;
  // True for a normal horizontal or an inverted vertical axis, where the minimum lies at the start
  // pixel.
  m.fromStart = horizontal != inverted_;
  m.clamp = clamp;
  m.centerPixel = centerPixel_;
  m.startPixel = startPixel_;
  m.endPixel = endPixel_;
  m.minimum = scaleMinimum_;
  m.pixelsPerUnit = pixelsPerUnit_;
  m.limit = PixelLimit();
  return m;
}

// Gives a snapshot of the linear mapping that later scale changes do not reach. Logarithmic and
// depth mappings have no such form and give no value.
std::optional<TChartAxisCore::LinearPixelMap> TChartAxisCore::LinearMapping() const {
  if (mapping_ == &Linear<true, true>) return LinearMapOf(true, true);
  if (mapping_ == &Linear<false, true>) return LinearMapOf(false, true);
  if (mapping_ == &Linear<true, false>) return LinearMapOf(true, false);
  if (mapping_ == &Linear<false, false>) return LinearMapOf(false, false);
  return std::nullopt;
}

int TChartAxisCore::LogHorizontal(const TChartAxisCore& a, double v) {
  if (a.logScaleRange_ == 0) return a.centerPixel_;
  if (std::isnan(v)) return 0;
  // Without the signed logarithm, values at or below zero land on the end that shows the minimum.
  if (!a.signedLogActive_ && v <= 0) return a.inverted_ ? a.endPixel_ : a.startPixel_;
  const double s = a.LogOf(v);
  // For 1..1000 on 300 pixels from pixel 100, the value 10 is a third of the way: 200, or 300 when
  // inverted.
  return a.inverted_ ? AddPixels(a.startPixel_, a.pixelsPerLogUnit_ * (a.logScaleMaximum_ - s))
                     : AddPixels(a.startPixel_, (s - a.logScaleMinimum_) * a.pixelsPerLogUnit_);
}

int TChartAxisCore::LogVertical(const TChartAxisCore& a, double v) {
  if (a.logScaleRange_ == 0) return a.centerPixel_;
  if (std::isnan(v)) return 0;
  if (!a.signedLogActive_ && v <= 0) return a.inverted_ ? a.startPixel_ : a.endPixel_;
  if (a.signedLogActive_ && a.pixelsPerLogUnit_ > 1e9) return 0;
  const double s = a.LogOf(v);
  // Counts back from the end pixel, because pixel numbers grow downward while values grow upward.
  return a.inverted_ ? SubtractPixels(a.endPixel_, a.pixelsPerLogUnit_ * (a.logScaleMaximum_ - s))
                     : SubtractPixels(a.endPixel_, (s - a.logScaleMinimum_) * a.pixelsPerLogUnit_);
}

double TChartAxisCore::PixelToValue(int pixel) const {
  const double p = pixel;
  if (!logarithmic_) {
    if (axisPixels_ < 1) return 0;
    // On a vertical axis from pixel 50, 200 pixels long and showing 0..100, pixel 100 gives a
    // distance of 25 and so the value 75.
    const double d = (inverted_ ? endPixel_ - p : p - startPixel_) * scaleRange_ / axisPixels_;
    return horizontal_ ? scaleMinimum_ + d : scaleMaximum_ - d;
  }
  const bool startShowsMaximum = horizontal_ == inverted_;
  // The end pixels return the limits themselves, free of the rounding error of a trip through
  // logarithm and exponential.
  if (pixel == startPixel_) return startShowsMaximum ? scaleMaximum_ : scaleMinimum_;
  if (pixel == endPixel_) return startShowsMaximum ? scaleMinimum_ : scaleMaximum_;
  if (logScaleRange_ == 0 || axisPixels_ == 0) return scaleMinimum_;
  const double f = (inverted_ ? endPixel_ - p : p - startPixel_) * logScaleRange_ / axisPixels_;
  const double g = horizontal_ ? logScaleMinimum_ + f : logScaleMaximum_ - f;
  return signedLogActive_ ? AxisSignedLogInverse(g, signedLogConstant_) : std::exp(g);
}

int TChartAxisCore::ValueSize(double span) const {
  if (!(span > 0)) return 0;
  if (logarithmic_) {
    if (logScaleRange_ == 0) return 0;
    // On a plain logarithmic scale the span acts as a ratio: with 1..1000 on 300 pixels, a span of
    // 10 gives 100, the distance from a value to ten times that value.
    return Nearest((signedLogActive_ ? AxisSignedLog(span, signedLogConstant_) : std::log(span)) *
                   pixelsPerLogUnit_);
  }
  return scaleRange_ != 0 ? Nearest(span * pixelsPerUnit_) : 0;
}

// ---- Placement.

void TChartAxisCore::PlaceOnChart() {
  if (chart_) PlaceOn(chart_->ChartRect());
}

void TChartAxisCore::PlaceOn(const TRect& r) {
  int base = 0;
  int size = 0;
  if (isDepthAxis_) {
    // A depth axis runs from 0 over the chart's depth and ignores the rectangle.
    size = chart_ ? chart_->ChartDepth() : 0;
  } else if (horizontal_) {
    base = r.Left;
    size = r.Right - r.Left;
  } else {
    base = r.Top;
    size = r.Bottom - r.Top;
  }
  // Positions are percentages of the side: with Left 20 and a width of 400, positions 10 and 90
  // give pixels 60 and 380, a span of 320.
  startPixel_ = AddPixels(base, size * 0.01 * startPosition_);
  endPixel_ = AddPixels(base, size * 0.01 * endPosition_);
  axisPixels_ = Shift(endPixel_, -static_cast<std::int64_t>(startPixel_));
  centerPixel_ = static_cast<int>((static_cast<std::int64_t>(startPixel_) + endPixel_) / 2);
  RecalcScale();
}

int TChartAxisCore::BaseEdge(const TRect& r) const {
  if (horizontal_) return otherSide_ ? r.Top : r.Bottom;
  return otherSide_ ? r.Right : r.Left;
}

int TChartAxisCore::ApplyPositionPercent(int x, const TRect& r) const {
  if (positionPercent_ == 0) return x;
  int d = 0;
  if (positionUnits_ == muPixels) {
    d = Nearest(positionPercent_);
  } else {
    const double size = horizontal_ ? static_cast<double>(r.Bottom) - r.Top
                                    : static_cast<double>(r.Right) - r.Left;
    d = Nearest(positionPercent_ * 0.01 * size);
  }
  // A positive position moves the line inward from its edge, so the sign flips on the far side: a
  // bottom axis moves up and a top axis down.
  if (otherSide_) d = -d;
  return horizontal_ ? SubtractPixels(x, d) : AddPixels(x, d);
}

void TChartAxisCore::PlaceAxisLine() {
  if (!chart_) return;
  const TRect r = chart_->ChartRect();
  axisLinePos_ = ApplyPositionPercent(BaseEdge(r), r);
}

void TChartAxisCore::AdjustToRect(const TRect& rect) {
  // Both values must be read before PlaceOn replaces the pixels they are computed from.
  const double atStart = PixelToValue(startPixel_);
  const double atEnd = PixelToValue(endPixel_);
  PlaceOn(rect);
  scaleMaximum_ = atEnd;
  scaleMinimum_ = atStart;
  // On a vertical axis that is not inverted, the start pixel shows the maximum, so the two values
  // arrive in reverse order.
  if (scaleMinimum_ > scaleMaximum_) std::swap(scaleMinimum_, scaleMaximum_);
  RecalcScale();
}

void TChartAxisCore::ScrollBy(double offset, bool checkLimits) {
  if (checkLimits) {
    if (offset == 0 || !chart_) return;
    // Scrolling up goes on only while the series reach beyond the current maximum. The test
    // precedes the move, so one step may still pass the end of the data.
    if (offset > 0 && !(chart_->SeriesExtent(*this, true, horizontal_) > maximum_)) return;
    if (offset < 0 && !(chart_->SeriesExtent(*this, false, horizontal_) < minimum_)) return;
  }
  automatic_ = automaticMaximum_ = automaticMinimum_ = false;
  // Only the limits move here. The scale that the mappings use follows when ComputeLimits next
  // runs.
  maximum_ += offset;
  minimum_ += offset;
  Repaint();
}

bool TChartAxisCore::HitTest(int x, int y) const {
  if (!axisShown_) return false;
  const int along0 = std::min(startPixel_, endPixel_);
  const int along1 = std::max(startPixel_, endPixel_);
  int across0 = 0;
  int across1 = 0;
  // The hit area runs from the labels to 3 pixels beyond the axis line on the other side: a line
  // at 300 with labels at 330 gives 297..330.
  if (labelsPos_ < axisLinePos_) {
    across0 = labelsPos_;
    across1 = AddPixels(axisLinePos_, 3);
  } else {
    across0 = SubtractPixels(axisLinePos_, 3);
    across1 = labelsPos_;
  }
  TRect r = horizontal_ ? TRect{along0, across0, along1, across1}
                        : TRect{across0, along0, across1, along1};
  // The strip is tested where it appears on screen, at the depth of the axis's side. Projection
  // may swap its edges, hence the normalizing.
  if (chart_) r = NormalizeRect(chart_->ProjectRect(r, otherSide_ ? chart_->ChartDepth() : 0));
  return RectContainsXY(r, x, y);
}

// Sets only what differs from a newly built axis and resets nothing, so it expects a fresh one:
// Left, for example, does not turn horizontal off.
void SetupStandardAxis(TChartAxisCore& axis, StandardAxis which) {
  switch (which) {
    case StandardAxis::Bottom:
      axis.SetHorizontal(true);
      break;
    case StandardAxis::Top:
      axis.SetHorizontal(true);
      axis.SetOtherSide(true);
      axis.SetZPosition(100);
      axis.Grid().InitZPosition(100);
      break;
    case StandardAxis::Left:
      axis.Title().InitAngle(90);
      break;
    case StandardAxis::Right:
      axis.Title().InitAngle(270);
      axis.SetOtherSide(true);
      axis.SetZPosition(100);
      axis.Grid().InitZPosition(100);
      break;
    case StandardAxis::Depth:
      axis.SetVisible(false);
      axis.SetOtherSide(true);
      break;
    case StandardAxis::DepthTop:
      axis.SetVisible(false);
      break;
  }
}

}  // namespace tarv::chart
