/*
 * Turns a rectangle of cells into tab-separated text, writes such text back into cells, and
 * continues a pasted series over a selection. On copy, CopyField quotes texts with line breaks and
 * reduces markup to plain text. On paste, lines are cut at CR alone, so text with bare LF line
 * ends has to pass through ClipboardTextToCrLf first; PastedField then undoes the quoting, and
 * ClipboardWritable and the paste events decide whether a value is stored. SmartFill reads cells
 * that already hold the pasted values, so it runs after the paste and chooses its series from the
 * first two texts.
 */
#include "grid/core/clipboard_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "grid/core/html_text.h"
#include "grid/core/rich_text.h"
#include "grid/core/text_routines.h"
#include "grid/core/text_values.h"

namespace tarv::grid {

bool ClipboardWritable(const CellStore& grid, int realCol, int row) {
  if ((grid.Options & goEditing) == 0 && !grid.MouseActions.RangeSelectAndEdit &&
      !grid.FillingSelection) {
    return false;
  }
  // In a merged block only the base cell takes a value; the covered cells are refused.
  if (grid.IsMergedCell(realCol, row) && !grid.IsBaseCell(realCol, row)) return false;
  bool canEdit = true;
  // Both checks answer through their reference argument, so the starting values are the defaults:
  // editable and not fixed unless the grid says otherwise.
  grid.CanEditCell(realCol, row, canEdit);
  bool fixed = false;
  grid.IsFixedCell(realCol, row, fixed);
  return canEdit && !fixed;
}

// ---- Copy

namespace {

std::string CopyField(const CellStore& grid, int real, int row) {
  std::string text = grid.GetCellForCopy(real, row);
  // Dropping CR leaves bare LF inside the quotes, which the paste side does not take for a line
  // end: a, CR LF, b is copied as "a LF b" in quotes and comes back as one field.
  if (text.find('\r') != std::string::npos) {
    std::erase(text, '\r');
    text = '"' + text + '"';
  }
  if (!grid.Navigation.CopyHTMLTagsToClipboard && text.find("</") != std::string::npos) {
    // The cell is read afresh, so quotes added above are gone from the result; the multi-line step
    // below adds them again when its options are on.
    text = HtmlToPlainText(grid.GetCell(real, row));
  } else if (text.find("{\\") != std::string::npos) {
    text = ReadRtf(grid.GetCell(real, row)).PlainText;
  }
  if (grid.Multilinecells && grid.QuoteMultiLine && text.find('\r') != std::string::npos) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
      // CR is dropped only in front of LF; a CR standing alone stays in the quoted text.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      out += text[i];
    }
    out += '"';
    text = std::move(out);
  }
  return text;
}

}  // namespace

std::string ClipboardTabText(const CellStore& grid, const TGridRect& rect, bool disjunct) {
  const TMouseActions& ma = grid.MouseActions;
  // Column selection wins when both disjunct flags are set; rows are then no longer filtered.
  const bool rowsOnly = disjunct && ma.DisjunctRowSelect && !ma.DisjunctColSelect;
  const bool colsOnly = disjunct && ma.DisjunctColSelect;
  std::string out;
  for (int row = rect.Top; row <= rect.Bottom; ++row) {
    if (rowsOnly && !grid.GetRowSelect(row)) continue;
    const std::size_t rowStart = out.size();
    for (int col = rect.Left; col <= rect.Right; ++col) {
      if (colsOnly && !grid.GetColSelect(col)) continue;
      out += CopyField(grid, grid.DisplayToRealColumn(col), row);
      out += '\t';
    }
    // Nothing was appended, so no column took part and the row gives no line. A row of empty cells
    // does not end up here, because each of its fields has added a TAB.
    if (out.size() == rowStart) continue;
    out.pop_back();
    // The rectangle's height decides, not the number of rows copied: one selected row out of a
    // taller rectangle still ends with CR LF.
    if (rect.Bottom > rect.Top) out += "\r\n";
  }
  return out;
}

std::string ClipboardTextToCrLf(std::string_view text) {
  // One CR anywhere means the line ends are taken as already converted; adding more would double
  // them.
  if (text.find('\r') != std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  bool quoted = false;
  for (char ch : text) {
    // A doubled quote flips the state twice and so leaves it unchanged. LF inside quotes stays
    // bare, which keeps a multi-line field in one piece when the paste cuts lines at CR.
    if (ch == '"') quoted = !quoted;
    if (ch == '\n' && !quoted) out += '\r';
    out += ch;
  }
  return out;
}

// ---- Paste

namespace {

// Calls `line(text)` for every line of a tab/line text; the empty remainder after a
// final line break is no line.
template <class F>
void ForEachLine(std::string_view text, F&& line) {
  // Only CR ends a line, and one LF directly after it is swallowed. "a CR CR b" therefore gives
  // three lines, the middle one empty, while "a CR LF" gives one.
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t cr = text.find('\r', pos);
    if (cr == std::string_view::npos) {
      line(text.substr(pos));
      return;
    }
    line(text.substr(pos, cr - pos));
    pos = cr + 1;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
}

std::string PastedField(std::string_view field) {
  std::string value(field);
  // Quotes are treated as wrapping only in a field with a line break; a one-line field such as
  // "abc" keeps its quotes.
  if (value.find('\n') == std::string::npos) return value;
  if (!value.empty() && value.front() == '"') value.erase(0, 1);
  // The closing quote goes only if it is the last one left after the opening quote was removed. A
  // field like x, LF, "y" has two quotes and keeps both.
  if (!value.empty() && value.back() == '"' && value.find('"') == value.size() - 1) value.pop_back();
  std::string out;
  out.reserve(value.size() + 4);
  for (char ch : value) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

// The paste events on one field; false when a handler refused it.
bool AskPaste(const TPasteEvents& events, int real, int row, std::string& value) {
  bool allow = true;
  // Text with this prefix is offered to the wide event alone. If that event is unset the field is
  // allowed without asking BeforePasteCell. A handler may also change the value, which is carried
  // back through the reference.
  if (value.starts_with("|\\")) {
    if (events.BeforePasteWideCell) {
      std::u16string wide = WideFromMarkedText(value);
      events.BeforePasteWideCell(real, row, wide, allow);
      value = WideToMarkedText(wide);
    }
  } else if (events.BeforePasteCell) {
    events.BeforePasteCell(real, row, value, allow);
  }
  return allow;
}

}  // namespace

TGridCoord TextBlockSize(std::string_view text) {
  TGridCoord size{0, 0};
  ForEachLine(text, [&](std::string_view line) {
    // A line has one field more than it has tabs, and the widest line sets X: "a TAB b CR LF c"
    // measures 2 by 2. Empty text measures 0 by 0.
    size.X = std::max(size.X, static_cast<int>(std::count(line.begin(), line.end(), '\t')) + 1);
    ++size.Y;
  });
  return size;
}

TPasteResult PasteTabText(CellStore& grid, int col, int row, std::string_view text,
                          const TPasteEvents& events) {
  TPasteResult result;
  // The early returns leave Fields at 0 and Pasted at its -1 corners, and report no change to the
  // grid.
  if (col < 0 || row < 0) return result;
  const TNavigation& nav = grid.Navigation;
  if ((grid.Options & goEditing) == 0 && !nav.AllowClipboardAlways &&
      !grid.MouseActions.RangeSelectAndEdit) {
    return result;
  }
  TGridUpdateLock lock(grid);
  // Every line that follows grows the grid by one row at its end: done at once.
  if (nav.AllowClipboardRowGrow && row < grid.RowCount()) {
    // The count comes from the same line splitter as the writing loop, so both agree on the rows
    // needed: 5 lines pasted at row 8 of a 10-row grid make it 13 rows.
    const int lines = TextBlockSize(text).Y;
    if (row + lines > grid.RowCount()) grid.SetRowCount(row + lines);
  }
  int r = row;
  int maxCol = col;
  int maxRow = row;
  ForEachLine(text, [&](std::string_view line) {
    int c = col;
    std::size_t pos = 0;
    // Runs at least once per line, so an empty line still pastes one empty field, and a trailing
    // tab adds an empty field after it.
    while (true) {
      const std::size_t tab = line.find('\t', pos);
      const std::string_view field =
          line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos);
      // Columns grow one at a time as fields reach the edge, and only while the row itself exists.
      if (nav.AllowClipboardColGrow && c >= grid.ColCount() && r < grid.RowCount()) {
        grid.SetColCount(c + 1);
      }
      if (c < grid.ColCount() && r < grid.RowCount()) {
        // Looked up after any growth, since a new column has no real column before it is added.
        const int real = grid.DisplayToRealColumn(c);
        // AllowClipboardAlways skips the whole writability check, fixed and covered merged cells
        // included; the paste events are still asked.
        if (nav.AllowClipboardAlways || ClipboardWritable(grid, real, r)) {
          std::string value = PastedField(field);
          if (AskPaste(events, real, r, value)) {
            if (events.SetPastedCell) {
              // This handler gets the displayed column, unlike the two BeforePaste events, which
              // get the real one.
              events.SetPastedCell(c, r, value);
            } else {
              grid.SetCell(real, r, value);
            }
          }
        }
      }
      // Counted even when the field was refused or fell outside the grid, so Fields and Pasted
      // describe the text's extent rather than the cells changed.
      ++result.Fields;
      maxCol = std::max(maxCol, c);
      ++c;
      if (tab == std::string_view::npos) break;
      pos = tab + 1;
    }
    maxRow = r;
    ++r;
  });
  result.Pasted = {col, row, maxCol, maxRow};
  if (result.Fields > 0) grid.CellsChanged(result.Pasted);
  return result;
}

// ---- Dates for smart fill

namespace {

bool ParseTime(std::string_view text, char separator, double& fraction) {
  // Hours and minutes, and seconds when given.
  int parts[3] = {0, 0, 0};
  int n = 0;
  std::size_t pos = 0;
  while (true) {
    if (n == 3) return false;
    // Without a further separator the part runs to the end of the text, which also ends the loop
    // below.
    const std::size_t end = std::min(text.find(separator, pos), text.size());
    const std::string_view part = text.substr(pos, end - pos);
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), parts[n]);
    if (ec != std::errc() || p != part.data() + part.size() || part.empty()) return false;
    ++n;
    if (end == text.size()) break;
    pos = end + 1;
  }
  // A lone number is no time. "10:30" gives 37800 / 86400 = 0.4375 of a day, with the seconds left
  // at 0.
  if (n < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
  fraction = (parts[0] * 3600.0 + parts[1] * 60.0 + parts[2]) / 86400.0;
  return true;
}

std::string Pad(int value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

}  // namespace

bool ParseDateTimeText(std::string_view text, TDateTime& value, const GridLocale& locale) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // The first space parts date from time. Without a space, a text holding the date separator is a
  // date, and any other is read as a time on day 0.
  const std::size_t space = text.find(' ');
  std::string_view datePart = text;
  std::string_view timePart;
  if (space != std::string_view::npos) {
    datePart = text.substr(0, space);
    timePart = text.substr(space + 1);
  } else if (text.find(locale.DateSeparator) == std::string_view::npos) {
    datePart = {};
    timePart = text;
  }
  TDateTime date = 0;
  if (!datePart.empty() && !ParseLocaleDate(datePart, date, locale)) return false;
  double time = 0;
  if (!timePart.empty() && !ParseTime(timePart, locale.TimeSeparator, time)) return false;
  // Set only on success, so a caller's value survives a failed read. Blank text has neither part
  // and yields 0 with true.
  value = date + time;
  return true;
}

namespace {

// Formats `f` run by run: a run of one letter (any case) goes to `field`, which
// appends it and answers true, or is kept as it is; `separator` stands for `mark`.
template <class Field>
std::string FormatRuns(const std::string& f, char mark, char separator, Field&& field) {
  std::string out;
  for (std::size_t i = 0; i < f.size();) {
    // Setting bit 0x20 folds ASCII letters to lower case and leaves '/', ':' and '.' as they are,
    // so "Dd" is one run.
    const char ch = static_cast<char>(f[i] | 0x20);
    std::size_t run = 1;
    while (i + run < f.size() && static_cast<char>(f[i + run] | 0x20) == ch) ++run;
    if (!field(ch, run, out)) {
      if (f[i] == mark) {
        out.append(run, separator);
      } else {
        out.append(f, i, run);
      }
    }
    i += run;
  }
  return out;
}

}  // namespace

std::string FormatLocaleDate(TDateTime date, const GridLocale& locale) {
  int y = 0, m = 0, d = 0;
  DecodeDate(date, y, m, d);
  // One letter prints without padding, two or more pad to two digits; the year has two digits up
  // to "yy" and four beyond. "d/m/yy" with separator '.' shows 5 March 2024 as 5.3.24.
  return FormatRuns(locale.ShortDateFormat, '/', locale.DateSeparator, [&](char ch, std::size_t run, std::string& out) {
    const int width = run >= 2 ? 2 : 1;
    if (ch == 'd') {
      out += Pad(d, width);
    } else if (ch == 'm') {
      out += Pad(m, width);
    } else if (ch == 'y') {
      out += run <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
    } else {
      return false;
    }
    return true;
  });
}

std::string FormatLocaleTime(TDateTime date, const GridLocale& locale) {
  const double frac = date - std::floor(date);
  // Rounding hides the error of times stored as fractions. The remainder is needed because
  // 23:59:59.6 rounds to 86400 seconds, which would print as hour 24; it becomes 00:00:00.
  const long long secs = std::llround(frac * 86400.0) % 86400;
  const int parts[3] = {static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60)};
  return FormatRuns(locale.LongTimeFormat, ':', locale.TimeSeparator, [&](char ch, std::size_t run, std::string& out) {
    const int width = run >= 2 ? 2 : 1;
    if (ch == 'h') {
      out += Pad(parts[0], width);
    } else if (ch == 'n' || ch == 'm') {
      out += Pad(parts[1], width);
    } else if (ch == 's') {
      out += Pad(parts[2], width);
    } else {
      return false;
    }
    return true;
  });
}

// ---- Smart fill

namespace {

// Carries what the fills share: the grid, the selection and the paste events. Grid and events are
// held by reference and must outlive the object.
class Filler {
 public:
  Filler(CellStore& grid, const TGridRect& sel, const TPasteEvents& events)
      : grid_(grid), sel_(sel), events_(events) {}

  // Writes a cell (displayed column) when writable; the top-left cell asks no one.
  void Write(int col, int row, std::string value) {
    const int real = grid_.DisplayToRealColumn(col);
    // A refused cell is skipped silently, but Each has already drawn its value, so the series
    // moves on: 1, 2, a fixed cell, 4.
    if (!ClipboardWritable(grid_, real, row)) return;
    bool allow = true;
    if ((col != sel_.Left || row != sel_.Top) && events_.BeforePasteCell) {
      events_.BeforePasteCell(real, row, value, allow);
    }
    if (allow) grid_.SetCell(real, row, value);
  }
  std::string Text(int col, int row) const { return grid_.GetCell(grid_.DisplayToRealColumn(col), row); }

  // Every cell, columns outer and rows inner; `next` gives the value or false to stop.
  template <class F>
  void Each(F&& next) {
    for (int c = sel_.Left; c <= sel_.Right; ++c) {
      for (int r = sel_.Top; r <= sel_.Bottom; ++r) {
        std::string value;
        if (!next(value)) return;
        Write(c, r, std::move(value));
      }
    }
  }

 private:
  CellStore& grid_;
  TGridRect sel_;
  const TPasteEvents& events_;
};

bool ParseDecimal(std::string_view text, char decimal, double& value) {
  std::string s(text);
  // With ',' as decimal mark "1,5" becomes "1.5", the only form from_chars reads. "1,2,3" stops at
  // the second point and fails the full-length test below.
  std::replace(s.begin(), s.end(), decimal, '.');
  const char* first = s.data();
  // from_chars accepts no leading plus sign, so it is stepped over here.
  if (!s.empty() && s.front() == '+') ++first;
  auto [p, ec] = std::from_chars(first, s.data() + s.size(), value);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(value);
}

void FillDates(Filler& fill, const std::string& t1, const std::string& t2, const GridLocale& loc) {
  TDateTime d1 = 0, d2 = 0;
  if (!ParseDateTimeText(t1, d1, loc) || !ParseDateTimeText(t2, d2, loc)) return;
  int y1 = 0, m1 = 0, dd1 = 0, y2 = 0, m2 = 0, dd2 = 0;
  DecodeDate(d1, y1, m1, dd1);
  DecodeDate(d2, y2, m2, dd2);
  const int dy = y2 - y1, dm = m2 - m1, dd = dd2 - dd1;
  // A second date with a smaller year, month or day part fills nothing. Times on the same day
  // pass, so they may also step down.
  if (dy < 0 || dm < 0 || dd < 0) return;
  const double delta = d2 - d1;
  const bool dateShown = t1.find(loc.DateSeparator) != std::string::npos;
  TDateTime d = d1;
  bool ok = true;
  fill.Each([&](std::string& value) {
    // A failed date step is noticed only on the next call, because the value for the current cell
    // was set before stepping.
    if (!ok) return false;
    value = dateShown ? FormatLocaleDate(d, loc) : FormatLocaleTime(d, loc);
    int y = 0, m = 0, day = 0;
    DecodeDate(d, y, m, day);
    if (dd != 0 && dy == 0 && dm == 0) {
      d += dd;
    } else if (dy != 0 && dm == 0 && dd == 0) {
      ok = TryEncodeDate(y + dy, m, day, d);
    } else if (dm != 0 && dy == 0 && dd == 0) {
      // Counts months from 0 so that division gives the year carry: November plus 3 is 10 + 3 =
      // 13, thus one year on and month 13 % 12 + 1 = 2. The test above keeps dm from being
      // negative here.
      const int months = m - 1 + dm;
      ok = TryEncodeDate(y + months / 12, months % 12 + 1, day, d);
    } else {
      // Taken when several date parts differ or none does; 08:00 and 08:30 differ by 1/48 of a day
      // and continue with 09:00.
      d += delta;
    }
    return true;
  });
}

}  // namespace

void SmartFill(CellStore& grid, const TGridRect& sel, int fields, const TPasteEvents& events) {
  if (!grid.Navigation.AllowSmartClipboard) return;
  TGridUpdateLock lock(grid);
  Filler fill(grid, sel, events);
  const bool oneCol = sel.Left == sel.Right;
  const bool oneRow = sel.Top == sel.Bottom;
  if (fields == 1 && !(oneCol && oneRow)) {
    const std::string t = fill.Text(sel.Left, sel.Top);
    fill.Each([&](std::string& value) {
      value = t;
      return true;
    });
    return;
  }
  // Several pasted fields are continued only along a single row or column.
  if (fields <= 1 || !(oneCol || oneRow)) return;
  const std::string t1 = fill.Text(sel.Left, sel.Top);
  const bool right = oneRow;
  if (right ? sel.Left + 1 >= grid.ColCount() : sel.Top + 1 >= grid.RowCount()) return;
  const std::string t2 = right ? fill.Text(sel.Left + 1, sel.Top) : fill.Text(sel.Left, sel.Top + 1);
  const GridLocale& loc = grid.Locale;
  auto dateLike = [&](const std::string& t) {
    return t.find(loc.DateSeparator) != std::string::npos || t.find(loc.TimeSeparator) != std::string::npos;
  };
  // Tested before the numbers, and final: if both texts hold a date or time separator but do not
  // read as dates, the cells stay as they are.
  if (dateLike(t1) && dateLike(t2)) {
    FillDates(fill, t1, t2, loc);
    return;
  }
  // One decimal mark in either text is enough: "1" and "1.5" step by 0.5. Both cells are rewritten
  // too, in the grid's FloatFormat.
  if (t1.find(loc.DecimalSeparator) != std::string::npos ||
      t2.find(loc.DecimalSeparator) != std::string::npos) {
    double p = 0, q = 0;
    if (!ParseDecimal(t1, loc.DecimalSeparator, p) || !ParseDecimal(t2, loc.DecimalSeparator, q)) return;
    const double step = q - p;
    double x = p;
    fill.Each([&](std::string& value) {
      value = FormatFloat(grid.FloatFormat, x, loc.DecimalSeparator);
      x += step;
      return true;
    });
    return;
  }
  std::int32_t p = 0, q = 0;
  if (TryStrToInt(t1, p) && TryStrToInt(t2, q)) {
    // Steps are kept in 64 bits; the fill stops before a value beyond 32 bits.
    const std::int64_t step = std::int64_t{q} - p;
    std::int64_t x = p;
    fill.Each([&](std::string& value) {
      if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max()) {
        return false;
      }
      value = std::to_string(x);
      x += step;
      return true;
    });
    return;
  }
  if (oneCol) {
    // Goes upwards because later cells copy ones filled earlier in this loop: with 2 fields at
    // rows 5 and 6, row 7 takes row 5, row 8 row 6, and row 9 the new row 7.
    for (int r = sel.Top + fields; r <= sel.Bottom; ++r) fill.Write(sel.Left, r, fill.Text(sel.Left, r - fields));
  } else {
    for (int c = sel.Left + fields; c <= sel.Right; ++c) fill.Write(c, sel.Top, fill.Text(c - fields, sel.Top));
  }
}

}  // namespace tarv::grid
