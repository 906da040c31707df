#pragma once
// The system's one other chart language: the Russian caption list of the chart
// dialogs and Russian texts for the chart engine's message texts that show.
#include <string>
#include <vector>

#include "chart/core/chart_texts.h"

namespace tarv {

class TChartTranslationList;

// The Russian caption list, made by BuildRussianCaptionList; null before.
const TChartTranslationList* RussianCaptionList();
// Makes the list from the texts held in the program, once.
void BuildRussianCaptionList();

// One Russian message text: the engine text it replaces and the text, which for
// the three file messages holds "{extension}" where the native extension goes.
struct RussianChartMessage {
  bool gallery = false;  // VuzProCo; else VuzConst
  chart::EngineText engine = chart::EngineText::Count;
  chart::GalleryText galleryText = chart::GalleryText::Count;
  std::string text;
};
// The messages in the order they are written, each found by its table, its English
// start text and, where the table repeats that text, its occurrence.
const std::vector<RussianChartMessage>& RussianChartMessages();
// Writes them into the engine's texts; the others stay as they are.
void SetRussianChartMessages();

// Builds the caption list, makes it the active chart translation list, writes the
// Russian messages and sets the canvas's translation flags (no hot-key suffixes);
// numbers group their thousands with a no-break space.
void UseRussianChartTexts();
// The chart engine's own English: no translation list, the English message texts,
// thousands grouped with a comma.
void UseEnglishChartTexts();

}  // namespace tarv
