// A window's translation source compiled into the resource its translator reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "fake_host.h"
#include "i18n/translation_source.h"
#include "i18n/translator.h"
#include "support/test_data.h"

namespace tarv {
namespace {

using testing::Entry;
using testing::FakeWindow;

// Compiles a source for the window class TForm2. The file name passed along is only what the
// messages begin with. A test that expects an error passes `status`; one that passes null would
// not notice a failure.
std::string Compile(std::string_view source, Status* status = nullptr) {
  std::string resource;
  Status s = CompileTranslationSource("TForm2", source, "TForm2.ini", resource);
  if (status) *status = s;
  return resource;
}

TEST(TranslationSource, TheTestWindowsSourceBuildsItsResource) {
  const std::string dir = ::testing::TestDataDir().string();
  // Opened in binary mode so that line ends and encoding reach the compiler exactly as stored.
  std::ifstream in(std::string(dir) + "/i18n/TForm2.ini", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Status status = Status::Ok();
  const std::string resource = Compile(source, &status);
  ASSERT_TRUE(status.ok()) << status.message();

  FakeWindow window;
  // Read back through the same loader a window uses, so the test covers the compiler and the
  // reader together.
  std::unique_ptr<TtrLang> t = LoadStoredTranslator(window, &resource);
  // The window's own entry leads and the controls follow by name. Button1 has no second text but
  // keeps an empty place for it.
  EXPECT_EQ(*t->GetSectionList(stCaptions), (StringList{Entry({"TForm2", "Сет измерений", "Data set"}),
                                                        Entry({"Button1", "Ok", ""}),
                                                        Entry({"GroupBox1", "Источник", "Source"}),
                                                        Entry({"Label1", "Задать ток, mА", "Set current, mA"}),
                                                        Entry({"TabSheet1", "Параметры", "Parameters"})}));
  // The two dialog entries of the source take the place of the fifteen defaults, and each has a
  // single text.
  EXPECT_EQ(*t->GetSectionList(stDlgsCaptions), (StringList{Entry({"Warning", "Warning"}), Entry({"Yes", "&Yes"})}));
  EXPECT_EQ(*t->GetSectionList(stCollections), (StringList{Entry({"StatusBar1.Panels[0].Text", "Готов", "Ready"}),
                                                           Entry({"StatusBar1.Panels[1].Text", "Ток", "Current"})}));
  EXPECT_EQ(t->GetSectionList(stOtherStrings)->back(), Entry({"TForm2.HelpFile", "", ""}));
  EXPECT_EQ(t->GetSectionList(stMultiLines)->back(),
            Entry({"Memo1.Lines", "\"Первая строка\",\"Вторая строка\"", "\"First line\",\"Second line\""}));
  EXPECT_TRUE(t->GetSectionList(stStrings)->empty());
}

TEST(TranslationSource, WhatTheTranslatorWouldSkipOrLoseStopsTheBuild) {
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"[Captions]\nTForm2.Label1=λ~!@#lambda~!@#\n",
       "TForm2.ini:2: the line holds \"λ\", which Windows-1251 text cannot hold"},
      {"[Captions]\nTForm2.Label1=\xFF~!@#\n", "TForm2.ini:2: the line holds a byte that is no UTF-8, which Windows-1251 text cannot hold"},
      {"[Caption]\nTForm2.Label1=a~!@#b~!@#\n", "TForm2.ini:1: unknown section [Caption]"},
      {"TForm2.Label1=a~!@#b~!@#\n", "TForm2.ini:1: a key before the first section is read by nobody"},
      {"[Captions]\nTForm3.Label1=a~!@#b~!@#\n",
       "TForm2.ini:2: the key \"TForm3.Label1\" does not start with \"TForm2.\" and would be skipped"},
      {"[Captions]\nLabel1=a~!@#b~!@#\n",
       "TForm2.ini:2: the key \"Label1\" does not start with \"TForm2.\" and would be skipped"},
      {"[Extended]\ntform2.Label1.Width=1~!@#2~!@#\n",
       "TForm2.ini:2: the key \"tform2.Label1.Width\" does not start with \"TForm2.\" and would be skipped"},
      {"[Captions]\nTForm2.Label1=a~!@#\n\n[captions]\ntform2.label1=b~!@#\n",
       "TForm2.ini:5: the key \"tform2.label1\" is given twice; only the last would count"},
      {"[Language names - for internal use only!]\nLanguage_1=Русский\nLanguage_2=English\n",
       "TForm2.ini:1: the languages must be \"Language N1\" and \"Language N2\""},
  };
  for (const auto& c : cases) {
    Status status = Status::Ok();
    // The returned resource is ignored; these rows are about the status alone.
    Compile(c.source, &status);
    EXPECT_EQ(status.message(), c.message) << c.source;
  }
}

// A byte order mark, a comment, a blank line, CR LF line ends and a section name in small letters
// are all accepted. So is the prefix "tform2." under captions, though the extended section refuses
// it.
TEST(TranslationSource, TolerantOfWhatEditorsWrite) {
  Status status = Status::Ok();
  const std::string resource =
      Compile("\xEF\xBB\xBF; comment\r\n\r\n[captions]\r\ntform2.Label1=Ток~!@#Current~!@#\r\n", &status);
  ASSERT_TRUE(status.ok()) << status.message();
  FakeWindow window;
  std::unique_ptr<TtrLang> t = LoadStoredTranslator(window, &resource);
  // The prefix is gone from the stored key, whatever its case was in the source.
  EXPECT_EQ(*t->GetSectionList(stCaptions), (StringList{Entry({"Label1", "Ток", "Current"})}));
}

}  // namespace
}  // namespace tarv
