#include "files/import_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "files/column_text.h"
#include "files/file_texts.h"
#include "model/number_text.h"
#include "platform/cp1251.h"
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

bool IsDelimitedHeader(std::string_view line) {
  return line.find_first_of("\t,") != std::string_view::npos;
}

void SplitFields(std::string_view line, std::string_view separators,
                 std::vector<std::string_view>& out) {
  out.clear();
  for (;;) {
    const std::size_t end = line.find_first_of(separators);
    std::string_view field = line.substr(0, end);
    const std::size_t first = field.find_first_not_of(" \t");
    field = first == std::string_view::npos
                ? std::string_view()
                : field.substr(first, field.find_last_not_of(" \t") - first + 1);
    out.push_back(field);
    if (end == std::string_view::npos) return;
    line.remove_prefix(end + 1);
  }
}

void SplitHeaderNames(std::string_view line, bool keepEmpty, std::vector<std::string_view>& out) {
  if (!IsDelimitedHeader(line)) {
    SplitWordViews(line, 0, out);
    return;
  }
  SplitFields(line, "\t,", out);
  if (!keepEmpty) std::erase(out, std::string_view());
}

std::string ListHeaderNames(std::string_view line) {
  constexpr std::size_t kLongest = 200;  // bytes of names listed
  std::vector<std::string_view> names;
  SplitHeaderNames(line, false, names);
  std::string list;
  for (std::string_view n : names) {
    if (list.size() + n.size() > kLongest) {
      list += list.empty() ? "..." : ", ...";
      break;
    }
    if (!list.empty()) list += ", ";
    list += n;
  }
  // A binary file's bytes are no text to show.
  for (char& c : list) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = '?';
  }
  return Cp1251ToUtf8(list);
}

}  // namespace tarv
