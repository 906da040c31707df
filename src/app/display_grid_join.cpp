// The display and the protocol grid meet here: the display finds a measurement's
// grid row through the protocol tab's row index and writes the status bar panels.
#include <QLabel>

#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "display/display_grid_link.h"
#include "grid/ext_string_grid.h"
#include "model/status_line.h"
#include "widgets/status_panel.h"

namespace tarv {
namespace {

// Translates between table rows, counted from 0, and grid rows. It keeps no copy of either: each
// call asks the form's protocol tab anew, so the answers follow the grid as it changes.
class ProtocolDisplayLink final : public DisplayGridLink {
 public:
  explicit ProtocolDisplayLink(TForm1& form) : form_(form) {}
  int GridRowOfMeasurement(int row) const override {
    // The index may name a row beyond those the grid now has; that counts as not shown, like
    // kNone.
    const std::int32_t g = form_.protocolTab().RowIndex().GridRowOf(row);
    return g == ProtocolRowIndex::kNone || g >= Grid().RowCount() ? -1 : static_cast<int>(g);
  }
  int MeasurementOfGridRow(int gridRow) const override {
    // Grid rows below 1 hold no measurement, so they give -1 without asking the index.
    if (gridRow < 1 || gridRow >= Grid().RowCount()) return -1;
    const std::int32_t t = form_.protocolTab().RowIndex().TableRowOf(gridRow);
    return t == ProtocolRowIndex::kNone ? -1 : static_cast<int>(t);
  }
  int CurrentGridRow() const override { return Grid().GridCurrentRow(); }
  void SetCurrentGridRow(int gridRow) override { Grid().SetGridCurrentRow(gridRow); }
  void RefreshProtocolRow(int row) override {
    // Lets -1 for "no measurement" pass harmlessly; cast to size_t it would become a huge row
    // number.
    if (row >= 0) form_.protocolTab().RefreshProtocolRow(static_cast<std::size_t>(row));
  }
  void RefreshProtocolRows(const std::vector<std::size_t>& rows) override {
    form_.protocolTab().RefreshProtocolRows(rows);
  }
  void SetStatusText(int panel, const std::string& text) override {
    // Panels are found by object name: panel 1 is "StatusBar1Panel1".
    auto* label = form_.findChild<QLabel*>(QStringLiteral("StatusBar1Panel%1").arg(panel));
    // Panel 1 follows the pointer over the chart.
    if (panel == 1)
      StatusPanel::ShowPointer(label, QString::fromStdString(text));
    else
      StatusPanel::Show(label, QString::fromStdString(text));
  }
  std::string SelectionStatus() const override { return FormatSelectionStatus(form_.model()); }
  void TakeUndoStep() override { form_.TakeUndoStep(); }

 private:
  grid::TExtStringGrid& Grid() const { return form_.protocolTab().Grid(); }
  TForm1& form_;
};

}  // namespace

// The caller owns the link, which holds a reference to the form and so must not be used after the
// form is gone.
std::unique_ptr<DisplayGridLink> MakeDisplayGridLink(TForm1& form) {
  return std::make_unique<ProtocolDisplayLink>(form);
}

}  // namespace tarv
