#include "files/import_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "files/column_text.h"
#include "files/file_texts.h"
#include "model/number_text.h"
#include "platform/long_real.h"
#include "platform/rounding.h"

namespace tarv {

ReadResult LoadImportedText(ReaderCall& call, const ImportedText& imported) {
  std::filesystem::path temp;
  if (Status s = WriteWorkFile(call.settings, "tmp.tmp", imported.columnText, temp); !s) {
    return ReadResult::Failed(FileTextFor(FileText::CannotWrite) + "tmp.tmp: " + s.message());
  }
  // The column text reader derives chargeability from the windows, so they are in
  // place before it runs.
  if (imported.ipWindows) call.draft.model.IPWindows = *imported.ipWindows;
  // The text just written is loaded as it stands; messages name the user's file.
  return LoadColumnTextBytes(call, imported.columnText, call.file);
}

ReadResult ImportConverted(ReaderCall& call, TextConverter convert) {
  std::string bytes;
  if (Status s = ReadInputFile(call.file, bytes); !s) return ReadResult::Failed(s.message());
  ImportedText imported;
  ReadResult r = convert(bytes, call.file, imported);
  if (!r.loaded()) return r;
  return LoadImportedText(call, imported);
}

arofcomplexM WindowsFromTimes(std::span<const double> times) {
  arofcomplexM w;
  if (times.size() < 2) return w;
  double start = times[0];
  for (std::size_t i = 1; i < times.size(); ++i) {
    const double width = times[i];
    w.push_back({width, start + width / 2});
    start += width;
  }
  return w;
}

void AppendExactPosition(std::string& out, double v) {
  if (v == MissingValue || !std::isfinite(v)) {
    out += '*';
    return;
  }
  if (v == std::trunc(v)) {
    if (auto i = RoundToInt64(v)) {
      out += std::to_string(*i);
      return;
    }
  }
  std::array<char, 512> buf;
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed);
  out.append(buf.data(), res.ptr);
}

void ReserveColumnText(std::string& text, std::string_view bytes, std::size_t fields) {
  const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
  text.reserve(text.size() + lines * (fields * (kLongRealWidth + 1) + 2) + 256);
}

void AppendValueOrAbsent(std::string& out, double v) {
  if (v == MissingValue || !std::isfinite(v)) {
    out += '*';
    return;
  }
  AppendLongReal(out, v);
}

void JoinedWordValues(std::string_view line, arofdoubleM& values) {
  std::vector<std::string_view> words;
  SplitWordViews(line, 0, words);
  // Joining a run of words that are no numbers gives one word that is no number.
  values.clear();
  bool previousText = false;
  for (std::string_view w : words) {
    double v = 0;
    const bool number = ParseNumber(w, v);
    if (!number && previousText) continue;
    values.push_back(number ? v : MissingValue);
    previousText = !number;
  }
}

}  // namespace tarv
