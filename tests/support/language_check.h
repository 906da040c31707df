#pragma once
// Checks that a window shows the texts of the language chosen: every text it shows
// is one that the windows' translation data, the message table or the program's
// other bilingual tables give for that language, and never one they give only for
// the other language; in English no Russian text is left but those the program has
// no English for; in Russian no text holds an English word that no table gives as
// Russian, but the names and units kept as they are.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chart/core/chart_texts.h"
#include "i18n/chart/chart_translation.h"
#include "i18n/chart/russian_chart_texts.h"
#include "i18n/qt/qt_host.h"
#include "i18n/translation_data.h"
#include "i18n/translator.h"
#include "model/messages.h"
#include "platform/string_list.h"
#include "support/window_texts.h"

namespace tarv::testing {

// One text in Russian (index 0) and English (index 1).
struct TextPair {
  QString text[2];
};

inline bool HasCyrillic(const QString& s) {
  for (QChar c : s) {
    if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
  }
  return false;
}

// Texts by language; a text holding "%1", "%2", ... stands for every text with
// something in their places.
class KnownTexts {
 public:
  // A text without English is known in Russian only.
  void Add(const QString& ru, const QString& en) {
    AddOne(0, ru);
    AddOne(1, en);
  }
  void Add(const std::string& ru, const std::string& en) { Add(QString::fromStdString(ru), QString::fromStdString(en)); }
  bool Has(int language, const QString& text) const {
    const auto& set = texts_[language];
    if (set.count(text) || set.count(text.trimmed())) return true;
    for (const QRegularExpression& re : patterns_[language]) {
      if (re.match(text).hasMatch()) return true;
    }
    return false;
  }

 private:
  void AddOne(int language, const QString& text) {
    if (text.trimmed().isEmpty()) return;
    texts_[language].insert(text);
    texts_[language].insert(text.trimmed());
    if (text.contains(QRegularExpression("%\\d"))) {
      // A count's forms stand for the form shown, as a value does.
      QString plain = text.trimmed();
      plain.replace(QRegularExpression("\\{%\\d:[^}]*\\}"), "%9");
      QString pattern = QRegularExpression::escape(plain);
      pattern.replace(QRegularExpression("%\\d"), ".*");
      patterns_[language].push_back(QRegularExpression("^" + pattern + "$"));
    }
  }
  std::set<QString> texts_[2];
  std::vector<QRegularExpression> patterns_[2];
};

// Every entry of every window's translation data, as pairs.
inline std::vector<TextPair> TranslationDataPairs() {
  std::vector<TextPair> out;
  const QStringList classes = QDir(QStringLiteral(":/TranslationData")).entryList();
  for (const QString& cls : classes) {
    QFile f(QStringLiteral(":/TranslationData/") + cls);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = f.readAll();
    const std::string resource(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::optional<std::string_view> payload = UnwrapTranslationData(resource);
    if (!payload) continue;
    TtrLang t(nullptr);
    t.ReadTranslationData(*payload);
    for (TStringsType s : {stCaptions, stHints, stStrings, stOtherStrings, stCollections, stMultiLines}) {
      for (const std::string& entry : *t.GetSectionList(s)) {
        const std::string ru = ExtractLanguageField(entry, t.LangDelim(), 1);
        const std::string en = ExtractLanguageField(entry, t.LangDelim(), 2);
        if (s != stMultiLines) {
          out.push_back({{QString::fromStdString(ru), QString::fromStdString(en)}});
          continue;
        }
        const StringList r = ParseCommaText(ru), e = ParseCommaText(en);
        for (std::size_t i = 0; i < r.size(); ++i)
          out.push_back({{QString::fromStdString(r[i]), QString::fromStdString(i < e.size() ? e[i] : "")}});
      }
    }
  }
  return out;
}

// Pairs from the message table; the dialog filters give their descriptions.
inline std::vector<TextPair> MessageTablePairs() {
  std::vector<TextPair> out;
  for (int m = 0; m < kMessageCount; ++m) {
    const QString ru = QString::fromStdString(Message(m, kLanguageRussian));
    const QString en = QString::fromStdString(Message(m, kLanguageEnglish));
    out.push_back({{ru, en}});
    const QStringList r = ru.split('|'), e = en.split('|');
    if (r.size() > 1 && r.size() == e.size()) {
      for (int i = 0; i < r.size(); i += 2) out.push_back({{r[i], e[i]}});
    }
  }
  return out;
}

// A window's texts as the translation data give them for `language` (1 Russian, 2
// English), checked against what its controls show: captions, hints and item
// lists. `skip` names controls whose texts the window's state has changed.
inline void ExpectTranslationShown(QWidget& window, const std::string& className, int language,
                                   const std::set<std::string>& skip = {}) {
  QFile f(QStringLiteral(":/TranslationData/") + QString::fromStdString(className));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << className;
  const QByteArray bytes = f.readAll();
  const std::string resource(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  TtrLang data(nullptr);
  data.ReadTranslationData(*UnwrapTranslationData(resource));
  QtTranslatorHost host(&window, className);
  std::map<std::string, HostObject*> components;
  for (HostObject* o : host.Components()) components.emplace(o->Name(), o);
  const char d = data.LangDelim();
  auto text = [&](const std::string& entry) {
    const std::string t = ExtractLanguageField(entry, d, language);
    return t.empty() ? ExtractLanguageField(entry, d, 1) : t;  // no English: the Russian stays
  };
  for (auto [section, property] : {std::pair{stCaptions, "Caption"}, {stHints, "Hint"}}) {
    for (const std::string& entry : *data.GetSectionList(section)) {
      const std::string key = ExtractLanguageField(entry, d, 0);
      if (skip.count(key)) continue;
      HostObject* o = key == className ? &host.Owner() : (components.count(key) ? components[key] : nullptr);
      if (o == nullptr) continue;  // made only in some states or variants
      HostProperty* p = o->FindProperty(property);
      ASSERT_NE(p, nullptr) << key << "." << property;
      EXPECT_EQ(p->Text(), text(entry)) << className << "." << key << "." << property << " in language " << language
                                        << " shows another text than its translation data";
    }
  }
  for (const std::string& entry : *data.GetSectionList(stMultiLines)) {
    const std::string key = ExtractLanguageField(entry, d, 0);
    const std::string name = key.substr(0, key.find('.'));
    if (skip.count(name) || !components.count(name)) continue;
    HostObject* o = components[name];
    std::string rest = key.substr(key.find('.') + 1);
    while (rest.find('.') != std::string::npos) {
      HostProperty* p = o->FindProperty(rest.substr(0, rest.find('.')));
      ASSERT_TRUE(p && p->Object()) << key;
      o = p->Object();
      rest = rest.substr(rest.find('.') + 1);
    }
    HostProperty* p = o->FindProperty(rest);
    ASSERT_TRUE(p && p->Object() && p->Object()->AsStrings()) << key;
    HostStrings* lines = p->Object()->AsStrings();
    StringList shown;
    for (int i = 0; i < lines->Count(); ++i) shown.push_back(lines->Get(i));
    EXPECT_EQ(shown, ParseCommaText(text(entry))) << className << "." << key << " in language " << language;
  }
}

inline bool HasLatinWord(const QString& s) {
  int run = 0;
  for (QChar c : s) {
    run = (c.unicode() < 128 && c.isLetter()) ? run + 1 : 0;
    if (run >= 2) return true;
  }
  return false;
}

// A text of the chart dialogs and of the chart engine as shown in English: one the
// Russian caption list translates into Russian, or one of the engine's English
// texts (less its hot-key markers) that reads as words.
class EnglishChartTexts {
 public:
  EnglishChartTexts() {
    BuildRussianCaptionList();
    for (int i = 0; i < chart::kEngineTextCount; ++i) Add(chart::EnglishText(static_cast<chart::EngineText>(i)));
    for (int i = 0; i < chart::kGalleryTextCount; ++i) Add(chart::EnglishText(static_cast<chart::GalleryText>(i)));
  }
  bool Has(const QString& text) const {
    if (HasCyrillic(text) || !HasLatinWord(text)) return false;
    QString plain = text.trimmed();
    plain.remove('&');
    if (engine_.count(plain)) return true;
    const TChartTranslationList* active = ChartTranslationList();
    SetChartTranslationList(RussianCaptionList());
    std::string t = text.toStdString(), used;
    const bool translated = TranslateChartCaption(t, used) && HasCyrillic(QString::fromStdString(t));
    SetChartTranslationList(active);
    return translated;
  }

 private:
  void Add(const std::string& english) {
    QString t = QString::fromStdString(english).trimmed();
    t.remove('&');
    if (HasLatinWord(t) && !t.contains('%') && !t.contains('|')) engine_.insert(t);
  }
  std::set<QString> engine_;
};

// A Latin word a Russian text keeps as it is (a name, a unit), and why.
struct KeptLatinWord {
  QString word;
  const char* why;
};

// The English words of `text`: its runs of two or more Latin letters, less the
// file masks and extensions ("*.txt", "name.lvl"), the paths ("/dev/ttyS0"), the
// code names (a run joined to digits, "Series1", or in camel case, "clYellow"),
// the electrode orders ("ABMN") and the words kept.
inline QStringList EnglishWords(QString text, const std::set<QString>& kept) {
  static const QRegularExpression masks(QStringLiteral("(?<=[\\w*])\\.[A-Za-z0-9*]+|\\*\\.[A-Za-z0-9*]+"));
  static const QRegularExpression paths(QStringLiteral("(?:^|(?<=\\s))/\\S+"));
  static const QRegularExpression run(QStringLiteral("[A-Za-z]+"));
  static const QRegularExpression camel(QStringLiteral("[a-z][A-Z]"));
  static const QRegularExpression electrodes(QStringLiteral("^[ABMN]+$"));
  text.remove(masks);
  text.remove(paths);
  QStringList words;
  for (auto it = run.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString word = m.captured();
    const qsizetype from = m.capturedStart(), to = m.capturedEnd();
    const bool joinedToDigits = (from > 0 && text[from - 1].isDigit()) || (to < text.size() && text[to].isDigit());
    if (word.size() < 2 || joinedToDigits || word.contains(camel) || word.contains(electrodes) || kept.count(word))
      continue;
    words << word;
  }
  return words;
}

// The check of every shown text against the texts known for each language.
class LanguageChecker {
 public:
  // `russianOnly`: the texts the program shows in Russian in both languages;
  // `keptLatin`: the Latin words a Russian text may hold that no table gives.
  LanguageChecker(std::vector<TextPair> pairs, std::set<QString> russianOnly,
                  const std::vector<KeptLatinWord>& keptLatin = {})
      : pairs_(std::move(pairs)), russianOnly_(std::move(russianOnly)) {
    for (const TextPair& p : pairs_) known_.Add(p.text[0], p.text[1]);
    for (const KeptLatinWord& k : keptLatin) keptLatin_.insert(k.word);
  }

  // The list of Russian-only texts and the tables agree: every Russian text the
  // tables give no English for is listed, and no listed text has an English.
  void ExpectRussianOnlyListed() const {
    std::set<QString> withEnglish;
    for (const TextPair& p : pairs_) {
      if (!p.text[1].trimmed().isEmpty() && p.text[1] != p.text[0]) withEnglish.insert(p.text[0].trimmed());
    }
    for (const TextPair& p : pairs_) {
      const QString ru = p.text[0].trimmed();
      if (p.text[1].trimmed().isEmpty() && HasCyrillic(ru) && !withEnglish.count(ru)) {
        EXPECT_TRUE(russianOnly_.count(ru)) << "no English and not listed: " << ru.toStdString();
      }
    }
    for (const QString& ru : russianOnly_) EXPECT_FALSE(withEnglish.count(ru)) << "listed but has English: " << ru.toStdString();
  }

  // `language` 0 Russian, 1 English.
  void Expect(const std::vector<ShownText>& texts, int language, const std::string& window) const {
    const char* names[] = {"Russian", "English"};
    for (const ShownText& t : texts) {
      if (Has(language, t.text)) continue;
      if (language == kLanguageEnglish && russianOnly_.count(t.text.trimmed())) continue;
      const std::string what = window + " (" + names[language] + "): " + t.where.toStdString() + " \"" +
                               t.text.toStdString() + "\"";
      if (Has(1 - language, t.text)) {
        ADD_FAILURE() << what << " is a text of the other language";
      } else if (language == kLanguageEnglish && HasCyrillic(WithoutRussianOnly(t.text))) {
        ADD_FAILURE() << what << " is Russian";
      } else if (language == kLanguageRussian && EnglishChart().Has(t.text)) {
        ADD_FAILURE() << what << " is an English text of the charts";
      } else if (language == kLanguageRussian && !EnglishWords(t.text, keptLatin_).isEmpty()) {
        ADD_FAILURE() << what << " holds English (" << EnglishWords(t.text, keptLatin_).join(", ").toStdString()
                      << ") and no table gives it as Russian";
      }
    }
  }

  const std::set<QString>& RussianOnly() const { return russianOnly_; }
  static const EnglishChartTexts& EnglishChart() {
    static const EnglishChartTexts texts;
    return texts;
  }

 private:
  // A text joined of Russian-only texts and numbers or English ones.
  QString WithoutRussianOnly(QString text) const {
    for (const QString& r : russianOnly_) text.remove(r);
    return text;
  }

 public:
 private:
  bool Has(int language, const QString& text) const {
    if (known_.Has(language, text)) return true;
    QString plain = text;
    plain.remove('&');  // Qt's hot-key markers
    return known_.Has(language, plain);
  }

  std::vector<TextPair> pairs_;
  KnownTexts known_;
  std::set<QString> russianOnly_;
  std::set<QString> keptLatin_;
};

}  // namespace tarv::testing
