#pragma once
// The plain rules of the function editor: the function list, the panels a
// function's flags show, and the period page's texts.
#include <string>
#include <string_view>
#include <vector>

namespace tarv::chart {

struct FunctionListItem {
  std::string text;
  const void* functionClass = nullptr;  // none: "Copy"
};
// "Copy" and one item per function class, under its description with line breaks
// as blanks, sorted as the sorted combo shows them (letter case ignored).
std::vector<FunctionListItem> SortedFunctionList(
    std::string_view copyText, const std::vector<FunctionListItem>& functions);

struct FunctionFlags {
  bool sourceNotNeeded = false;
  bool singleSourceOnly = false;
  bool valueListFixed = false;
};
struct FunctionPanels {
  bool optionsTab = false;     // the "Options" tab is shown
  bool sourceTab = true;       // the "Source Series" tab is shown
  bool singlePanel = false;    // one source series and its value list
  bool valuesShown = false;    // "&Values:" and its list
  bool chooser = true;         // the two-list chooser of several source series
  bool openOptions = false;    // "Options" becomes the active page
};
// hasClass: a function, not "Copy"; hasEditor: the function names an option page.
FunctionPanels PanelsForFunction(bool hasClass, const FunctionFlags& flags, bool hasEditor);

// The period page's "Calculate using" items.
enum class PeriodChoice : int { AllPoints = 0, NumPoints = 1, Range = 2 };
// What the page shows for a function: "Every range" for a range period of a
// function that is not moving, else "Every number of points" when the period is
// not 0 to the nearest whole number, else "All points".
PeriodChoice PeriodChoiceOf(bool rangeStyle, bool moving, double period);
// The number edit's text for a choice.
std::string PeriodText(PeriodChoice choice, double period);
// The edit's text as a period; 0 when it is not a number.
double PeriodFromText(std::string_view text);

}  // namespace tarv::chart
