/*
 * Checks the two-language message table and the language settings around it with GoogleTest.
 * Literal expected texts are compared with table lookups, then loops over the table check its
 * layout, its columns, its conversion to Windows-1251 and the errors for bad numbers. The
 * open-dialog filter texts are also cut at their bars to check that descriptions and patterns
 * alternate. The last tests work on shared state, the running language and the one chosen for the
 * next start, so each declares a scope guard before it changes either.
 */
#include "model/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "support/language_guard.h"

namespace tarv {
namespace {

// One expected row: a message number and its exact text in both languages. The texts are UTF-8, as
// the table's own are, and blanks at either end count.
struct Expected {
  int m;
  const char* russian;
  const char* english;
};

// Hand-copied entries, chosen for their blanks and punctuation: leading and
// trailing blanks (joined to numbers), doubled blanks inside and the odd typos that
// the users know.
const Expected kSpotChecks[] = {
    {0, "электроды : ", "electrodes : "},
    {1, " измерения : ", " measurements : "},
    {2, "Логарифм отсекаемого значения", "Logarithm of reducing values"},
    {4, "U/Iн", "U/Io"},
    {5, "Uн мВ", "Uo mV"},
    {9, "ЗАГРУЗИТЬ протокол в прибор", "Load protocol to receiver"},
    {10, "ВЫГРУЗИТЬ измерения из прибора", "Load data from receiver"},
    {11, "Начать измерения", "Start measurements"},
    {12, "Некоторые приемные электроды могут выйти за пределы косы, продолжить?",
     "Some potential electrodes can be beyond cable"},
    {13, "Изменение данного параметра приведет к уничтожению текущего протокола, продолжить?",
     "Changing this parameter will destroy the current protocol. Continue?"},
    {15, "Создайте сначала косу", "First create a cable set"},
    {18, "Файл существует ! Добавить данные или заменить файл?",
     "File exist! Add data to file of replace?"},
    {19, "Универсальная", "Universal"},
    {20, "Файл измерений - ", "Data file - "},
    {23, "Кол. электродов прот/файл ", "Electrodes number prot/file "},
    {24, "Профиль ", "Line "},
    {25, " измерения ", " measurements "},
    {26, "Количество измерений не соответствует количеству данных в протоколе, продолжить?",
     "Data number is not equal to number of records in protocol, continue?"},
    {28, "Псевдоразрез синтетических значений U/I", "Synthetic U/I pseudosection"},
    {35, "Псевдоразрез напряжений", "Voltage pseudosection"},
    {43, "Графики напряжений", "Voltage graphics"},
    {44, "Система наблюдений", "Data survey"},
    {45, " мВ ", " mV "},
    {46, " мА ", " mA "},
    {47, "Заряжаемость", "Chargability"},
    {49, "Отключение", "Disconnect"},
    {54, "ВКЛ", "ON"},
    {55, "Некоторые некоммутируемые электроды могут стать измерительными!",
     "Some non-switching electrodes can be receivers!"},
    {57, "Установить ток, мА", "Set current, mA"},
    {58, "Изменение данного параметра может привести к порче текущего протокола, продолжить?",
     "Changing this parameter may spoil the current protocol. Continue?"},
    {59, "Тест электродов - ", "Electrodes test - "},
    {60, "Переместите внешний питающий электрод!....Нажмтите Ок после установки ",
     "Move current electrode to next position!...Press OK after that"},
    {61, "Плохая стабилизация тока, Уменьшить ток?",
     "Bad current stabilization, Decrease current "},
    {62, "Напряжение на нагрузке...", "Voltage... "},
    {63, " В", " V"},
    {64, "Сопротивление...", "Resistance... "},
    {65, " Ом", " Ohm"},
    {66, "Средняя ошибка,% ", "Average error,% "},
    {67, "Средняя ошибка измерений, в ед. log(U/I) по ", "Average error in log(U/I) by "},
    {68, " {%1:позиции|позициям|позициям} ", " {%1:record|records} "},
    {69, "Нет измерений соответствующих критерию оценки", "No reciprocity measurements"},
    {72, "Удалено ", "Removed "},
    {73, "Псевдоразрез синтетических значений U/I (прямой)", "Synthetic U/I pseudosection(Frw)"},
    {78, "Псевдоразрез поляризуемостей U/I(прямой)", "Polarizability U/I pseudosection(Frw)"},
    {80, "Псевдоразрез напряжений(прямой)", "Voltage pseudosection(Frw)"},
    {86, "Псевдоразрез поляризуемостей U/I(обратный)", "Polarizability U/I pseudosection(Rvrs)"},
    {88, "Псевдоразрез напряжений(обратный)", "Voltage pseudosection(Rvrs)"},
    {89, "Псевдоразрез разниц, %", "Difference pseudosection, %"},
    {90, "Встречные псевдоразрезы", "Forward&reverse pseudosections"},
    {92, "Аномальная установка", "Anomality array"},
    {94, "Ведите горизонтальное смещение сета данных", "Select horizontal shift of data set"},
    {95, "Спад ВП, точка ", "IP decay, record "},
    {96, " Крут.спада= ", " Decay slope= "},
    {97, "Количество данных топографии не соответствует количеству электродов",
     "Number of topography records not equal to electrodes number"},
    // Not used: both texts empty.
    {3, "", ""},
};

TEST(MessageTable, SpotChecksByteForByte) {
  // Rows carry their own message number, so gaps and order in the list do not matter. The number
  // goes into the failure text because the loop would otherwise not show which row failed.
  for (const Expected& e : kSpotChecks) {
    EXPECT_EQ(Message(e.m, kLanguageRussian), e.russian) << "message " << e.m;
    EXPECT_EQ(Message(e.m, kLanguageEnglish), e.english) << "message " << e.m;
  }
}

TEST(MessageTable, OpenDialogFilters) {
  // Neighbouring literals are joined with nothing between them, so a blank at a line break must
  // stand inside one of the two pieces, as it does after "with" in filter 6.
  const Expected filters[] = {
      {6,
       "Файл проекта|*.qkp|VERIZADAZIZ|*.txt|VERIZADAZIZ протокол|*.txt|VERIZADAZIZ протокол с "
       "данными|*.txt|Tarv,Res2dInv,Omega,Syscal,ABEM|*.q2d;*.cht;*.q3d;*.dat;*.txt;*.csv;*.ip2",
       "Project file|*.qkp|VERIZADAZIZ|*.txt|VERIZADAZIZ protocol|*.txt|VERIZADAZIZ protocol with "
       "data|*.txt|Tarv,Res2dInv,Omega,Syscal,ABEM|*.q2d;*.cht;*.q3d;*.dat;*.txt;*.csv;*.ip2"},
      {7,
       "Файл проекта|*.qkp|VIR 64 протокол|*.swi|МЭРИ-24 данные|*.txt|Tarv,Res2dInv,Omega,Syscal,"
       "ABEM|*.q2d;*.cht;*.q3d;*.dat;*.txt;*.csv;*.ip2",
       "Project file|*.qkp|VIR 64 protocol|*.swi|Mary-24 data|*.txt|Tarv,Res2dInv,Omega,Syscal,"
       "ABEM|*.q2d;*.cht;*.q3d;*.dat;*.txt;*.csv;*.ip2"},
      {8, "Файл проекта|*.qkp|Tarv,Res2dInv,Omega,Syscal,ABEM|*.q2d;*.cht;*.q3d;*.dat;*.txt;*.csv;*.ip2",
       "Project file|*.qkp|Tarv,Res2dInv,Omega,Syscal,ABEM|*.q2d;*.cht;*.q3d;*.dat;*.txt;*.csv;*.ip2"},
  };
  for (const Expected& e : filters) {
    EXPECT_EQ(Message(e.m, kLanguageRussian), e.russian) << "filter " << e.m;
    EXPECT_EQ(Message(e.m, kLanguageEnglish), e.english) << "filter " << e.m;
  }
  // Ties the named constants to the numbers used in the rows above; renumbering the filters needs
  // both changed together.
  EXPECT_EQ(msg::FilterRud, 6);
  EXPECT_EQ(msg::FilterZude64, 7);
  EXPECT_EQ(msg::FilterUniversal, 8);
}

// Cuts a text at each bar and keeps empty fields, so n bars give n + 1 fields. For example "a|b"
// gives two fields, "a|" gives "a" and an empty one, and an empty text gives a single empty field.
// Keeping the empty ones matters, since a dropped field would hide a missing description or
// pattern.
std::vector<std::string> SplitBar(const std::string& s) {
  // Starts with one empty field, so back() is valid from the first character on.
  std::vector<std::string> parts(1);
  for (char c : s) {
    if (c == '|') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// The open dialog takes description|pattern pairs; an odd field count or a pattern
// that is no pattern would shift every following filter index.
TEST(MessageTable, FiltersAreDescriptionPatternPairs) {
  for (int m : {6, 7, 8}) {
    // 0 is the Russian text and 1 the English one.
    for (int l : {0, 1}) {
      const std::vector<std::string> parts = SplitBar(Message(m, l));
      // Must be the fatal ASSERT: the loop below reads parts[i + 1], which would run past the end
      // if the count were odd. Filter 8 has three bars, so four fields and two filters.
      ASSERT_EQ(parts.size() % 2, 0u) << m << "/" << l;
      for (std::size_t i = 0; i < parts.size(); i += 2) {
        EXPECT_FALSE(parts[i].empty()) << m << "/" << l << " field " << i;
        // rfind with start position 0 can match only at the very beginning, so this is a "starts
        // with" test. In a list such as "*.q2d;*.cht" it looks at the first pattern only.
        EXPECT_EQ(parts[i + 1].rfind("*.", 0), 0u) << m << "/" << l << " field " << i + 1;
      }
    }
  }
  // Same number of filters in both languages, so the filter index means the same.
  for (int m : {6, 7, 8}) EXPECT_EQ(SplitBar(Message(m, 0)).size(), SplitBar(Message(m, 1)).size());
}

TEST(MessageTable, LayoutIsTwoEntriesPerMessage) {
  const auto& table = MessageTable();
  // 98 messages in two languages make 196 entries. The check is fatal because the loop below
  // indexes the table directly.
  ASSERT_EQ(table.size(), 196u);
  for (int m = 0; m < kMessageCount; ++m) {
    for (int l = 0; l < kMessageLanguages; ++l) {
      // Compares addresses, not texts, so equal texts in two entries cannot hide a wrong index. It
      // also requires Message to return a reference into the table itself. Message 97 in English,
      // for example, must be entry 2 * 97 + 1 = 195, the last one.
      EXPECT_EQ(&Message(m, l), &table[static_cast<std::size_t>(2 * m + l)]) << m << "/" << l;
    }
  }
}

// A Russian text slipped into the English column (or the table shifted by one entry)
// shows up here: every Russian message has Cyrillic letters, every English one is
// plain ASCII. Message 3 is unused and empty in both.
TEST(MessageTable, LanguagesInTheirColumns) {
  auto hasNonAscii = [](const std::string& s) {
    // The bytes must be read as unsigned: where char is signed, the bytes of a Cyrillic letter are
    // negative and would never reach 0x80.
    for (unsigned char c : s) {
      if (c >= 0x80) return true;
    }
    return false;
  };
  for (int m = 0; m < kMessageCount; ++m) {
    if (m == 3) {
      EXPECT_TRUE(Message(m, 0).empty());
      EXPECT_TRUE(Message(m, 1).empty());
      continue;
    }
    // One non-ASCII byte is enough, because Russian texts may mix in Latin letters and signs:
    // "U/Iн" passes through its last letter alone.
    EXPECT_TRUE(hasNonAscii(Message(m, 0))) << "message " << m;
    EXPECT_FALSE(hasNonAscii(Message(m, 1))) << "message " << m;
    // Needed beside the check above, since an empty text has no non-ASCII byte and would pass it.
    EXPECT_FALSE(Message(m, 1).empty()) << "message " << m;
  }
}

// Every text must survive the trip to Windows-1251 and back, as it does when written
// to a file.
TEST(MessageTable, EveryTextHasAWindows1251Form) {
  // Walks the raw table, so both languages and the empty entries of message 3 are covered.
  for (const std::string& s : MessageTable()) {
    EXPECT_EQ(Cp1251ToUtf8(Utf8ToCp1251(s)), s) << s;
  }
}

TEST(MessageTable, OutOfRangeLookupsThrowAndSayWhy) {
  // Takes the values just below and just above the valid range, and one far outside it.
  for (int m : {-1, 98, 1000}) {
    try {
      (void)Message(m, 0);
      // Reached only when the lookup did not throw. It does not end the test, so the remaining
      // numbers are still tried.
      ADD_FAILURE() << "no error for message " << m;
    } catch (const std::out_of_range& e) {
      // The error text has to name both the rejected number and the valid range.
      EXPECT_NE(std::string(e.what()).find(std::to_string(m)), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("0..97"), std::string::npos) << e.what();
    }
  }
  // The language argument is checked too, on both sides of 0 and 1.
  EXPECT_THROW((void)Message(0, 2), std::out_of_range);
  EXPECT_THROW((void)Message(0, -1), std::out_of_range);
  // The form without a language has the same limits: 98 throws, while 97 is the last valid
  // message.
  EXPECT_THROW((void)Message(98), std::out_of_range);
  EXPECT_NO_THROW((void)Message(97));
}

TEST(MessageLanguage, StartsRussianAndSelectsTheCurrentTexts) {
  const testing::MessageLanguageScope guard;
  EXPECT_EQ(MessageLanguage(), kLanguageRussian);
  // Without a language argument the lookup uses the current one, here still Russian.
  EXPECT_EQ(Message(58), Message(58, 0));
  SetMessageLanguage(kLanguageEnglish);
  // The literal 1, rather than the constant, pins the value that the table index relies on.
  EXPECT_EQ(MessageLanguage(), 1);
  EXPECT_EQ(Message(58), "Changing this parameter may spoil the current protocol. Continue?");
  SetMessageLanguage(kLanguageRussian);
  EXPECT_EQ(Message(0), "электроды : ");
}

TEST(MessageLanguage, RejectsOtherValuesAndKeepsTheOldOne) {
  const testing::MessageLanguageScope guard;
  SetMessageLanguage(kLanguageEnglish);
  for (int bad : {-1, 2, 7}) {
    EXPECT_THROW(SetMessageLanguage(bad), std::out_of_range) << bad;
    // Checked after each rejected value, so a setter that stored the value before throwing would
    // be caught. English is set first so that a fall back to the Russian start value would show as
    // well.
    EXPECT_EQ(MessageLanguage(), kLanguageEnglish) << bad;
  }
  EXPECT_EQ(Message(1), " measurements : ");
}

// The language menu's choice waits for the next start: until then the messages and
// questions stay in the language the windows speak. The notice that says so is the
// chosen language's own text, whatever language runs. A start (SetMessageLanguage)
// makes both languages one again.
TEST(MessageLanguage, AChoiceForTheNextStartLeavesTheRunningLanguage) {
  const testing::MessageLanguageScope guard;
  // The notice follows the chosen language and the question follows the running one. The first two
  // rows, where the languages differ, tell these two rules apart.
  struct Case {
    int running, chosen;
    const char* notice;
    const char* question;
  } cases[] = {
      {kLanguageRussian, kLanguageEnglish, "ReLoad application", "Создайте сначала косу"},
      {kLanguageEnglish, kLanguageRussian, "Перезапустите приложение", "First create a cable set"},
      {kLanguageEnglish, kLanguageEnglish, "ReLoad application", "First create a cable set"},
      {kLanguageRussian, kLanguageRussian, "Перезапустите приложение", "Создайте сначала косу"},
  };
  for (const Case& c : cases) {
    SetMessageLanguage(c.running);
    // Setting the running language must also replace the choice left by the previous row. The
    // third row shows it: the second left Russian chosen, and starting in English must bring the
    // next start back to English.
    EXPECT_EQ(NextStartLanguage(), c.running);
    ChooseNextStartLanguage(c.chosen);
    EXPECT_EQ(NextStartLanguage(), c.chosen);
    // The choice has been stored by now, yet the running language must not have moved.
    EXPECT_EQ(MessageLanguage(), c.running);
    EXPECT_EQ(RestartNotice(c.chosen), c.notice);
    EXPECT_EQ(Message(15), c.question);
  }
  // A rejected choice must leave the stored one alone; it is still Russian from the last row.
  EXPECT_THROW(ChooseNextStartLanguage(2), std::out_of_range);
  EXPECT_EQ(NextStartLanguage(), kLanguageRussian);
  SetMessageLanguage(kLanguageRussian);
}

}  // namespace
}  // namespace tarv
