/*
 * Connects the processing commands to the main window through a host object that answers their
 * questions and carries out their requests. The host keeps no data of its own: it looks up widgets
 * by object name when asked and passes work on to the form, its protocol tab and its services.
 * ProcessingJoin makes the host, then the commands that use it, wires the menu and routes mouse
 * presses in the electrode grid to the commands; its destructor undoes this before the host goes.
 */
#include "app/processing_join.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "app/app_services.h"
#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "display/displayed_values.h"
#include "display/graph_grouping.h"
#include "display/qt/display_builder.h"
#include "grid/ext_string_grid.h"
#include "processing/qt/processing_commands.h"
#include "processing/qt/processing_host.h"
#include "widgets/status_panel.h"

namespace tarv {
namespace {

class MainProcessingHost final : public ProcessingHost {
 public:
  explicit MainProcessingHost(TForm1& form) : form_(form) {}

  SurveyModel& Model() override { return form_.model(); }
  Prompt& Prompts() override { return form_.prompt(); }

  // A view that owns nothing, so read it before the switch mode's list changes.
  std::span<const double> Currents() const override { return form_.switchMode().Tables().CurrentList; }
  // -1 stands for no list or no choice; GroupRowsForGraphs raises it to 0.
  int ActiveProfile() const override {
    auto* c = form_.findChild<QComboBox*>("ComboBox8");
    return c ? c->currentIndex() : -1;
  }
  bool ErrorHighlighting() const override { return Flat("SpeedButton17"); }
  ProtocolChecks Checks() const override {
    ProtocolChecks c;
    c.reciprocity = Checked("CheckBox2", false);
    c.nestedReceivers = Checked("CheckBox3", false);
    return c;
  }
  bool GraphsViewShown() const override { return Flat("SpeedButton5"); }
  // One value per measurement in table order, so index i here belongs to Measurements[i].
  arofdoubleM ParameterValues() const override {
    // The IP-window list of the graphics page picks the chargeability column.
    int ipColumn = col::Eta;
    // Without an AppServices that has a display, the column stays col::Eta.
    if (auto* app = dynamic_cast<AppServices*>(&form_.services()); app && app->display())
      ipColumn = app->display()->GatherControls().ipColumn;
    const SurveyModel& m = form_.model();
    arofdoubleM out;
    out.reserve(m.Measurements.size());
    for (std::size_t i = 0; i < m.Measurements.size(); ++i) out.push_back(tarv::ParameterValue(m, i, ipColumn));
    return out;
  }

  void RedrawDataView() override { form_.protocolTab().SpeedButton12Click(); }
  void RepaintDataView() override { form_.services().RepaintDataView(); }
  void GroupRowsForGraphs() override {
    GraphControls c;
    c.normalise = Checked("CheckBox20", true);
    c.activeProfile = std::max(0, ActiveProfile());
    // The call needs somewhere to put the factors; they are dropped here, and the work on the
    // model is what remains.
    arofdoubleM factors;
    tarv::GroupRowsForGraphs(form_.model(), c, factors);
  }
  std::uint64_t GraphGroupings() const override { return GraphGroupingRuns(); }
  void MarkMeasurement(int row, std::int32_t colour) override {
    form_.services().MarkMeasurementInColour(row, colour);
  }
  // No value means the services gave no curve states, which differs from an empty list of curves.
  std::optional<std::vector<CurveState>> GraphCurves() const override {
    const auto states = form_.services().GraphCurveStates();
    if (!states) return std::nullopt;
    std::vector<CurveState> out;
    out.reserve(states->size());
    for (const auto& [active, points] : *states) out.push_back({active, points});
    return out;
  }
  void ShowTypicalCurve(const std::vector<TypicalPoint>& points) override {
    std::vector<std::pair<double, double>> xy;
    xy.reserve(points.size());
    for (const TypicalPoint& p : points) xy.emplace_back(p.key, p.value);
    form_.services().ShowTypicalCurve(xy);
  }
  void RemoveTypicalCurve() override { form_.services().RemoveTypicalCurve(); }
  void SetSpacingMergeHighlight(int group) override { form_.services().SetSpacingMergeHighlight(group); }

  void ShowProtocolPage() override {
    QTabWidget* pages = form_.mainPages();
    auto* page = form_.findChild<QWidget*>("TabSheet1");
    // Selecting the page that is already current raises no change signal, so its show handler is
    // called directly.
    if (pages->currentWidget() == page)
      form_.protocolTab().TabSheet1Show();
    else
      pages->setCurrentWidget(page);  // the page's show handler runs on the change
  }
  void FillProtocolGrid() override { form_.protocolTab().FillProtocolGrid(0); }
  void RefreshProtocolRow(std::size_t row) override { form_.protocolTab().RefreshProtocolRow(row); }
  void RefreshProtocolRows(const std::vector<std::size_t>& rows) override {
    form_.protocolTab().RefreshProtocolRows(rows);
  }
  int ProtocolGridRowCount() const override { return form_.protocolTab().Grid().RowCount(); }
  // Table row to grid row, with the index's own mark for a missing row turned into -1.
  int GridRowOf(std::size_t row) const override {
    const std::int32_t g = form_.protocolTab().RowIndex().GridRowOf(static_cast<std::int64_t>(row));
    return g == ProtocolRowIndex::kNone ? -1 : g;
  }
  void SetCurrentGridRow(int gridRow) override { form_.protocolTab().Grid().SetGridCurrentRow(gridRow); }

  void SetStatusText(const std::string& text) override {
    StatusPanel::Show(form_.findChild<QLabel*>("StatusBar1Panel0"), QString::fromStdString(text));
  }

  void TakeUndoStep() override { form_.TakeUndoStep(); }

 private:
  // A missing button and a button without the property both read as false.
  bool Flat(const char* name) const {
    auto* b = form_.findChild<QToolButton*>(name);
    return b && b->property("Flat").toBool();
  }
  // The second argument is the answer when the box does not exist: true for normalising, false for
  // the protocol checks.
  bool Checked(const char* name, bool missing) const {
    auto* c = form_.findChild<QCheckBox*>(name);
    return c ? c->isChecked() : missing;
  }

  TForm1& form_;
};

}  // namespace

// The host comes first because the commands are built on it. The form is their parent and may
// delete them, which the QPointer notices.
ProcessingJoin::ProcessingJoin(TForm1& form) : host_(std::make_unique<MainProcessingHost>(form)) {
  commands_ = new ProcessingCommands(*host_, &form);
  commands_->ConnectMenuItems(form);
  electrodes_ = form.findChild<grid::TExtStringGrid*>("ExtStringGrid2");
  if (electrodes_) {
    electrodes_->OnMouseDown = [this](grid::TMouseButton b, grid::TShiftState, int x, int y) {
      if (!commands_ || !electrodes_) return;
      // The cell comes as X for the column and Y for the row, and the command takes the row first.
      const grid::TGridCoord cell = electrodes_->GridCellAtPixel(x, y);
      commands_->ExtStringGrid2MouseDown(cell.Y, cell.X, b == grid::mbRight);
    };
  }
}

// The main window frees its services before its children: the commands and the
// grid's handler go while the host they use is still there.
ProcessingJoin::~ProcessingJoin() {
  if (electrodes_) electrodes_->OnMouseDown = nullptr;
  delete commands_.data();
}

}  // namespace tarv
