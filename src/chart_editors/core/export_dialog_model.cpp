/*
 * Computes what the export dialog shows and writes from plain values, with static functions that
 * hold no state. The page and format decide the buttons; format and delimiter map to a one-based
 * save filter index, which maps back to a format and to a file extension. The size functions carry
 * a ratio from one side of the picture to the other, and the file name functions share one rule
 * for where an extension starts.
 */
#include "chart_editors/core/export_dialog_model.h"

#include <algorithm>
#include <cctype>

#include "platform/rounding.h"

namespace tarv::chart {

ExportDialogModel::Buttons ExportDialogModel::ButtonStates(const State& s) {
  Buttons b;
  switch (s.page) {
    case Page::Picture: b.copy = true; break;
    case Page::Data: b.copy = s.hasSeries; break;
    case Page::Native: b.copy = s.nativeText; break;
  }
  // Save is taken from copy before the spreadsheet case below clears copy; in the other order a
  // spreadsheet could be neither saved nor sent. The native page can be saved even when it has no
  // text to copy.
  b.save = b.copy || s.page == Page::Native;
  // The spreadsheet is binary: it is saved or sent, never copied as text.
  if (s.page == Page::Data && s.dataFormat == DataFormat::Excel) b.copy = false;
  b.send = b.save && s.mapiAvailable;
  return b;
}

int ExportDialogModel::DataFilterIndex(DataFormat format, Delimiter delimiter) {
  if (format == DataFormat::Text) return 1 + static_cast<int>(delimiter);
  // Text has ordinal 0 and is handled above, so the others start at 6: Excel gives 5 + 3 = 8.
  return 5 + static_cast<int>(format);
}

ExportDialogModel::DataFormat ExportDialogModel::DataFormatOfFilterIndex(int index) {
  if (index > 5 && index <= 8) return static_cast<DataFormat>(index - 5);
  return DataFormat::Text;
}

std::string ExportDialogModel::DataExtension(int filterIndex) {
  // Must stay in filter index order: the third entry is Text with Comma, and the last three follow
  // DataFormat.
  static const char* const kExtensions[] = {"txt", "txt", "csv", "txt", "txt", "xml", "htm", "xls"};
  if (filterIndex < 1 || filterIndex > 8) return "txt";
  return kExtensions[filterIndex - 1];
}

char ExportDialogModel::DelimiterChar(Delimiter delimiter, std::string_view custom) {
  switch (delimiter) {
    case Delimiter::Space: return ' ';
    case Delimiter::Tab: return '\t';
    case Delimiter::Comma: return ',';
    case Delimiter::Colon: return ';';
    case Delimiter::Custom: return custom.empty() ? ' ' : custom.front();
  }
  return '\t';
}

double ExportDialogModel::AspectRatio(int width, int height) {
  return height == 0 ? 0.0 : static_cast<double>(width) / height;
}

namespace {
int ExportClampedSide(double v, int limit) {
  // A negative result becomes 0. The limit must not be below 0, as std::clamp needs ordered
  // bounds.
  return std::clamp(RoundToInt32Saturated(v), 0, limit);
}
}  // namespace

int ExportDialogModel::HeightForWidth(int width, double ratio, int limit) {
  // AspectRatio returns 0 for an empty height, so this test keeps that value out of the division.
  // Width 300 at ratio 1.5 gives 200.
  return ratio == 0 ? 0 : ExportClampedSide(width / ratio, limit);
}

int ExportDialogModel::WidthForHeight(int height, double ratio, int limit) {
  return ExportClampedSide(height * ratio, limit);
}

namespace {
// The place of the dot before the name part's extension; npos when there is none.
size_t ExportExtensionDot(std::string_view fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  const size_t dot = fileName.rfind('.');
  // A dot before the last slash or backslash belongs to a folder: "a.b/c" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::string_view::npos;
  }
  return dot;
}

// The size test comes first because std::equal reads as many characters from b as a holds. The
// unsigned parameters keep bytes above 127 from reaching std::tolower as negative values.
bool ExportSameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}
}  // namespace

int ExportDialogModel::FormatForFileName(const std::vector<std::string>& extensions,
                                         std::string_view fileName, int selected) {
  const size_t dot = ExportExtensionDot(fileName);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : fileName.substr(dot + 1);
  for (size_t i = 0; i < extensions.size(); ++i) {
    if (ExportSameLetters(extensions[i], ext)) return static_cast<int>(i);
  }
  return selected;
}

std::string ExportDialogModel::ReplaceExtension(std::string_view fileName, std::string_view extension) {
  const size_t dot = ExportExtensionDot(fileName);
  // Only the last extension goes: "chart.old.bmp" with "png" becomes "chart.old.png".
  std::string name(fileName.substr(0, dot == std::string_view::npos ? fileName.size() : dot));
  return name + "." + std::string(extension);
}

std::string ExportDialogModel::SizeText(std::string_view message, long long bytes) {
  std::string text(message);
  const std::size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(bytes));
  // The message gives the form of 0 and 5; English says one byte, Russian a few
  // (2-4, 22-24, not 12-14) with another ending.
  const auto ending = [&](std::string_view noun, std::string_view form) {
    if (text.size() >= noun.size() && text.compare(text.size() - noun.size(), noun.size(), noun) == 0)
      text.replace(text.size() - noun.size(), noun.size(), form);
  };
  const long long last = bytes % 10, lastTwo = bytes % 100;
  if (bytes == 1) ending(" bytes", " byte");
  if (last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14)) ending(" байт", " байта");
  return text;
}

}  // namespace tarv::chart
