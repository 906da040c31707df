/*
 * Works out as plain values what the scheme, pseudosection and graph views show, and links the
 * survey's rows to what is drawn. AddPseudoSectionNodes and BuildSchemePoints filter the rows and
 * store in each row's Node column the index of its node or point, or -1. Both rewrite that column
 * for the whole table, so it fits only the view built last. SchemePointStyle and
 * CurrentMeasurementMarks just read the model; for graphs the marks rely on GraphX and GraphY
 * having been filled before.
 */
#include "display/display_view.h"

#include <algorithm>
#include <cmath>

#include "display/displayed_values.h"
#include "display/graph_grouping.h"
#include "display/node_merge.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "platform/rounding.h"

namespace tarv {

ViewBuildStart StartViewBuild(DisplayViewState& state, int mode, int parameter, int grouping) {
  ViewBuildStart s;
  // Both flags must be taken before the state is overwritten below. A change of mode raises both,
  // so returning to graphs with the same parameter and grouping still reports a change.
  s.parameterChanged = parameter != state.LastGraphParameter || mode != state.LastViewMode;
  s.groupingChanged = grouping != state.LastGraphGrouping || mode != state.LastViewMode;
  // Other modes leave the graph memory alone, so their parameter is compared with that of the last
  // graph build, not of their own last build.
  if (mode == view::Graphs) {
    state.LastGraphParameter = parameter;
    state.LastGraphGrouping = grouping;
  }
  state.LastViewMode = mode;
  return s;
}

bool PassesProfileFilter(const MeasurementRow& row, const DisplayControls& c) {
  return !c.activeProfileOnly || row[col::Profile] == static_cast<double>(c.activeProfile);
}

bool PassesArrayFilter(const MeasurementRow& row, const DisplayControls& c) {
  const double code = row[col::ArrayCode];
  // Code 7 is missing from the list and 0 is tested last, so 7 or 2.5 reaches the final line and
  // fails there even with box 0 ticked.
  for (int k : {1, 2, 3, 4, 5, 6, 8, 9}) {
    if (code == static_cast<double>(k)) return c.arrayChecks[static_cast<std::size_t>(k)];
  }
  return c.arrayChecks[0] && code == 0.0;
}

bool PassesRowFilter(const MeasurementRow& row, const DisplayControls& c) {
  return PassesProfileFilter(row, c) && PassesArrayFilter(row, c);
}

std::array<bool, kArrayCodeCount> ArrayCodesPresent(const MeasurementTable& rows) {
  std::array<bool, kArrayCodeCount> flags{};
  for (const MeasurementRow& row : rows) {
    const double code = row[col::ArrayCode];
    // This drops everything from 7 up except exactly 8 and 9, so 8.5 never reaches the rounding.
    if (code >= 7 && code != 8 && code != 9) continue;
    // A negative or non-integer code names no check box: it enables nothing.
    const std::int32_t k = RoundToInt32Or(code, -1);
    if (k < 0 || k >= kArrayCodeCount || k == 7) continue;
    flags[static_cast<std::size_t>(k)] = true;
  }
  return flags;
}

bool DefaultLogScale(int parameter) {
  return parameter == 0 || parameter == 1 || parameter == 2 || parameter == 7 || parameter == 8;
}

std::string ViewTitle(int mode, int parameter, int language) {
  if (mode == view::Scheme) return Message(44, language);
  if (parameter < 0 || parameter > 8) return {};
  // Parameter 8 needs its own text because 28 + 8 = 36 is already the first graph title. Parameter
  // 3 gives message 31 here and 39 for graphs. A language other than English gets the Russian
  // text.
  if (mode == view::PseudoSection)
    return parameter == 8 ? std::string(language == kLanguageEnglish ? "E pseudosection" : "Псевдоразрез E")
                          : Message(28 + parameter, language);
  return parameter == 8 ? std::string(language == kLanguageEnglish ? "E graphics" : "Графики E")
                        : Message(36 + parameter, language);
}

std::size_t AddPseudoSectionNodes(SurveyModel& model, const DisplayControls& c,
                                  PseudoSectionData& section) {
  MeasurementTable& rows = model.Measurements;
  for (MeasurementRow& row : rows) row[col::Node] = -1;
  // The old count has to be read before it is set back to 1, since it bounds the clearing below: a
  // previous value of 5 clears slots 0 to 6, or fewer if the section is smaller. A negative one
  // counts as 0 instead of wrapping to a huge size.
  const std::int32_t previous = section.FNextNode;
  section.FNextNode = 1;
  // Slots the last build filled start from a value of 0 again.
  const auto reset = std::min<std::size_t>(section.FNodes.size(),
                                           static_cast<std::size_t>(std::max(previous, 0)) + 2);
  for (std::size_t j = 0; j < reset; ++j) section.FNodes[j].z = 0;

  ParameterChoice choice{c.parameter, c.ipColumn};
  std::vector<SectionPoint> points;
  std::vector<std::size_t> plotted;
  points.reserve(rows.size());
  plotted.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MeasurementRow& row = rows[i];
    if (!PassesRowFilter(row, c)) continue;
    const double v = ParameterValue(row, model.Electrodes, choice);
    if (v == MissingValue) continue;
    points.push_back({row[col::PositionX], row[col::Depth], v});
    // points and plotted grow together, so that entry k of the node list can be led back to its
    // table row.
    plotted.push_back(i);
  }
  const std::vector<std::int32_t> nodes =
      AddMergedNodes(section, points, MergesGeometrically(c.parameter));
  std::size_t count = 0;
  // Rows merged into one node share its index and are each counted, so the result can exceed the
  // number of distinct nodes. A row whose node index is negative keeps it but is not counted.
  for (std::size_t k = 0; k < plotted.size(); ++k) {
    rows[plotted[k]][col::Node] = nodes[k];
    if (nodes[k] >= 0) ++count;
  }
  return count;
}

std::vector<SchemePoint> BuildSchemePoints(SurveyModel& model, const DisplayControls& c) {
  std::vector<SchemePoint> points;
  MeasurementTable& rows = model.Measurements;
  points.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    MeasurementRow& row = rows[i];
    // Only the profile filter applies here; the array check boxes have no effect on the scheme.
    if (!PassesProfileFilter(row, c)) {
      row[col::Node] = -1;
      continue;
    }
    SchemePoint p;
    p.x = row[col::PositionX];
    p.y = row[col::Depth];
    p.color = row[col::Selected] != 0 ? kViewBlue : kViewRed;
    p.row = static_cast<std::int32_t>(i);
    // Taken before the push, the size is the index the point is about to get. If rows 0 and 2 pass
    // and row 1 does not, the column holds 0, -1, 1 while the points' row fields hold 0 and 2.
    row[col::Node] = static_cast<double>(points.size());
    points.push_back(p);
  }
  return points;
}

SchemePointLook SchemePointStyle(const SurveyModel& model, const DisplayControls& c,
                                 std::optional<double> rowValue) {
  SchemePointLook look;
  const MeasurementTable& rows = model.Measurements;
  if (rows.empty()) return look;
  const MeasurementRow* row = nullptr;
  if (rowValue) {
    const std::int32_t r = RoundToInt32Or(*rowValue, -1);
    // A value that names no row leaves the pointer null, which leads to the plain look below.
    if (r >= 0 && static_cast<std::size_t>(r) < rows.size()) row = &rows[static_cast<std::size_t>(r)];
  }
  if (c.viewMode == view::Scheme && row != nullptr && (*row)[col::MnClass] != MissingValue) {
    look.hollow = true;
    const double klass = (*row)[col::MnClass];
    const auto last = static_cast<double>(model.MnClasses.size()) - 1;
    // Written as a negated range test so that NaN is caught too. With no classes last is -1 and
    // nothing passes; with three classes, class 3 gives a hollow point with classSized left false.
    if (!(klass >= 0 && klass <= last)) return look;  // hollow, size and frame kept
    const auto k = static_cast<std::size_t>(std::clamp<std::int32_t>(RoundToInt32Or(klass, 0), 0,
                                                                     static_cast<std::int32_t>(last)));
    // A pointer size must stay above zero.
    look.size = std::clamp(RoundToInt32Or(model.MnClasses[k], 1), 1, 4);
    look.classSized = true;
    look.frameColor = (*row)[col::Selected] != 0 ? kViewBlue : kViewRed;
  } else {
    look.plain = true;
  }
  if (c.viewMode == view::Scheme && c.mergeDialogOpen && rowValue && row != nullptr) {
    // The spin value counts from 1 and the spacing group from 0, so spin 1 marks group 0. The
    // INT32_MIN fallback keeps a group that cannot be converted from matching an ordinary spin
    // value.
    look.rightTriangle = c.mergeSpin - 1 == RoundToInt32Or((*row)[col::SpacingGroup], INT32_MIN);
  }
  return look;
}

namespace {

std::string ElectrodeNumber(const elecrec& e) {
  const double v = RoundHalfEven(e.label);
  // Converting a non-finite value to an integer is undefined, so such a label becomes empty text.
  if (!std::isfinite(v)) return {};
  return std::to_string(static_cast<long long>(v));
}

}  // namespace

std::optional<CurrentMarks> CurrentMeasurementMarks(const SurveyModel& model,
                                                    const DisplayControls& c, std::int64_t row,
                                                    bool withElectrodes, std::int32_t color,
                                                    double leftAxisMinimum) {
  const MeasurementTable& rows = model.Measurements;
  if (rows.empty() || row < 0 || static_cast<std::size_t>(row) >= rows.size()) return std::nullopt;
  const MeasurementRow& r = rows[static_cast<std::size_t>(row)];
  // Without a valid active profile there is no start to offset from.
  double o = model.IsProfileIndex(c.activeProfile)
                 ? model.Profiles[static_cast<std::size_t>(c.activeProfile)].startPos
                 : 0.0;
  // Electrode marks stand at o + d - h. A profile start of 100 and a distance of 20 give 120; in a
  // joint grouping with midpoint 30 the start is dropped and the mark stands at -10, relative to
  // the midpoint.
  double h = 0.0;
  if (c.viewMode == view::Graphs && c.grouping == grouping::JointIsoSource) {
    h = SourceMidpoint(r, model.Electrodes, model.Profiles);
    o = 0;
  } else if (c.viewMode == view::Graphs && c.grouping == grouping::JointIsoReceiver) {
    h = ReceiverMidpoint(r, model.Electrodes, model.Profiles);
    o = 0;
  }
  CurrentMarks marks;
  if (withElectrodes) {
    marks.clear = true;
    // The order matters: the first two columns are drawn red and the last two blue.
    const int columns[] = {col::A, col::B, col::M, col::N};
    for (int k = 0; k < 4; ++k) {
      const double e = r[columns[k]];
      if (e == -1) continue;
      const std::int32_t ei = RoundToInt32Or(e, -1);
      // An unusable index skips just this electrode; the others and the measurement's own mark
      // still follow.
      if (!model.IsElectrodeIndex(ei)) continue;
      const elecrec& el = model.Electrodes[static_cast<std::size_t>(ei)];
      const std::int32_t markColor = k < 2 ? kViewRed : kViewBlue;
      const std::string label = ElectrodeNumber(el);
      // A remote electrode off the line has no place along it: the row stands as its
      // pole array's, whose far electrode is none of the chart's.
      if (!StandsOffLine(ei, r[col::Profile], model.Electrodes, model.Profiles)) {
        const double d = ElectrodeToProfileOrigin(e, r[col::Profile], model.Electrodes, model.Profiles);
        marks.display.push_back({o + d - h, leftAxisMinimum, markColor, label});
      }
      // The cable chart gets its mark even when the display chart's was withheld, so the two lists
      // can differ in length and must not be paired by index.
      if (c.surveyType == 0)
        marks.cable.push_back({el.chainage, el.elevation, markColor, label});
      else if (c.surveyType == 2)
        marks.cable.push_back({el.x, el.z, markColor, label});
      else
        marks.cable.push_back({el.x, el.y, markColor, label});
    }
  }
  // The measurement's mark comes last in the display list. GraphX is used as stored, while the
  // other views add the profile start: 100 and a PositionX of 20 give 120.
  if (c.viewMode == view::Graphs)
    marks.display.push_back({r[col::GraphX], r[col::GraphY], color, {}});
  else
    marks.display.push_back({o + r[col::PositionX], r[col::Depth], color, {}});
  return marks;
}

}  // namespace tarv
