// The labels of an axis: their step, texts, sizes, the room they take, and the
// sequences of values, pixels and texts to draw with their ticks.
#include <algorithm>
#include <cmath>
#include <set>

#include "chart/core/axis_math.h"
#include "chart/core/chart_axis.h"
#include "chart/core/chart_utility.h"
#include "chart/core/date_format.h"
#include "chart/core/number_format.h"
#include "chart/core/label_lines.h"
#include "platform/rounding.h"

namespace tarv::chart {
namespace {

// A label loop that would pass this many values draws nothing (and stops a loop
// that makes no progress).
constexpr int kMaxLabels = 10000;
constexpr int kMaxMinorTickCount = 10000;

bool Across(bool horizontal, int angle) {
  return horizontal ? (angle == 0 || angle == 180) : (angle == 90 || angle == 270);
}

// A number pattern of digits, group separators and one decimal point only, given
// `decimals` decimals, fixed when its own are fixed, else optional.
// Empty for a pattern of another kind (sections, exponents, literals).
std::string PatternWithDecimals(std::string_view pattern, int decimals) {
  if (pattern.empty() || pattern.find_first_not_of("#0,.") != std::string_view::npos) return {};
  const std::size_t point = pattern.find('.');
  if (point != std::string_view::npos && pattern.find('.', point + 1) != std::string_view::npos) return {};
  std::string out(pattern.substr(0, point));
  std::string fraction = point == std::string_view::npos ? std::string() : std::string(pattern.substr(point + 1));
  if (fraction.find(',') != std::string::npos) return {};
  if (static_cast<int>(fraction.size()) >= decimals) return {};
  // Fixed decimals stay fixed, optional ones optional.
  const bool fixed = !fraction.empty() && fraction.find('#') == std::string::npos;
  fraction.append(static_cast<std::size_t>(decimals) - fraction.size(), fixed ? '0' : '#');
  return out + "." + fraction;
}

// True when `text`, drawn in the exponent form, is `value`: a text without an
// exponent, one whose base is no plain number (a "x10" literal), or a power of ten
// written as one.
bool ExponentFormReads(std::string_view text, double value) {
  if (text.find_first_of("eE") == std::string_view::npos) return true;
  const double read = AxisLabelReading(text, true);
  if (std::isnan(read)) return true;
  if (!(value > 0 || value < 0)) return false;
  const double decade = std::log10(std::fabs(value));
  const bool powerOfTen = std::fabs(decade - std::round(decade)) < 1e-9;
  return powerOfTen && std::fabs(read - value) <= 1e-9 * std::fabs(value);
}

// A plain number pattern with the decimals that show `value` (three, more below
// 0.01).
std::string PlainPatternFor(double value) {
  int decimals = 3;
  const double a = std::fabs(value);
  if (a > 0 && a < 1) decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(a) - 1e-9)) + 2, 3, 15);
  return "##0." + std::string(static_cast<std::size_t>(decimals), '#');
}

// How many labels of extent `s` fit along `pixels` with their separation.
int AxisLabelsFitting(int s, int separation, int pixels) {
  if (s <= 0) return 1;
  const double gap = separation > 0 ? RoundHalfEven(s * separation * 0.01) : 0;
  return RoundToInt32Saturated(pixels / (s + gap));
}

// m times ten to the power k, as near to the decimal value as a double gets
// (0.3, not 0.30000000000000004).
double AxisDecimal(double m, int k) { return k < 0 ? m / std::pow(10.0, -k) : m * std::pow(10.0, k); }

// The 1-2-5 ladder one rung down from c * 10^k (c 1, 2 or 5).
void AxisLadderDown(int& c, int& k) {
  if (c == 5) {
    c = 2;
  } else if (c == 2) {
    c = 1;
  } else {
    c = 5;
    --k;
  }
}

// The labels a step gives over [lo, hi]: multiples of it, or from hi down.
double AxisLabelCount(double lo, double hi, double step, bool multiples) {
  if (multiples) return std::floor(hi / step + 1e-9) - std::ceil(lo / step - 1e-9) + 1;
  return std::floor((hi - lo) / step + 1e-9) + 1;
}

// `step`, or a step below it on the 1-2-5 ladder, so that a short range still
// shows three labels.
double AxisStepForThreeLabels(double lo, double hi, double step, bool multiples) {
  if (!(hi > lo) || !std::isfinite(hi - lo) || !(step > 0) || !std::isfinite(step)) return step;
  if (AxisLabelCount(lo, hi, step, multiples) >= 3) return step;
  // The step as c * 10^k on the ladder (the ladder's own steps are such).
  int k = static_cast<int>(std::floor(std::log10(step) + 1e-9));
  const double m = step / std::pow(10.0, k);
  int c = m > 5.5 ? 10 : m > 2.5 ? 5 : m > 1.5 ? 2 : 1;
  if (c == 10) c = 1, ++k;
  for (int guard = 0; guard < 64; ++guard) {
    AxisLadderDown(c, k);
    const double lower = AxisDecimal(c, k);
    if (lower < 1e-12) break;
    step = lower;
    if (AxisLabelCount(lo, hi, step, multiples) >= 3) break;
  }
  return step;
}

// The first label's value with RoundFirstLabel: hi truncated to a multiple of
// the step, where a quotient a rounding below a whole (0.002 / 0.0005 =
// 3.9999999999999996) counts as that whole.
double AxisRoundedFirstLabel(double hi, double step) { return std::trunc(hi / step * (1 + 1e-12)) * step; }

// The axis whose label band is being measured (its labels are listed once).
thread_local const void* axisMeasuringLabels = nullptr;

}  // namespace

struct TChartAxisCore::LabelPass {
  std::vector<AxisLabel> labels;
  bool visible = true;
};

void TChartAxisCore::AddTick(int pixel, double value) {
  tickPositions_.push_back(pixel);
  tickValues_.push_back(value);
}

// ---- Texts and sizes.

std::string TChartAxisCore::LabelValueText(double value) {
  std::string text;
  if (!isDateTime_) {
    text = FormatFloat(labelFormat_.empty() ? axisValuesFormat_ : labelFormat_, value);
    // A label reads as the number it stands for: the raised exponent only for a
    // power of ten ("20e-1" would read as 1/20 for 0.2), other values plain.
    if (labelsExponent_ && !ExponentFormReads(text, value)) text = FormatFloat(PlainPatternFor(value), value);
  } else if (value >= 0) {
    text = FormatDateTime(
        dateTimeFormat_.empty() ? ChooseDateTimeFormat(scaleRange_) : dateTimeFormat_, value);
  }
  if (chart_ && !labelEventsSuspended_) chart_->GetAxisLabel(*this, nullptr, -1, text);
  if (labelsMultiLine_) std::replace(text.begin(), text.end(), ' ', kLabelLineSeparator);
  return text;
}

int TChartAxisCore::MultiLineTextWidth(TVuzFont& font, std::string_view text, int& lines) {
  AxisTextMetrics* m = Metrics();
  if (!m) {
    lines = CountLabelLines(text);
    return 0;
  }
  return MultiLineWidth(text, lines, [&](std::string_view line) { return m->TextWidth(font, line); });
}

int TChartAxisCore::LabelExtent(double value) {
  AxisTextMetrics* m = Metrics();
  if (!m) return 0;
  const std::string text = LabelValueText(value);
  int lines = 0;
  const int width = MultiLineTextWidth(LabelsFont(), text, lines);
  // Along the axis: the height of the lines when the text runs across the axis.
  const bool stacked = horizontal_ ? (labelsAngle_ == 90 || labelsAngle_ == 270)
                                   : (labelsAngle_ == 0 || labelsAngle_ == 180);
  return stacked ? m->FontHeight(LabelsFont()) * lines : width;
}

int TChartAxisCore::TicksSize() const {
  int size = 0;
  if (axisPen_.Visible()) size = axisPen_.Width() + 1;
  if (ticks_.Visible()) size += tickLength_;
  if (minorTicks_.Visible()) size = std::max(size, minorTickLength_);
  return size;
}

int TChartAxisCore::TextSizeFor(TVuzFont& font, int angle, int fixedSize, const std::string* text) {
  if (fixedSize != 0) return fixedSize;
  AxisTextMetrics* m = Metrics();
  if (Across(horizontal_, angle)) return m ? m->FontHeight(font) : 0;
  if (!text) return MaxLabelsWidth();
  int lines = 0;
  return MultiLineTextWidth(font, *text, lines);
}

int TChartAxisCore::LabelsBandSize() {
  const int size = TextSizeFor(LabelsFont(), labelsAngle_, labelsSize_, nullptr);
  return labelsAlternate_ ? 2 * size : size;
}

int TChartAxisCore::MaxLabelsWidth() {
  AxisTextMetrics* m = Metrics();
  if (!m) return 0;
  int lines = 0;
  if (items_.Count() > 0) {
    int widest = 0;
    for (int i = 0; i < items_.Count(); ++i) {
      TAxisItem& item = items_.GetItem(i);
      const std::string text = item.Text().empty() ? LabelValueText(item.Value()) : item.Text();
      widest = std::max(widest, MultiLineTextWidth(item.Font(), text, lines));
    }
    return widest;
  }
  switch (EffectiveLabelStyle()) {
    case talValue: {
      double lo = scaleMinimum_;
      double hi = scaleMaximum_;
      if (roundFirstLabel_ || (isDateTime_ && exactDateTime_)) {
        const double step = AutoIncrement();
        if (step > 0) {
          lo = std::trunc(lo / step) * step;
          hi = AxisRoundedFirstLabel(hi, step);
        }
      }
      labelEventsSuspended_ = true;
      const std::string first = LabelValueText(lo);
      const std::string last = LabelValueText(hi);
      TVuzFont& font = LabelsFont();
      int widest = std::max(MultiLineTextWidth(font, first, lines), MultiLineTextWidth(font, last, lines));
      // A label between the ends may be the widest ("81.345" over "0" and "90"):
      // the labels to draw are measured too, their ticks left as they were.
      if (axisMeasuringLabels != this && (!chart_ || !chart_->HasGetNextAxisLabel())) {
        const void* outer = axisMeasuringLabels;
        axisMeasuringLabels = this;
        const std::vector<int> ticks = tickPositions_;
        const std::vector<double> values = tickValues_;
        const double minimum = scaleMinimum_;
        const std::string format = labelFormat_;
        for (const AxisLabel& l : CalcLabels()) widest = std::max(widest, MultiLineTextWidth(font, l.text, lines));
        tickPositions_ = ticks;
        tickValues_ = values;
        scaleMinimum_ = minimum;
        labelFormat_ = format;
        axisMeasuringLabels = outer;
      }
      labelEventsSuspended_ = false;
      return widest + m->TextWidth(font, " ");
    }
    case talMark:
      return chart_->MaxMarkWidth();
    case talText:
      return chart_->MaxLabelTextWidth();
    default:
      return 0;
  }
}

TAxisLabelStyle TChartAxisCore::CalcLabelStyle() const {
  if (!chart_) return talNone;
  if (depthClass_) {
    for (int i = 0; i < chart_->SeriesCount(); ++i) {
      const AxisSeries* s = chart_->Series(i);
      if (s && s->Active() && s->MinZValue() != s->MaxZValue()) return talValue;
    }
    return talText;
  }
  bool any = false;
  for (int i = 0; i < chart_->SeriesCount(); ++i) {
    const AxisSeries* s = chart_->Series(i);
    if (!s || !s->Active() || !s->IsAssociatedAxis(*this)) continue;
    any = true;
    if (s->YMandatory() == horizontal_ && s->HasPointLabels()) return talText;
  }
  return any ? talValue : talNone;
}

// ---- Room.

void TChartAxisCore::ReserveSpace(TRect& rect, bool shrink) {
  // Outward: down for the bottom axis, up for the top, left for the left, right
  // for the right.
  const bool outwardUp = horizontal_ ? otherSide_ : !otherSide_;
  auto outward = [outwardUp](int x, int d) { return Shift(x, outwardUp ? -std::int64_t{d} : d); };
  if (!shrink) {
    axisLinePos_ = ApplyPositionPercent(BaseEdge(rect), rect);
    labelsPos_ = outward(axisLinePos_, TicksSize());
    titlePos_ = outward(labelsPos_, LabelsBandSize());
    return;
  }
  if (isDepthAxis_) {
    titlePos_ = otherSide_ ? rect.Right : rect.Left;
    return;
  }
  auto lose = [&](int d) {
    if (horizontal_) {
      if (otherSide_) rect.Top = Shift(rect.Top, d);
      else rect.Bottom = Shift(rect.Bottom, -std::int64_t{d});
    } else if (otherSide_) {
      rect.Right = Shift(rect.Right, -std::int64_t{d});
    } else {
      rect.Left = Shift(rect.Left, d);
    }
  };
  // A part not shown keeps the edge where it would start, so that the positions
  // below are shifted once per call and never drift.
  if (title_.Visible() && !title_.Caption().empty()) {
    lose(TextSizeFor(title_.Font(), title_.Angle(), titleSize_, &title_.Caption()));
  }
  titlePos_ = BaseEdge(rect);
  if (Labels()) {
    // The room of the labels as they will be written.
    SettleLabelFormat();
    int size = LabelsBandSize();
    if (chart_) size = chart_->AdjustLabelsSize(*this, size);
    size += LabelsOverflow(rect, size);
    lose(size);
  }
  labelsPos_ = BaseEdge(rect);
  const int ticks = (chart_ ? chart_->WallSizeForAxis(*this) : 0) + TicksSize();
  if (ticks > 0) lose(ticks);
  titlePos_ = ApplyPositionPercent(titlePos_, rect);
  labelsPos_ = ApplyPositionPercent(labelsPos_, rect);
}

int TChartAxisCore::LabelsOverflow(const TRect& rect, int size) {
  // Only a fixed band can be too small: a measured one holds its labels.
  if (labelsSize_ == 0 || labelsAlternate_ || isDepthAxis_) return 0;
  TCanvas3D* canvas = DrawingCanvas();
  AxisTextMetrics* m = Metrics();
  if (!canvas || !m) return 0;
  const TRect panel = canvas->Bounds();
  if (!(panel.Right > panel.Left && panel.Bottom > panel.Top)) return 0;
  int extent = 0;  // how far the labels reach out from their band's inner edge
  if (Across(horizontal_, labelsAngle_)) {
    extent = m->FontHeight(LabelsFont());
  } else if (!horizontal_ && labelsAngle_ == 0) {
    extent = MaxLabelsWidth();
    if (items_.Count() == 0 && EffectiveLabelStyle() == talValue) extent -= m->TextWidth(LabelsFont(), " ");
  } else {
    return 0;
  }
  if (extent <= size) return 0;
  // The labels reach out from the band's inner edge (the ticks lie inside it):
  // the band and whatever lies between it and the panel's edge.
  int room = 0;
  if (horizontal_) {
    room = otherSide_ ? rect.Top - panel.Top : panel.Bottom - rect.Bottom;
  } else {
    room = otherSide_ ? panel.Right - rect.Right : rect.Left - panel.Left;
  }
  return std::max(0, extent - (std::max(room, 0) + size));
}

// ---- Step.

double TChartAxisCore::LogStepOf(double x) const {
  if (signedLogActive_) return AxisSignedLogStep(x, 0, signedLogConstant_);
  const double B = logarithmicBase_;
  return AxisLogSign(x) * std::pow(B, RoundHalfEven(std::log(std::fabs(x)) / std::log(B)));
}

double TChartAxisCore::NextLabelStep(double step) const {
  if (!logarithmic_) return AxisNiceStep(step);
  if (signedLogActive_) return AxisSignedLogStep(step, 1, signedLogConstant_);
  return step * logarithmicBase_;
}

double TChartAxisCore::DateTimeStep(int fitting) const {
  double e = std::max(DateTimeSteps[0], increment_);
  if (scaleRange_ / e > 1000000) e = scaleRange_ / 1000000;
  for (int guard = 0; guard < kMaxLabels && fitting < RoundHalfEven(scaleRange_ / e); ++guard) {
    if (e >= DateTimeSteps[kOneYearStep]) {
      e *= 2;
    } else if (e >= DateTimeSteps[2]) {
      e = NextDateTimeStep(e);
    } else {
      e = AxisNiceStep(e);
    }
  }
  return std::max(e, DateTimeSteps[0]);
}

double TChartAxisCore::StepForLabels(int m) {
  if (m < 1) return isDateTime_ ? DateTimeSteps[0] : 1e-12;
  if (isDateTime_) return DateTimeStep(m);
  double step = 1;
  if (increment_ > 0) {
    step = increment_;
  } else if (scaleRange_ != 0) {
    step = std::fabs(scaleRange_) / (m + 1.0);
    if (logarithmic_) step = LogStepOf(step);
    if (scaleRange_ >= 1 && chart_) {
      // Few points along the axis: no steps below one point to the next.
      for (int i = 0; i < chart_->SeriesCount(); ++i) {
        const AxisSeries* s = chart_->Series(i);
        if (s && s->Active() && s->IsAssociatedAxis(*this) && s->YMandatory() == horizontal_ &&
            s->PointCount() <= m) {
          step = std::max(step, 1.0);
          break;
        }
      }
    }
  }
  if (labelsSeparation_ > 0) {
    double n = m + 1.0;
    for (int guard = 0; guard < kMaxLabels; ++guard) {
      if (step == 0) step = 100000;
      const double q = scaleRange_ / step;
      bool next = true;
      if (std::fabs(q) < 2147483647.0) {
        n = RoundHalfEven(q);
        next = n > m;
      }
      if (next) {
        const double grown = NextLabelStep(step);
        // A ladder that does not climb (a base below 1) ends the search.
        if (std::isnan(grown) || (grown != 0 && grown <= step)) break;
        step = grown;
      }
      if (n <= m || step > scaleRange_ || std::isinf(step)) break;
    }
  }
  if (std::isinf(step)) return scaleRange_;
  return std::max(step, 1e-12);
}

double TChartAxisCore::AutoIncrement() {
  int s = std::max(LabelExtent(scaleMaximum_), LabelExtent(scaleMinimum_));
  if (increment_ != 0) {
    s = std::max({s, LabelExtent(scaleMaximum_ - increment_), LabelExtent(scaleMinimum_ + increment_)});
  } else {
    s = std::max(s, LabelExtent((scaleMinimum_ + scaleMaximum_) / 2));
  }
  const int fitting = AxisLabelsFitting(s, labelsSeparation_, axisPixels_);
  double step = StepForLabels(fitting);
  // An automatic linear step, on an axis with room for three labels, shows three.
  if (!isDateTime_ && !logarithmic_ && increment_ == 0 && fitting >= 3) {
    step = AxisStepForThreeLabels(scaleMinimum_, scaleMaximum_, step, roundFirstLabel_);
  }
  if (labelsAlternate_) {
    if (!logarithmic_) {
      step /= 2;
    } else if (signedLogActive_) {
      step = AxisSignedLogStep(step, -1, signedLogConstant_);
    } else {
      step /= logarithmicBase_;
    }
  }
  return step;
}

// ---- Label sequences.

bool TChartAxisCore::DegenerateRange() const {
  const double lo = scaleMinimum_, hi = scaleMaximum_;
  // Equal limits are widened to 1e-10 (SetMinMax).
  if (zeroRange_ || std::fabs(hi - lo) <= 1e-10) return true;
  // Within a billionth of the values themselves: one value, widened to a range.
  return std::fabs(hi - lo) <= 1e-9 * std::max(std::fabs(hi), std::fabs(lo));
}

void TChartAxisCore::SettleLabelFormat() {
  labelFormat_.clear();
  if (isDateTime_ || logarithmic_ || items_.Count() > 0 || EffectiveLabelStyle() != talValue) return;
  if (DegenerateRange()) return;
  const double step = AutoIncrement();
  if (!(step > 0) || !std::isfinite(step)) return;
  // Any two neighbours of the run printed alike (0.0015 and 0.0014 differ as
  // "0.002" and "0.001", 0.0014 and 0.0013 do not).
  double v = roundFirstLabel_ ? AxisRoundedFirstLabel(scaleMaximum_, step) : scaleMaximum_;
  bool alike = false;
  std::string text = LabelValueText(v);
  for (int n = 0; n < 1000 && !alike && v - step >= scaleMinimum_ - step * 1e-9; ++n) {
    v -= step;
    std::string next = LabelValueText(v);
    alike = next == text;
    text = std::move(next);
  }
  if (!alike) return;
  // The decimals that tell one step from the next.
  const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 15);
  labelFormat_ = PatternWithDecimals(axisValuesFormat_, decimals);
}

std::vector<AxisLabel> TChartAxisCore::CalcLabels() {
  tickPositions_.clear();
  tickValues_.clear();
  SettleLabelFormat();
  LabelPass pass;
  pass.visible = Labels();
  if (items_.Count() > 0) {
    ItemLabels(pass);
    return std::move(pass.labels);
  }
  const TAxisLabelStyle style = EffectiveLabelStyle();
  if (style == talNone) return {};
  const double step = AutoIncrement();
  int stepIndex = kNoDateTimeStep;
  if (isDateTime_ && exactDateTime_ && increment_ != 0) {
    stepIndex = DateTimeStepIndex(increment_);
    if (stepIndex != kNoDateTimeStep) {
      while (stepIndex < kOneYearStep && step > DateTimeSteps[stepIndex]) ++stepIndex;
    }
  }
  const bool calendarStep = stepIndex >= kHalfMonthStep && stepIndex <= kOneYearStep;
  if (!(step > 0 || calendarStep) || !(scaleMaximum_ >= scaleMinimum_)) return {};
  switch (style) {
    case talValue:
      if (chart_ && chart_->HasGetNextAxisLabel()) {
        EventLabels(pass, step, stepIndex);
      } else if (logarithmic_ && increment_ == 0) {
        LogLabels(pass);
      } else {
        LinearLabels(pass, step, stepIndex);
      }
      break;
    case talMark:
      SeriesLabels(pass, talMark);
      break;
    case talText:
      if (isDepthAxis_) {
        DepthNames(pass);
      } else {
        SeriesLabels(pass, talText);
      }
      break;
    default:
      break;
  }
  return std::move(pass.labels);
}

void TChartAxisCore::ValueLabel(LabelPass& pass, double value) {
  const int p = ValueToPixel(value);
  if (!labelsOnAxis_ && !(startPixel_ < p && p < endPixel_)) return;
  if (!tickOnLabelsOnly_) AddTick(p, value);
  std::string text = LabelValueText(value);
  if (!pass.visible) return;
  if (tickOnLabelsOnly_) AddTick(p, value);
  pass.labels.push_back({value, p, std::move(text)});
}

void TChartAxisCore::LinearLabels(LabelPass& pass, double step, int stepIndex) {
  const double lo = scaleMinimum_;
  const double hi = scaleMaximum_;
  if (!(std::fabs(scaleRange_ / step) < kMaxLabels)) return;
  const bool exactDates = isDateTime_ && exactDateTime_;
  double v = hi;
  if (exactDates && stepIndex >= 16 && stepIndex <= kOneYearStep) {
    v = TruncateToDateTimeStep(stepIndex, hi);
  } else if (FloatToText(lo) == FloatToText(hi)) {
    v = hi;
  } else if (roundFirstLabel_) {
    v = AxisRoundedFirstLabel(hi, step);
  }
  const bool calendar = exactDates && stepIndex >= kHalfMonthStep;
  // One step down; false when the value does not move (a step below its precision).
  auto down = [&](double& x) {
    const double before = x;
    StepDateTime(calendar, false, x, stepIndex, step);
    return x < before;
  };
  // A first label a rounding above the maximum (202 * 0.005 over 1.01) stays.
  for (int guard = 0; v > hi + std::fabs(step) * 1e-9 && guard < kMaxLabels; ++guard) {
    if (!down(v)) break;
  }
  if (DegenerateRange()) {
    ValueLabel(pass, v);
    return;
  }
  if (FloatToText(v) == FloatToText(v - step)) {
    ValueLabel(pass, v);
    return;
  }
  // Labels run from the top down; a label exactly at the minimum survives rounding.
  const double bottom = scaleMinimum_ >= 0 ? (lo - 1e-12) / (1 + 1e-12) : lo;
  const std::size_t first = pass.labels.size();
  for (int guard = 0; v >= bottom && guard <= 2 * kMaxLabels; ++guard) {
    ValueLabel(pass, v);
    if (!down(v)) break;
  }
  // A format that still prints neighbours alike (one this axis cannot widen)
  // shows each text once.
  const auto same = [](const AxisLabel& a, const AxisLabel& b) { return a.text == b.text; };
  pass.labels.erase(std::unique(pass.labels.begin() + static_cast<std::ptrdiff_t>(first), pass.labels.end(), same),
                    pass.labels.end());
}

void TChartAxisCore::LogLabels(LabelPass& pass) {
  if (scaleMinimum_ == scaleMaximum_) return;
  // A signed-logarithmic scale over values none of which is negative (a log axis
  // over data that hold zeros) is labelled as a logarithmic one: positive values
  // only, at least three of them.
  const bool positive = !signedLogActive_ || scaleMinimum_ >= 0;
  // Labels below 1, or closer than the format's decimals, get the decimals that
  // tell them apart ("0.00001" rather than "0").
  const auto readable = [this, &pass, positive] {
    if (!positive || pass.labels.empty()) return;
    std::vector<double> values;
    for (const AxisLabel& l : pass.labels) values.push_back(l.value);
    std::sort(values.begin(), values.end());
    if (!(values.front() > 0)) return;
    double finest = values.front();
    for (std::size_t i = 1; i < values.size(); ++i) finest = std::min(finest, values[i] - values[i - 1]);
    if (!(finest > 0) || finest >= 1) return;
    const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(finest) - 1e-9)), 0, 15);
    std::string format = PatternWithDecimals(axisValuesFormat_, decimals);
    if (format.empty()) return;
    labelFormat_ = std::move(format);
    for (AxisLabel& l : pass.labels) l.text = LabelValueText(l.value);
  };
  const double B = logarithmicBase_;
  const double c = signedLogConstant_;
  if (!signedLogActive_ && scaleMinimum_ <= 0) {
    scaleMinimum_ = scaleMinimum_ < 0 ? LogStepOf(1e-10) : 0.1;
  }
  const double start = LogStepOf(scaleMinimum_);
  const bool minorGrid = minorGrid_.Visible();
  if (minorGrid) {
    double w = start;
    if (start >= scaleMinimum_) {
      w = signedLogActive_ ? AxisSignedLogInverse(AxisSignedLog(scaleMinimum_, c) - 1, c)
                           : scaleMinimum_ / B;
    }
    if (w < scaleMinimum_) AddTick(ValueToPixel(w), w);
  }
  if (!signedLogActive_) {
    if (!(B > 1)) return;
    // As with linear labels: a range of this many powers draws none.
    if (start > 0 && std::log(scaleMaximum_ / start) / std::log(B) >= kMaxLabels) return;
  }
  int inRange = 0;
  double v = start;
  for (int guard = 0; v <= scaleMaximum_ && guard < 2 * kMaxLabels; ++guard) {
    // "0" is no label of a logarithmic axis whose scale starts at zero.
    if (v >= scaleMinimum_ && !(positive && v == 0)) {
      ValueLabel(pass, v);
      ++inRange;
    }
    const double next = signedLogActive_ ? AxisSignedLogStep(v, 1, c) : v * B;
    if (!(next > v)) break;
    v = next;
  }
  if (minorGrid && start > scaleMaximum_) AddTick(ValueToPixel(start), start);
  if (!positive) {
    readable();
    ThinCrowdedLabels(pass);
    return;
  }
  if (inRange >= 3) {
    // Decades wide enough for more show their doubles and halves too, so that the
    // values between the powers are read off a label near them.
    if (Metrics() != nullptr && !labelsAlternate_ && (B == 10 || signedLogActive_)) {
      std::vector<double> values;
      for (const AxisLabel& l : pass.labels) values.push_back(l.value);
      const std::size_t powers = values.size();
      const double from = signedLogActive_ ? std::max(scaleMinimum_, 6 * c) : scaleMinimum_;
      const int first = static_cast<int>(std::floor(std::log10(from)));
      for (int k = first; AxisDecimal(1, k) <= scaleMaximum_ && k < first + 400; ++k) {
        for (int m : {2, 5}) {
          const double x = AxisDecimal(m, k);
          if (x >= from * (1 - 1e-12) && x <= scaleMaximum_ * (1 + 1e-12)) values.push_back(x);
        }
      }
      // Each added value only where every power and every other added one stays clear.
      if (values.size() > powers && values.size() < 1200) {
        const std::vector<double> kept = UncrowdedValues(values);
        if (kept.size() == values.size()) {
          for (std::size_t i = powers; i < values.size(); ++i) ValueLabel(pass, values[i]);
          std::stable_sort(pass.labels.begin(), pass.labels.end(),
                           [](const AxisLabel& a, const AxisLabel& b) { return a.value < b.value; });
        }
      }
    }
    readable();
    ThinCrowdedLabels(pass);
    if (B == 10 || signedLogActive_) {
      LabelEndDecades(pass);
      readable();
    }
    return;
  }
  // Fewer than three powers of the base in the range: labels at 1-2-5 (or every)
  // multiple of the powers of ten, else at a linear step. On a signed scale from
  // zero, from where its steps give labels (six times its constant) up.
  const double lo = signedLogActive_ ? std::max(scaleMinimum_, 6 * c) : scaleMinimum_;
  const double hi = scaleMaximum_;
  if (lo > 0 && hi > lo && std::isfinite(hi) && (B == 10 || signedLogActive_)) {
    const int extent = std::max({LabelExtent(lo), LabelExtent(hi), LabelExtent((lo + hi) / 2)});
    const int fitting = std::max(AxisLabelsFitting(extent, labelsSeparation_, axisPixels_), 3);
    // With the label sizes known, a set is judged by the labels it leaves uncovered
    // (the multiples crowd at the top of each decade); else by its count.
    const bool measured = Metrics() != nullptr && !labelsAlternate_;
    const std::size_t limit = measured ? 400 : static_cast<std::size_t>(fitting);
    const auto within = [&](double x) { return x >= lo * (1 - 1e-12) && x <= hi * (1 + 1e-12); };
    // The multiples of the powers of ten that lie in the range, for a set of mantissas.
    auto multiples = [&](std::initializer_list<int> mantissas) {
      std::vector<double> out;
      const int first = static_cast<int>(std::floor(std::log10(lo)));
      for (int k = first; AxisDecimal(1, k) <= hi && k < first + 400; ++k) {
        for (int m : mantissas) {
          if (within(AxisDecimal(m, k))) out.push_back(AxisDecimal(m, k));
        }
        if (out.size() > limit) break;
      }
      return out;
    };
    // A narrow range: an even step of its own, as on a linear axis, the largest
    // that still gives three labels.
    auto linear = [&] {
      std::vector<double> out;
      int k = static_cast<int>(std::floor(std::log10(hi - lo))) + 1;
      int mantissa = 1;
      for (int guard = 0; guard < 64 && AxisLabelCount(lo, hi, AxisDecimal(mantissa, k), true) < 3; ++guard) {
        AxisLadderDown(mantissa, k);
      }
      const double step = AxisDecimal(mantissa, k);
      for (double n = std::ceil(lo / step - 1e-9); out.size() < 64; ++n) {
        // n * mantissa * 10^k, formed as a decimal so that its text is short.
        const double x = AxisDecimal(n * mantissa, k);
        if (x > hi * (1 + 1e-12)) break;
        if (within(x)) out.push_back(x);
      }
      return out;
    };
    std::vector<double> chosen;
    if (measured) {
      std::vector<double> powers;
      for (const AxisLabel& l : pass.labels) powers.push_back(l.value);
      std::size_t best = 0;
      for (int which = 0; which < 3; ++which) {
        std::vector<double> set = which == 0   ? multiples({1, 2, 5})
                                  : which == 1 ? multiples({1, 2, 3, 4, 5, 6, 7, 8, 9})
                                               : linear();
        std::vector<double> all = powers;
        all.insert(all.end(), set.begin(), set.end());
        const std::size_t shown = UncrowdedValues(std::move(all)).size();
        if (shown > best) {
          best = shown;
          chosen = std::move(set);
        }
        if (best >= 3) break;
      }
    } else {
      for (auto set : {multiples({1, 2, 5}), multiples({1, 2, 3, 4, 5, 6, 7, 8, 9})}) {
        if (set.size() >= 3 && set.size() <= static_cast<std::size_t>(fitting)) {
          chosen = std::move(set);
          break;
        }
      }
      if (chosen.empty()) chosen = linear();
    }
    std::set<double> listed;
    for (const AxisLabel& l : pass.labels) listed.insert(l.value);
    for (double x : chosen) {
      if (listed.count(x) == 0) ValueLabel(pass, x);
    }
    // From the lowest up, as the powers are listed.
    std::stable_sort(pass.labels.begin(), pass.labels.end(),
                     [](const AxisLabel& a, const AxisLabel& b) { return a.value < b.value; });
  }
  readable();
  ThinCrowdedLabels(pass);
  if (B == 10 || signedLogActive_) {
    LabelEndDecades(pass);
    readable();
  }
}

void TChartAxisCore::LabelEndDecades(LabelPass& pass) {
  const double lo = scaleMinimum_, hi = scaleMaximum_;
  if (pass.labels.empty() || !Metrics() || labelsAlternate_ || !(lo > 0) || !(hi > lo) || !std::isfinite(hi))
    return;
  struct Placed {
    int pixel, extent;
  };
  std::vector<Placed> placed;
  for (const AxisLabel& l : pass.labels) placed.push_back({l.pixel, LabelExtent(l.value)});
  const double gap = labelsSeparation_ > 0 ? labelsSeparation_ * 0.01 : 0;
  // As UncrowdedValues judges two labels.
  const auto clear = [&](const Placed& c) {
    return std::none_of(placed.begin(), placed.end(), [&](const Placed& k) {
      return std::abs(c.pixel - k.pixel) < (c.extent + k.extent) / 2.0 + gap * std::max(c.extent, k.extent);
    });
  };
  // The part [from, to] of a decade at an end of the range, its far end `top` or
  // bottom: the labels of the coarsest rung of the 1-2-5 ladder that puts any
  // there, from the far end in, each clear of the others.
  const auto fill = [&](double from, double to, bool top) {
    for (const AxisLabel& l : pass.labels) {
      if (top ? l.value > from * (1 + 1e-12) && l.value <= to * (1 + 1e-12)
              : l.value >= from * (1 - 1e-12) && l.value < to * (1 - 1e-12))
        return;
    }
    int c = 5, k = static_cast<int>(std::floor(std::log10(to - from))) + 1;
    while (AxisDecimal(c, k) > to - from) AxisLadderDown(c, k);
    for (int rung = 0; rung < 6; ++rung, AxisLadderDown(c, k)) {
      const double step = AxisDecimal(c, k);
      std::vector<double> chosen;
      const double first = top ? std::floor(to / step + 1e-9) : std::ceil(from / step - 1e-9);
      for (double n = first, tried = 0; tried < 1000; n += top ? -1 : 1, ++tried) {
        // n * c * 10^k, formed as a decimal so that its text is short.
        const double v = AxisDecimal(n * c, k);
        if (top ? !(v > from * (1 + 1e-12)) : !(v < to * (1 - 1e-12))) break;
        if (v < lo * (1 - 1e-12) || v > hi * (1 + 1e-12)) continue;
        const Placed at{ValueToPixel(v), LabelExtent(v)};
        if (!labelsOnAxis_ && !(startPixel_ < at.pixel && at.pixel < endPixel_)) continue;
        if (!clear(at)) continue;
        placed.push_back(at);
        chosen.push_back(v);
      }
      if (chosen.empty()) continue;
      for (double v : chosen) ValueLabel(pass, v);
      return;
    }
  };
  const int upper = static_cast<int>(std::floor(std::log10(hi) + 1e-12));
  if (const double power = AxisDecimal(1, upper); power > lo && power < hi) fill(power, hi, true);
  const int lower = static_cast<int>(std::floor(std::log10(lo) + 1e-12)) + 1;
  if (const double power = AxisDecimal(1, lower); power > lo && power < hi) fill(lo, power, false);
  std::stable_sort(pass.labels.begin(), pass.labels.end(),
                   [](const AxisLabel& a, const AxisLabel& b) { return a.value < b.value; });
}

std::vector<double> TChartAxisCore::UncrowdedValues(std::vector<double> values) {
  if (values.size() < 2 || !Metrics() || labelsAlternate_) return values;
  // Rank 0 for a power of ten, 1 for its double or half, 2 for any other value.
  const auto rank = [](double v) {
    if (!(v > 0)) return 2;
    const double d = std::log10(v);
    const double mantissa = std::pow(10.0, d - std::floor(d + 1e-9));
    for (auto [m, r] : {std::pair{1.0, 0}, {10.0, 0}, {2.0, 1}, {5.0, 1}}) {
      if (std::fabs(mantissa - m) < 1e-6 * m) return r;
    }
    return 2;
  };
  struct Candidate {
    double value;
    int rank, pixel, extent;
  };
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  std::vector<Candidate> order;
  for (double v : values) order.push_back({v, rank(v), ValueToPixel(v), LabelExtent(v)});
  std::stable_sort(order.begin(), order.end(), [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
  const double gap = labelsSeparation_ > 0 ? labelsSeparation_ * 0.01 : 0;
  std::vector<Candidate> kept;
  for (const Candidate& c : order) {
    const bool clear = std::none_of(kept.begin(), kept.end(), [&](const Candidate& k) {
      return std::abs(c.pixel - k.pixel) < (c.extent + k.extent) / 2.0 + gap * std::max(c.extent, k.extent);
    });
    if (clear) kept.push_back(c);
  }
  std::vector<double> out;
  for (const Candidate& k : kept) out.push_back(k.value);
  std::sort(out.begin(), out.end());
  return out;
}

void TChartAxisCore::ThinCrowdedLabels(LabelPass& pass) {
  if (pass.labels.size() < 2) return;
  // A signed scale steps by powers of ten whatever the base; over negative values
  // its labels are left as they are.
  if (signedLogActive_ ? scaleMinimum_ < 0 : logarithmicBase_ != 10) return;
  std::vector<double> values;
  for (const AxisLabel& l : pass.labels) values.push_back(l.value);
  const std::vector<double> kept = UncrowdedValues(std::move(values));
  std::vector<AxisLabel> out;
  for (AxisLabel& l : pass.labels) {
    if (std::binary_search(kept.begin(), kept.end(), l.value)) out.push_back(std::move(l));
  }
  pass.labels = std::move(out);
}

void TChartAxisCore::EventLabels(LabelPass& pass, double step, int stepIndex) {
  double value = scaleMinimum_;
  bool stop = true;
  for (int index = 0;; ++index) {
    chart_->GetNextAxisLabel(*this, index, value, stop);
    if (stop) {
      if (index == 0) {
        if (logarithmic_ && increment_ == 0) {
          LogLabels(pass);
        } else {
          LinearLabels(pass, step, stepIndex);
        }
      }
      return;
    }
    if (!(scaleMinimum_ - 1e-7 <= value && value <= scaleMaximum_ + 1e-7)) return;
    ValueLabel(pass, value);
    if (index >= 2000) return;
  }
}

void TChartAxisCore::SeriesLabels(LabelPass& pass, TAxisLabelStyle style) {
  if (!chart_) return;
  std::vector<AxisSeries*> series;
  for (int i = 0; i < chart_->SeriesCount(); ++i) {
    AxisSeries* s = chart_->Series(i);
    if (s && s->Active() && s->IsAssociatedAxis(*this)) series.push_back(s);
  }
  int first = -1;
  int last = -1;
  for (AxisSeries* s : series) {
    s->CalcVisibleRange();
    if (s->FirstValueIndex() != -1 && (first == -1 || s->FirstValueIndex() < first)) {
      first = s->FirstValueIndex();
    }
    last = std::max(last, s->LastValueIndex());
  }
  if (first < 0) return;
  AxisTextMetrics* m = Metrics();
  TVuzFont& font = LabelsFont();
  const bool widthAlong = horizontal_ != (labelsAngle_ == 90 || labelsAngle_ == 270);
  bool havePrevious = false;
  int previous = 0;
  int previousHalf = 0;
  for (int i = first; i <= last; ++i) {
    AxisSeries* from = nullptr;
    std::string text;
    for (AxisSeries* s : series) {
      if (s->FirstValueIndex() == -1 || i < s->FirstValueIndex() || i > s->LastValueIndex()) continue;
      std::string t = style == talMark ? s->MarkText(i) : s->PointLabel(i);
      chart_->GetAxisLabel(*this, s, i, t);
      if (!t.empty()) {
        text = std::move(t);
        from = s;
        break;
      }
    }
    if (!from) continue;
    const double value = horizontal_ ? from->XValue(i) : from->YValue(i);
    if (!(value >= scaleMinimum_ && value <= scaleMaximum_)) continue;
    const int p = ValueToPixel(value);
    if (!tickOnLabelsOnly_) AddTick(p, value);
    if (!pass.visible) continue;
    int lines = 0;
    const int width = MultiLineTextWidth(font, text, lines);
    int size = widthAlong ? width : (m ? m->FontHeight(font) : 0) * lines;
    if (labelsSeparation_ != 0) {
      if (havePrevious) {
        size = (size + static_cast<int>(std::trunc(size * 0.02 * labelsSeparation_))) / 2;
        const bool clear = p < previous
                               ? static_cast<std::int64_t>(previous) - previousHalf >=
                                     static_cast<std::int64_t>(p) + size
                               : static_cast<std::int64_t>(p) - size >=
                                     static_cast<std::int64_t>(previous) + previousHalf;
        if (!clear) continue;
      } else {
        size /= 2;
      }
      havePrevious = true;
      previous = p;
      previousHalf = size;
    }
    if (tickOnLabelsOnly_) AddTick(p, value);
    pass.labels.push_back({value, p, std::move(text), from, i});
  }
}

void TChartAxisCore::DepthNames(LabelPass& pass) {
  if (!chart_) return;
  std::vector<AxisSeries*> active;
  for (int i = 0; i < chart_->SeriesCount(); ++i) {
    AxisSeries* s = chart_->Series(i);
    if (s && s->Active()) active.push_back(s);
  }
  if (active.empty()) return;
  const double lo = std::trunc(scaleMinimum_);
  const double hi = std::trunc(scaleMaximum_);
  if (!(hi - lo < kMaxLabels)) return;
  for (double d = lo; d <= hi; ++d) {
    const int i = static_cast<int>(d);
    const int p = ValueToPixelVertical(scaleMaximum_ - d - 0.5);
    if (!tickOnLabelsOnly_) AddTick(p, d);
    if (!pass.visible) continue;
    std::string text = i >= 0 && i < static_cast<int>(active.size()) ? active[static_cast<std::size_t>(i)]->DisplayName()
                                                                   : std::string();
    chart_->GetAxisLabel(*this, nullptr, i, text);
    if (tickOnLabelsOnly_) AddTick(p, d);
    pass.labels.push_back({d, p, std::move(text), nullptr, i});
  }
}

void TChartAxisCore::ItemLabels(LabelPass& pass) {
  for (int k = 0; k < items_.Count(); ++k) {
    TAxisItem& item = items_.GetItem(k);
    const double v = item.Value();
    if (!(v >= minimum_ && v <= maximum_)) continue;
    const int p = ValueToPixel(v);
    if (!tickOnLabelsOnly_) AddTick(p, v);
    if (!item.Visible()) continue;
    std::string text = item.Text().empty() ? LabelValueText(v) : item.Text();
    if (tickOnLabelsOnly_) AddTick(p, v);
    pass.labels.push_back({v, p, std::move(text), nullptr, -1, k});
  }
}

// ---- Minor ticks.

std::vector<int> TChartAxisCore::MinorTickPositions() const {
  std::vector<int> out;
  const std::vector<int>& t = tickPositions_;
  const int k = std::min(minorTickCount_, kMaxMinorTickCount);
  if (t.empty() || k <= 0) return out;
  const int lo = std::min(startPixel_, endPixel_);
  const int hi = std::max(startPixel_, endPixel_);
  auto add = [&](std::int64_t p) {
    if (lo < p && p < hi) out.push_back(static_cast<int>(p));
  };
  if (!logarithmic_) {
    const std::size_t n = t.size();
    // One tick alone gives no spacing to continue outward with.
    if (n >= 2) {
      const double d = (static_cast<double>(t[1]) - t[0]) / (k + 1);
      for (int j = 1; j <= k; ++j) add(static_cast<std::int64_t>(t[0]) - Nearest(j * d));
      for (int j = 1; j <= k; ++j) add(static_cast<std::int64_t>(t[n - 1]) + Nearest(j * d));
    }
    for (std::size_t i = 1; i < n; ++i) {
      const double gap = static_cast<double>(t[i]) - t[i - 1];
      for (int j = 1; j <= k; ++j) add(static_cast<std::int64_t>(t[i]) - Nearest(j * gap / (k + 1)));
    }
    return out;
  }
  const double c = signedLogConstant_;
  const double B = logarithmicBase_;
  auto up = [&](double v) { return signedLogActive_ ? AxisSignedLogStep(v, 1, c) : v * B; };
  auto below = [&](double v) { return signedLogActive_ ? AxisSignedLogStep(v, -1, c) : v / B; };
  std::vector<double> bases;
  const auto [lowest, highest] = std::minmax_element(tickValues_.begin(), tickValues_.end());
  if (!signedLogActive_ && B > 1 && *lowest > 0) {
    // The decades the ticks lie in: labels between the powers start no decade.
    double p = std::pow(B, std::floor(std::log(*lowest) / std::log(B) + 1e-9));
    bases.push_back(below(p));
    for (int guard = 0; p <= *highest && guard < kMaxLabels; ++guard, p = up(p)) bases.push_back(p);
    bases.push_back(p);
  } else {
    bases.push_back(below(*lowest));
    bases.insert(bases.end(), tickValues_.begin(), tickValues_.end());
    bases.push_back(up(*highest));
  }
  std::set<double> used;
  for (double v : bases) {
    const double span = up(v) - v;
    for (int j = 1; j <= k; ++j) {
      const double x = v + j * span / (k + 1);
      if (!(x >= scaleMinimum_ && x <= scaleMaximum_) || !used.insert(x).second) continue;
      add(ValueToPixel(x));
    }
  }
  return out;
}

}  // namespace tarv::chart
