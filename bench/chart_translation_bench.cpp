// Translating a chart dialog of 1,000 controls and items with the full Russian
// caption list.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "i18n/chart/chart_translation.h"
#include "i18n/chart/russian_chart_texts.h"
#include "i18n/qt/chart_translate.h"

namespace {

// "GRADIENT EDITOR" as a dialog writes it: "&Gradient editor:".
QString Caption(const std::string& key, int i) {
  QString text = QString::fromStdString(key).toLower();
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  // The ampersand goes in only after the first letter is raised, since text[0] would otherwise be
  // the ampersand. Number 3 gets only the ampersand, 4 only the colon and 12 both.
  if (i % 3 == 0) text.prepend('&');
  if (i % 4 == 0) text += ':';
  return text;
}

void BM_TranslateChartDialog(benchmark::State& state) {
  tarv::UseRussianChartTexts();
  std::vector<std::string> keys;
  // Keeps the part before the first equals sign as the key; a line without one is kept whole.
  for (const std::string& line : tarv::RussianCaptionList()->Lines()) keys.push_back(line.substr(0, line.find('=')));
  QDialog dialog;
  std::vector<QLabel*> labels;
  std::vector<QPushButton*> buttons;
  std::vector<QComboBox*> combos;
  std::size_t k = 0;
  auto next = [&] {
    const std::size_t i = k++;
    // k has already been raised here, so the first caption takes key 0 with number 1. The 900
    // captions start again from the first key when the list is shorter, and the list must hold at
    // least one key.
    return Caption(keys[i % keys.size()], static_cast<int>(k));
  };
  for (int i = 0; i < 300; ++i) labels.push_back(new QLabel(next(), &dialog));
  for (int i = 0; i < 200; ++i) buttons.push_back(new QPushButton(next(), &dialog));
  for (int i = 0; i < 100; ++i) {
    auto* combo = new QComboBox(&dialog);
    for (int j = 0; j < 4; ++j) combo->addItem(next());
    combos.push_back(combo);
  }
  // 300 labels, 200 buttons, 100 combo boxes with 400 items.
  std::vector<QString> texts;
  // Saved in the order in which the loop puts them back through the single index t: labels at 0 to
  // 299, buttons at 300 to 499, combo items at 500 to 899. Both orders must stay the same.
  for (QLabel* l : labels) texts.push_back(l->text());
  for (QPushButton* b : buttons) texts.push_back(b->text());
  for (QComboBox* c : combos) {
    for (int j = 0; j < c->count(); ++j) texts.push_back(c->itemText(j));
  }
  for (auto _ : state) {
    // Translating overwrites the captions, so the saved ones are put back first, untimed. Without
    // this, later iterations would start from text that is already translated.
    state.PauseTiming();
    std::size_t t = 0;
    for (QLabel* l : labels) l->setText(texts[t++]);
    for (QPushButton* b : buttons) b->setText(texts[t++]);
    for (QComboBox* c : combos) {
      for (int j = 0; j < c->count(); ++j) c->setItemText(j, texts[t++]);
    }
    state.ResumeTiming();
    tarv::TranslateChartControl(&dialog, {});
  }
}
BENCHMARK(BM_TranslateChartDialog)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
