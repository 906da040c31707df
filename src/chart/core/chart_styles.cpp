/*
 * Converts drawing settings (brushes, gradients, fonts, pens, shadows and whole axes) to one-line
 * text records and back. The Write functions chain items through RecordWriter, and the Read
 * functions split a record with RecordReader and pass the items that parse to the setters. Items
 * are known by position alone, so a writer's order and its item numbers must change together.
 * Records nest: an axis holds pens and fonts, and a font holds a gradient, each level splitting on
 * its own separator. Reading is lenient, since a missing, malformed or refused item leaves its
 * property unchanged and the rest still apply.
 */
#include "chart/core/chart_styles.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "chart/core/chart_axis.h"
#include "chart/core/number_format.h"
#include "platform/rounding.h"

namespace tarv::chart {
namespace {

// Line breaks are stripped only at the end, so a record read as a line of text loses its
// terminator, while a leading line break stays and makes a number fail to parse.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' ||
                        s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

// Joins items with a separator.
class RecordWriter {
 public:
  explicit RecordWriter(char separator) : separator_(separator) {}
  RecordWriter& Item(std::string_view text) {
    if (!first_) out_.push_back(separator_);
    first_ = false;
    out_.append(text);
    return *this;
  }
  RecordWriter& Int(std::int64_t v) { return Item(StyleInteger(v)); }
  RecordWriter& Bool(bool v) { return Item(StyleBoolean(v)); }
  RecordWriter& Real(double v) { return Item(StyleReal(v)); }
  // The reference points into the writer itself. The Write functions return std::string by value,
  // so the text is copied before the temporary writer is destroyed; binding the result of such a
  // chain to a reference would dangle.
  const std::string& Text() const { return out_; }

 private:
  char separator_;
  // Tracked apart from out_ because the first item may be empty: writing "" and then "a" must give
  // a separator followed by "a", or the later items would shift down by one number.
  bool first_ = true;
  std::string out_;
};

// The items of a record by their 1-based numbers; an item the record does not hold
// reads as absent.
class RecordReader {
 public:
  RecordReader(std::string_view record, char separator)
      : items_(StyleItems(record, separator)) {}
  bool Empty() const { return items_.empty(); }
  int Count() const { return static_cast<int>(items_.size()); }
  // An absent item and an empty one both come back as an empty view, so callers cannot tell them
  // apart, and Has is false for both.
  std::string_view Item(int n) const {
    return n >= 1 && n <= Count() ? items_[static_cast<std::size_t>(n - 1)] : std::string_view{};
  }
  bool Has(int n) const { return !Item(n).empty(); }
  std::optional<std::int32_t> Int(int n) const { return StyleIntegerOf(Item(n)); }
  std::optional<std::int32_t> Rounded(int n) const { return StyleRoundedIntegerOf(Item(n)); }
  std::optional<double> Real(int n) const { return StyleRealOf(Item(n)); }

 private:
  // These are views into the caller's record, not copies, so the record's text must outlive the
  // reader.
  std::vector<std::string_view> items_;
};

// Runs a property write; a value the property refuses leaves it as it was.
template <class F>
void Apply(F write) {
  // Each write is guarded separately, so one refused value does not stop the items after it from
  // being applied. Exceptions not derived from std::exception still pass through.
  try {
    write();
  } catch (const std::exception&) {
  }
}

// Skips the write when the item was absent or did not parse, which is how a partial record changes
// only what it names.
template <class T, class F>
void WithValue(const std::optional<T>& v, F write) {
  if (v) Apply([&] { write(*v); });
}

bool InRange(std::int32_t v, int low, int high) { return v >= low && v <= high; }

// Returns before font.Gradient() is called, so a font record without a gradient item does not
// touch the font's gradient.
void ReadFontGradient(TVuzFont& font, std::string_view record) {
  if (Trim(record).empty()) return;
  ReadGradientStyle(font.Gradient(), record);
}

}  // namespace

// ---- Item texts.

std::string StyleInteger(std::int64_t v) { return std::to_string(v); }

std::string StyleBoolean(bool v) { return v ? "1" : "0"; }

// Records use '.' whatever the engine's number locale is. With a decimal separator of ",", the
// text "2,5" is written as "2.5"; only the first occurrence is replaced.
std::string StyleReal(double v) {
  const std::string text = FloatToText(v);
  const std::string& sep = EngineNumberLocale().decimalSeparator;
  const std::size_t at = sep == "." ? std::string::npos : text.find(sep);
  if (at == std::string::npos) return text;
  return text.substr(0, at) + "." + text.substr(at + sep.size());
}

// Spaces become '*' so that Trim cannot remove them from the ends of a name; StyleNameText turns
// them back.
std::string StyleName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == ' ') c = '*';
  }
  return out;
}

// Replaces one character with one '*', so two spaces in a row give two stars. SeriesRecordMatches
// applies the same conversion to a description before comparing it with the word in a record.
std::string StyleTypeWord(std::string_view description) {
  std::string out(description);
  for (char& c : out) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = '*';
  }
  return out;
}

// Turns each '*' into a space, including one that was a real star in the original name, so "A*B"
// reads back as "A B".
std::string StyleNameText(std::string_view item) {
  std::string out(item);
  for (char& c : out) {
    if (c == '*') c = ' ';
  }
  return out;
}

std::optional<std::int32_t> StyleIntegerOf(std::string_view item) {
  item = Trim(item);
  // std::from_chars does not accept a leading plus sign, so it is dropped first.
  if (!item.empty() && item.front() == '+') item.remove_prefix(1);
  if (item.empty()) return std::nullopt;
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
  // The whole item must be consumed and fit in 32 bits: "12px", "2.5" and "3000000000" all yield
  // no value rather than a partial one.
  if (ec != std::errc{} || end != item.data() + item.size()) return std::nullopt;
  return v;
}

// Tries the exact integer form first and falls back to a real number, so "7" is taken directly and
// "6.8" becomes 7. Text that is neither yields no value.
std::optional<std::int32_t> StyleRoundedIntegerOf(std::string_view item) {
  if (auto v = StyleIntegerOf(item)) return v;
  const std::optional<double> r = StyleRealOf(item);
  if (!r) return std::nullopt;
  return RoundToInt32(*r);
}

std::optional<double> StyleRealOf(std::string_view item) {
  std::string text(Trim(item));
  // Accepts a decimal comma by changing the first one to a point: "1,5" reads as 1.5. A thousands
  // comma is not supported, as "1,234.5" turns into "1.234.5", which is not fully consumed and is
  // rejected.
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos) text[comma] = '.';
  std::string_view s = text;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // std::from_chars also parses "inf" and "nan", so the finite check is needed to keep them away
  // from the property setters.
  if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string JoinStyleItems(const std::vector<std::string>& items, char separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out.push_back(separator);
    out += items[i];
  }
  return out;
}

// Splits without dropping empty items, because dropping one would renumber those after it: with
// ';' as the separator, "a;;b" gives three items and "a;" gives two. A blank record gives none.
// The returned views point into the record's text.
std::vector<std::string_view> StyleItems(std::string_view record, char separator) {
  std::vector<std::string_view> items;
  record = Trim(record);
  if (record.empty()) return items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = record.find(separator, start);
    items.push_back(Trim(record.substr(start, at == std::string_view::npos ? at : at - start)));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return items;
}

// ---- Nested records.

std::string WriteBrushStyle(const TBrush& brush) {
  return RecordWriter(kBrushSeparator).Int(brush.Color()).Int(brush.Style()).Text();
}

// The order here must agree with the numbers in gradient_item, which ReadGradientStyle uses to
// find the values.
std::string WriteGradientStyle(const TCustomVuzGradient& g) {
  return RecordWriter(kGradientSeparator)
      .Int(g.Balance())
      .Int(g.Direction())
      .Int(g.RadialX())
      .Int(g.GetMidColor())
      .Int(g.EndColor())
      .Int(g.RadialY())
      .Int(g.StartColor())
      .Bool(g.Visible())
      .Text();
}

// The seventh item is a constant 0 that ReadFontStyle does not read; it holds a position, and
// removing it would shift the pitch, gradient, flags and name. The gradient travels as a single
// item, so its separator must differ from the font's.
std::string WriteFontStyle(const TVuzFont& font) {
  // A font without a gradient writes the values of a default one, so the item is filled in and
  // reading the record back applies those defaults.
  static const TVuzFontGradient kNoGradient;
  const TVuzFontGradient* g = font.GradientIfAny();
  const TFontStyles st = font.Style();
  std::string flags;
  // One digit for each style in a fixed order that ReadFontStyle repeats: bold with underline
  // gives "1010".
  for (TFontStyles f : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) flags += (st & f) ? '1' : '0';
  return RecordWriter(kFontSeparator)
      .Int(font.Charset())
      .Int(font.Color())
      .Int(font.Height())
      .Int(font.InterCharSize())
      .Int(font.Size())
      .Int(font.PixelsPerInch())
      .Int(0)
      .Int(font.Pitch())
      .Item(WriteGradientStyle(g ? *g : kNoGradient))
      .Item(flags)
      .Item(StyleName(font.Name()))
      .Text();
}

std::string WritePenStyle(const TChartPen& pen) {
  return RecordWriter(kPenSeparator)
      .Int(pen.Color())
      .Bool(pen.SmallDots())
      .Int(pen.EndStyle())
      .Bool(pen.Visible())
      .Int(pen.Style())
      .Int(pen.Mode())
      .Int(pen.Width())
      .Text();
}

std::string WriteShadowStyle(const TVuzShadow& shadow) {
  return RecordWriter(kShadowSeparator)
      .Int(shadow.GetMaxSize())
      .Int(shadow.Color())
      .Int(shadow.HorizSize())
      .Int(shadow.Transparency())
      .Int(shadow.VertSize())
      .Text();
}

void ReadBrushStyle(TBrush& brush, std::string_view record) {
  using namespace brush_item;
  const RecordReader r(record, kBrushSeparator);
  WithValue(r.Rounded(Color), [&](std::int32_t v) { brush.SetColor(v); });
  WithValue(r.Rounded(Style), [&](std::int32_t v) {
    // A negative style is ignored, and the brush keeps the one it had.
    if (v >= 0) brush.SetStyle(v);
  });
}

void ReadGradientStyle(TCustomVuzGradient& g, std::string_view record) {
  using namespace gradient_item;
  const RecordReader r(record, kGradientSeparator);
  WithValue(r.Rounded(Balance), [&](std::int32_t v) { g.SetBalance(v); });
  WithValue(r.Rounded(Direction), [&](std::int32_t v) {
    // The range is checked before the cast, so a number outside the enumeration never reaches the
    // setter.
    if (InRange(v, gdTopBottom, gdDiagonalDown)) g.SetDirection(static_cast<TGradientDirection>(v));
  });
  WithValue(r.Rounded(RadialX), [&](std::int32_t v) { g.SetRadialX(v); });
  WithValue(r.Rounded(MidColor), [&](std::int32_t v) { g.SetMidColor(v); });
  WithValue(r.Rounded(EndColor), [&](std::int32_t v) { g.SetEndColor(v); });
  WithValue(r.Rounded(RadialY), [&](std::int32_t v) { g.SetRadialY(v); });
  WithValue(r.Rounded(StartColor), [&](std::int32_t v) { g.SetStartColor(v); });
  WithValue(r.Rounded(Visible), [&](std::int32_t v) { g.SetVisible(v != 0); });
}

void ReadFontStyle(TVuzFont& font, std::string_view record) {
  using namespace font_item;
  const RecordReader r(record, kFontSeparator);
  // Keeps the low byte only, so 204 stays 204, while 256 becomes 0 and -1 becomes 255.
  WithValue(r.Rounded(Charset), [&](std::int32_t v) { font.SetCharset(v & 0xFF); });
  WithValue(r.Rounded(Color), [&](std::int32_t v) { font.SetColor(v); });
  WithValue(r.Rounded(Height), [&](std::int32_t v) { font.SetHeight(v); });
  WithValue(r.Rounded(InterCharSize), [&](std::int32_t v) { font.SetInterCharSize(v); });
  // The size wins over the height.
  WithValue(r.Rounded(Size), [&](std::int32_t v) { font.SetSize(v); });
  WithValue(r.Rounded(PixelsPerInch), [&](std::int32_t v) { font.SetPixelsPerInch(v); });
  WithValue(r.Rounded(Pitch), [&](std::int32_t v) {
    if (InRange(v, fpDefault, fpFixed)) font.SetPitch(static_cast<TFontPitch>(v));
  });
  ReadFontGradient(font, r.Item(Gradient));
  const std::string_view flags = r.Item(StyleFlags);
  // The flags are taken together or not at all: unless there are exactly four digits of 0 or 1,
  // the font keeps its style. "0110" sets italic and underline and clears the other two.
  if (flags.size() == 4 && flags.find_first_not_of("01") == std::string_view::npos) {
    TFontStyles st = 0;
    const TFontStyles order[4] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
    for (std::size_t i = 0; i < 4; ++i) {
      if (flags[i] == '1') st |= order[i];
    }
    font.SetStyle(st);
  }
  // An empty name is skipped, so the font keeps its current one.
  if (r.Has(Name)) font.SetName(StyleNameText(r.Item(Name)));
}

void ReadPenStyle(TChartPen& pen, std::string_view record) {
  using namespace pen_item;
  const RecordReader r(record, kPenSeparator);
  WithValue(r.Rounded(Color), [&](std::int32_t v) { pen.SetColor(v); });
  // Flags in nested records are read as numbers, and any value that does not round to zero counts
  // as true.
  WithValue(r.Rounded(SmallDots), [&](std::int32_t v) { pen.SetSmallDots(v != 0); });
  WithValue(r.Rounded(EndStyle), [&](std::int32_t v) {
    if (InRange(v, esRound, esFlat)) pen.SetEndStyle(static_cast<TPenEndStyle>(v));
  });
  WithValue(r.Rounded(Visible), [&](std::int32_t v) { pen.SetVisible(v != 0); });
  WithValue(r.Rounded(Style), [&](std::int32_t v) {
    if (InRange(v, psSolid, psInsideFrame)) pen.SetStyle(static_cast<TPenStyle>(v));
  });
  WithValue(r.Rounded(Mode), [&](std::int32_t v) {
    if (InRange(v, pmBlack, pmNotXor)) pen.SetMode(static_cast<TPenMode>(v));
  });
  WithValue(r.Rounded(Width), [&](std::int32_t v) {
    if (v >= 0) pen.SetWidth(v);
  });
}

void ReadShadowStyle(TVuzShadow& shadow, std::string_view record) {
  using namespace shadow_item;
  const RecordReader r(record, kShadowSeparator);
  // Goes first because it sets both sizes at once; the separate horizontal and vertical sizes
  // below then override it where the record holds them.
  WithValue(r.Rounded(MaxSize), [&](std::int32_t v) { shadow.SetBothSizes(v); });
  WithValue(r.Rounded(Color), [&](std::int32_t v) { shadow.SetColor(v); });
  WithValue(r.Rounded(HorizSize), [&](std::int32_t v) { shadow.SetHorizSize(v); });
  WithValue(r.Rounded(Transparency), [&](std::int32_t v) {
    // Values outside 0 to 100 are skipped, not clamped, so 120 leaves the transparency as it was.
    if (InRange(v, 0, 100)) shadow.SetTransparency(v);
  });
  WithValue(r.Rounded(VertSize), [&](std::int32_t v) { shadow.SetVertSize(v); });
}

// ---- Series layout.

int SeriesTailCount(SeriesTail tail) {
  switch (tail) {
    case SeriesTail::LineOrPoint:
      return 1;
    case SeriesTail::ErrorBar:
      return 4;
    case SeriesTail::HighLow:
      return 5;
    case SeriesTail::Other:
      break;
  }
  return 0;
}

// Gives the 1-based number of the item that follows the pointer flag and, when present, the
// pointer items. Those are counted only for the LineOrPoint tail, so pointerItems has no effect on
// the result for the other tails.
int SeriesDrawEveryItem(SeriesTail tail, bool pointerItems) {
  const bool pointer = pointerItems && tail == SeriesTail::LineOrPoint;
  return SeriesPointerFlagItem(tail) + (pointer ? pointer_item::Count : 0) + 1;
}

bool SeriesRecordMatches(const std::vector<std::string_view>& items,
                         std::string_view typeDescription) {
  // Checked first, because the type word is then indexed without a further bounds check; the minus
  // one turns its 1-based number into an index.
  if (static_cast<int>(items.size()) < series_item::CommonCount) return false;
  const std::string_view word = items[series_item::TypeDescription - 1];
  // The comparison is exact and case-sensitive, and an empty word never matches, even against an
  // empty description.
  if (word.empty() || word != StyleTypeWord(typeDescription)) return false;
  std::string lower(word);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // A type word containing "error" in any ASCII letter case is refused even when it equals the
  // description: "Error Bar" becomes "Error*Bar", passes the comparison and is still rejected
  // here.
  return lower.find("error") == std::string::npos;
}

// ---- Axes.

std::string WriteAxisStyle(TChartAxisCore& a) {
  // Positions are stored as whole numbers, so 33.6 is written as 34 and the fraction is not
  // recovered on reading. The axis reader needs this, since it takes these items only as exact
  // integers.
  auto rounded = [](double v) { return static_cast<std::int64_t>(RoundToInt32Saturated(v)); };
  return RecordWriter(kAxisSeparator)
      .Bool(a.Automatic())
      .Item(WritePenStyle(a.Axis()))
      .Item(WritePenStyle(a.Grid()))
      .Bool(a.GridCentered())
      .Bool(a.Inverted())
      .Bool(a.Horizontal())
      .Bool(a.OtherSide())
      .Bool(a.Labels())
      .Int(a.LabelsAlign())
      .Int(a.LabelsAngle())
      .Bool(a.LabelsExponent())
      .Item(WriteFontStyle(a.LabelsFont()))
      .Bool(a.LabelsMultiLine())
      .Bool(a.LabelsOnAxis())
      .Int(a.LabelsSeparation())
      .Int(a.LabelsSize())
      .Int(a.LabelStyle())
      .Bool(a.Logarithmic())
      .Int(a.MaximumOffset())
      .Int(a.MinimumOffset())
      .Item(WritePenStyle(a.MinorGrid()))
      .Int(a.MinorTickCount())
      .Int(a.MinorTickLength())
      .Item(WritePenStyle(a.MinorTicks()))
      .Int(rounded(a.StartPosition()))
      .Int(rounded(a.EndPosition()))
      .Int(rounded(a.PositionPercent()))
      .Int(a.PositionUnits())
      .Bool(a.RoundFirstLabel())
      .Int(a.TickInnerLength())
      .Int(a.TickLength())
      .Item(WritePenStyle(a.Ticks()))
      .Item(WritePenStyle(a.TicksInner()))
      .Bool(a.TickOnLabelsOnly())
      .Int(a.Title().Angle())
      .Item(WriteFontStyle(a.Title().Font()))
      .Bool(a.Title().Visible())
      .Int(a.TitleSize())
      .Bool(a.Visible())
      .Int(a.DecShift())
      .Bool(a.RoundedLimits())
      .Bool(a.MinDecFixed())
      .Real(a.MinDec())
      .Bool(a.AutomaticMinimum())
      .Bool(a.AutomaticMaximum())
      .Real(a.LogarithmicBase())
      .Real(a.Increment())
      .Real(a.StoredMinimum())
      .Real(a.StoredMaximum())
      .Real(a.Minimum())
      .Real(a.Maximum())
      .Bool(a.LinLog())
      .Bool(a.UseStoredLimits())
      .Item(StyleName(a.Title().Caption()))
      .Text();
}

// Applies the items in a chosen order, not strictly the written one. Its own numbers must be exact
// integers, so "2.5" is skipped here, though the nested pen and font readers would round it. The
// record also carries the axis's visibility and its title caption, which are not applied.
void ReadAxisStyle(TChartAxisCore& a, std::string_view record, bool orientation) {
  using namespace axis_item;
  const RecordReader r(record, kAxisSeparator);
  if (r.Empty()) return;
  auto flag = [&](int item, auto set) {
    WithValue(r.Int(item), [&](std::int32_t v) { set(v != 0); });
  };
  auto integer = [&](int item, auto set) { WithValue(r.Int(item), set); };
  auto real = [&](int item, auto set) { WithValue(r.Real(item), set); };
  // Nested records are handed to their own readers, which guard each value themselves; an empty
  // item leaves the whole pen alone.
  auto pen = [&](int item, TChartPen& p) {
    if (r.Has(item)) ReadPenStyle(p, r.Item(item));
  };
  auto font = [&](int item, TVuzFont& f) {
    if (r.Has(item)) ReadFontStyle(f, r.Item(item));
  };

  // Comes before the separate automatic minimum and maximum flags further down, so those have the
  // last word when the record holds them.
  flag(Automatic, [&](bool v) { a.SetAutomatic(v); });
  pen(AxisPen, a.Axis());
  pen(Grid, a.Grid());
  flag(GridCentered, [&](bool v) { a.SetGridCentered(v); });
  flag(Inverted, [&](bool v) { a.SetInverted(v); });
  // With orientation false, the axis keeps its own direction and side, so a style taken from one
  // axis can be applied to another without moving it.
  if (orientation) {
    flag(Horizontal, [&](bool v) { a.SetHorizontal(v); });
    flag(OtherSide, [&](bool v) { a.SetOtherSide(v); });
  }
  flag(Labels, [&](bool v) { a.SetLabels(v); });
  integer(LabelsAlign, [&](std::int32_t v) {
    if (InRange(v, alDefault, alOpposite)) a.SetLabelsAlign(static_cast<TAxisLabelAlign>(v));
  });
  integer(LabelsAngle, [&](std::int32_t v) { a.SetLabelsAngle(v); });
  flag(LabelsExponent, [&](bool v) { a.SetLabelsExponent(v); });
  font(LabelsFont, a.LabelsFont());
  flag(LabelsMultiLine, [&](bool v) { a.SetLabelsMultiLine(v); });
  flag(LabelsOnAxis, [&](bool v) { a.SetLabelsOnAxis(v); });
  integer(LabelsSeparation, [&](std::int32_t v) { a.SetLabelsSeparation(v); });
  integer(LabelsSize, [&](std::int32_t v) { a.SetLabelsSize(v); });
  integer(LabelStyle, [&](std::int32_t v) {
    if (InRange(v, talAuto, talText)) a.SetLabelStyle(static_cast<TAxisLabelStyle>(v));
  });
  integer(MaximumOffset, [&](std::int32_t v) { a.SetMaximumOffset(v); });
  integer(MinimumOffset, [&](std::int32_t v) { a.SetMinimumOffset(v); });
  pen(MinorGrid, a.MinorGrid());
  integer(MinorTickCount, [&](std::int32_t v) { a.SetMinorTickCount(v); });
  integer(MinorTickLength, [&](std::int32_t v) { a.SetMinorTickLength(v); });
  pen(MinorTicks, a.MinorTicks());
  integer(StartPosition, [&](std::int32_t v) { a.SetStartPosition(v); });
  integer(EndPosition, [&](std::int32_t v) { a.SetEndPosition(v); });
  integer(PositionPercent, [&](std::int32_t v) { a.SetPositionPercent(v); });
  integer(PositionUnits, [&](std::int32_t v) {
    if (InRange(v, muPercent, muPixels)) a.SetPositionUnits(static_cast<TVuzUnits>(v));
  });
  flag(RoundFirstLabel, [&](bool v) { a.SetRoundFirstLabel(v); });
  integer(TickInnerLength, [&](std::int32_t v) { a.SetTickInnerLength(v); });
  integer(TickLength, [&](std::int32_t v) { a.SetTickLength(v); });
  pen(Ticks, a.Ticks());
  pen(TicksInner, a.TicksInner());
  flag(TickOnLabelsOnly, [&](bool v) { a.SetTickOnLabelsOnly(v); });
  integer(TitleAngle, [&](std::int32_t v) { a.Title().SetAngle(v); });
  font(TitleFont, a.Title().Font());
  flag(TitleVisible, [&](bool v) { a.Title().SetVisible(v); });
  integer(TitleSize, [&](std::int32_t v) { a.SetTitleSize(v); });
  integer(DecShift, [&](std::int32_t v) { a.SetDecShift(v); });
  flag(RoundedLimits, [&](bool v) { a.SetRoundedLimits(v); });
  flag(MinDecFixed, [&](bool v) { a.SetMinDecFixed(v); });
  real(MinDec, [&](double v) { a.SetMinDec(v); });
  flag(AutomaticMinimum, [&](bool v) { a.SetAutomaticMinimum(v); });
  flag(AutomaticMaximum, [&](bool v) { a.SetAutomaticMaximum(v); });
  real(LogarithmicBase, [&](double v) { a.SetLogarithmicBase(v); });
  real(Increment, [&](double v) { a.SetIncrement(v); });
  // The limits go through the Store calls, and the flag that puts stored limits to use is set
  // last, once both values are in place.
  real(Minimum, [&](double v) { a.StoreMinimum(v); });
  real(Maximum, [&](double v) { a.StoreMaximum(v); });
  flag(LinLog, [&](bool v) { a.SetLinLog(v); });
  // Set here instead of at its written position after the label style, so the logarithm base and
  // the limits from the record are already in place.
  flag(Logarithmic, [&](bool v) { a.SetLogarithmic(v); });
  flag(UseStoredLimits, [&](bool v) { a.SetUseStoredLimits(v); });
}

// Captures the axis's present settings as a record, so it must be called once they hold the values
// meant as defaults; later changes to the axis do not alter the captured text.
void TChartAxisCore::StoreDefaultAxisStyle() { SetDefaultStyle(WriteAxisStyle(*this)); }

}  // namespace tarv::chart
