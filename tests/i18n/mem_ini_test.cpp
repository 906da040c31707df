// The translator's in-memory INI text: its own rules for names, order, duplicates
// and typed values.
#include <gtest/gtest.h>

#include <limits>

#include "i18n/locale_text.h"
#include "i18n/mem_ini.h"
#include "platform/cp1251.h"
#include "support/temp_dir.h"

namespace tarv {
namespace {

// Builds the INI from text alone, with no file behind it. The lines pass through the same
// SetStrings rules for headers, comments and duplicates that the tests check.
TMemIniFile FromText(std::string_view text) {
  TMemIniFile ini;
  ini.SetStrings(ParseListText(text));
  return ini;
}

// Returns the whole INI as GetStrings writes it: sections and keys sorted, with an empty line
// closing each section.
StringList Lines(const TMemIniFile& ini) {
  StringList lines;
  ini.GetStrings(lines);
  return lines;
}

TEST(MemIni, TheKeyAddedLastIsTheOneRead) {
  TMemIniFile ini = FromText("[S]\nKey=a\nKey=b\nkey=c\nOther=x\n");
  EXPECT_EQ(ini.ReadString("S", "KEY", "none"), "c");
  StringList keys;
  ini.ReadSection("s", keys);
  // Equal names stand together with the newest first, which is why reading gives "c"; "Other"
  // follows because names are sorted.
  EXPECT_EQ(keys, (StringList{"key", "Key", "Key", "Other"}));
  StringList values;
  ini.ReadSectionValues("S", values);
  EXPECT_EQ(values, (StringList{"c", "b", "a", "x"}));  // pairs up with the keys

  // A write replaces the key read; a delete removes it, and the older one shows.
  ini.WriteString("S", "Key", "d");
  EXPECT_EQ(ini.ReadString("S", "key", ""), "d");
  ini.DeleteKey("S", "key");
  // The values stood as c, b, a. The write turned c into d, the delete removed d, and b is the
  // next one.
  EXPECT_EQ(ini.ReadString("S", "key", ""), "b");
}

TEST(MemIni, KeyAThenBReadsBAndListsKeyTwice) {
  TMemIniFile ini = FromText("[S]\nKey=a\nKey=b\n");
  EXPECT_EQ(ini.ReadString("S", "Key", ""), "b");
  StringList keys;
  ini.ReadSection("S", keys);
  EXPECT_EQ(keys, (StringList{"Key", "Key"}));
}

TEST(MemIni, IntegersDecimalAndHexadecimal) {
  // The default is -7, which none of the texts spells, so -7 means the text was refused. Decimal
  // numbers must fit a signed 32-bit integer, but hexadecimal ones may use all 32 bits, so
  // $FFFFFFFF reads as -1 while 2147483648 is refused. A leading blank is accepted, a trailing one
  // is not.
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"0x1F", 31},         {"0X1f", 31},      {"$1F", 31},       {"0x", -7},         {"", -7},
      {"31", 31},           {"-5", -5},        {"+5", 5},         {" 12", 12},        {"12 ", -7},
      {"abc", -7},          {"1.5", -7},       {"2147483647", 2147483647},              {"2147483648", -7},
      {"-2147483648", std::numeric_limits<int>::min()},           {"$FFFFFFFF", -1},  {"$100000000", -7},
      {"0x7FFFFFFF", 2147483647},              {"$", -7},         {"-$10", -16},      {"0xG", -7},
  };
  for (const auto& c : cases) {
    TMemIniFile ini;
    ini.WriteString("S", "K", c.text);
    EXPECT_EQ(ini.ReadInteger("S", "K", -7), c.expected) << '"' << c.text << '"';
  }
  TMemIniFile ini;
  EXPECT_EQ(ini.ReadInteger("Missing", "K", 4), 4);
  ini.WriteInteger("S", "K", -12);
  EXPECT_EQ(ini.ReadString("S", "K", ""), "-12");
  ini.WriteBool("S", "On", true);
  ini.WriteBool("S", "Off", false);
  ini.WriteString("S", "Two", "2");
  EXPECT_EQ(ini.ReadString("S", "On", ""), "1");
  EXPECT_TRUE(ini.ReadBool("S", "On", false));
  EXPECT_FALSE(ini.ReadBool("S", "Off", true));
  // A value other than the written "1" counts as true as well, so reading is no comparison with
  // "1".
  EXPECT_TRUE(ini.ReadBool("S", "Two", false));
  EXPECT_TRUE(ini.ReadBool("S", "Missing", true));
}

TEST(MemIni, TextComesBackSortedWithoutCommentsAndAnEmptyLineAfterEachSection) {
  TMemIniFile ini = FromText(
      "dropped=before any section\r\n"
      "[Zeta]\r\n"
      "; a comment\r\n"
      "b=2\r\n"
      "\r\n"
      "a=1\r\n"
      "[alpha]\r\n"
      "Key = spaced \r\n"
      "NoValue\r\n"
      "[]\r\n"
      "e=empty name\r\n");
  // Names sort with letter case ignored, so "alpha" comes before "Zeta", and the nameless section
  // comes first. The line without "=" is kept as a key with an empty value and gains its "=".
  EXPECT_EQ(Lines(ini), (StringList{"[]", "e=empty name", "", "[alpha]", "Key = spaced ", "NoValue=", "",
                                    "[Zeta]", "a=1", "b=2", ""}));
  // Blanks around "=" stay with the key and the value.
  EXPECT_EQ(ini.ReadString("ALPHA", "Key ", ""), " spaced ");
  // The blank belongs to the name, so "Key" is a different key from "Key " and the default is
  // returned.
  EXPECT_EQ(ini.ReadString("alpha", "Key", "none"), "none");
  // The default is for a missing key; a key that is present with an empty value gives the empty
  // text.
  EXPECT_EQ(ini.ReadString("alpha", "NoValue", "none"), "");
  StringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections, (StringList{"", "alpha", "Zeta"}));
}

// The keys under a repeated header used to be collected in a section nobody
// could reach; they join the section of that name.
TEST(MemIni, ARepeatedSectionHeaderGoesOnWhereItLeftOff) {
  TMemIniFile ini = FromText("[Extended]\nFirst=1\n[Other]\nx=y\n[EXTENDED]\nSecond=2\n");
  StringList keys;
  ini.ReadSection("Extended", keys);
  EXPECT_EQ(keys, (StringList{"First", "Second"}));
  EXPECT_EQ(ini.ReadString("extended", "second", ""), "2");
  // The header keeps the spelling it had first, and the later keys are sorted in with the earlier
  // ones.
  EXPECT_EQ(Lines(ini), (StringList{"[Extended]", "First=1", "Second=2", "", "[Other]", "x=y", ""}));
}

TEST(MemIni, SectionsAndKeys) {
  TMemIniFile ini = FromText("[Empty]\n[Full]\nk=v\n");
  EXPECT_FALSE(ini.SectionExists("Empty"));  // no keys
  EXPECT_TRUE(ini.SectionExists("FULL"));
  EXPECT_FALSE(ini.SectionExists("Missing"));
  // A key holding "=" is stored as the part before it.
  ini.WriteString("New", "a=b", "c");
  // The name and value are joined as "a=b=c" and split at the first "=", which leaves "a" with the
  // value "b=c".
  EXPECT_EQ(ini.ReadString("New", "a", ""), "b=c");
  ini.EraseSection("full");
  // Erasing or deleting a name that is not there does nothing.
  ini.EraseSection("missing");
  ini.DeleteKey("missing", "k");
  // A section without keys does not count as existing, yet its header is still written.
  EXPECT_EQ(Lines(ini), (StringList{"[Empty]", "", "[New]", "a=b=c", ""}));
  ini.Clear();
  EXPECT_TRUE(Lines(ini).empty());
}

// Dates, times and numbers in the process locale (month/day/year, 12-hour clock,
// "." decimal separator).
TEST(MemIni, TypedValuesInTheLocalesFormats) {
  TMemIniFile ini;
  // Values are day numbers counted from 30 December 1899, with the time of day as the fraction:
  // 38431.75 is 20 March 2005 at 18:00. WriteDate drops the fraction, so 38431 comes back.
  ini.WriteDate("S", "Date", 38431.75);
  ini.WriteDateTime("S", "DateTime", 36526.25);
  // A whole day number has no time to show, so the date stands alone in the text.
  ini.WriteDateTime("S", "Midnight", 36526.0);
  ini.WriteTime("S", "Time", 0.5);
  ini.WriteFloat("S", "Float", 0.1);
  EXPECT_EQ(ini.ReadString("S", "Date", ""), "3/20/2005");
  EXPECT_EQ(ini.ReadString("S", "DateTime", ""), "1/1/2000 6:00:00 AM");
  EXPECT_EQ(ini.ReadString("S", "Midnight", ""), "1/1/2000");
  EXPECT_EQ(ini.ReadString("S", "Time", ""), "12:00:00 PM");
  EXPECT_EQ(ini.ReadString("S", "Float", ""), "0.1");
  EXPECT_EQ(ini.ReadDate("S", "Date", -1), 38431);
  EXPECT_EQ(ini.ReadDateTime("S", "DateTime", -1), 36526.25);
  EXPECT_EQ(ini.ReadTime("S", "Time", -1), 0.5);
  EXPECT_EQ(ini.ReadFloat("S", "Float", -1), 0.1);

  // -1 is the default and marks a refused text. Dates and times are strict: a text with both parts
  // is neither a date nor a time by itself. ReadDateTime takes either part alone; 1:30 PM without
  // a date is 13.5 / 24 on day 0. The number column takes surrounding blanks and an exponent but
  // no comma.
  const struct {
    const char* text;
    double date, time, dateTime, number;
  } cases[] = {
      {"2/29/2024", 45351, -1, 45351, -1},
      {"2/30/2024", -1, -1, -1, -1},  // no such day
      {"1:30 PM", -1, 13.5 / 24, 13.5 / 24, -1},
      {"13:30", -1, 13.5 / 24, 13.5 / 24, -1},
      {"13:30 PM", -1, -1, -1, -1},
      {"25:00", -1, -1, -1, -1},
      {"12/30/1899 12:00:00 AM", -1, -1, 0, -1},
      {" 1.5e3 ", -1, -1, -1, 1500},
      {"1,5", -1, -1, -1, -1},
      {"-.5", -1, -1, -1, -0.5},
      {"abc", -1, -1, -1, -1},
      {"", -1, -1, -1, -1},
  };
  for (const auto& c : cases) {
    ini.WriteString("S", "V", c.text);
    EXPECT_EQ(ini.ReadDate("S", "V", -1), c.date) << c.text;
    EXPECT_EQ(ini.ReadTime("S", "V", -1), c.time) << c.text;
    EXPECT_EQ(ini.ReadDateTime("S", "V", -1), c.dateTime) << c.text;
    EXPECT_EQ(ini.ReadFloat("S", "V", -1), c.number) << c.text;
  }
}

TEST(LocaleText, FloatsInFifteenDigits) {
  const LocaleSettings dot;
  LocaleSettings comma;
  comma.DecimalSeparator = ",";
  // Fifteen significant digits are kept. A number needing sixteen digits before the point, such as
  // 1e15, switches to the exponent form, and so does 1.5e-5, while 0.0001 is still written out.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},       {1e20, "1E20"},           {1.5e-5, "1.5E-5"},  {0.0001, "0.0001"},
      {123456789012345.0, "123456789012345"},       {1e15, "1E15"},      {-2.5, "-2.5"},
      {0.0, "0"},         {1.0 / 3.0, "0.333333333333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToLocaleText(c.value, dot), c.text) << c.value;
  EXPECT_EQ(FloatToLocaleText(-2.5, comma), "-2,5");
  EXPECT_EQ(LocaleTextToFloat("-2,5", comma), -2.5);
  // The decimal separator is taken strictly: with a comma set, a point makes the text invalid
  // instead of being accepted as well.
  EXPECT_EQ(LocaleTextToFloat("-2.5", comma), std::nullopt);
  EXPECT_EQ(FloatToLocaleText(std::numeric_limits<double>::quiet_NaN(), dot), "NAN");
}

TEST(LocaleText, PatternsOfDatesAndTimes) {
  // Fields not set here keep their defaults, which is why the pattern "t" below gives a 12-hour
  // time with PM.
  LocaleSettings russian;
  russian.DateSeparator = ".";
  russian.ShortDateFormat = "dd/mm/yyyy";
  russian.LongTimeFormat = "hh:nn:ss";
  // The month names start with January at 0 and the day names with Sunday at 0, so these are March
  // and Sunday.
  russian.ShortMonthNames[2] = "мар";
  russian.LongDayNames[0] = "воскресенье";
  const double value = 38431 + (18 * 60 + 5) / 1440.0;  // Sunday 20 March 2005, 18:05
  // "ddddd" stands for the short date format, and "c" for the short date followed by the long
  // time. An AM/PM or a/p mark anywhere in the pattern turns the hour to the 12-hour clock, so 18
  // becomes 06 with "hh" and 6 with "h". Quoted letters are copied as they are.
  const struct {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"ddddd", "20.03.2005"},
      {"d/m/yy", "20.3.05"},
      {"h:mm", "18:05"},          // m right after an hour is the minute
      {"hh:nn AM/PM", "06:05 PM"},
      {"h a/p", "6 p"},
      {"mmm dddd", "мар воскресенье"},
      {"'m' \"d\" m", "m d 3"},
      {"c", "20.03.2005 18:05:00"},
      {"yyyy-mm-dd t", "2005-03-20 6:05 PM"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTimeText(c.pattern, value, russian), c.text) << c.pattern;
  // Reading follows the separator and the day-month order of the short date format, so the text of
  // another locale is refused.
  EXPECT_EQ(TextToDate("20.03.2005", russian), 38431);
  EXPECT_EQ(TextToDate("3/20/2005", russian), std::nullopt);
  EXPECT_EQ(TextToDateTime("20.03.2005 18:05", russian), value);
}

TEST(MemIni, FilesAreReadAndWrittenAsWindows1251) {
  testing::TempDir dir;
  const auto path = dir.Write("a.ini", Utf8ToCp1251("[Раздел]\r\nКлюч=Значение\r\n"));
  TMemIniFile ini(path);
  EXPECT_EQ(ini.ReadString("Раздел", "Ключ", ""), "Значение");
  ini.WriteString("Раздел", "Второй", "я");
  ASSERT_TRUE(ini.UpdateFile().ok());
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes).ok());
  // Read back as raw bytes, so the encoding itself is checked. The new key is sorted in before the
  // old one, and the closing empty line is added.
  EXPECT_EQ(bytes, Utf8ToCp1251("[Раздел]\r\nВторой=я\r\nКлюч=Значение\r\n\r\n"));

  // A text the file cannot hold fails the write and leaves the file as it was.
  ini.WriteString("Раздел", "Greek", "λ");
  const Status s = ini.UpdateFile();
  EXPECT_FALSE(s.ok());
  // The message names the encoding, so a user can tell why the text was not saved.
  EXPECT_NE(s.message().find("Windows-1251"), std::string::npos);
  std::string after;
  ASSERT_TRUE(ReadWholeFile(path, after).ok());
  EXPECT_EQ(after, bytes);

  // A file that does not exist is no error and gives an empty INI.
  TMemIniFile missing(dir.path() / "none.ini");
  EXPECT_TRUE(Lines(missing).empty());
  EXPECT_THROW(TMemIniFile(dir.path()), ETranslationFileError);  // a folder cannot be read
}

}  // namespace
}  // namespace tarv
