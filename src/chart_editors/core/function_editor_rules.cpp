/*
 * Decides what the function editor lists, which panels it shows and how a period is displayed and
 * read back. The functions keep no state. The period ones work as a chain: PeriodChoiceOf picks
 * the choice, PeriodText writes the number for it, and PeriodFromText turns the edited text into a
 * number again.
 */
#include "chart_editors/core/function_editor_rules.h"

#include <algorithm>
#include <cmath>

#include "chart/core/chart_texts.h"
#include "chart/core/number_format.h"
#include "chart_editors/core/axis_format_rules.h"

namespace tarv::chart {

namespace {
// Latin letters before the Cyrillic ones, whose UTF-8 bytes sort in alphabet order.
unsigned char LowerAscii(char c) {
  // Going through unsigned char makes UTF-8 bytes above 127 sort after ASCII even where char is
  // signed.
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}
}  // namespace

std::vector<FunctionListItem> SortedFunctionList(std::string_view copyText,
                                                 const std::vector<FunctionListItem>& functions) {
  std::vector<FunctionListItem> items;
  items.reserve(functions.size() + 1);
  items.push_back({std::string(copyText), nullptr});
  for (const FunctionListItem& f : functions) {
    // The first item of a class wins. Items with a null class never match, so they are all kept.
    const bool listed = std::any_of(items.begin(), items.end(), [&](const FunctionListItem& i) {
      return i.functionClass && i.functionClass == f.functionClass;
    });
    if (listed) continue;
    FunctionListItem item = f;
    std::replace(item.text.begin(), item.text.end(), ChartLineSeparator, ' ');
    items.push_back(std::move(item));
  }
  // The copy item is sorted among the others, not held at the top. Texts that differ only in ASCII
  // letter case keep their input order.
  std::stable_sort(items.begin(), items.end(), [](const FunctionListItem& a, const FunctionListItem& b) {
    return std::lexicographical_compare(
        a.text.begin(), a.text.end(), b.text.begin(), b.text.end(),
        [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
  });
  return items;
}

FunctionPanels PanelsForFunction(bool hasClass, const FunctionFlags& flags, bool hasEditor) {
  FunctionPanels p;
  if (hasClass) {
    // sourceNotNeeded overrules singleSourceOnly. Without a class the defaults stand: source tab
    // and chooser shown.
    p.singlePanel = !flags.sourceNotNeeded && flags.singleSourceOnly;
    p.valuesShown = p.singlePanel && !flags.valueListFixed;
    p.optionsTab = hasEditor;
    p.sourceTab = !flags.sourceNotNeeded;
    p.openOptions = flags.sourceNotNeeded;
  }
  p.chooser = !p.singlePanel;
  return p;
}

namespace {
// Half to even, safe beyond the int range.
double NearestWhole(double v) { return std::nearbyint(v); }
}  // namespace

PeriodChoice PeriodChoiceOf(bool rangeStyle, bool moving, double period) {
  if (rangeStyle && !moving) return PeriodChoice::Range;
  // The rounded period is tested, so 0.5 goes to 0 and means all points, while 0.6 means a number
  // of points.
  return NearestWhole(period) != 0 ? PeriodChoice::NumPoints : PeriodChoice::AllPoints;
}

std::string PeriodText(PeriodChoice choice, double period) {
  switch (choice) {
    case PeriodChoice::AllPoints: return {};
    // Negative periods show as 0, and 2.5 rounds to 2.
    case PeriodChoice::NumPoints: return FloatToText(std::max(0.0, NearestWhole(period)));
    case PeriodChoice::Range: {
      std::string text = FloatToText(period);
      const std::string& dot = EngineNumberLocale().decimalSeparator;
      // Uses the separator of the same locale that PeriodFromText reads with, so a fractional
      // range can be read back.
      if (const size_t at = text.find('.'); at != std::string::npos) text.replace(at, 1, dot);
      return text;
    }
  }
  return {};
}

double PeriodFromText(std::string_view text) {
  return ReadNumber(text, EngineNumberLocale()).value_or(0.0);
}

}  // namespace tarv::chart
