// Switching a large window to English: every component has entries in every section
// the translator applies, so each entry looks its component up by name and the font
// entries look their character sets up by key.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_host.h"
#include "i18n/translator.h"

namespace {

using tarv::StringList;
using tarv::testing::Entry;
using tarv::testing::FakeWindow;

struct LargeWindow {
  // Every component has a caption, a hint, a font and list items; `extras` adds a
  // display label, an edit text and a two-item collection.
  explicit LargeWindow(int components, bool extras = true) {
    StringList captions = {Entry({"TForm2", "Окно", "Window"})};
    StringList hints, labels, fonts = {Entry({"TForm2", "MS Sans Serif", "Tahoma"})};
    StringList charsets = {Entry({"TForm2", "DEFAULT_CHARSET", "RUSSIAN_CHARSET"})};
    StringList lines, others, collections, locales;
    for (int i = 0; i < components; ++i) {
      const std::string n = std::to_string(i);
      const std::string name = "Control" + n;
      auto& c = window.AddControl(name, "Текст " + n);
      if (extras) {
        c.AddString("DisplayLabel", "Поле " + n);
        c.AddString("Text", "Значение " + n);
      }
      auto& items = c.Own<tarv::testing::FakeStrings>();
      items.lines = {"Один", "Два", "Три"};
      c.AddObject("Items", "TStrings", &items);
      c.listControl = true;
      if (extras) window.AddCollection(c, "Panels", 2);
      captions.push_back(Entry({name, "Текст " + n, "Text " + n}));
      hints.push_back(Entry({name, "Подсказка " + n, "Hint " + n}));
      if (extras) labels.push_back(Entry({name, "Поле " + n, "Field " + n}));
      fonts.push_back(Entry({name, "MS Sans Serif", "Tahoma"}));
      charsets.push_back(Entry({name, "DEFAULT_CHARSET", "RUSSIAN_CHARSET"}));
      lines.push_back(Entry({name + ".Items", "Один,Два,Три", "One,Two,Three"}));
      if (extras) {
        others.push_back(Entry({name + ".Text", "Значение " + n, "Value " + n}));
        collections.push_back(Entry({name + ".Panels[1].Text", "Панель " + n, "Panel " + n}));
      }
    }
    for (int k = 1; k <= tarv::kLocaleKeyCount; ++k) locales.push_back(Entry({tarv::LocaleKey(k), "", ""}));
    t = tarv::LoadStoredTranslator(window, nullptr);
    t->SetNeedAllDlgs(true);
    t->SetChangeLocales(true);
    *t->GetSectionList(tarv::stCaptions) = captions;
    *t->GetSectionList(tarv::stHints) = hints;
    *t->GetSectionList(tarv::stDisplayLabels) = labels;
    *t->GetSectionList(tarv::stFonts) = fonts;
    *t->GetSectionList(tarv::stCharSets) = charsets;
    *t->GetSectionList(tarv::stMultiLines) = lines;
    *t->GetSectionList(tarv::stOtherStrings) = others;
    *t->GetSectionList(tarv::stCollections) = collections;
    *t->GetSectionList(tarv::stLocales) = locales;
  }
  FakeWindow window;
  std::unique_ptr<tarv::TtrLang> t;
};

void BM_SwitchToEnglish(benchmark::State& state) {
  LargeWindow w(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    w.t->SetActiveLanguage(1);
    state.ResumeTiming();
    w.t->SetActiveLanguage(2);
  }
  if (w.t->ParkedEntries().size() != 0) state.SkipWithError("entries were parked");
}
// The machine is shared: the fastest of the repetitions says most about the code.
BENCHMARK(BM_SwitchToEnglish)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

// Gathering the window's texts as an editor does after changing the exclusions:
// into empty sections (every text a new entry) and into the filled ones (every
// text found in place).
void Regather(tarv::TtrCustomLang& t) {
  const StringList excluded = t.ExcludedProperties();
  t.SetExcludedProperties(excluded);
}

void BM_CollectIntoEmptySections(benchmark::State& state) {
  LargeWindow w(static_cast<int>(state.range(0)), state.range(1) != 0);
  w.window.designing = true;
  for (auto _ : state) {
    state.PauseTiming();
    for (tarv::TStringsType s : {tarv::stCaptions, tarv::stHints, tarv::stDisplayLabels, tarv::stFonts,
                                 tarv::stCharSets, tarv::stMultiLines, tarv::stOtherStrings, tarv::stCollections}) {
      w.t->GetSectionList(s)->clear();
    }
    state.ResumeTiming();
    Regather(*w.t);
  }
  if (w.t->GetSectionList(tarv::stCaptions)->size() != static_cast<std::size_t>(state.range(0)) + 1) {
    state.SkipWithError("texts were not gathered");
  }
}
// Second argument 0: caption, hint, font and items only; 1: with the extras.
BENCHMARK(BM_CollectIntoEmptySections)
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

void BM_CollectIntoFilledSections(benchmark::State& state) {
  LargeWindow w(static_cast<int>(state.range(0)), state.range(1) != 0);
  w.window.designing = true;
  Regather(*w.t);  // takes the window's current texts (its caption and hints differ)
  const StringList captions = *w.t->GetSectionList(tarv::stCaptions);
  for (auto _ : state) Regather(*w.t);
  const auto expected = static_cast<std::size_t>(state.range(0)) + 1;
  if (*w.t->GetSectionList(tarv::stCaptions) != captions || captions.size() != expected) {
    state.SkipWithError("the translations changed");
  }
}
// Second argument 0: caption, hint, font and items only; 1: with the extras.
BENCHMARK(BM_CollectIntoFilledSections)
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace

BENCHMARK_MAIN();
