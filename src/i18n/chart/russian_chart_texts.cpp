/*
 * Turns the embedded Russian caption and message texts into the chart code's active texts, and
 * switches back to English. Captions become one TChartTranslationList that is built once and kept.
 * Message rows are parsed once, matched to engine or gallery text ids by their English start text,
 * and written into the engine on each switch to Russian. A row that does not lead to exactly one
 * id throws std::logic_error, so a mistake in the data shows at the first use of the messages.
 */
#include "i18n/chart/russian_chart_texts.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "chart/core/canvas.h"
#include "chart/core/number_format.h"
#include "i18n/chart/chart_translation.h"
#include "platform/string_list.h"

namespace tarv {
namespace embedded {
// The texts, UTF-8: data/chart_captions.txt (KEY=text per line),
// data/chart_messages.txt (table, English text, occurrence, Russian text; tabs) and
// data/system_chart_captions.txt (KEY=text: captions of this system's own chart
// dialogs that the caption list lacks).
extern const std::string_view kChartCaptions;
extern const std::string_view kChartMessages;
extern const std::string_view kSystemChartCaptions;
}  // namespace embedded

namespace {

using chart::EngineText;
using chart::GalleryText;

constexpr std::string_view kExtension = "{extension}";

std::unique_ptr<TChartTranslationList> g_russianCaptions;

// A text with a leading or trailing blank is held in double quotes; "\r" stands
// for a line break.
std::string Text(std::string_view field) {
  // The quotes go first, so a blank just inside them survives, and the "\r" pairs between them are
  // still replaced below. A single quote character is shorter than two characters and stays as it
  // is.
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 1 < field.size() && field[i + 1] == 'r') {
      out += '\r';
      ++i;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::string Replaced(std::string text, std::string_view with) {
  // Each pass searches from the start again, so `with` must not contain the marker itself, or the
  // loop would not end.
  for (std::size_t p; (p = text.find(kExtension)) != std::string::npos;) text.replace(p, kExtension.size(), with);
  return text;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    // For the last field `tab` is npos, and npos - start is at least as long as what remains, so
    // substr takes the rest. An empty line gives one empty field.
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// The ids of a table by English start text, in table order.
template <typename Id>
std::map<std::string, std::vector<Id>> ByEnglishText(int count) {
  std::map<std::string, std::vector<Id>> ids;
  for (int i = 0; i < count; ++i) ids[chart::EnglishText(static_cast<Id>(i))].push_back(static_cast<Id>(i));
  return ids;
}

template <typename Id>
Id Resolve(const std::map<std::string, std::vector<Id>>& ids, const std::string& english, int occurrence) {
  auto it = ids.find(english);
  const std::size_t n = it == ids.end() ? 0 : it->second.size();
  // Occurrence 0 stands for an empty field and demands a text the table holds just once; otherwise
  // counting starts at 1. With ids 5 and 9 under one text, occurrence 2 gives 9, while 0 and 3
  // throw.
  if (n == 0 || (occurrence == 0 && n > 1) || occurrence > static_cast<int>(n)) {
    throw std::logic_error("The Russian chart message for \"" + english + "\" names no single engine text.");
  }
  return it->second[static_cast<std::size_t>(occurrence == 0 ? 0 : occurrence - 1)];
}

std::vector<RussianChartMessage> ReadMessages() {
  const auto engine = ByEnglishText<EngineText>(chart::kEngineTextCount);
  const auto gallery = ByEnglishText<GalleryText>(chart::kGalleryTextCount);
  const std::string startExtension = chart::EnglishText(EngineText::ChartFileExtension);
  std::vector<RussianChartMessage> messages;
  for (const std::string& line : ParseListText(embedded::kChartMessages)) {
    const std::vector<std::string_view> f = Fields(line);
    if (f.size() != 4) throw std::logic_error("A Russian chart message row needs four fields: " + line);
    RussianChartMessage m;
    m.gallery = f[0] == "VuzProCo";
    if (!m.gallery && f[0] != "VuzConst") throw std::logic_error("Unknown table in: " + line);
    // ByEnglishText keys the ids by their complete start texts, so the marker must give way to the
    // English start extension before the search.
    const std::string english = Replaced(Text(f[1]), startExtension);
    const int occurrence = f[2].empty() ? 0 : std::stoi(std::string(f[2]));
    if (m.gallery) {
      m.galleryText = Resolve(gallery, english, occurrence);
    } else {
      m.engine = Resolve(engine, english, occurrence);
    }
    // The marker stays in the stored text; SetRussianChartMessages fills in the extension at each
    // call.
    m.text = Text(f[3]);
    messages.push_back(std::move(m));
  }
  return messages;
}

}  // namespace

const TChartTranslationList* RussianCaptionList() { return g_russianCaptions.get(); }

void BuildRussianCaptionList() {
  // The active list may be this very object, so a second call keeps it instead of replacing it and
  // leaving that pointer dangling.
  if (g_russianCaptions) return;
  auto parse = [](std::string_view text) {
    StringList lines;
    for (const std::string& line : ParseListText(text)) {
      const std::size_t eq = line.find('=');
      lines.push_back(eq == std::string::npos ? line : line.substr(0, eq + 1) + Text(std::string_view(line).substr(eq + 1)));
    }
    return lines;
  };
  g_russianCaptions = std::make_unique<TChartTranslationList>(parse(embedded::kChartCaptions),
                                                               parse(embedded::kSystemChartCaptions));
}

const std::vector<RussianChartMessage>& RussianChartMessages() {
  // If ReadMessages throws, the static stays uninitialised and the next call parses the rows
  // again.
  static const std::vector<RussianChartMessage> messages = ReadMessages();
  return messages;
}

void SetRussianChartMessages() {
  const std::string extension = chart::Text(EngineText::ChartFileExtension);
  for (const RussianChartMessage& m : RussianChartMessages()) {
    const std::string text = Replaced(m.text, extension);
    if (m.gallery) {
      chart::SetText(m.galleryText, text);
    } else {
      chart::SetText(m.engine, text);
    }
  }
}

namespace {

// Thousands grouped by a no-break space in Russian: a comma there is the decimal
// comma ("10,000" would read as ten).
void UseThousandsSeparator(const char* separator) {
  chart::NumberLocale locale = chart::EngineNumberLocale();
  locale.thousandSeparator = separator;
  chart::SetEngineNumberLocale(locale);
}

}  // namespace

void UseRussianChartTexts() {
  UseThousandsSeparator("\xC2\xA0");
  // The list must exist before it is made active: RussianCaptionList gives null until it is built,
  // and null switches translation off.
  BuildRussianCaptionList();
  SetChartTranslationList(RussianCaptionList());
  SetRussianChartMessages();
  chart::CanvasSettings& canvas = chart::ChartCanvasSettings();
  canvas.hotKeySuffix = false;
  canvas.secondTranslationFlag = true;
}

void UseEnglishChartTexts() {
  UseThousandsSeparator(",");
  SetChartTranslationList(nullptr);
  chart::AssignEngineTexts();
  chart::AssignGalleryTexts();
}

}  // namespace tarv
