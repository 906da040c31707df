// The chart dialogs' caption lookup and the Russian chart texts.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "chart/core/canvas.h"
#include "chart/core/chart_texts.h"
#include "i18n/chart/chart_translation.h"
#include "i18n/chart/russian_chart_texts.h"
#include "platform/cp1251.h"

namespace tarv {
namespace {

using chart::EngineText;
using chart::GalleryText;

// Leaves the engine as the program starts it: English texts, no list.
class ChartTexts : public ::testing::Test {
 protected:
  // The active list and the text tables outlive a single test, so each is put back here. The
  // extension is reset by hand because RussianMessages leaves it at "qvl". The engine texts are
  // assigned once more after it, so that a text built from the extension is made with "vuz" again.
  void TearDown() override {
    SetChartTranslationList(nullptr);
    chart::AssignEngineTexts();
    chart::AssignGalleryTexts();
    chart::SetText(EngineText::ChartFileExtension, "vuz");
    chart::AssignEngineTexts();
  }
};

// The engine texts whose English start text is `english`, in table order.
template <typename Id>
std::vector<Id> IdsOf(std::string_view english, int count) {
  std::vector<Id> ids;
  // Ids are taken to run from 0 to count - 1 without gaps, so casting the index visits each one
  // once. If nothing matches, the vector stays empty.
  for (int i = 0; i < count; ++i) {
    if (chart::EnglishText(static_cast<Id>(i)) == english) ids.push_back(static_cast<Id>(i));
  }
  return ids;
}
// `occurrence` counts from 1 and picks among ids that share one English text: Engine("Bar", 2) is
// the second "Bar" of the table. at() throws when there are fewer matches, so a misspelled text
// fails the test instead of yielding a wrong id.
EngineText Engine(std::string_view english, std::size_t occurrence = 1) {
  return IdsOf<EngineText>(english, chart::kEngineTextCount).at(occurrence - 1);
}
// Gallery ids are a separate enum with texts of their own: "Bar" is in both tables, yet becomes
// "Бар" in the engine and "Брусок" in the gallery.
GalleryText Gallery(std::string_view english, std::size_t occurrence = 1) {
  return IdsOf<GalleryText>(english, chart::kGalleryTextCount).at(occurrence - 1);
}

TEST_F(ChartTexts, TheFirstLineOfAKeyIsFound) {
  // A key ends at the first '=', so "A=B=C" has the key "A" and the text "B=C", and blanks around
  // a text stay. The lookup minds case: "Key" finds neither "KEY" nor "key". A missing key, a line
  // without '=' and an empty text all give "", so a caller cannot tell them apart.
  TChartTranslationList list({"KEY=first", "KEY=second", "NOEQUALS", "EMPTY=", "BLANKS= a ", "key=lower", "A=B=C"});
  EXPECT_EQ(LookupChartTranslation("KEY"), "");  // no list active
  SetChartTranslationList(&list);
  const struct {
    const char* key;
    const char* text;
  } cases[] = {{"KEY", "first"}, {"key", "lower"}, {"Key", ""}, {"NOEQUALS", ""}, {"EMPTY", ""},
               {"BLANKS", " a "}, {"A", "B=C"},  {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(LookupChartTranslation(c.key), c.text) << c.key;
}

TEST_F(ChartTexts, TheSystemsOwnCaptionsComeAfterTheListAndAreNotAmongItsLines) {
  // "KEY" is in both sets and gives "list", so the second set answers only for keys that the first
  // one lacks.
  TChartTranslationList list({"KEY=list"}, {"KEY=own", "OWN=own"});
  EXPECT_EQ(list.Lookup("KEY"), "list");
  EXPECT_EQ(list.Lookup("OWN"), "own");
  EXPECT_EQ(list.Lines(), (StringList{"KEY=list"}));
  UseRussianChartTexts();
  std::string title = "Tarv Print Preview";
  std::string used;
  EXPECT_TRUE(TranslateChartCaption(title, used));
  EXPECT_EQ(title, "Просмотр печати Tarv");
}

// A caption is trimmed, loses its '&' marker and a closing ":" or "...", and is looked up in upper
// case; the endings are then put back. "Visible...:" is looked up as "VISIBLE", found as "Показ"
// and returned as "Показ...:". The blank that ends "Из Нижнего левого угла " stays, since the
// caption is trimmed but its translation is not.
TEST_F(ChartTexts, CaptionsWithTheRussianList) {
  UseRussianChartTexts();
  const struct {
    const char* caption;
    const char* expected;
    bool translated;
  } cases[] = {
      {"0", "0", false},
      {"%", "%", false},
      {"?", "?", false},
      {" Colors ", "Цвета", true},
      {"Not in the list ", "Not in the list", false},  // trimmed all the same
      {"   ", "", false},
      {"&Cancel", "Отмена", true},  // no ASCII letter for a hot key
      {"Gradient Editor...", "Редактор градиента...", true},
      {"Visible:", "Показ:", true},
      {"Visible...:", "Показ...:", true},
      {"visible", "Показ", true},
      {"Stacked 100%", "Стопкой 100%", true},
      {"From bottom left", "Из Нижнего левого угла ", true},
      {"&&OK", "&&OK", false},  // "&&" stands for "&": the key is "&OK"
      {"< Back", "< Назад", true},
  };
  for (const auto& c : cases) {
    std::string text = c.caption;
    // A fresh `used` for each caption keeps a hot key given to one case from being withheld from
    // the next.
    std::string used;
    EXPECT_EQ(TranslateChartCaption(text, used), c.translated) << c.caption;
    EXPECT_EQ(text, c.expected) << c.caption;
  }
}

TEST_F(ChartTexts, HotKeysStayUniqueWithinADialog) {
  UseRussianChartTexts();
  // `used` gathers the letters already given out in one dialog. "Ok" first gets its O, then, with
  // O taken, its k; the third time no letter is left and the caption goes without a marker.
  std::string used;
  const char* expected[] = {"&Ok", "O&k", "Ok"};
  for (const char* e : expected) {
    std::string text = "&OK";
    EXPECT_TRUE(TranslateChartCaption(text, used));
    EXPECT_EQ(text, e);
  }
  EXPECT_EQ(used, "Ok");
  // Only ASCII letters become hot keys, so the marker passes over the Cyrillic words and lands on
  // H, the first Latin letter of the translation, which is still free.
  std::string halvero = "&Halvero Print Preview";
  EXPECT_TRUE(TranslateChartCaption(halvero, used));
  EXPECT_EQ(halvero, "Просмотр печати &Halvero");
  // A caption without a marker gets none.
  std::string plain = "OK";
  EXPECT_TRUE(TranslateChartCaption(plain, used));
  EXPECT_EQ(plain, "Ok");
}

TEST_F(ChartTexts, TheRussianCaptionListIsBuiltOnce) {
  EXPECT_EQ(ChartTranslationList(), nullptr);
  UseRussianChartTexts();
  const TChartTranslationList* list = RussianCaptionList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ChartTranslationList(), list);
  UseRussianChartTexts();
  // Addresses are compared, not contents: a list built anew with the same lines would fail here.
  EXPECT_EQ(RussianCaptionList(), list);

  std::vector<std::string> keys;
  std::set<std::string> distinct;
  for (const std::string& line : list->Lines()) {
    const std::string key = line.substr(0, line.find('='));
    // insert() tells whether the key is new, so `keys` holds each key once, in the order of first
    // appearance.
    if (distinct.insert(key).second) keys.push_back(key);
    // Keys as the lookup makes them: upper-case ASCII without markers.
    for (char c : key) EXPECT_TRUE((c >= ' ' && c < 'a') || c > 'z') << key;
    EXPECT_FALSE(key.ends_with(":") || key.ends_with("...") || key.find('&') != std::string::npos) << key;
    const std::string text = line.substr(line.find('=') + 1);
    // The round trip gives back the same text only if code page 1251 has every character in it.
    EXPECT_EQ(Cp1251ToUtf8(Utf8ToCp1251(text)), text) << key;
  }
  // There is one line more than there are keys, so a single key is listed twice; the lookup
  // answers with the first of its lines.
  EXPECT_EQ(keys.size(), 618u);
  EXPECT_EQ(list->Lines().size(), 619u);
  EXPECT_EQ(keys.front(), "GRADIENT EDITOR");
  EXPECT_EQ(keys[17], "FROM BOTTOM LEFT");
  EXPECT_EQ(keys.back(), "YES");
  EXPECT_EQ(list->Lookup("VISIBLE"), "Показ");
  EXPECT_EQ(list->Lookup("HALVERO PRINT PREVIEW"), "Просмотр печати Halvero");
  EXPECT_EQ(list->Lookup("FROM BOTTOM LEFT"), "Из Нижнего левого угла ");
  EXPECT_EQ(list->Lookup("INTER-CHAR SPACING"), "Межсимв. расстояние");
  EXPECT_EQ(list->Lookup("SHADOW EDITOR"), "Редактор тени");
  EXPECT_EQ(list->Lookup("OK"), "Ok");
  EXPECT_EQ(list->Lookup("CANCEL"), "Отмена");
  EXPECT_EQ(list->Lookup("COLORS"), "Цвета");
  EXPECT_EQ(list->Lookup("GRADIENT EDITOR"), "Редактор градиента");
  // The canvas gives translated captions no hot-key suffix.
  EXPECT_FALSE(chart::ChartCanvasSettings().hotKeySuffix);
  EXPECT_TRUE(chart::ChartCanvasSettings().secondTranslationFlag);
}

TEST_F(ChartTexts, ExactlyTheListedMessagesAreRussian) {
  const std::vector<RussianChartMessage>& messages = RussianChartMessages();
  ASSERT_EQ(messages.size(), 409u);
  std::set<EngineText> engine;
  std::set<GalleryText> gallery;
  for (const RussianChartMessage& m : messages) {
    // The `gallery` flag tells which of the message's two id fields counts. A repeated id makes
    // insert() return false and fails here, so the set sizes checked below add up to the whole
    // list: 238 engine and 171 gallery ids make 409.
    EXPECT_TRUE(m.gallery ? gallery.insert(m.galleryText).second : engine.insert(m.engine).second) << m.text;
    EXPECT_EQ(Cp1251ToUtf8(Utf8ToCp1251(m.text)), m.text) << m.text;
  }
  const std::set<EngineText> composed = {EngineText::InvalidChartFile, EngineText::WrongChartFileFormat,
                                         EngineText::EmptyChartFile};
  for (EngineText id : composed) EXPECT_TRUE(engine.contains(id));
  // and the tree's "Depth Top", "SubTitle", "SubFoot", the five view names of the 3-D page
  EXPECT_EQ(engine.size(), 227u + 3u + 3u + 5u);
  EXPECT_EQ(gallery.size(), 170u + 1u);  // and the tools list's "Legend Scrollbar"
  // Written in the listed order: the first and the last five.
  EXPECT_EQ(messages.front().engine, Engine("First Legend Value must be > 0"));
  EXPECT_EQ(messages[messages.size() - 5].engine, Engine("Property"));
  EXPECT_EQ(messages[messages.size() - 4].engine, Engine("Value"));
  EXPECT_EQ(messages[messages.size() - 3].engine, chart::EngineText::SpreadsheetTooManyRows);
  EXPECT_EQ(messages[messages.size() - 2].engine, chart::EngineText::SpreadsheetTooManyColumns);
  EXPECT_EQ(messages.back().engine, chart::EngineText::MultiplierObsolete);
  UseRussianChartTexts();
  EXPECT_TRUE(chart::Text(chart::EngineText::MultiplierObsolete).starts_with("Ошибка: свойство Multiplier устарело.\r"));
  // The editor tree's names of the top depth axis and the sub-titles.
  EXPECT_EQ(chart::Text(Engine("Depth Top")), "Глубина сверху");
  EXPECT_EQ(chart::Text(Engine("SubTitle")), "Подзаголовок");
  EXPECT_EQ(chart::Text(Engine("SubFoot")), "Подподвал");
  chart::AssignEngineTexts();

  UseRussianChartTexts();
  for (int i = 0; i < chart::kEngineTextCount; ++i) {
    const auto id = static_cast<EngineText>(i);
    // An id without a Russian message must keep its English text, which shows that
    // UseRussianChartTexts writes nothing beyond the listed messages.
    if (!engine.contains(id)) {
      EXPECT_EQ(chart::Text(id), chart::EnglishText(id)) << i;
    }
  }
  for (int i = 0; i < chart::kGalleryTextCount; ++i) {
    const auto id = static_cast<GalleryText>(i);
    if (!gallery.contains(id)) {
      EXPECT_EQ(chart::Text(id), chart::EnglishText(id)) << i;
    }
  }
}

TEST_F(ChartTexts, RussianMessages) {
  UseRussianChartTexts();
  // Placeholders and '\r' line breaks have to survive translation, as in "%s\rof %s", which
  // becomes "%s\rиз %s". Rows such as "Arial" and "8" guard texts that must stay as they are.
  const struct {
    EngineText id;
    const char* text;
  } engine[] = {
      {Engine("No Lines"), "Нет линий"},
      {Engine("Page %d of %d"), "Страница %d из %d"},
      {Engine("Horizontal\rBar"), "Гориз. бар"},
      {Engine("E&dit Chart..."), "Р&едакт. график..."},
      {Engine("Bar", 1), "Бар"},
      {Engine("Bar", 2), "Бар"},
      {Engine("414"), "484"},
      {Engine("347"), "347"},
      {Engine("Arial"), "Arial"},
      {Engine("8"), "8"},
      {Engine("Courier New"), "Courier New"},
      {Engine("Bitmaps (*.bmp)|*.bmp"), "Bitmaps (*.bmp)|*.bmp"},
      {Engine("Normal"), "Номарльно"},
      {Engine("Edit"), "Редактировать"},
      {Engine("Circular Series dependences are not allowed"), "Зависимости от круговых графиков недопустимы"},
      {Engine("%s\rof %s"), "%s\rиз %s"},
      {Engine("Custom "), "Свой "},
      {Engine("JPEG files (*.jpg)|*.jpg"), "JPEG файлы (*.jpg)|*.jpg"},
      {EngineText::WrongChartFileFormat, "Неправильный формат *.vuz файла"},
      {EngineText::InvalidChartFile, "Неправильный график в *.vuz файле"},
      {EngineText::EmptyChartFile, "Пустой *.vuz файл"},
      {Engine("Property"), "Свойство"},
      {Engine("Value"), "Значение"},
  };
  for (const auto& c : engine) EXPECT_EQ(chart::Text(c.id), c.text) << chart::EnglishText(c.id);
  const struct {
    GalleryText id;
    const char* text;
  } gallery[] = {
      {Gallery("Bar"), "Брусок"},
      {Gallery("Normal"), "Нормально"},
      {Gallery("Edit", 1), "Редактировать"},
      {Gallery("Edit", 2), "Редактирование"},
      {Gallery("Period must be >= 0"), "Период должен быть >= 0"},
      {Gallery("Rotate", 2), "Вращение"},
      {Gallery("QuoteValues"), "QuoteValues"},
  };
  for (const auto& c : gallery) EXPECT_EQ(chart::Text(c.id), c.text) << chart::EnglishText(c.id);

  // The file messages take the extension in use; a second call writes the same.
  chart::SetText(EngineText::ChartFileExtension, "qvl");
  // The extension is read while the texts are written, so it has to be set before this call.
  UseRussianChartTexts();
  EXPECT_EQ(chart::Text(EngineText::WrongChartFileFormat), "Неправильный формат *.qvl файла");
  EXPECT_EQ(chart::Text(Engine("No Lines")), "Нет линий");
}

}  // namespace
}  // namespace tarv
