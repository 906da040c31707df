// Entries, their fields and the bytes of a window's translation data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <streambuf>

#include "fake_host.h"
#include "i18n/translation_data.h"
#include "i18n/translation_source.h"
#include "i18n/translator.h"
#include "platform/cp1251.h"
#include "support/test_data.h"

namespace tarv {
namespace {

using testing::Entry;
using testing::FakeWindow;

// The field delimiter as a char, so that std::string(1, D) can build entries that Entry cannot,
// such as one without a closing delimiter.
constexpr char D = '\x01';

// Field 0 is the key and field n the text of language n. For "key\x01a\x01b\x01" index 2 gives "b"
// and index 3 an empty text, not an error. An entry with no delimiter is all key, and a last field
// counts even when nothing closes it.
TEST(LanguageField, TakesTheKeyOrTheTextOfALanguage) {
  struct Case {
    std::string entry;
    int index;
    std::string want;
  };
  const std::string written = Entry({"key", "a", "b"});
  for (const Case& c : std::vector<Case>{
           {written, 0, "key"},
           {written, 1, "a"},
           {written, 2, "b"},
           {written, 3, ""},
           {"plain", 0, "plain"},
           {"plain", 1, ""},
           {std::string(1, D) + "a", 0, ""},
           {std::string(1, D) + "a", 1, "a"},
           {"key" + std::string(1, D) + "last", 1, "last"},  // no closing delimiter
           {"", 0, ""},
       }) {
    EXPECT_EQ(ExtractLanguageField(c.entry, D, c.index), c.want) << c.entry << " field " << c.index;
  }
}

// A delimiter ends a field rather than separating two. "key\x01a\x01\x01" has three delimiters and
// so three fields, the last one empty, while text after the final delimiter adds a field only if
// it is not empty.
TEST(LanguageFields, SplitKeepsInnerEmptyFieldsButNotATrailingOne) {
  struct Case {
    std::string text;
    StringList want;
  };
  // The literals are cut after \x01 where a hex digit follows: in one piece, "\x01a" would be read
  // as the single escape \x1a.
  for (const Case& c : std::vector<Case>{
           {"key\x01" "a\x01\x01", {"key", "a", ""}},
           {"key\x01" "a\x01" "b", {"key", "a", "b"}},
           {"alone", {"alone"}},
           {"", {}},
           {"\x01", {""}},
           {"\x01\x01x", {"", "", "x"}},
       }) {
    EXPECT_EQ(SplitLangFields(c.text, "\x01"), c.want) << c.text;
  }
  // The delimiter may be several characters long and is matched as a whole.
  EXPECT_EQ(SplitLangFields("a~!@#b~!@#", "~!@#"), (StringList{"a", "b"}));
}

TEST(LanguageFields, JoinLeavesOutEmptyItemsOnlyWhenAsked) {
  EXPECT_EQ(JoinStrings({"a", "", "b"}, ",", false), "a,,b");
  EXPECT_EQ(JoinStrings({"a", "", "b"}, ",", true), "a,b");
  EXPECT_EQ(JoinStrings({"", ""}, ",", true), "");
  EXPECT_EQ(JoinStrings({}, ",", false), "");
}

TEST(LanguageFields, MergeKeepsTheOldKeyAndTakesNonEmptyReadTexts) {
  struct Case {
    std::string oldEntry, readEntry, want;
  };
  // In the first case the old key Label1 wins over label1, the empty first text leaves "Задать
  // ток" in place, and "Current" replaces "Set current". An empty text is taken only where the old
  // entry has no field at that position.
  for (const Case& c : std::vector<Case>{
           {Entry({"Label1", "Задать ток", "Set current"}), Entry({"label1", "", "Current"}),
            Entry({"Label1", "Задать ток", "Current"})},
           // One more (empty) field than the old entry is appended.
           {Entry({"Label1", "Задать ток", "Set current"}), Entry({"label1", "", "Current", ""}),
            Entry({"Label1", "Задать ток", "Current", ""})},
           // Fields the read entry lacks stay.
           {Entry({"Label1", "a", "b"}), Entry({"LABEL1", "x"}), Entry({"Label1", "x", "b"})},
           {Entry({"Label1", "a"}), Entry({"Label1", "x", "y"}), Entry({"Label1", "x", "y"})},
       }) {
    EXPECT_EQ(MergeTranslationEntries(c.oldEntry, c.readEntry, "\x01"), c.want);
  }
}

TEST(LanguageFields, FindEntryComparesKeysIgnoringAsciiCase) {
  const StringList list = {Entry({"Button1", "Ok"}), Entry({"Label1", "a"}), Entry({"LABEL1", "b"})};
  // Both index 1 and index 2 match; the first one is returned. The texts after the key play no
  // part in the comparison.
  EXPECT_EQ(FindTranslationEntry(list, Entry({"label1", "x"}), "\x01"), 1);
  EXPECT_EQ(FindTranslationEntry(list, Entry({"Label2", "x"}), "\x01"), -1);
  // The key must be whole, not a prefix.
  EXPECT_EQ(FindTranslationEntry(list, Entry({"Button", "x"}), "\x01"), -1);
}

TEST(LineBreaks, EscapeBothWays) {
  // \r and \n are replaced separately, \x19 for the first and \x1A for the second, so a lone one
  // survives too. This keeps an entry with line breaks on one line of the stored data.
  EXPECT_EQ(EscapeLineBreaks("a\r\nb\rc\nd"), "a\x19\x1A" "b\x19" "c\x1A" "d");
  EXPECT_EQ(UnescapeLineBreaks("a\x19\x1A" "b"), "a\r\nb");
}

TEST(Envelope, WrapsThePayloadAsTheNamedRawBytesProperty) {
  const std::string bytes = WrapTranslationData("abc");
  // The layout is a length byte (0x0F = 15), the 15 name bytes, a kind byte at offset 16, a
  // four-byte count with the low byte first at 17, and the payload from 21. The explicit length of
  // 24 is needed because the literal contains NUL bytes, which would otherwise end it early.
  EXPECT_EQ(bytes, std::string("\x0F" "TranslationData" "\x0A" "\x03\x00\x00\x00" "abc", 1 + 15 + 1 + 4 + 3));
  EXPECT_EQ(UnwrapTranslationData(bytes), std::optional<std::string_view>("abc"));
  // Bytes after the counted payload belong to what follows it.
  EXPECT_EQ(UnwrapTranslationData(bytes + "more"), std::optional<std::string_view>("abc"));
  // 70000 does not fit in two bytes, so this exercises the upper half of the count. The result is
  // a view, so it may be used only within this expression, while the wrapped temporary still
  // exists.
  const std::string big(70000, 'x');
  EXPECT_EQ(UnwrapTranslationData(WrapTranslationData(big))->size(), big.size());
}

TEST(Envelope, RejectsWhatIsNoTranslationDataProperty) {
  const std::string good = WrapTranslationData("abc");
  std::string wrongLength = good;
  wrongLength[0] = 0x0E;
  std::string wrongName = good;
  wrongName[1] = 't';
  std::string wrongKind = good;
  wrongKind[16] = 0x06;
  std::string countTooBig = good;
  // Offset 17 is the low byte of the count: it now promises four bytes where three follow. The
  // 20-byte prefix in the list below ends inside the count itself, after three of its four bytes.
  countTooBig[17] = 4;
  for (const std::string& bytes : {wrongLength, wrongName, wrongKind, countTooBig, good.substr(0, 20),
                                   std::string()}) {
    EXPECT_FALSE(UnwrapTranslationData(bytes).has_value()) << bytes.size();
  }
}

// The first lines of the measurement-set window's data, as the windows store them.
std::string MeasurementSetPayload() {
  // The Russian texts are spelled as Windows-1251 bytes, since that is the stored form; the tests
  // compare them with UTF-8 after reading. Sections without entries still have their header line,
  // because the writer puts out all eleven in this order.
  const std::string entries =
      "stCaptions\r\n"
      "TForm2\x01" "\xD1\xE5\xF2\x20\xE8\xE7\xEC\xE5\xF0\xE5\xED\xE8\xE9\x01" "Data set\x01\r\n"
      "Label1\x01" "\xC7\xE0\xE4\xE0\xF2\xFC\x20\xF2\xEE\xEA\x2C\x20m\xC0\x01" "Set current, mA\x01\r\n"
      "Button1\x01" "Ok\x01\x01\r\n"
      "stHints\r\n"
      "stDisplayLabels\r\n"
      "stFonts\r\n"
      "TForm2\x01" "MS Sans Serif\x01" "MS Sans Serif\x01\r\n"
      "stMultiLines\r\n"
      "ComboBox3.Items\x01" "0.0005,0.001\x01\x01\r\n"
      "stDlgsCaptions\r\n"
      "Warning\x01Warning\x01\x01\r\n"
      "stStrings\r\n"
      "stOtherStrings\r\n"
      "Memo1.Text\x01" "a\x19\x1A" "b\x01\x01\r\n"
      "stLocales\r\n"
      "stCollections\r\n"
      "StatusBar1.Panels[0].Text\x01\x01\x01\r\n"
      "stCharSets\r\n"
      "TForm2\x01" "DEFAULT_CHARSET\x01" "DEFAULT_CHARSET\x01\r\n";
  return entries;
}

TEST(TranslationData, TheWorkedExampleRoundTripsByteForByte) {
  FakeWindow window;
  TtrLang t(&window);
  t.ReadTranslationData(MeasurementSetPayload());
  EXPECT_EQ((*t.GetSectionList(stCaptions))[0], Entry({"TForm2", "Сет измерений", "Data set"}));
  EXPECT_EQ((*t.GetSectionList(stCaptions))[1], Entry({"Label1", "Задать ток, mА", "Set current, mA"}));
  EXPECT_EQ((*t.GetSectionList(stOtherStrings))[0], Entry({"Memo1.Text", "a\r\nb", ""}));
  EXPECT_TRUE(t.GetSectionList(stHints)->empty());
  std::ostringstream out;
  // Equal output also proves that reading replaced the constructor's fifteen dialog captions with
  // the single Warning entry, and that the \r\n in Memo1.Text is escaped again.
  ASSERT_TRUE(t.WriteTranslationData(out).ok());
  EXPECT_EQ(out.str(), MeasurementSetPayload());
}

// The resource the Qt tests load is the same kind of data: it reads and writes back
// unchanged.
TEST(TranslationData, TheTestResourceRoundTrips) {
  const std::string dir = ::testing::TestDataDir().string();
  // Binary mode keeps the line ends as they are in the file.
  std::ifstream in(std::string(dir) + "/i18n/TForm2.ini", std::ios::binary);
  // The extra parentheses around the first argument stop the line from being parsed as a function
  // declaration.
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string bytes;
  ASSERT_TRUE(CompileTranslationSource("TForm2", source, "TForm2.ini", bytes).ok());
  // The payload is a view into bytes, which therefore has to stay alive and unchanged until the
  // last comparison.
  std::optional<std::string_view> payload = UnwrapTranslationData(bytes);
  ASSERT_TRUE(payload.has_value());
  FakeWindow window;
  TtrLang t(&window);
  t.ReadTranslationData(*payload);
  EXPECT_EQ((*t.GetSectionList(stCaptions))[0], Entry({"TForm2", "Сет измерений", "Data set"}));
  std::ostringstream out;
  ASSERT_TRUE(t.WriteTranslationData(out).ok());
  EXPECT_EQ(out.str(), *payload);
}

TEST(TranslationData, ReadingFollowsTheHeaders) {
  FakeWindow window;  // class TForm2
  TtrLang t(&window);
  t.GetSectionList(stStrings)->push_back("kept");
  // The line before the first header has no section and is dropped, as are the lines under the
  // header that names no known section. Headers match in any case, so "sthints" opens stHints a
  // second time, and doing so clears what the first one had read.
  t.ReadTranslationData(
      "Label9\x01" "before any header\x01\r\n"
      "STCAPTIONS\r\n"
      "Label1\x01" "a\x01\r\n"
      "TForm2\x01" "window\x01\r\n"
      "tform2\x01" "other case\x01\r\n"
      "stHints\r\n"
      "Button1\x01" "first\x01\r\n"
      "stListView_TreeView_Items\r\n"
      "Item\x01" "dropped\x01\r\n"
      "sthints\r\n"
      "Button2\x01" "second\x01\r\n");
  // The entry whose key is the window's class moves to the front. That comparison does respect
  // case, so "tform2" stays where it was read.
  EXPECT_EQ(*t.GetSectionList(stCaptions),
            (StringList{Entry({"TForm2", "window"}), Entry({"Label1", "a"}), Entry({"tform2", "other case"})}));
  EXPECT_EQ(*t.GetSectionList(stHints), (StringList{Entry({"Button2", "second"})}));
  // Sections the data does not name keep what they had.
  EXPECT_EQ(*t.GetSectionList(stStrings), (StringList{"kept"}));
  EXPECT_EQ(t.GetSectionList(stDlgsCaptions)->size(), 15u);
}

TEST(TranslationData, WindowEntriesGoFirstInReverseOrderOfReading) {
  FakeWindow window;
  TtrLang t(&window);
  // A window entry is inserted at the front, ahead of earlier ones: after "1" is read the list is
  // 1, A, and "2" later goes before both, while B is appended.
  t.ReadTranslationData("stCaptions\r\nA\x01\r\nTForm2\x01" "1\x01\r\nB\x01\r\nTForm2\x01" "2\x01\r\n");
  EXPECT_EQ(*t.GetSectionList(stCaptions),
            (StringList{Entry({"TForm2", "2"}), Entry({"TForm2", "1"}), "A\x01", "B\x01"}));
}

TEST(TranslationData, LinesEndAtAnyLineBreakAndANulEndsTheText) {
  FakeWindow window;
  TtrLang t(&window);
  using namespace std::string_literals;
  // The s suffix keeps the full length of the literal, which has a NUL in the middle. Lines are
  // split before \x19\x1A is turned back into a break, so C stays one entry; the blank line
  // becomes an empty entry. The NUL cuts off the rest of H's line and the X line after it.
  t.ReadTranslationData("stCaptions\rA\x01\nB\x01\r\n\r\nC\x01\x19\x1A\x01\r\nstHints\r\nH\x01\x00 rest\r\nX\x01\r\n"s);
  EXPECT_EQ(*t.GetSectionList(stCaptions), (StringList{"A\x01", "B\x01", "", "C\x01\r\n\x01"}));
  EXPECT_EQ(*t.GetSectionList(stHints), (StringList{"H\x01"}));
}

TEST(TranslationData, AnEntryWithOneTextLeavesTheSecondLanguageEmpty) {
  FakeWindow window;
  TtrLang t(&window);
  t.SetNumOfLanguages(2);
  t.ReadTranslationData("stCaptions\r\nkey\x01text\x01\r\n");
  const StringList& captions = *t.GetSectionList(stCaptions);
  EXPECT_EQ(t.GetEntryText(captions, 0, false), "text");
  t.SetActiveLanguage(2);
  // A missing text comes back empty and does not fall back to the first language.
  EXPECT_EQ(t.GetEntryText(captions, 0, false), "");
}

TEST(TranslationData, EmptySectionsAndEmptyEntriesSurviveWriting) {
  FakeWindow window;
  TtrLang t(&window);
  // Removes the constructor's captions, so the expected output has a bare header for this section
  // too.
  t.GetSectionList(stDlgsCaptions)->clear();
  *t.GetSectionList(stHints) = {"", Entry({"Button1", "two\r\nlines"})};
  std::ostringstream out;
  ASSERT_TRUE(t.WriteTranslationData(out).ok());
  EXPECT_EQ(out.str(),
            "stCaptions\r\nstHints\r\n\r\nButton1\x01two\x19\x1Alines\x01\r\nstDisplayLabels\r\nstFonts\r\n"
            "stMultiLines\r\nstDlgsCaptions\r\nstStrings\r\nstOtherStrings\r\nstLocales\r\nstCollections\r\n"
            "stCharSets\r\n");
  // A translator without a window can still read, which is enough to compare the lists. The blank
  // line under stHints has to come back as the empty first entry.
  TtrLang back(nullptr);
  back.ReadTranslationData(out.str());
  EXPECT_EQ(*back.GetSectionList(stHints), *t.GetSectionList(stHints));
}

TEST(TranslationData, InheritedOwnerMergesIntoItsEntries) {
  FakeWindow window;
  TtrLang t(&window);
  // With this set, reading merges into the lists instead of replacing them.
  t.SetIsInheritedOwner(true);
  *t.GetSectionList(stCaptions) = {Entry({"Label1", "Задать ток", "Set current"}), Entry({"Button1", "Ok", ""})};
  // ReadTranslationData expects Windows-1251, so the UTF-8 literal is converted first. By key,
  // label1 merges into Label1 and takes over "Current" alone, TForm2 is new and goes to the front,
  // and Label2 is new and goes to the end. Button1 is not in the data and stays as it was.
  const std::string read = Utf8ToCp1251("stCaptions\r\nlabel1\x01\x01" "Current\x01\r\nTForm2\x01Окно\x01Window\x01\r\n"
                                        "Label2\x01" "2\x01\r\n");
  t.ReadTranslationData(read);
  EXPECT_EQ(*t.GetSectionList(stCaptions),
            (StringList{Entry({"TForm2", "Окно", "Window"}), Entry({"Label1", "Задать ток", "Current"}),
                        Entry({"Button1", "Ok", ""}), Entry({"Label2", "2"})}));
}

TEST(TranslationData, ATextWindows1251CannotHoldFailsTheWholeWrite) {
  FakeWindow window;
  TtrLang t(&window);
  *t.GetSectionList(stCaptions) = {Entry({"Label1", "ok"}), Entry({"Label2", "Zeichen \xE2\x82\xBF"})};
  std::ostringstream out;
  // Label1 could be written, yet the stream stays empty: the output begins only after the
  // conversion has succeeded throughout. The message names the entry so that a user can find it.
  Status s = t.WriteTranslationData(out);
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("Label2"), std::string::npos);
  EXPECT_EQ(out.str(), "");
}

// A stream that takes at most `room` bytes.
class ShortBuffer : public std::streambuf {
 public:
  explicit ShortBuffer(std::size_t room) : room_(room) {}
  std::string taken;

 protected:
  // The class sets up no buffer area, so written characters arrive here one at a time and the
  // limit is exact to the byte. Returning eof signals the failure to the stream; a call with eof
  // itself carries no character, so it is answered with success and stores nothing.
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (taken.size() >= room_) return traits_type::eof();
    taken += static_cast<char>(c);
    return c;
  }

 private:
  std::size_t room_;
};

TEST(TranslationData, AShortWriteIsReportedAsAFailure) {
  FakeWindow window;
  TtrLang t(&window);
  // The section headers and the constructor's captions alone exceed 40 bytes, so the write is cut
  // off without adding entries. The bytes accepted up to then remain in the target, unlike with a
  // failed conversion.
  ShortBuffer buffer(40);
  std::ostream out(&buffer);
  EXPECT_FALSE(t.WriteTranslationData(out).ok());
  EXPECT_EQ(buffer.taken.size(), 40u);

  ShortBuffer roomy(100000);
  std::ostream whole(&roomy);
  EXPECT_TRUE(t.WriteTranslationData(whole).ok());
}

TEST(TranslationData, StoredUnlessTheAncestorsListsAreTheSame) {
  FakeWindow window;
  TtrLang t(&window);
  TtrLang ancestor(nullptr);
  *t.GetSectionList(stCaptions) = {Entry({"Label1", "a", "b"})};
  *ancestor.GetSectionList(stCaptions) = {Entry({"Label1", "a", "b"})};
  // Without an ancestor there is nothing to compare with, so the data counts as stored. Both
  // translators start with the same constructor lists, which leaves the captions to decide the
  // checks that follow.
  EXPECT_TRUE(t.HasTranslationData(nullptr));
  EXPECT_FALSE(t.HasTranslationData(&ancestor));
  (*ancestor.GetSectionList(stCaptions))[0] = Entry({"Label1", "A", "b"});
  // The comparison of texts respects case: "a" against "A" is already a difference.
  EXPECT_TRUE(t.HasTranslationData(&ancestor));
  t.SetUseInheritedData(true);
  // The lists still differ here, so the setting overrides the comparison.
  EXPECT_FALSE(t.HasTranslationData(&ancestor));
}

}  // namespace
}  // namespace tarv
