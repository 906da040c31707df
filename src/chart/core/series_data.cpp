/*
 * Converts a series' points to a compact byte string and back. SeriesDataKinds scans the points to
 * choose the optional columns, and its flags then steer both directions. WriteSeriesData and
 * ReadSeriesData must handle the fields in the same order, as nothing in the block marks where one
 * ends. Writer and Reader fix the byte layout, and Reader checks the length before every access.
 */
#include "chart/core/series_data.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "chart/core/chart_exception.h"

namespace tarv::chart {

bool SeriesHasXValues(bool mayHaveXValues, const std::vector<double>& x) {
  if (!mayHaveXValues || x.empty()) return false;
  // One value off its index is enough: 0, 1, 2 needs no column, while 0, 1, 3 does, and a NaN
  // counts as different too.
  for (size_t i = 0; i < x.size(); ++i)
    if (x[i] != static_cast<double>(i)) return true;
  return false;
}

bool SeriesHasPointColors(const std::vector<TColor>& colors, TColor seriesColor) {
  return std::any_of(colors.begin(), colors.end(),
                     [&](TColor c) { return c != clDefault && c != seriesColor; });
}

bool SeriesHasLabels(const std::vector<std::string>& labels) {
  return std::any_of(labels.begin(), labels.end(), [](const std::string& l) { return !l.empty(); });
}

bool SeriesHasCustomMarks(const std::vector<std::optional<StoredMarkPosition>>& marks) {
  return std::any_of(marks.begin(), marks.end(),
                     [](const auto& m) { return m && m->isCustom; });
}

int SeriesDataKinds(const StoredSeriesPoints& p, bool mayHaveXValues, TColor seriesColor) {
  int kinds = 0;
  if (SeriesHasXValues(mayHaveXValues, p.x)) kinds |= sdfXValues;
  if (SeriesHasPointColors(p.colors, seriesColor)) kinds |= sdfColors;
  if (SeriesHasLabels(p.labels)) kinds |= sdfLabels;
  if (SeriesHasCustomMarks(p.marks)) kinds |= sdfMarkPositions;
  return kinds;
}

namespace {

class Writer {
 public:
  void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
  void Int(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    // Shifting out the low byte first fixes the byte order whatever the machine's own.
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void Double(double v) {
    const auto u = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void Point(TPoint p) {
    Int(p.x);
    Int(p.y);
  }
  void Chars(const std::string& s) { out_ += s; }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

class Reader {
 public:
  explicit Reader(const std::string& in) : in_(in) {}
  size_t Left() const { return in_.size() - at_; }
  // Called before in_ is touched, so at_ never passes the end and Left cannot wrap below zero.
  void Need(size_t n) const {
    if (Left() < n) throw ChartException("The stored series data ends too early.");
  }
  std::uint8_t Byte() {
    Need(1);
    return static_cast<std::uint8_t>(in_[at_++]);
  }
  std::int32_t Int() {
    Need(4);
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return static_cast<std::int32_t>(u);
  }
  double Double() {
    Need(8);
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    return std::bit_cast<double>(u);
  }
  TPoint Point() {
    const int x = Int();
    return {x, Int()};
  }
  std::string Chars(size_t n) {
    Need(n);
    std::string s = in_.substr(at_, n);
    at_ += n;
    return s;
  }

 private:
  // Held by reference: the block must outlive the reader.
  const std::string& in_;
  size_t at_ = 0;
};

// Three points of 8 bytes, two flag bytes and two 4-byte integers: 24 + 2 + 8.
constexpr size_t kMarkPositionBytes = 34;

}  // namespace

std::string WriteSeriesData(const StoredSeriesPoints& p, bool mayHaveXValues, TColor seriesColor) {
  const int flags = SeriesDataKinds(p, mayHaveXValues, seriesColor);
  const int n = p.Count();
  Writer w;
  w.Byte(static_cast<std::uint8_t>(flags));
  w.Int(n);
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<size_t>(i);
    // When this column is written, x needs a value for every y; the other lists may be shorter and
    // are filled up with defaults.
    if (flags & sdfXValues) w.Double(p.x[k]);
    w.Double(p.y[k]);
    if (flags & sdfColors) w.Int(k < p.colors.size() ? p.colors[k] : clDefault);
    if (flags & sdfLabels) {
      // The cut keeps the size within the single length byte.
      const std::string label = k < p.labels.size() ? p.labels[k].substr(0, 255) : std::string();
      w.Byte(static_cast<std::uint8_t>(label.size()));
      w.Chars(label);
    }
    for (const std::vector<double>& list : p.extra) w.Double(k < list.size() ? list[k] : 0);
    if (flags & sdfMarkPositions) {
      // Once one mark is custom, all points get a record; a point without a mark is stored as a
      // default one and comes back as a non-custom mark, not as none.
      const StoredMarkPosition m =
          k < p.marks.size() && p.marks[k] ? *p.marks[k] : StoredMarkPosition{};
      w.Point(m.arrowStart);
      w.Byte(m.arrowStartFixed ? 1 : 0);
      w.Point(m.arrowEnd);
      w.Byte(m.isCustom ? 1 : 0);
      w.Int(m.boxHeight);
      w.Point(m.boxOrigin);
      w.Int(m.boxWidth);
    }
  }
  return w.Take();
}

// The block does not record how many extra lists it has, so extraLists must match the writer's
// p.extra.size(), or later fields are read from the wrong bytes.
StoredSeriesPoints ReadSeriesData(const std::string& block, int extraLists) {
  Reader r(block);
  const int flags = r.Byte();
  const std::int32_t n = r.Int();
  // The smallest record: the mandatory value and the extra values, plus what the
  // flags add; a count beyond the bytes is refused before anything is reserved.
  size_t least = 8 + 8 * static_cast<size_t>(std::max(extraLists, 0));
  if (flags & sdfXValues) least += 8;
  if (flags & sdfColors) least += 4;
  if (flags & sdfLabels) least += 1;
  if (flags & sdfMarkPositions) least += kMarkPositionBytes;
  // Dividing keeps the test free of overflow. With X values, labels and one extra list a point
  // takes at least 8 + 8 + 8 + 1 = 25 bytes, so 100 remaining bytes allow 4 points.
  if (n < 0 || static_cast<size_t>(n) > r.Left() / least)
    throw ChartException("The stored series data holds " + std::to_string(r.Left()) +
                         " bytes, too few for " + std::to_string(n) + " points.");
  StoredSeriesPoints p;
  const auto count = static_cast<size_t>(n);
  p.x.reserve(count);
  p.y.reserve(count);
  p.colors.reserve(count);
  p.labels.reserve(count);
  p.extra.assign(static_cast<size_t>(std::max(extraLists, 0)), {});
  if (flags & sdfMarkPositions) p.marks.reserve(count);
  for (std::int32_t i = 0; i < n; ++i) {
    p.x.push_back(flags & sdfXValues ? r.Double() : static_cast<double>(i));
    p.y.push_back(r.Double());
    p.colors.push_back(flags & sdfColors ? r.Int() : clDefault);
    // The length byte is read first, then that many characters; long labels can still exhaust a
    // block that passed the count test, and then Need throws.
    p.labels.push_back(flags & sdfLabels ? r.Chars(r.Byte()) : std::string());
    for (std::vector<double>& list : p.extra) list.push_back(r.Double());
    if (flags & sdfMarkPositions) {
      StoredMarkPosition m;
      m.arrowStart = r.Point();
      m.arrowStartFixed = r.Byte() != 0;
      m.arrowEnd = r.Point();
      m.isCustom = r.Byte() != 0;
      m.boxHeight = r.Int();
      m.boxOrigin = r.Point();
      m.boxWidth = r.Int();
      p.marks.emplace_back(m);
    }
  }
  return p;
}

}  // namespace tarv::chart
