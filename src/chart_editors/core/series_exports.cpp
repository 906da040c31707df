/*
 * Turns copied chart series into delimited text, XML, an HTML table or binary spreadsheet records,
 * each built in memory as one string. ExportDataKinds first settles which of X values, colours and
 * labels are written, and header and rows then test that same mask in the same field order, so the
 * two must be changed together. Text, HTML and spreadsheet rows run to the longest series and pad
 * the shorter ones, while XML gives each series its own point list. Text, XML and HTML share the
 * number and colour formatting; the spreadsheet stores its numbers as raw doubles.
 */
#include "chart_editors/core/series_exports.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "chart/core/chart_colors.h"
#include "chart/core/chart_texts.h"
#include "chart/core/date_format.h"
#include "chart/core/number_format.h"
#include "chart/core/series_data.h"
#include "platform/cp1251.h"

namespace tarv::chart {

std::string ExportSeries::Label(int i) const {
  return i >= 0 && i < static_cast<int>(labels.size()) ? labels[static_cast<size_t>(i)] : std::string();
}

// A point without a colour of its own takes the series colour, so an empty colors list is valid
// input.
TColor ExportSeries::PointColor(int i) const {
  return i >= 0 && i < static_cast<int>(colors.size()) ? colors[static_cast<size_t>(i)] : color;
}

int ExportDataKinds(const SeriesExport& e, bool textExport) {
  int kinds = 0;
  if (e.oneSeries) {
    if (!e.series.empty()) kinds = e.series.front().kinds;
  } else {
    // Series without points are passed over, so an empty first series doesn't decide the columns
    // for the rest. When none has points, kinds stays 0.
    const auto first = std::find_if(e.series.begin(), e.series.end(),
                                    [](const ExportSeries& s) { return s.Count() > 0; });
    if (first != e.series.end()) kinds = first->kinds;
    // The text export has one label column for the whole row, filled by RowLabel from whichever
    // series has a label. It is therefore needed even when the first series with points has no
    // labels.
    if (textExport && e.withLabels && !(kinds & sdfLabels) &&
        std::any_of(e.series.begin(), e.series.end(),
                    [](const ExportSeries& s) { return SeriesHasLabels(s.labels); }))
      kinds |= sdfLabels;
  }
  // Other bits a series may carry are dropped before the options apply. For example X plus labels,
  // 1 + 4 = 5, becomes 1 when withLabels is off.
  kinds &= sdfXValues | sdfColors | sdfLabels;
  if (!e.withLabels) kinds &= ~sdfLabels;
  if (!e.withColors) kinds &= ~sdfColors;
  return kinds;
}

int ExportRowCount(const SeriesExport& e) {
  int rows = 0;
  for (const ExportSeries& s : e.series) rows = std::max(rows, s.Count());
  return rows;
}

std::string HtmlColorText(TColor color) {
  // clDefault is replaced before ColorToRGB is called, so the default colour gives "#000000".
  const TColor rgb = color == clDefault ? clBlack : ColorToRGB(color);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "#";
  // Red is written first, whatever the byte order inside TColor. Each component gives its high
  // then its low hex digit: 165 is 10 and 5, so "a5".
  for (int v : {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)}) {
    out += kHex[v >> 4];
    out += kHex[v & 15];
  }
  return out;
}

std::string ExportNumberText(double value) {
  // Fixed notation, which is most values, the quick way; the engine's text otherwise.
  char buf[32];
  // With 15 digits 0.1 + 0.2 comes out as "0.3". This form switches to an exponent below 0.0001
  // and from 1e15 upwards, and those values go on to FloatToText.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  // The isfinite test is needed because "inf" and "nan" contain no 'e' and would otherwise pass as
  // fixed notation. Negative zero equals 0 and so loses its sign.
  if (ec == std::errc() && std::find(buf, end, 'e') == end && std::isfinite(value))
    return value == 0 ? std::string("0") : std::string(buf, end);
  std::string text = FloatToText(value);
  // FloatToText may use the locale's decimal separator, which could also be the field separator of
  // the text export, so it is put back to a point.
  const std::string& sep = EngineNumberLocale().decimalSeparator;
  if (sep != ".")
    if (const size_t at = text.find(sep); at != std::string::npos) text.replace(at, sep.size(), ".");
  return text;
}

namespace {

constexpr const char* kCrLf = "\r\n";

// Fields joined by the separator, every one written even when empty, appended to
// the export's text.
class FieldLine {
 public:
  // Holds a reference to the export's text, which must outlive the line. Make a new FieldLine for
  // each row, since any_ is what keeps a separator from starting the row.
  FieldLine(std::string& text, char separator) : text_(text), separator_(separator) {}
  void Add(const std::string& field) {
    if (any_) text_ += separator_;
    text_ += field;
    any_ = true;
  }

 private:
  std::string& text_;
  char separator_;
  bool any_ = false;
};

std::string Quoted(const SeriesExport& e, const std::string& s) { return e.quote + s + e.quote; }

// A label between quotes has its quote characters doubled.
std::string QuotedLabel(const SeriesExport& e, const std::string& s) {
  // This return also protects the loop below: an empty quote would match at every position and
  // `at` would never advance.
  if (e.quote.empty()) return s;
  std::string body;
  for (size_t at = 0; at < s.size();) {
    // The quote may be longer than one character, so it is matched and skipped as a whole. With a
    // double quote as the quote, a"b becomes "a""b".
    if (s.compare(at, e.quote.size(), e.quote) == 0) {
      body += e.quote + e.quote;
      at += e.quote.size();
    } else {
      body += s[at++];
    }
  }
  return e.quote + body + e.quote;
}

std::string ValueField(const SeriesExport& e, const ExportSeries& s, const ExportValueList& list,
                       int i) {
  // A series shorter than the row gives an empty field without quotes, and so does a list shorter
  // than the mandatory one.
  if (i >= s.Count() || i >= static_cast<int>(list.values.size())) return {};
  const double v = list.values[static_cast<size_t>(i)];
  // Only the text export writes date-time lists as dates; the other forms write the underlying
  // number. The date text is quoted because it may contain the separator.
  if (list.dateTime) return Quoted(e, FormatDateTime("c", v));
  return ExportNumberText(v);
}

void AddTextHeaderLine(std::string& out, const SeriesExport& e, int kinds) {
  FieldLine line(out, e.separator);
  if (e.withIndex) line.Add(Quoted(e, e.indexWord));
  if (kinds & sdfLabels) line.Add(Quoted(e, e.textWord));
  if (kinds & sdfColors) line.Add(Quoted(e, e.colorsWord));
  for (const ExportSeries& s : e.series) {
    if (kinds & sdfXValues) line.Add(Quoted(e, s.x.name));
    // With just X and the mandatory list there is one value column, so the series title names it.
    // Further lists need their own names to tell the columns apart.
    if (s.ListCount() == 2) {
      line.Add(Quoted(e, s.title));
    } else {
      line.Add(Quoted(e, s.mandatory.name));
      for (const ExportValueList& l : s.extra) line.Add(Quoted(e, l.name));
    }
  }
}

// The one series' label, or the first label at that point among all series.
std::string RowLabel(const SeriesExport& e, int i) {
  // front() relies on a non-empty series list, which holds because the call comes from inside the
  // loop over the series.
  if (e.oneSeries) return e.series.front().Label(i);
  for (const ExportSeries& s : e.series)
    if (i < s.Count() && !s.Label(i).empty()) return s.Label(i);
  return {};
}

void AddTextRowLine(std::string& out, const SeriesExport& e, int kinds, int i) {
  FieldLine line(out, e.separator);
  if (e.withIndex) line.Add(std::to_string(i));
  bool first = true;
  for (const ExportSeries& s : e.series) {
    // Label and colour are written once a row, ahead of the first series' values, to match the
    // single heading each has in AddTextHeaderLine.
    if (first && (kinds & sdfLabels)) {
      const std::string label = RowLabel(e, i);
      line.Add(label.empty() ? std::string() : QuotedLabel(e, label));
    }
    // When the first series has run out of points the field is still filled, with black, so the
    // columns after it don't shift.
    if (first && (kinds & sdfColors))
      line.Add(HtmlColorText(i < s.Count() ? s.PointColor(i) : clBlack));
    if (kinds & sdfXValues) line.Add(ValueField(e, s, s.x, i));
    line.Add(ValueField(e, s, s.mandatory, i));
    for (const ExportValueList& l : s.extra) line.Add(ValueField(e, s, l, i));
    first = false;
  }
}

// & < > as entities; in XML attributes the double quote too.
std::string Escaped(const std::string& s, bool quotes) {
  std::string out;
  out.reserve(s.size());
  // Each source character is looked at once, so the "&" of an inserted entity is not escaped
  // again. UTF-8 bytes above 127 never equal these characters and pass through unchanged.
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        out += quotes ? "&quot;" : "\"";
        break;
      default: out += c;
    }
  }
  return out;
}

std::string XmlEscaped(const std::string& s) { return Escaped(s, true); }
std::string HtmlEscaped(const std::string& s) { return Escaped(s, false); }

std::string XmlSeriesElement(const SeriesExport& e, const ExportSeries& s, int kinds) {
  std::string out = "<series title=\"" + XmlEscaped(s.title) + "\" type=\"" + XmlEscaped(s.typeText) +
                    "\" color=\"" + HtmlColorText(s.color) + "\">" + kCrLf;
  out += "<points count=\"" + std::to_string(s.Count()) + "\">" + kCrLf;
  const auto attribute = [&](const ExportValueList& l, int i) {
    // A list shorter than the mandatory one gives 0 here, whereas the text and HTML exports leave
    // such a value empty.
    const double v = i < static_cast<int>(l.values.size()) ? l.values[static_cast<size_t>(i)] : 0;
    out += " " + XmlEscaped(l.name) + "=\"" + ExportNumberText(v) + "\"";
  };
  for (int i = 0; i < s.Count(); ++i) {
    out += "<point ";
    if (e.withIndex) out += "index=\"" + std::to_string(i) + "\"";
    if (kinds & sdfLabels) out += " text=\"" + XmlEscaped(s.Label(i)) + "\"";
    if (kinds & sdfColors) out += " color=\"" + HtmlColorText(s.PointColor(i)) + "\"";
    if (kinds & sdfXValues) attribute(s.x, i);
    attribute(s.mandatory, i);
    for (const ExportValueList& l : s.extra) attribute(l, i);
    out += std::string("/>") + kCrLf;
  }
  out += std::string("</points>") + kCrLf + "</series>" + kCrLf + kCrLf;
  return out;
}

std::string Cell(const std::string& s) { return "<td>" + s + "</td>"; }

// Little-endian spreadsheet records.
class Records {
 public:
  explicit Records(std::string& out) : out_(out) {}
  // Writes the low 16 bits, low byte first: 0x0204 becomes 04 02. Larger values would wrap, which
  // is why the export checks its limits before creating any cell.
  void Word(int v) {
    out_ += static_cast<char>(v & 0xFF);
    out_ += static_cast<char>((v >> 8) & 0xFF);
  }
  // The length leaves out the type and length words themselves. Row, column and the three zero
  // bytes make 7, so a number has 7 + 8 = 15 and a label 7 + 1 + its text.
  void CellHead(int type, int length, int row, int col) {
    Word(type);
    Word(length);
    Word(row);
    Word(col);
    out_.append(3, '\0');
  }
  void Blank(int row, int col) { CellHead(0x0001, 7, row, col); }
  void Number(int row, int col, double v) {
    CellHead(0x0003, 15, row, col);
    // Shifting the bits out as an integer gives the low byte first whatever the byte order of the
    // machine.
    const auto u = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out_ += static_cast<char>((u >> (8 * i)) & 0xFF);
  }
  void Label(int row, int col, const std::string& utf8) {
    // The text's length is stored in one byte, hence the cut at 255. It comes after the conversion
    // to a single-byte code page, so no character is split.
    const std::string text = Utf8ToCp1251(utf8).substr(0, 255);
    CellHead(0x0004, 8 + static_cast<int>(text.size()), row, col);
    out_ += static_cast<char>(text.size());
    out_ += text;
  }

 private:
  std::string& out_;
};

constexpr int kSheetRowLimit = 65535;
constexpr int kSheetColumnLimit = 256;

}  // namespace

std::string SeriesExportText(const SeriesExport& e) {
  const int kinds = ExportDataKinds(e, true);
  std::string out;
  if (e.withHeader) {
    AddTextHeaderLine(out, e, kinds);
    out += kCrLf;
  }
  if (!e.series.empty()) {
    const int rows = ExportRowCount(e);
    for (int i = 0; i < rows; ++i) {
      AddTextRowLine(out, e, kinds, i);
      out += kCrLf;
    }
  }
  // The extra line end closes the text with an empty line; an export with no header and no rows is
  // just that line end.
  return out + kCrLf;
}

std::string SeriesExportXml(const SeriesExport& e) {
  const int kinds = ExportDataKinds(e, false);
  std::string out;
  if (e.withHeader) {
    out += "<?xml version=\"1.0\"";
    // The text is still UTF-8 at this point. The default encoding named here becomes true once
    // SeriesExportFileBytes has converted it.
    if (!e.xmlEncoding.empty()) out += " encoding=\"" + e.xmlEncoding + "\"";
    out += std::string("?>") + kCrLf;
  }
  // A single series element is the document's root by itself. Several need the chart element
  // around them, as XML allows only one root.
  if (e.oneSeries) {
    if (!e.series.empty()) out += XmlSeriesElement(e, e.series.front(), kinds);
    return out;
  }
  out += std::string("<chart>") + kCrLf;
  for (const ExportSeries& s : e.series) out += XmlSeriesElement(e, s, kinds);
  return out + "</chart>";
}

std::string SeriesExportHtml(const SeriesExport& e) {
  const int kinds = ExportDataKinds(e, false);
  std::string out = std::string("<table border=\"1\">") + kCrLf;
  if (e.withHeader) {
    out += "<tr>";
    if (e.withIndex) out += Cell(HtmlEscaped(e.indexWord));
    for (const ExportSeries& s : e.series) {
      // Unlike the text export, the table repeats the label and colour columns for each series,
      // and the rows below do the same.
      if (kinds & sdfLabels) out += Cell(HtmlEscaped(e.textWord));
      if (kinds & sdfColors) out += Cell(HtmlEscaped(e.colorsWord));
      if (kinds & sdfXValues) out += Cell(HtmlEscaped(s.x.name));
      if (s.ListCount() == 2) {
        out += Cell(HtmlEscaped(s.title));
      } else {
        out += Cell(HtmlEscaped(s.mandatory.name));
        for (const ExportValueList& l : s.extra) out += Cell(HtmlEscaped(l.name));
      }
    }
    out += std::string("</tr>") + kCrLf;
  }
  const int rows = ExportRowCount(e);
  for (int i = 0; i < rows; ++i) {
    out += "<tr>";
    if (e.withIndex) out += Cell(std::to_string(i));
    for (const ExportSeries& s : e.series) {
      // Cells past a series' last point are written empty rather than left out, or the next series
      // would slide under the wrong headings.
      const bool has = i < s.Count();
      const auto number = [&](const ExportValueList& l) {
        return Cell(has && i < static_cast<int>(l.values.size())
                        ? ExportNumberText(l.values[static_cast<size_t>(i)])
                        : std::string());
      };
      if (kinds & sdfLabels) out += Cell(has ? HtmlEscaped(s.Label(i)) : std::string());
      if (kinds & sdfColors) out += Cell(has ? HtmlColorText(s.PointColor(i)) : std::string());
      if (kinds & sdfXValues) out += number(s.x);
      out += number(s.mandatory);
      for (const ExportValueList& l : s.extra) out += number(l);
    }
    out += std::string("</tr>") + kCrLf;
  }
  return out + kCrLf + "</table>";
}

Status SeriesExportSpreadsheet(const SeriesExport& e, std::string& out) {
  const int kinds = ExportDataKinds(e, false);
  const int rowCount = ExportRowCount(e);
  // Counted in long long, so adding the header row can't overflow.
  const long long sheetRows = static_cast<long long>(rowCount) + (e.withHeader ? 1 : 0);
  const int n = static_cast<int>(e.series.size());
  long long columns = e.withIndex ? 1 : 0;
  for (int bit : {sdfLabels, sdfColors, sdfXValues})
    if (kinds & bit) columns += n;
  // The X list is left out of ListCount because the loop above counts it when X is written. Two
  // series with one extra list each, plus labels, X and the index, give 1 + 2 + 2 + 2 + 2 = 9
  // columns.
  for (const ExportSeries& s : e.series) columns += s.ListCount() - 1;
  if (sheetRows > kSheetRowLimit) return Status::Error(Text(EngineText::SpreadsheetTooManyRows));
  if (columns > kSheetColumnLimit)
    return Status::Error(Text(EngineText::SpreadsheetTooManyColumns));

  std::string bytes;
  Records r(bytes);
  // The explicit length is required: without it the string would end at the first zero byte. The
  // closing record below needs it for the same reason.
  bytes += std::string("\x09\x08\x08\x00\x00\x00\x10\x00\x00\x00\x00\x00", 12);
  r.Word(0x0200);
  r.Word(10);
  // These five words make up the 10 bytes announced just above, so the two must change together.
  for (long long v : {0LL, sheetRows, 0LL, columns, 0LL}) r.Word(static_cast<int>(v));
  int row = 0;
  if (e.withHeader) {
    int col = 0;
    if (e.withIndex) r.Label(row, col++, e.indexWord);
    for (const ExportSeries& s : e.series) {
      if (kinds & sdfLabels) r.Label(row, col++, e.textWord);
      if (kinds & sdfColors) r.Label(row, col++, e.colorsWord);
      if (kinds & sdfXValues) r.Label(row, col++, s.x.name);
      r.Label(row, col++, s.mandatory.name);
      for (const ExportValueList& l : s.extra) r.Label(row, col++, l.name);
    }
    ++row;
  }
  for (int i = 0; i < rowCount; ++i, ++row) {
    int col = 0;
    if (e.withIndex) r.Number(row, col++, i);
    for (const ExportSeries& s : e.series) {
      // Every column of a finished series still gets a cell, which moves col on to where the next
      // series starts.
      if (i >= s.Count()) {
        if (kinds & sdfLabels) r.Label(row, col++, {});
        if (kinds & sdfColors) r.Label(row, col++, {});
        if (kinds & sdfXValues) r.Blank(row, col++);
        for (int k = 1; k < s.ListCount(); ++k) r.Blank(row, col++);
        continue;
      }
      if (kinds & sdfLabels) r.Label(row, col++, s.Label(i));
      if (kinds & sdfColors) r.Label(row, col++, HtmlColorText(s.PointColor(i)));
      // A point without a stored X value uses its position as X.
      if (kinds & sdfXValues)
        r.Number(row, col++, i < static_cast<int>(s.x.values.size()) ? s.x.values[static_cast<size_t>(i)] : i);
      // clNone marks a point without a value, so its value cells stay blank while its label,
      // colour and X are still written.
      if (s.PointColor(i) == clNone) {
        for (int k = 1; k < s.ListCount(); ++k) r.Blank(row, col++);
        continue;
      }
      r.Number(row, col++, s.mandatory.values[static_cast<size_t>(i)]);
      for (const ExportValueList& l : s.extra)
        r.Number(row, col++, i < static_cast<int>(l.values.size()) ? l.values[static_cast<size_t>(i)] : 0);
    }
  }
  bytes += std::string("\x0A\x00\x00\x00", 4);
  // The caller's string is assigned only here, after both limit checks have passed.
  out = std::move(bytes);
  return Status::Ok();
}

std::string SeriesExportFileBytes(const std::string& utf8Text) { return Utf8ToCp1251(utf8Text); }

}  // namespace tarv::chart
