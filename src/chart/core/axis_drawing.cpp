// Drawing an axis: its title, its labels (alignment by angle, multi-line offsets,
// frames, the zero test, the exponent form, alternating rows), its line, ticks,
// minor ticks and grids. The labels themselves come from CalcLabels.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "chart/core/axis_math.h"
#include "chart/core/canvas.h"
#include "chart/core/chart_axis.h"
#include "chart/core/framed_shape.h"
#include "chart/core/label_lines.h"
#include "chart/core/number_format.h"
#include "platform/rounding.h"

namespace tarv::chart {
namespace {

int Half(int v) { return v / 2; }

// The text reads as a number whose value is 0 ("-0", "0.00", "0,0e5"): digits with
// one decimal separator, an optional sign and exponent. Any other text is no zero.
bool ReadsAsZero(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
  const std::string& sep = EngineNumberLocale().decimalSeparator;
  bool digits = false, separator = false;
  while (i < n) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      // Any non-zero digit before the exponent settles it at once, so "0.05" fails at its 5.
      if (c != '0') return false;
      digits = true;
      ++i;
    } else if (!separator && (c == '.' || c == ',')) {
      // Both "." and "," pass whatever the locale, but only one separator is accepted. In
      // "0,000.0" the point stops the scan, and the text left over makes the result false.
      separator = true;
      ++i;
    } else if (!separator && !sep.empty() && text.substr(i, sep.size()) == sep) {
      separator = true;
      i += sep.size();
    } else {
      break;
    }
  }
  // At least one digit must have been seen, so an empty text, "-" or "." is not a zero.
  if (!digits) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
    bool expDigits = false;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      expDigits = true;
      ++i;
    }
    // An exponent mark needs digits after it: "0e" is left as text. The exponent's value does not
    // matter, since a zero mantissa stays zero.
    if (!expDigits) return false;
  }
  while (i < n && text[i] == ' ') ++i;
  // Anything left after the number, such as the "%" of "0%", makes this false, so a label with a
  // unit keeps its full text.
  return i == n;
}

// Calls f(line) for each line of text split at the label line separator (an
// empty text has no line; a text ending in the separator has no empty last line).
template <class F>
void ForEachLine(const std::string& text, F&& f) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(kLabelLineSeparator, start);
    if (end == std::string::npos) end = text.size();
    f(text.substr(start, end - start));
    // Steps over a single separator character. Two separators in a row therefore give f an empty
    // line, and when none was left start passes the end and stops the loop.
    start = end + 1;
  }
}

}  // namespace

bool AxisLabelReadsAsZero(std::string_view text) { return ReadsAsZero(text); }

// Turns a label's text back into its number, or NaN when it cannot be read. A text with "e" or "E"
// is split there and both halves go through the same parser, so a second "e" ends up in the
// exponent half and gives NaN.
double AxisLabelReading(std::string_view text, bool exponentForm) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const NumberLocale& locale = EngineNumberLocale();
  // The digits of a plain number, with "." for the decimal separator.
  const auto plain = [&](std::string_view t) {
    std::string digits;
    for (std::size_t i = 0; i < t.size();) {
      const std::string_view rest = t.substr(i);
      // The decimal separator is tested before the thousand separator and before the literal "."
      // further down, because either may be a point. With "," for decimals and "." for thousands,
      // "1.234,5" becomes "1234.5".
      if (!locale.decimalSeparator.empty() && rest.starts_with(locale.decimalSeparator)) {
        digits += '.';
        i += locale.decimalSeparator.size();
      } else if (!locale.thousandSeparator.empty() && rest.starts_with(locale.thousandSeparator)) {
        i += locale.thousandSeparator.size();
      } else if (rest.starts_with("\xC2\xA0")) {
        // A no-break space is two bytes in UTF-8, so both are skipped together.
        i += 2;
      } else if (t[i] == ' ' || (t[i] == ',' && locale.decimalSeparator != ",")) {
        ++i;
      } else if ((t[i] >= '0' && t[i] <= '9') || t[i] == '-' || t[i] == '+' || t[i] == '.') {
        digits += t[i++];
      } else {
        return nan;
      }
    }
    // Signs and points alone are no number; without a digit there is nothing to convert.
    if (digits.empty() || digits.find_first_of("0123456789") == std::string::npos) return nan;
    std::size_t used = 0;
    double v = nan;
    try {
      v = std::stod(digits, &used);
    } catch (const std::exception&) {
      return nan;
    }
    // std::stod stops quietly at the first character it cannot use. Comparing the length it
    // consumed rejects texts such as "1-2", of which it would read only the 1.
    return used == digits.size() ? v : nan;
  };
  const std::size_t e = text.find_first_of("eE");
  if (e == std::string_view::npos) return plain(text);
  const double mantissa = plain(text.substr(0, e));
  const double exponent = plain(text.substr(e + 1));
  if (std::isnan(mantissa) || std::isnan(exponent)) return nan;
  // In exponent form the label shows a base with its power, so "10E3" reads as 10 to the 3rd,
  // 1000. Otherwise it is scientific notation and the same text reads as 10000.
  return exponentForm ? std::pow(mantissa, exponent) : mantissa * std::pow(10.0, exponent);
}

TCanvas3D* TChartAxisCore::DrawingCanvas() const {
  return chart_ ? chart_->DrawingCanvas() : nullptr;
}

// Paints the axis in a fixed order: title, labels, then line, ticks and grids. isDateTime_ is
// refreshed before anything is placed or measured. Without a canvas nothing happens, not even the
// placing of the line.
void TChartAxisCore::DrawAxis(bool placeLine) {
  TCanvas3D* canvas = DrawingCanvas();
  if (!canvas) return;
  isDateTime_ = IsDateTimeAxis();
  if (placeLine) PlaceAxisLine();
  DrawTitle(*canvas);
  const std::vector<AxisLabel> labels = CalcLabels();
  const bool outFirst = !horizontal_;  // a vertical axis moves its first label out
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // With alternating labels a vertical axis moves out indexes 0, 2, 4 and a horizontal one 1, 3,
    // 5.
    const bool movedOut = labelsAlternate_ && ((i % 2 == 0) == outFirst);
    DrawLabel(*canvas, labels[i], movedOut);
  }
  DrawLineAndTicks(*canvas);
}

// Chooses the label's format and anchor, then leaves the alignment to DrawAxisLabel. A label with
// an item of its own (item >= 0) takes that item's shape and font, the others the shared ones. The
// font must be selected first, because the text measurements here and in DrawAxisLabel use the
// canvas's current font.
void TChartAxisCore::DrawLabel(TCanvas3D& canvas, const AxisLabel& label, bool movedOut) {
  TAxisShape& shape = label.item >= 0 ? static_cast<TAxisShape&>(items_.GetItem(label.item)) : items_.Format();
  TVuzFont& font = label.item >= 0 ? items_.GetItem(label.item).Font() : LabelsFont();
  canvas.UseFont(font);
  canvas.SetBrushStyle(bsClear);
  const int p = label.pixel;
  // On a depth axis the label's pixel is a z coordinate, while x and y stay fixed at an edge of
  // the chart. This branch returns early, so neither movedOut nor labelsAngle_ has an effect here.
  if (isDepthAxis_) {
    const TRect r = chart_->ChartRect();
    int x = labelsPos_;
    if (!otherSide_) x -= Half(canvas.TextWidth("W")) + 2;
    const int y = otherSide_ ? r.Bottom - depthPixels_ : r.Top + depthPixels_;
    // Seen straight or orthogonally the text hangs from its depth: half a line
    // deeper centres it on the tick.
    const TView3DOptions* view = canvas.View3DOptions();
    const int z = view && (view->Rotation() == 360 || view->Orthogonal()) ? p + Half(canvas.FontHeight()) : p;
    canvas.ChangeTextAlign(otherSide_ ? TA_LEFT : TA_RIGHT);
    ForEachLine(label.text, [&](const std::string& line) { canvas.TextOutAtZ(x, y, z, line); });
    canvas.ChangeTextAlign(TA_LEFT | TA_TOP);
    return;
  }
  // The moved-out row lies further from the plot: by one font height up or down for a horizontal
  // axis, by the widest label for a vertical one, so that it clears the row next to the axis.
  int b = labelsPos_;
  if (movedOut) {
    if (horizontal_) {
      const int fh = canvas.FontHeight();
      b = otherSide_ ? b - fh : b + fh;
    } else {
      const int w = MaxLabelsWidth();
      b = otherSide_ ? b + w : b - w;
    }
  }
  if (horizontal_) {
    DrawAxisLabel(p, b, shape, label.text, labelsAngle_);
  } else {
    DrawAxisLabel(b, p, shape, label.text, labelsAngle_);
  }
}

// Draws a label or title anchored at x, y. The angle picks the alignment and a shift toward the
// tick; then the anchor is set back by the height of the text block, because the drawing loop
// steps forward by h before it writes each line. Titles pass through here too, so OnDrawLabel is
// called for them as well.
void TChartAxisCore::DrawAxisLabel(int x, int y, TAxisShape& shape, std::string text, int angle) {
  TCanvas3D* c = DrawingCanvas();
  if (!c) return;
  TCanvas3D& canvas = *c;
  // The remainder of a negative angle is negative in C++, so -90 becomes 270 and matches its case
  // below.
  angle %= 360;
  if (angle < 0) angle += 360;
  const int fh = canvas.FontHeight();
  const int half = fh / 2;
  // Top side of a horizontal axis, right side of a vertical one.
  const bool far = otherSide_;
  int align = TA_LEFT;
  switch (angle) {
    case 0:
      if (horizontal_) {
        align = far ? TA_CENTER | TA_BOTTOM : TA_CENTER;
      } else {
        // Opposite alignment sets the text against the outer edge of the label band instead of the
        // axis. On a left axis with x = 50 and a band of 30, labels start at 20 and run toward the
        // axis.
        if (labelsAlign_ == alOpposite) {
          const int band = LabelsBandSize();
          align = far ? TA_RIGHT : TA_LEFT;
          x = far ? x + band : x - band;
        } else {
          align = far ? TA_LEFT : TA_RIGHT;
        }
        y -= half;
      }
      break;
    case 45:
      if (horizontal_) {
        if (far) {
          const int w = canvas.TextWidth("Wj");
          x -= w;
          y -= w;
        } else {
          int lines = 0;
          const int w = MultiLineWidth(text, lines, [&](std::string_view l) { return canvas.TextWidth(l); });
          // Below the axis a slanted text should end at its tick, so its start moves back along
          // the diagonal. A width of 100 gives 71, that is 71 left and 71 down.
          const int d = Nearest(w * std::sin(3.141592653589793 / 4));
          x -= d;
          y += d;
        }
      }
      break;
    case 90:
      if (horizontal_) {
        align = far ? TA_LEFT : TA_RIGHT;
        x -= half;
      } else {
        align = far ? TA_CENTER : TA_CENTER | TA_BOTTOM;
      }
      break;
    case 180:
      if (horizontal_) {
        align = far ? TA_CENTER : TA_CENTER | TA_BOTTOM;
      } else {
        align = far ? TA_RIGHT : TA_LEFT;
        y += half;
      }
      break;
    case 270:
      if (horizontal_) {
        align = far ? TA_RIGHT : TA_LEFT;
        x += half;
      } else {
        align = far ? TA_CENTER | TA_BOTTOM : TA_CENTER;
      }
      break;
    default:
      break;
  }
  canvas.ChangeTextAlign(align);
  int n = CountLabelLines(text);
  // At 180 and 270 degrees successive lines advance the other way, hence the negative step.
  const int h = (angle == 180 || angle == 270) ? -fh : fh;
  if (horizontal_) {
    if (angle == 0) {
      // With a line height of 12, two lines and an anchor at 100, a bottom axis starts from 88 and
      // writes at 100 and 112. A top axis starts from 76 and writes bottom-aligned lines at 88 and
      // 100, so the last line touches the anchor.
      y -= far ? n * h : h;
    } else if (angle == 90 || angle == 270) {
      x -= Nearest(h * 0.5 * (n + 1));
    } else if (angle == 180) {
      y -= far ? h : n * h;
    }
  } else {
    if (angle == 0 || angle == 180) {
      // Centres the block on the tick together with the half line taken off above. For a height of
      // 12 and two lines, y drops by 6 and then 18, so the lines begin at y - 12 and y.
      y -= Nearest(h * 0.5 * (n + 1));
    } else if (angle == 90) {
      x -= far ? h : n * h;
    } else if (angle == 270) {
      x -= far ? n * h : h;
    }
  }
  // The frame goes first so that the text lies on top of it. It needs x and y as they are now, one
  // step before the first line.
  if (!shape.Transparent()) DrawLabelFrame(canvas, shape, x, y, text, n, h);
  int z = depthPixels_;
  bool drawLabel = true;
  // The handler runs after the frame is drawn and the offsets are set, so nothing it changes moves
  // the frame. The lines are counted again afterwards, but only to tell whether there is anything
  // to write.
  if (OnDrawLabel) {
    OnDrawLabel(*this, x, y, z, text, drawLabel);
    if (drawLabel) n = CountLabelLines(text);
  }
  if (drawLabel && n > 0) {
    canvas.SetBkMode(TRANSPARENT);
    ForEachLine(text, [&](const std::string& line) {
      // Only unrotated lines take the zero and exponent forms of DrawLabelLine; at other angles
      // the text is written as it stands.
      if (angle == 0) {
        y += h;
        DrawLabelLine(canvas, x, y, z, line);
        return;
      }
      if (angle == 90 || angle == 270) {
        x += h;
      } else if (angle == 180) {
        y += h;
      }
      canvas.RotatedTextAtZ(x, y, z, line, angle);
    });
  }
  canvas.ChangeTextAlign(TA_LEFT | TA_TOP);
}

void TChartAxisCore::DrawLabelLine(TCanvas3D& canvas, int x, int y, int z, const std::string& line) {
  // The zero test comes before the exponent form, so "0e0" is written as a plain "0" without a
  // raised exponent.
  if (ReadsAsZero(line)) {
    canvas.TextOutAtZ(x, y, z, "0");
  } else if (labelsExponent_) {
    DrawExponentForm(canvas, x, y, z, line);
  } else {
    canvas.TextOutAtZ(x, y, z, line);
  }
}

// Writes the part before the first "e" in the normal font and the part after it smaller and
// raised. Where each goes depends on the canvas's current alignment, which must be the same again
// on return, since DrawAxisLabel may call this for several lines.
void TChartAxisCore::DrawExponentForm(TCanvas3D& canvas, int x, int y, int z, const std::string& line) {
  const std::size_t e = line.find_first_of("eE");
  if (e == std::string::npos) {
    canvas.TextOutAtZ(x, y, z, line);
    return;
  }
  const std::string mantissa = line.substr(0, e);
  const std::string exponent = line.substr(e + 1);
  const int d = canvas.FontHeight() - 1;
  const FontState normal = canvas.Font();
  FontState small = normal;
  // The font height is negative in pixels; it is turned into points at 96 pixels per inch, cut by
  // a quarter and turned back. A height of -16 gives 12 points, then 9, then -12.
  const int size = -MulDiv(normal.height, 72, 96);
  small.height = -MulDiv(size - size / 4, 96, 72);
  const int align = canvas.GetTextAlign();
  // TA_CENTER contains the bit of TA_RIGHT, so the whole mask has to be compared; a plain bit test
  // would take right-aligned text for centred.
  if ((align & TA_CENTER) == TA_CENTER) {
    // Centred: the base and its exponent as one text around x, the exponent
    // beside the base.
    const int wm = canvas.TextWidth(mantissa);
    canvas.SetFont(small);
    const int we = canvas.TextWidth(exponent);
    // With a base 20 wide and an exponent 8 wide the whole is 29, so the base starts at x - 14 and
    // the exponent at x + 7.
    const int left = x - (wm + 1 + we) / 2;
    canvas.ChangeTextAlign(align & ~TA_CENTER);
    canvas.TextOutAtZ(left + wm + 1, y - d / 2 + 2, z, exponent);
    canvas.SetFont(normal);
    canvas.TextOutAtZ(left, y, z, mantissa);
    canvas.ChangeTextAlign(align);
  } else if (align == 0) {
    canvas.TextOutAtZ(x, y, z, mantissa);
    // Measured before the small font is selected, since the exponent has to start after the base
    // as it was drawn.
    const int w = canvas.TextWidth(mantissa);
    canvas.SetFont(small);
    canvas.TextOutAtZ(x + w + 1, y - d / 2 + 2, z, exponent);
  } else {
    // Right-aligned text is built from the right: the exponent ends at x, and the base ends one
    // pixel left of where the exponent begins.
    canvas.SetFont(small);
    canvas.TextOutAtZ(x, y - d / 2 + (otherSide_ ? 0 : 2), z, exponent);
    const int w = canvas.TextWidth(exponent);
    canvas.SetFont(normal);
    canvas.TextOutAtZ(x - w - 1, y + (otherSide_ ? 2 : 0), z, mantissa);
  }
  canvas.SetFont(normal);
}

// Computes the box around the whole text block from the current alignment and font, so it has to
// run after DrawAxisLabel has set both. The sign of lineHeight gives the direction of the lines;
// its absolute value gives their height.
void TChartAxisCore::DrawLabelFrame(TCanvas3D& canvas, TAxisShape& shape, int x, int y,
                                    const std::string& text, int lines, int lineHeight) {
  int n = 0;
  const int w = MultiLineWidth(text, n, [&](std::string_view l) { return canvas.TextWidth(l); });
  const int fh = std::abs(lineHeight);
  const int align = canvas.GetTextAlign();
  int left = x;
  if ((align & TA_CENTER) == TA_CENTER) {
    left = x - w / 2;
  } else if (align & TA_RIGHT) {
    left = x - w;
  }
  // The first line is drawn one line below y: its top, or its bottom when
  // bottom-aligned.
  int top = y + lineHeight;
  if (align & TA_BOTTOM) top -= fh;
  const int halfW = Half(canvas.TextWidth("W"));
  TRect r{left - halfW, top, left + w + halfW, top + lines * fh};
  // In 3D the rectangle is projected at the axis' depth, the z that the label text starts from.
  if (canvas.Is3D()) r = canvas.ProjectRect(r, depthPixels_);
  // The box takes the shape's pen and brush; the text keeps its own.
  const PenState pen = canvas.Pen();
  const BrushState brush = canvas.Brush();
  const int bkMode = canvas.GetBkMode();
  int angle = labelsAngle_ % 360;
  if (angle < 0) angle += 360;
  shape.DrawInRectOn(canvas, r, angle, depthPixels_);
  canvas.SetPen(pen);
  canvas.SetBrush(brush);
  canvas.SetBkMode(bkMode);
}

void TChartAxisCore::DrawTitle(TCanvas3D& canvas) {
  if (!title_.Visible() || title_.Caption().empty()) return;
  canvas.UseFont(title_.Font());
  canvas.SetBkMode(TRANSPARENT);
  canvas.SetBrushStyle(bsClear);
  if (isDepthAxis_) {
    const TRect r = chart_->ChartRect();
    canvas.ChangeTextAlign(otherSide_ ? TA_LEFT : TA_RIGHT);
    canvas.TextOutAtZ(titlePos_, otherSide_ ? r.Bottom : r.Top, chart_->ChartDepth() / 2,
                      title_.Caption());
    canvas.ChangeTextAlign(TA_LEFT | TA_TOP);
    return;
  }
  const bool exponent = labelsExponent_;
  // DrawAxisLabel would otherwise split a title at its first "e": "Speed" would come out as "Sp"
  // with a raised "ed". The guard below puts the setting back on both ways out, and also if
  // drawing throws.
  labelsExponent_ = false;
  struct Restore {
    bool& field;
    bool value;
    ~Restore() { field = value; }
  } restore{labelsExponent_, exponent};
  if (!horizontal_) {
    DrawAxisLabel(titleAtEdge_ ? titlePos_ / 2 : titlePos_, centerPixel_, items_.Format(),
                  title_.Caption(), title_.Angle());
    return;
  }
  // The extent of a label in the title font, across the axis.
  const std::string one = LabelValueText(1);
  int lines = 0;
  const int width = MultiLineWidth(one, lines, [&](std::string_view l) { return canvas.TextWidth(l); });
  const int e = (labelsAngle_ == 0 || labelsAngle_ == 180) ? lines * canvas.FontHeight() : width;
  const int y = titleAtEdge_ ? canvas.Bounds().Bottom - e : titlePos_ + labelsSize_ + e;
  DrawAxisLabel(centerPixel_, y, items_.Format(), title_.Caption(), title_.Angle());
}

// Draws one tick at each position with the pen already selected. A negative length points the
// ticks into the plot. Positions up to 2 pixels beyond the axis ends still count: with an end at
// 100, 98 is drawn and 97 is not.
void TChartAxisCore::DrawTicks(TCanvas3D& canvas, const std::vector<int>& at, int from, int length) {
  const int lo = std::min(startPixel_, endPixel_);
  const int hi = std::max(startPixel_, endPixel_);
  // Outward: down from a bottom axis, up from a top one, left of a left one.
  const bool up = horizontal_ ? otherSide_ : !otherSide_;
  const int to = up ? from - length : from + length;
  for (int p : at) {
    if (p < lo - 2 || p > hi + 2) continue;
    if (horizontal_) {
      canvas.VertLineAtZ(p, from, to, depthPixels_);
    } else {
      canvas.HorizLineAtZ(from, to, p, depthPixels_);
    }
  }
}

void TChartAxisCore::DrawLineAndTicks(TCanvas3D& canvas) {
  canvas.SetBkMode(TRANSPARENT);
  canvas.SetBrushStyle(bsClear);
  const int wall = chart_->WallSizeForAxis(*this);
  // The near sides (bottom, left) lie outside the walls.
  const bool near = !otherSide_;
  const bool outwardUp = horizontal_ ? otherSide_ : !otherSide_;
  // Moves a coordinate d pixels away from the plot, or into it when d is negative, so the code
  // below need not tell the four sides apart.
  auto out = [outwardUp](int x, int d) { return outwardUp ? x - d : x + d; };
  const int line = near ? out(axisLinePos_, wall) : axisLinePos_;
  const int z = depthPixels_;
  if (axisPen_.Visible()) {
    const int a = std::min(startPixel_, endPixel_);
    const int b = std::max(startPixel_, endPixel_) + (near ? wall : 0);
    if (axisPen_.LineMode() == lmLine) {
      canvas.UsePen(axisPen_);
      if (horizontal_) {
        canvas.HorizLineAtZ(a, b, line, z);
      } else {
        canvas.VertLineAtZ(line, a, b, z);
      }
    } else {
      canvas.SetPenStyle(psClear);
      canvas.SetBrush(BrushState{axisPen_.Color(), bsSolid, nullptr});
      const int w = std::max(1, axisPen_.Width());
      const int t0 = line - w / 2;
      const int t1 = t0 + w;
      if (axisPen_.LineMode() == lmCylinder) {
        if (horizontal_) {
          canvas.DrawCylinder(false, a, t0, b, t1, z, z + w, true);
        } else {
          canvas.DrawCylinder(true, t0, a, t1, b, z, z + w, true);
        }
      } else if (horizontal_) {
        canvas.DrawCube(a, b, t0, t1, z, z + w, true);
      } else {
        canvas.DrawCube(t0, t1, a, b, z, z + w, true);
      }
      canvas.SetBrushStyle(bsClear);
    }
  }
  const int outside = out(axisLinePos_, 1 + (near ? wall : 0));
  if (ticks_.Visible() && tickLength_ != 0) {
    canvas.UsePen(ticks_);
    DrawTicks(canvas, tickPositions_, outside, tickLength_);
  }
  // The grid and whatever its hook paints come before the inner ticks and the minor grid, which
  // would otherwise be covered. The grid also selects its own pen, so each later step has to
  // select one again.
  DrawGrid(static_cast<int>(tickPositions_.size()));
  if (ticksInner_.Visible() && tickInnerLength_ != 0) {
    canvas.UsePen(ticksInner_);
    // Inner ticks start one pixel inside the axis position and ignore the wall. On a bottom axis
    // at 300 a length of 4 runs from 299 to 295.
    DrawTicks(canvas, tickPositions_, out(axisLinePos_, -1), -tickInnerLength_);
  }
  const bool minorTicks = minorTicks_.Visible() && minorTickLength_ != 0;
  if ((minorTicks || minorGrid_.Visible()) && !tickPositions_.empty()) {
    const std::vector<int> minor = MinorTickPositions();
    if (minorTicks) {
      canvas.UsePen(minorTicks_);
      DrawTicks(canvas, minor, outside, minorTickLength_);
    }
    if (minorGrid_.Visible()) {
      canvas.UsePen(minorGrid_);
      for (int p : minor) DrawGridLine(p);
    }
  }
  canvas.SetBkMode(OPAQUE);
}

void TChartAxisCore::DrawGrid(int tickCount) {
  // The hook runs before the visibility test, so grid bands appear even when the grid lines are
  // hidden.
  if (GridHook) GridHook(*this);
  TCanvas3D* canvas = DrawingCanvas();
  if (!canvas || !grid_.Visible()) return;
  tickCount = std::min(tickCount, static_cast<int>(tickPositions_.size()));
  canvas->UsePenWithColor(grid_, grid_.Color() == clDefault ? TColor{0x808080} : grid_.Color());
  if (grid_.Centered()) {
    // Centred lines lie halfway between neighbouring ticks, so n ticks give n - 1 lines and a
    // single tick none; ticks at 100 and 151 give 125. The sum is taken in 64 bits so that it
    // cannot overflow.
    for (int i = 1; i < tickCount; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      DrawGridLine(static_cast<int>((std::int64_t{tickPositions_[k - 1]} + tickPositions_[k]) / 2));
    }
  } else {
    for (int i = 0; i < tickCount; ++i) DrawGridLine(tickPositions_[static_cast<std::size_t>(i)]);
  }
}

// Draws one line across the plot with whatever pen is selected; DrawGrid and the minor grid both
// rely on that.
void TChartAxisCore::DrawGridLine(int p) {
  TCanvas3D* c = DrawingCanvas();
  if (!c) return;
  TCanvas3D& canvas = *c;
  const int lo = std::min(startPixel_, endPixel_);
  const int hi = std::max(startPixel_, endPixel_);
  // One pixel stricter than DrawTicks: with an axis end at 100, position 99 gets a line, while 98
  // gets a tick only.
  if (!(lo - 2 < p && p < hi + 2)) return;
  const TRect r = chart_->ChartRect();
  if (isDepthAxis_) {
    // Here p is a depth, so the line runs down the left side and along the bottom of the chart at
    // that z.
    canvas.VertLineAtZ(r.Left, r.Top, r.Bottom, p);
    canvas.HorizLineAtZ(r.Left, r.Right, r.Bottom, p);
    return;
  }
  if (chart_->Is3DView()) {
    const int depth = chart_->ChartDepth();
    const int back = chart_->HasView3DWalls() ? depth : 0;
    if (horizontal_) {
      canvas.VertLineAtZ(p, r.Top, r.Bottom, back);
    } else {
      canvas.HorizLineAtZ(r.Left, r.Right, p, back);
    }
    if (chart_->HasView3DWalls()) {
      // ZPosition is a percentage of the chart's depth. With a depth of 40, a value of 50 draws
      // the connecting line from 20 to 40, and 100 draws none because it would have no length.
      const int zp = Nearest(grid_.ZPosition() * 0.01 * depth);
      if (zp != depth) {
        if (horizontal_) {
          canvas.DepthLine(p, axisLinePos_, zp, depth);
        } else {
          canvas.DepthLine(axisLinePos_, p, zp, depth);
        }
      }
    }
    return;
  }
  if (horizontal_) {
    canvas.VertLineAtZ(p, r.Top + 1, r.Bottom, depthPixels_);
  } else {
    canvas.HorizLineAtZ(r.Left + 1, r.Right, p, depthPixels_);
  }
}

}  // namespace tarv::chart
