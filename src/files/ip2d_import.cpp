#include "files/ip2d_import.h"

#include <charconv>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_texts.h"
#include "model/number_text.h"
#include "platform/cp1251.h"
#include "platform/text_lines.h"

namespace tarv {
namespace {

// The window number of a header word "wm<k>".
std::optional<int> WindowWord(std::string_view w) {
  if (w.size() < 3 || w.substr(0, 2) != "wm") return std::nullopt;
  int k = 0;
  const auto [end, ec] = std::from_chars(w.data() + 2, w.data() + w.size(), k);
  if (ec != std::errc() || end != w.data() + w.size() || k < 1) return std::nullopt;
  return k;
}

}  // namespace

arofcomplexM WindowsFromCentres(std::span<const double> centres) {
  arofcomplexM windows;
  const std::size_t n = centres.size();
  for (std::size_t k = 0; k < n; ++k) {
    const double c = centres[k];
    const double before = k > 0 ? (c - centres[k - 1]) / 2 : (n > 1 ? (centres[1] - c) / 2 : c / 2);
    const double after = k + 1 < n ? (centres[k + 1] - c) / 2 : before;
    windows.push_back({before + after, c});
  }
  return windows;
}

ReadResult ConvertIP2dText(std::string_view bytes, const std::filesystem::path& file,
                           ImportedText& out) {
  LineReader reader(bytes);
  std::string_view line;
  std::string lower;
  std::vector<std::string_view> words;
  if (!reader.Next(line)) return ReadResult::NotThisFormat();
  LowerCase1251(line, lower);
  SplitWordViews(lower, 0, words);
  if (words.empty() || words.front() != "times") return DecidedAt(out, 1, ReadResult::NotThisFormat());
  arofdoubleM centres;
  SplitFloats(lower, 0, centres);
  if (!reader.Next(line)) {
    return ReadResult::Failed(FileProblem(FileText::CannotRead, file, 2, FileText::HeaderMissing));
  }

  // The column text takes the header's words as they are, the window words as its
  // own; the window values are turned back into chargeabilities by the resistance.
  LowerCase1251(line, lower);
  SplitWordViews(lower, 0, words);
  // The electrodes stand first, as the file's program takes them.
  constexpr std::string_view kPositions[] = {"c1", "c2", "p1", "p2"};
  for (std::size_t k = 0; k < std::size(kPositions); ++k) {
    if (words.size() <= k || words[k] != kPositions[k]) {
      return DecidedAt(out, 2, ReadResult::Failed(FileProblem(FileText::CannotRead, file, 2, FileText::NoPositionNames)));
    }
  }
  std::optional<std::size_t> resistanceAt;
  std::vector<bool> window(words.size(), false);
  std::string names;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "res") resistanceAt = i;
    if (const std::optional<int> k = WindowWord(words[i])) {
      window[i] = true;
      names += "ipi" + std::to_string(*k) + " ";
    } else {
      names += std::string(words[i]) + " ";
    }
  }
  // The inversion program takes the times as they stand; the widths are not in the
  // file, so the chargeability written stands (uneven windows would give another).
  out.ipWindows = WindowsFromCentres(centres);
  out.windowTimesAssumed = true;
  out.signedResistance = true;

  ColumnTextWriter text(out);
  text.Header(names);
  const std::size_t fields = words.size();
  arofcomplexM relief;
  bool topo = false;
  while (reader.Next(line)) {
    if (topo) {
      SplitWordViews(line, 0, words);
      for (std::string_view w : words) {
        if (SpellsNonFiniteNumber(w)) return ReadResult::Failed(PlaceNotFiniteProblem(file, reader.LineNumber(), w));
      }
      arofdoubleM xz;
      SplitFloats(line, 0, xz);
      if (xz.size() == 2) relief.push_back({xz[0], xz[1]});
      continue;
    }
    LowerCase1251(line, lower);
    if (lower.find("topo") != std::string::npos) {
      topo = true;
      continue;
    }
    SplitWordViews(line, 0, words);
    // C1 C2 P1 P2: a place that is no finite number would read as an absent electrode.
    for (std::size_t k = 0; k < 4 && k < words.size(); ++k) {
      if (SpellsNonFiniteNumber(words[k])) {
        return ReadResult::Failed(PlaceNotFiniteProblem(file, reader.LineNumber(), words[k]));
      }
    }
    if (words.size() < fields) continue;  // as the column text passes short lines over
    const double r = resistanceAt ? StrToFloatChecked(words[*resistanceAt]) : MissingValue;
    for (std::size_t i = 0; i < fields; ++i) {
      double v = StrToFloatChecked(words[i]);
      if (window[i]) {
        v = v == MissingValue || r == MissingValue || r == 0 ? MissingValue : v * 100 / r;
      }
      text.ValueOrAbsent(v);
      text.Blank();
    }
    text.EndLine();
    text.Reserve(static_cast<std::size_t>(line.data() + line.size() - bytes.data()), bytes.size());
  }
  if (relief.size() >= 2) text.Relief(relief);
  return ReadResult::Loaded();
}

ReadResult ImportIP2d(ReaderCall& call) { return ImportConverted(call, ConvertIP2dText); }

}  // namespace tarv
