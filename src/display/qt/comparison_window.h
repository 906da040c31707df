#pragma once
// The comparison window ("Встречные псевдоразрезы"): three sections stacked in two
// splits, the upper and the lower section from two subsets or two versions of the
// measurements and their difference in percent below. The main window fills it
// through one of the Show* calls, which shows it modally; a click on a node of the
// upper or lower section moves the protocol grid to its measurement and, with the
// right button, toggles that measurement's selection. Created once, kept for the
// whole run; a top-level window of its own (its controls carry the same names as
// the main window's), centred on its owner when shown.
#include <QDialog>
#include <QPointer>
#include <filesystem>
#include <memory>

#include "chart/core/panel_link.h"
#include "display/comparison.h"

namespace tarv {

class DisplayGridLink;
class Prompt;
class QtTranslatorHost;
class TabcBiSplit;
class TPseudoSection2d;
class TtrLang;
namespace chart {
class PanelSeries;
class TPointSeries;
}  // namespace chart

class TForm4 final : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kClassName = "TForm4";
  static constexpr int kDesignWidth = 794;
  static constexpr int kDesignHeight = 517;

  explicit TForm4(QWidget* owner = nullptr, Prompt* prompt = nullptr,
                  const std::filesystem::path& colorNamesFile = "attrib.ini");
  ~TForm4() override;

  // The fillings; each shows the window modally and returns when it is closed.
  void ShowOpposingArrays(const ComparisonInput& in, bool poleDipole);
  void ShowTwoDataSets(const ComparisonInput& in);
  void ShowTransforms(MeasurementTable& rows, std::span<const elecrec> electrodes);

  void FormResize();
  // Node clicks of the upper (side 1) and the lower section (side 2).
  void PseudoSection2d1ClickSeries(chart::PanelSeries& series, int valueIndex,
                                   chart::TMouseButton button, chart::TShiftState shift);
  void PseudoSection2d2ClickSeries(chart::PanelSeries& series, int valueIndex,
                                   chart::TMouseButton button, chart::TShiftState shift);

  // The protocol grid the node clicks move; none leaves them without effect.
  void SetGridLink(DisplayGridLink* link) { gridLink_ = link; }

  TtrLang& translator() const { return *trLang1_; }
  const ComparisonNodeRows& NodeRows() const { return nodeRows_; }

  TabcBiSplit* abcBiSplit1 = nullptr;
  TabcBiSplit* abcBiSplit2 = nullptr;
  TPseudoSection2d* PseudoSection2d1 = nullptr;  // upper
  TPseudoSection2d* PseudoSection2d2 = nullptr;  // lower
  TPseudoSection2d* PseudoSection2d3 = nullptr;  // difference
  chart::TPointSeries* Series1 = nullptr;        // click marker of the upper section
  chart::TPointSeries* Series2 = nullptr;        // click marker of the lower section

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormCreate();
  ComparisonSections Sections();
  void HideIsolinesAndGridPoints();
  void UnorderGridPoints();
  void SetTitles(const ComparisonTitles& titles);
  void AppendTitle(TPseudoSection2d& section, const std::string& text);
  // Rebuild, shared scale, levels and pictures, axes of both grid series.
  void Finish(bool withDifference, bool nodeCounts);
  void FitAxes(bool withDifference);
  void ShowModal(const std::string& caption);
  void NodeClick(int side, chart::PanelSeries& series, int valueIndex, chart::TMouseButton button,
                 chart::TShiftState shift);

  QPointer<QWidget> owner_;
  MeasurementTable* rows_ = nullptr;  // of the last filling
  ComparisonNodeRows nodeRows_;
  DisplayGridLink* gridLink_ = nullptr;
  std::unique_ptr<QtTranslatorHost> translatorHost_;
  std::unique_ptr<TtrLang> trLang1_;
};

}  // namespace tarv
