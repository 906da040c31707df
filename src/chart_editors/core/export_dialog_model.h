#pragma once
// The export dialog's rules without its widgets: which buttons work on which page,
// the data save filter's entries and the formats they stand for, the delimiters,
// the kept aspect ratio and the picture format a file name asks for.
#include <string>
#include <string_view>
#include <vector>

namespace tarv::chart {

class ExportDialogModel {
 public:
  enum class Page { Picture, Native, Data };
  // The order of the "Data" page's radio group.
  enum class DataFormat { Text, XML, HTML, Excel };
  // The order of the delimiter combo.
  enum class Delimiter { Space, Tab, Comma, Colon, Custom };

  struct Buttons {
    bool copy = false;
    bool save = false;
    bool send = false;
  };
  struct State {
    Page page = Page::Picture;
    bool hasSeries = false;
    bool nativeText = false;
    DataFormat dataFormat = DataFormat::Text;
    bool mapiAvailable = false;
  };
  static Buttons ButtonStates(const State& s);

  // 1..5 for the delimiters of "Text", 6, 7, 8 for "XML", "HTML Table", "Excel".
  static int DataFilterIndex(DataFormat format, Delimiter delimiter);
  // The format a chosen filter entry stands for: above 5 its data format, any other
  // entry "Text" (the delimiter stays the combo's).
  static DataFormat DataFormatOfFilterIndex(int index);
  // The extension (no dot) of a filter entry; "txt" outside 1..8.
  static std::string DataExtension(int filterIndex);

  // A semicolon for "Colon"; "Custom" takes the first character of its edit, a
  // blank when that is empty.
  static char DelimiterChar(Delimiter delimiter, std::string_view custom);
  static bool CustomEditEnabled(Delimiter delimiter) { return delimiter == Delimiter::Custom; }
  static bool DelimiterEnabled(DataFormat format) { return format == DataFormat::Text; }

  // Width / height, 0 for an empty height (then nothing follows).
  static double AspectRatio(int width, int height);
  // The other side for a changed one, rounded half to even; clamped to `limit`.
  static int HeightForWidth(int width, double ratio, int limit);
  static int WidthForHeight(int height, double ratio, int limit);

  // The index of the format whose extension (no dot) the name ends in, letter case
  // ignored; `selected` when none does.
  static int FormatForFileName(const std::vector<std::string>& extensions,
                               std::string_view fileName, int selected);
  // The name with its extension, if any, replaced by `extension` (no dot).
  static std::string ReplaceExtension(std::string_view fileName, std::string_view extension);
  // The chart message "%d bytes" (or its Russian "%d байт") with the size, its noun
  // agreeing with the number: "1 byte", "2 байта".
  static std::string SizeText(std::string_view message, long long bytes);
};

}  // namespace tarv::chart
