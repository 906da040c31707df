#include "grid/core/csv_reader.h"

#include <algorithm>
#include <cmath>

#include "platform/cp1251.h"
#include "platform/file_io.h"
#include "platform/text_lines.h"
#include "model/messages.h"

namespace tarv::grid {

namespace {

constexpr char kCandidates[] = {',', ';', '#', '\t', '|'};

// Occurrences of `ch`; with `undoubled` a run counts once when odd and not at all
// when even.
int CountDelimiter(std::string_view line, char ch, bool undoubled) {
  int count = 0;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] != ch) {
      ++i;
      continue;
    }
    std::size_t run = 0;
    while (i < line.size() && line[i] == ch) ++i, ++run;
    count += undoubled ? static_cast<int>(run % 2) : static_cast<int>(run);
  }
  return count;
}

// A doubled double quote becomes one, a single one goes; line breaks converted.
void AppendField(std::string& out, std::string_view field, bool tilde) {
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char ch = field[i];
    if (ch == '"') {
      if (i + 1 < field.size() && field[i + 1] == '"') {
        out += '"';
        ++i;
      }
      continue;
    }
    if (tilde ? ch == '~' : ch == '\n') {
      out += "\r\n";
      continue;
    }
    out += ch;
  }
}

// Position of the closing quote of a quoted field starting at `from` (after the
// opening quote): the last quote of the first odd run followed by more text, or a
// quote that ends the line; npos when there is none.
std::size_t ClosingQuote(std::string_view line, std::size_t from) {
  std::size_t i = line.find('"', from);
  while (i != std::string_view::npos) {
    std::size_t run = 0;
    while (i + run < line.size() && line[i + run] == '"') ++run;
    const std::size_t last = i + run - 1;
    if (last + 1 == line.size()) return last;
    if (run % 2 == 1) return last;
    i = line.find('"', last + 1);
  }
  return std::string_view::npos;
}

// Calls `f` with each field of the line.
template <class F>
void ForEachCsvField(std::string_view line, char delim, bool tilde, std::string& scratch, F&& f) {
  if (delim != '\0') {
    while (line.find(delim) != std::string_view::npos) {
      scratch.clear();
      if (!line.empty() && line.front() == '"') {
        const std::size_t close = ClosingQuote(line, 1);
        if (close == std::string_view::npos) {
          // No closing quote: the field takes the rest of the line.
          AppendField(scratch, line.substr(1), tilde);
          f(scratch);
          return;
        }
        AppendField(scratch, line.substr(1, close - 1), tilde);
        line.remove_prefix(close + 1);
        const std::size_t d = line.find(delim);
        line.remove_prefix(d == std::string_view::npos ? line.size() : d + 1);
      } else {
        const std::size_t d = line.find(delim);
        AppendField(scratch, line.substr(0, d), tilde);
        line.remove_prefix(d + 1);
      }
      f(scratch);
    }
  }
  if (line.empty()) return;
  if (line.front() == '"') line.remove_prefix(1);
  if (!line.empty() && line.back() == '"') line.remove_suffix(1);
  scratch.clear();
  AppendField(scratch, line, tilde);
  f(scratch);
}

// Lines of the file at LF, a CR before it dropped; the empty rest after a final line
// end is no line.
template <class F>
void ForEachFileLine(std::string_view bytes, F&& f) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t lf = bytes.find('\n', pos);
    if (lf == std::string_view::npos) lf = bytes.size();
    std::string_view line = bytes.substr(pos, lf - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line);
    pos = lf + 1;
  }
}

}  // namespace

char DetectCsvDelimiter(std::string_view line1, std::string_view line2) {
  char found = '\0';
  int best = 0;
  for (bool undoubled : {true, false}) {
    for (char ch : kCandidates) {
      const int k1 = CountDelimiter(line1, ch, undoubled);
      const int k2 = CountDelimiter(line2, ch, undoubled);
      if (k1 == k2 && k1 > best) {
        found = ch;
        best = k1;
      }
    }
    if (found != '\0') return found;
  }
  for (char ch : kCandidates) {
    const int k1 = CountDelimiter(line1, ch, false);
    const int k2 = CountDelimiter(line2, ch, false);
    if (k1 > best || k2 > best) {
      found = ch;
      best = std::max(k1, k2);
    }
  }
  return found;
}

std::vector<std::string> SplitCsvLine(std::string_view line, char delimiter, bool tildeLineBreaks) {
  std::vector<std::string> fields;
  std::string scratch;
  ForEachCsvField(line, delimiter, tildeLineBreaks, scratch,
                  [&](const std::string& field) { fields.push_back(field); });
  return fields;
}

void ReadCsvFile(CellStore& grid, const std::filesystem::path& path, const TCsvReadOptions& options) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes).ok()) throw EExtGridError("Cannot open file " + path.string());
  ReadCsvBytes(grid, bytes, options);
}

void ReadCsvBytes(CellStore& grid, std::string_view bytes, const TCsvReadOptions& options) {
  bool utf8 = false;
  // A UTF-16 text would fill the grid with its zero bytes' garbage.
  if (!TakeTextStart(bytes, &utf8)) throw EExtGridError(Utf16TextRefusal());
  char delim = grid.FieldDelimiter;
  if (delim == '\0') {
    std::string_view lines[2];
    int n = 0;
    ForEachFileLine(bytes, [&](std::string_view line) {
      if (n < 2) lines[n] = line;
      ++n;
    });
    delim = DetectCsvDelimiter(lines[0], lines[1]);
  }
  int total = 0;
  if (options.OnFileProgress) ForEachFileLine(bytes, [&](std::string_view) { ++total; });

  // Staging table: every field of every line, and where each line's fields start.
  std::vector<std::string> fields;
  std::vector<std::size_t> lineStart;
  std::string decoded, scratch;
  int lastProgress = -1;
  ForEachFileLine(bytes, [&](std::string_view raw) {
    decoded = utf8 ? std::string(raw) : options.OemConvert ? Cp866ToUtf8(raw) : Cp1251ToUtf8(raw);
    lineStart.push_back(fields.size());
    ForEachCsvField(decoded, delim, grid.TildeLineBreaks, scratch,
                    [&](const std::string& field) { fields.push_back(field); });
    if (options.OnFileProgress && total > 0) {
      const int progress = static_cast<int>(std::nearbyint(100.0 * static_cast<double>(lineStart.size()) / total));
      if (progress != lastProgress) {
        lastProgress = progress;
        options.OnFileProgress(progress);
      }
    }
  });
  lineStart.push_back(fields.size());

  const int c0 = grid.IncludeFixedCells ? 0 : grid.FixedCols();
  const int r0 = grid.IncludeFixedCells ? 0 : grid.FixedRows();
  const int lines = static_cast<int>(lineStart.size()) - 1;
  std::size_t widest = 0;
  for (int i = 0; i < lines; ++i) widest = std::max(widest, lineStart[i + 1] - lineStart[i]);

  TGridUpdateLock lock(grid);
  grid.SetRowCount(r0 + lines + grid.FixedFooters);
  if (grid.ColCount() < c0 + static_cast<int>(widest)) grid.SetColCount(c0 + static_cast<int>(widest));
  for (int i = 0; i < lines; ++i) {
    for (std::size_t k = lineStart[i]; k < lineStart[i + 1]; ++k) {
      grid.LoadCell(grid.DisplayToRealColumn(c0 + static_cast<int>(k - lineStart[i])), r0 + i, fields[k]);
    }
  }
  if (grid.FloatingFooter.Visible && grid.RowCount() > 0) {
    for (int c = 0; c < grid.StoredColCount(); ++c) grid.SetRawCell(c, grid.RowCount() - 1, "");
  }
  grid.CellsChanged({0, 0, grid.ColCount(), grid.RowCount()});
  grid.GridChanged();
}

}  // namespace tarv::grid
