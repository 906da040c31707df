#pragma once
// What the main window calls of the display, chart, processing, editor and
// translation windows that are built elsewhere. Every call is a no-op here; the
// windows that own the service override it, and tests record the calls.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/status.h"

namespace tarv {

class IniFile;
class TForm1;

class MainWindowServices {
 public:
  virtual ~MainWindowServices() = default;

  // Display: the graphics page, its views and charts, made at the start of
  // FormCreate, before the settings file is read into them.
  virtual void CreateDisplay(TForm1&) {}

  // Processing windows: the parameter histogram (Tdistrfrm) and the error
  // distribution (TForm6), created at start-up and kept.
  virtual void CreateProcessingWindows(TForm1&) {}

  // Chart engine.
  virtual void SetChartWheelScroll(bool) {}
  virtual void MakeDecayAxisLogarithmic() {}  // Chart2's bottom axis
  virtual void LoadSeriesStyle(const IniFile&, const std::string& /*prefix*/) {}
  virtual Status SaveSeriesStyle(IniFile&, const std::string& /*prefix*/) { return Status::Ok(); }
  virtual void LoadAxes(const IniFile&, const std::string& /*prefix*/) {}
  virtual Status SaveAxes(IniFile&, const std::string& /*prefix*/) { return Status::Ok(); }

  // Display.
  virtual void RedrawDataView(int /*viewMode*/, int /*displayParameter*/, bool /*force*/) {}
  virtual void MarkCurrentMeasurement(int /*row*/) {}
  virtual void ShowView(int /*viewMode*/) {}  // SpeedButton22 / 4 / 5
  virtual void GraphicsPageShown() {}         // TabSheet11Show
  virtual void FillIPWindowList() {}          // ComboBox11
  virtual void GroupRowsForGraphs() {}
  // A file put its survey in: no view keeps the ranges of the one before.
  virtual void SurveyReplaced() {}
  // A file puts its survey in: the marks of the rows of the one before go, from the
  // data view and the cable chart, before the new survey's current row is marked.
  virtual void ForgetMarks() {}
  // The rows or the electrodes changed: the cable chart's marks, while it shows any,
  // follow the current row `row` as it is now (-1: no row, no marks).
  virtual void CableMarksFollow(int /*row*/) {}
  virtual void LoadPseudoSectionSettings(const std::string& /*prefix*/) {}
  // The Save calls return what could not be stored; the caller says it once.
  virtual Status SavePseudoSectionSettings(const std::string& /*prefix*/) { return Status::Ok(); }
  virtual void PlaceLegend() {}
  virtual void EnableArrayChecks() {}  // by the array codes present
  virtual void LoadCurveSettings(const IniFile&, const std::string& /*prefix*/) {}
  virtual Status SaveCurveSettings(IniFile&, const std::string& /*prefix*/) { return Status::Ok(); }
  virtual void InstallSelectInRectangle() {}
  virtual void CreateComparisonWindow(TForm1&) {}  // TForm4
  // The comparison window's fillings, each shown modally: opposing pole-dipole or
  // dipole-dipole rows, the two data sets, the transforms.
  virtual void ShowOpposingArrays(bool /*poleDipole*/) {}
  virtual void ShowTwoDataSets() {}
  virtual void ShowTransforms() {}
  virtual void ShowIPDecay(int /*row*/) {}
  virtual bool LeftAxisAutomatic() const { return true; }
  // Protocol tab: the grid's new current row, for the error-distribution window
  // (TForm6) to show as clicked while it is visible.
  virtual void ErrorDistributionRowClicked(int /*row*/) {}
  // The rows were replaced (an open, a new survey, a deletion, an undo): the
  // processing windows forget the rows they name.
  virtual void SurveyRowsReplaced() {}
  // What the processing windows and commands draw on the data view: a marker of
  // a colour for a row (earlier ones stay), a repaint, the rows of a spacing group
  // as right triangles while the merge dialog asks (-1 none), the typical curve of
  // the effect search as (position, U/I) points, and the curves of the graphs view
  // as (active, point count), none without a curve set.
  virtual void MarkMeasurementInColour(int /*row*/, int /*colour*/) {}
  virtual void RepaintDataView() {}
  virtual void SetSpacingMergeHighlight(int /*spacingGroup*/) {}
  virtual void ShowTypicalCurve(const std::vector<std::pair<double, double>>& /*points*/) {}
  virtual void RemoveTypicalCurve() {}
  virtual std::optional<std::vector<std::pair<bool, int>>> GraphCurveStates() const { return std::nullopt; }

  // The VIV-IRO instrument: the device opened by the universal mode of the variant,
  // and the connect command the start-up timer runs in that mode.
  virtual void OpenVivIroDevice() {}
  virtual void ConnectVivIroInstrument() {}

  // Chart editors and print.
  virtual void PreviewPseudoSection(TForm1&) {}
};

}  // namespace tarv
