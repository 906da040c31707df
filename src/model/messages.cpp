/*
 * Holds the two-language text table and the functions that pick texts from it and fill counts into
 * them. Message turns a message number and a language into a table index, taking the current
 * language from the user-interface setting when none is given. The language for the next start is
 * kept apart in an atomic, so it can change while the texts on screen stay as they are. WithCounts
 * fills a text with values and asks CountForm for the word form that agrees with a number. A
 * language number outside the range is refused with std::out_of_range before it is stored or used
 * as an index.
 */
#include "model/messages.h"

#include <atomic>
#include <stdexcept>

#include "platform/ui_language.h"

namespace tarv {

namespace {

// Guards the array lookups and the stored language: callers run it before indexing by language or
// changing state, so a bad value throws with nothing altered.
void CheckLanguage(int language) {
  if (language < 0 || language >= kMessageLanguages) {
    throw std::out_of_range("message language must be 0 (Russian) or 1 (English), got " +
                            std::to_string(language));
  }
}

// Read and written on the user-interface thread; atomic as the language is.
std::atomic<int> g_nextStartLanguage{kLanguageRussian};

}  // namespace

// The entry for message m in a language is at 2 * m + language, so message 4 in English is entry
// 9, "U/Io". Position alone ties a text to its number: an unused message keeps its two empty
// strings, since dropping them would shift all later ones. Messages 6 to 8 are built from adjacent
// literals that the compiler joins; a comma inside such a run would split it and shift the rest.
// Too few strings still compile and leave empty entries at the end.
const std::array<std::string, kMessageEntries>& MessageTable() {
  // Russian, then English, for each message in turn.
  static const std::array<std::string, kMessageEntries> table = {
    // 0
    "электроды : ",
    "electrodes : ",
    // 1
    " измерения : ",
    " measurements : ",
    // 2
    "Логарифм отсекаемого значения",
    "Logarithm of reducing values",
    // 3 (not used)
    "",
    "",
    // 4
    "U/Iн",
    "U/Io",
    // 5
    "Uн мВ",
    "Uo mV",
    // 6
    "Файл проекта|*.qkp|"
    "VERIZADAZIZ|*.txt|"
    "VERIZADAZIZ протокол|*.txt|"
    "VERIZADAZIZ протокол с данными|*.txt|"
    "Tarv,Res2dInv,Omega,Syscal,ABEM|*.q2d;*.cht;*.q3d;*.dat;*.txt;*.csv;*.ip2",
    "Project file|*.qkp|"
    "VERIZADAZIZ|*.txt|"
    "VERIZADAZIZ protocol|*.txt|"
    "VERIZADAZIZ protocol with data|*.txt|"
    "Tarv,Res2dInv,Omega,Syscal,ABEM|*.q2d;*.cht;*.q3d;*.dat;*.txt;*.csv;*.ip2",
    // 7
    "Файл проекта|*.qkp|"
    "VIR 64 протокол|*.swi|"
    "МЭРИ-24 данные|*.txt|"
    "Tarv,Res2dInv,Omega,Syscal,ABEM|*.q2d;*.cht;*.q3d;*.dat;*.txt;*.csv;*.ip2",
    "Project file|*.qkp|"
    "VIR 64 protocol|*.swi|"
    "Mary-24 data|*.txt|"
    "Tarv,Res2dInv,Omega,Syscal,ABEM|*.q2d;*.cht;*.q3d;*.dat;*.txt;*.csv;*.ip2",
    // 8
    "Файл проекта|*.qkp|"
    "Tarv,Res2dInv,Omega,Syscal,ABEM|*.q2d;*.cht;*.q3d;*.dat;*.txt;*.csv;*.ip2",
    "Project file|*.qkp|"
    "Tarv,Res2dInv,Omega,Syscal,ABEM|*.q2d;*.cht;*.q3d;*.dat;*.txt;*.csv;*.ip2",
    // 9
    "ЗАГРУЗИТЬ протокол в прибор",
    "Load protocol to receiver",
    // 10
    "ВЫГРУЗИТЬ измерения из прибора",
    "Load data from receiver",
    // 11
    "Начать измерения",
    "Start measurements",
    // 12
    "Некоторые приемные электроды могут выйти за пределы косы, продолжить?",
    "Some potential electrodes can be beyond cable",
    // 13
    "Изменение данного параметра приведет к уничтожению текущего протокола, продолжить?",
    "Changing this parameter will destroy the current protocol. Continue?",
    // 14
    "Введите приращение для следующих строк",
    "Select increment for next rows",
    // 15
    "Создайте сначала косу",
    "First create a cable set",
    // 16
    "Создайте профиль",
    "Create a profile",
    // 17
    "Введите координату начала профиля",
    "Select start of line coordinate",
    // 18
    "Файл существует ! Добавить данные или заменить файл?",
    "File exist! Add data to file of replace?",
    // 19
    "Универсальная",
    "Universal",
    // 20
    "Файл измерений - ",
    "Data file - ",
    // 21
    "Текущий протокол - ",
    "Current protocol - ",
    // 22
    "Количество повторов - ",
    "Remeasurements number - ",
    // 23
    "Кол. электродов прот/файл ",
    "Electrodes number prot/file ",
    // 24
    "Профиль ",
    "Line ",
    // 25
    " измерения ",
    " measurements ",
    // 26
    "Количество измерений не соответствует количеству данных в протоколе, продолжить?",
    "Data number is not equal to number of records in protocol, continue?",
    // 27
    "Количество измерений - ",
    "Measurements number - ",
    // 28
    "Псевдоразрез синтетических значений U/I",
    "Synthetic U/I pseudosection",
    // 29
    "Псевдоразрез кажущихся сопротивлений",
    "Apparent resistivity pseudosection",
    // 30
    "Псевдоразрез значений U/I",
    "U/I data pseudosection",
    // 31
    "Псевдоразрез значений QF",
    "QF pseudosection",
    // 32
    "Псевдоразрез кажущихся поляризуемостей",
    "Apparent polarizability pseudosection",
    // 33
    "Псевдоразрез U/I поляризуемостей",
    "U/I polarizability pseudosection",
    // 34
    "Псевдоразрез MF",
    "MF pseudosection",
    // 35
    "Псевдоразрез напряжений",
    "Voltage pseudosection",
    // 36
    "Графики синтетических значений U/I",
    "Synthetic U/I graphics",
    // 37
    "Графики кажущихся сопротивлений",
    "Apparent resistivity graphics",
    // 38
    "Графики значений U/I",
    "U/I data graphics",
    // 39
    "Графики значений QF",
    "QF graphics",
    // 40
    "Графики кажущихся поляризуемостей",
    "Apparent polarizability graphics",
    // 41
    "Графики U/I поляризуемостей",
    "U/I polarizability graphics",
    // 42
    "Графики MF",
    "MF graphics",
    // 43
    "Графики напряжений",
    "Voltage graphics",
    // 44
    "Система наблюдений",
    "Data survey",
    // 45
    " мВ ",
    " mV ",
    // 46
    " мА ",
    " mA ",
    // 47
    "Заряжаемость",
    "Chargability",
    // 48
    "Окно",
    "Wnd",
    // 49
    "Отключение",
    "Disconnect",
    // 50
    "Не подключен",
    "Not connected",
    // 51
    "Стоп",
    "Stop",
    // 52
    "Старт",
    "Start",
    // 53
    "ВЫКЛ",
    "OFF",
    // 54
    "ВКЛ",
    "ON",
    // 55
    "Некоторые некоммутируемые электроды могут стать измерительными!",
    "Some non-switching electrodes can be receivers!",
    // 56
    "Выберите ток",
    "Select current",
    // 57
    "Установить ток, мА",
    "Set current, mA",
    // 58
    "Изменение данного параметра может привести к порче текущего протокола, продолжить?",
    "Changing this parameter may spoil the current protocol. Continue?",
    // 59
    "Тест электродов - ",
    "Electrodes test - ",
    // 60
    "Переместите внешний питающий электрод!....Нажмтите Ок после установки ",
    "Move current electrode to next position!...Press OK after that",
    // 61
    "Плохая стабилизация тока, Уменьшить ток?",
    "Bad current stabilization, Decrease current ",
    // 62
    "Напряжение на нагрузке...",
    "Voltage... ",
    // 63
    " В",
    " V",
    // 64
    "Сопротивление...",
    "Resistance... ",
    // 65
    " Ом",
    " Ohm",
    // 66
    "Средняя ошибка,% ",
    "Average error,% ",
    // 67
    "Средняя ошибка измерений, в ед. log(U/I) по ",
    "Average error in log(U/I) by ",
    // 68
    " {%1:позиции|позициям|позициям} ",
    " {%1:record|records} ",
    // 69
    "Нет измерений соответствующих критерию оценки",
    "No reciprocity measurements",
    // 70
    "Суммирование разносов",
    "Spacing summarization",
    // 71
    "Индекс разноса",
    "Spacing index",
    // 72
    "Удалено ",
    "Removed ",
    // 73
    "Псевдоразрез синтетических значений U/I (прямой)",
    "Synthetic U/I pseudosection(Frw)",
    // 74
    "Псевдоразрез кажущихся сопротивлений (прямой)",
    "Apparent resistivity pseudosection(Frw)",
    // 75
    "Псевдоразрез значений U/I (прямой)",
    "U/I pseudosection(Frw)",
    // 76
    "Псевдоразрез значений QF (прямой)",
    "QF pseudosection(Frw)",
    // 77
    "Псевдоразрез кажущихся поляризуемостей (прямой)",
    "Apparent polarizability pseudosection(Frw)",
    // 78
    "Псевдоразрез поляризуемостей U/I(прямой)",
    "Polarizability U/I pseudosection(Frw)",
    // 79
    "Псевдоразрез MF(прямой)",
    "MF pseudosection(Frw)",
    // 80
    "Псевдоразрез напряжений(прямой)",
    "Voltage pseudosection(Frw)",
    // 81
    "Псевдоразрез синтетических значений U/I (обратный)",
    "Synthetic U/I pseudosection(Rvrs)",
    // 82
    "Псевдоразрез кажущихся сопротивлений (обратный)",
    "Apparent resistivity pseudosection(Rvrs)",
    // 83
    "Псевдоразрез значений U/I (обратный)",
    "U/I pseudosection(Rvrs)",
    // 84
    "Псевдоразрез значений QF (обратный)",
    "QF pseudosection(Rvrs)",
    // 85
    "Псевдоразрез кажущихся поляризуемостей (обратный)",
    "Apparent polarizability pseudosection(Rvrs)",
    // 86
    "Псевдоразрез поляризуемостей U/I(обратный)",
    "Polarizability U/I pseudosection(Rvrs)",
    // 87
    "Псевдоразрез MF(обратный)",
    "MF pseudosection(Rvrs)",
    // 88
    "Псевдоразрез напряжений(обратный)",
    "Voltage pseudosection(Rvrs)",
    // 89
    "Псевдоразрез разниц, %",
    "Difference pseudosection, %",
    // 90
    "Встречные псевдоразрезы",
    "Forward&reverse pseudosections",
    // 91
    "Симметричная установка",
    "Symmetric array",
    // 92
    "Аномальная установка",
    "Anomality array",
    // 93
    "Трансформанты",
    "Transformants",
    // 94
    "Ведите горизонтальное смещение сета данных",
    "Select horizontal shift of data set",
    // 95
    "Спад ВП, точка ",
    "IP decay, record ",
    // 96
    " Крут.спада= ",
    " Decay slope= ",
    // 97
    "Количество данных топографии не соответствует количеству электродов",
    "Number of topography records not equal to electrodes number",
  };
  // The array is built on the first call and lives until the program ends, so references to its
  // strings can be kept.
  return table;
}

// Reads the user-interface language afresh on each call instead of keeping a copy here, so the two
// cannot drift apart.
int MessageLanguage() { return UiLanguage(); }

// Changes the language now and for the next start. The check comes first, so a refused value
// leaves both settings as they were.
void SetMessageLanguage(int language) {
  CheckLanguage(language);
  SetUiLanguage(language);
  // Relaxed order is enough because the number stands alone: no other data is published through
  // it.
  g_nextStartLanguage.store(language, std::memory_order_relaxed);
}

// Russian until one of the two setters below or above has stored another choice.
int NextStartLanguage() { return g_nextStartLanguage.load(std::memory_order_relaxed); }

// Leaves the user-interface language alone: MessageLanguage keeps its value, and only
// NextStartLanguage reports the new one.
void ChooseNextStartLanguage(int language) {
  CheckLanguage(language);
  g_nextStartLanguage.store(language, std::memory_order_relaxed);
}

// Takes the language as an argument, so the notice can be had in the language just chosen for the
// next start while MessageLanguage still gives the present one.
const std::string& RestartNotice(int language) {
  static const std::string texts[kMessageLanguages] = {"Перезапустите приложение", "ReLoad application"};
  CheckLanguage(language);
  return texts[language];
}

// The language is looked up at the time of the call; a reference obtained earlier keeps pointing
// at the text in the earlier language.
const std::string& Message(int m) { return Message(m, MessageLanguage()); }

const std::string& Message(int m, int language) {
  if (m < 0 || m >= kMessageCount) {
    throw std::out_of_range("message number must be 0.." + std::to_string(kMessageCount - 1) +
                            ", got " + std::to_string(m));
  }
  // Needed besides the check of m, because a bad language can still land inside the table: message
  // 5 with language 2 would give entry 12, the Russian text of message 6.
  CheckLanguage(language);
  return MessageTable()[static_cast<std::size_t>(2 * m + language)];
}

const std::string& Utf16TextRefusal() { return Utf16TextRefusal(MessageLanguage()); }

const std::string& Utf16TextRefusal(int language) {
  static const std::string texts[kMessageLanguages] = {
      "файл в кодировке UTF-16; сохраните его как текст Windows-1251 (ANSI) или UTF-8",
      "the file is UTF-16 text; save it as Windows-1251 (ANSI) or UTF-8 text",
  };
  CheckLanguage(language);
  return texts[language];
}

// Picks one of the forms separated by bars to agree with n. The result is a view into `forms`, so
// it is valid only as long as the caller's text is.
std::string_view CountForm(std::uint64_t n, std::string_view forms, int language) {
  CheckLanguage(language);
  std::size_t form = 0;
  // English has two forms, and 0 takes the plural: "0 records".
  if (language == 1) {
    form = n == 1 ? 0 : 1;
  } else if (n % 10 == 1 && n % 100 != 11) {
    // Russian numbers ending in 1 except those ending in 11: 1, 21 and 101, but not 11 or 111.
    form = 0;
  } else if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) {
    // Endings 2 to 4 except 12 to 14: 22 and 104 come here, while 12 and 112 go to the last form.
    form = 1;
  } else {
    // What remains: 0, endings 5 to 9 and 0, and 11 to 14.
    form = 2;
  }
  // Each pass drops one leading form. With form 2 and "a|b" the first pass leaves "b" and the
  // second finds no bar.
  for (std::size_t k = 0; k < form; ++k) {
    const std::size_t bar = forms.find('|');
    if (bar == std::string_view::npos) break;  // fewer forms given: the last serves
    forms.remove_prefix(bar + 1);
  }
  // Without a further bar, find gives npos and substr takes all that is left.
  return forms.substr(0, forms.find('|'));
}

// Replaces %1 to %9 by the values in order, and {%1:one|many} by the word form for that value,
// without the number itself. One pass runs from left to right, so marks inside an inserted value
// are not expanded. The language is checked only when a word form is chosen.
std::string WithCounts(std::string_view text, std::initializer_list<std::string> values, int language) {
  std::string out;
  const auto value = [&](char digit) -> const std::string* {
    // Testing against '1' first keeps the subtraction from going negative, which the cast would
    // turn into a huge index. Null means no such value, and the mark then stays in the text as
    // written.
    if (digit < '1' || static_cast<std::size_t>(digit - '1') >= values.size()) return nullptr;
    return &values.begin()[digit - '1'];
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    // For a brace at the very end, substr(i + 1, 1) is an empty view rather than an error, so the
    // later tests are not reached.
    if (text[i] == '{' && text.substr(i + 1, 1) == "%" && i + 3 < text.size() && text[i + 3] == ':') {
      const std::size_t close = text.find('}', i);
      const std::string* v = value(text[i + 2]);
      if (close != std::string_view::npos && v != nullptr) {
        std::uint64_t n = 0;
        // Characters other than digits are skipped, so a value grouped as "1 234" counts as 1234;
        // a value without digits counts as 0.
        for (char c : *v) {
          if (c >= '0' && c <= '9') n = n * 10 + static_cast<std::uint64_t>(c - '0');
        }
        // The forms start after the four characters "{%1:" and end before the brace. With the
        // value "21", " {%1:record|records} " becomes " records ".
        out += CountForm(n, text.substr(i + 4, close - i - 4), language);
        // Stands on the closing brace; the loop's own increment steps past it.
        i = close;
        continue;
      }
    }
    // Only one digit is read, so "%10" is the first value followed by "0". A percent sign before
    // anything else, as in message 66, is copied as it is.
    if (text[i] == '%' && i + 1 < text.size()) {
      if (const std::string* v = value(text[i + 1])) {
        out += *v;
        ++i;
        continue;
      }
    }
    // Also reached by a brace group that has no closing brace or no value: its brace is copied and
    // the scan goes on with the next character.
    out += text[i];
  }
  return out;
}

}  // namespace tarv
