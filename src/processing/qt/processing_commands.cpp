#include "processing/qt/processing_commands.h"

#include <QAction>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <exception>
#include <optional>
#include <vector>

#include "widgets/text_fit.h"
#include "chart/chart.h"
#include "model/messages.h"
#include "model/protocol_checks.h"
#include "model/status_line.h"
#include "platform/big_block_allocator.h"
#include "platform/ui_language.h"
#include "processing/histogram.h"
#include "processing/qt/processing_host.h"
#include "processing/qt/histogram_window.h"
#include "processing/qt/error_distribution_window.h"
#include "processing/symmetric.h"

namespace tarv {
namespace {

QString U(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Calls `f` when the scope ends, however it ends.
template <class F>
class AtExit {
 public:
  explicit AtExit(F f) : f_(std::move(f)) {}
  AtExit(const AtExit&) = delete;
  AtExit& operator=(const AtExit&) = delete;
  ~AtExit() {
    try {
      f_();
    } catch (...) {
      // Clean-up on the way out of a failed step: the step's own error is reported.
    }
  }

 private:
  F f_;
};

// Holds a step's messages until the windows show its outcome; questions go on.
class HeldMessages : public Prompt {
 public:
  explicit HeldMessages(Prompt& to) : to_(to) {}
  void Message(std::string_view text) override { held_.emplace_back(text); }
  bool YesNo(std::string_view text) override { return to_.YesNo(text); }
  Answer YesNoCancel(std::string_view text) override { return to_.YesNoCancel(text); }
  std::optional<std::string> InputText(std::string_view caption, std::string_view label,
                                       std::string_view initial) override {
    return to_.InputText(caption, label, initial);
  }
  void Show() {
    for (const std::string& text : held_) to_.Message(text);
    held_.clear();
  }

 private:
  Prompt& to_;
  std::vector<std::string> held_;
};

}  // namespace

ProcessingCommands::ProcessingCommands(ProcessingHost& host, QWidget* mainWindow)
    : QObject(mainWindow), host_(host) {
  setObjectName("ProcessingCommands");
  if (mainWindow) {
    form6_ = new TForm6(host_, mainWindow);
    distrfrm_ = new Tdistrfrm(mainWindow);
    popupMenu2_ = new QMenu(mainWindow);
  } else {
    ownForm6_ = std::make_unique<TForm6>(host_);
    ownDistrfrm_ = std::make_unique<Tdistrfrm>();
    ownPopup_ = std::make_unique<QMenu>();
    form6_ = ownForm6_.get();
    distrfrm_ = ownDistrfrm_.get();
    popupMenu2_ = ownPopup_.get();
  }
  form6_->hide();
  popupMenu2_->setObjectName("PopupMenu2");
  struct Item {
    const char* name;
    const char* caption;
    void (ProcessingCommands::*handler)();
  };
  const Item items[] = {{"N61", "Выделить измерения с электродом", &ProcessingCommands::N61Click},
                        {"N62", "Выделить измерения с электродом (пит)", &ProcessingCommands::N62Click},
                        {"N63", "Выделить измерения с электродом (прием)", &ProcessingCommands::N63Click}};
  for (const Item& i : items) {
    QAction* a = popupMenu2_->addAction(QString::fromUtf8(i.caption));
    a->setObjectName(i.name);
    Bind(a, i.handler, true);  // the rows' ticks
  }
  RunDialog = [](QDialog& d) { return d.exec(); };
  OpenPopup = [](QMenu& m) { m.popup(QCursor::pos()); };
}

ProcessingCommands::~ProcessingCommands() = default;

void ProcessingCommands::Bind(QAction* action, void (ProcessingCommands::*handler)(), bool changesSurvey) {
  connect(action, &QAction::triggered, this, [this, handler, changesSurvey] {
    RunStep(host_, [this, handler, changesSurvey] {
      if (changesSurvey) host_.TakeUndoStep();
      (this->*handler)();
    });
  });
}

void ProcessingCommands::ConnectMenuItems(QWidget& mainWindow) {
  struct Item {
    const char* name;
    void (ProcessingCommands::*handler)();
    bool changesSurvey;
  };
  // The error windows and the histogram only show; the effects tick rows, the
  // merge and the deletions change the rows.
  const Item items[] = {{"N46", &ProcessingCommands::N46Click, false}, {"N47", &ProcessingCommands::N47Click, false},
                        {"N48", &ProcessingCommands::N48Click, false}, {"N65", &ProcessingCommands::N65Click, false},
                        {"N49", &ProcessingCommands::N49Click, true},  {"C1", &ProcessingCommands::C1Click, true},
                        {"N38", &ProcessingCommands::N38Click, true},  {"N39", &ProcessingCommands::N39Click, true},
                        {"N41", &ProcessingCommands::N41Click, true},  {"N64", &ProcessingCommands::N64Click, true},
                        {"N52", &ProcessingCommands::N52Click, false}};
  for (const Item& i : items) {
    if (auto* a = mainWindow.findChild<QAction*>(QString::fromLatin1(i.name))) Bind(a, i.handler, i.changesSurvey);
  }
}

// ---------------------------------------------------------------------------
// Error distribution.

void ProcessingCommands::ShowMeanErrors(ErrorGrouping grouping) {
  form6_->PrepareForMeanErrors(grouping);
  std::optional<ErrorDistribution> d = tarv::ShowMeanErrors(host_.Model(), grouping, host_.Prompts());
  if (!d) return;
  form6_->ShowDistribution(std::move(*d));
}

void ProcessingCommands::ShowElectrodeDispersion() {
  form6_->PrepareForDispersion();
  form6_->ShowDistribution(tarv::ShowElectrodeDispersion(host_.Model()));
}

void ProcessingCommands::ProtocolRowChanged(int row) { form6_->FollowGridRow(row); }

void ProcessingCommands::SurveyReplaced() {
  form6_->RowSetChanged();
  form6_->hide();
}
void ProcessingCommands::SurveyRowsReplaced() { form6_->RowSetChanged(); }

// ---------------------------------------------------------------------------
// P- and C-effect.

void ProcessingCommands::MarkEffect(EffectKind kind) {
  SurveyModel& m = host_.Model();
  const GraphViewSettings saved = EnterEffectView(m, kind);
  {
    // The settings, the view and the curve come back on every way out.
    AtExit restore([&] {
      host_.RemoveTypicalCurve();
      RestoreGraphView(m, saved);
      host_.RedrawDataView();
    });
    // The graphs view regroups as it is built; grouped again, a large survey waited
    // twice. The search needs the groups, so without that build they are made here.
    const std::uint64_t groupings = host_.GraphGroupings();
    host_.RedrawDataView();
    if (host_.GraphGroupings() == groupings) host_.GroupRowsForGraphs();
    auto show = [this](const EffectSearch& s) { host_.ShowTypicalCurve(s.typicalCurve()); };
    const int profile = host_.ActiveProfile();
    const EffectResult r = kind == EffectKind::P ? MarkPEffect(m, profile, host_.Prompts(), show)
                                                 : MarkCEffect(m, profile, host_.Prompts(), show);
    (void)r;
    host_.FillProtocolGrid();
  }
}

// ---------------------------------------------------------------------------
// Spacing merge.

int ProcessingCommands::MergeHighlightGroup() const {
  return SpacingMergeDialog && SpacingMergeSpin ? SpacingMergeSpin->value() - 1 : -1;
}

void ProcessingCommands::N38Click() {
  SurveyModel& m = host_.Model();
  m.RegroupPending = true;
  host_.ShowProtocolPage();
  // The page regroups only in the graphs view: the spacing groups are made here so
  // that column 13 and the spacing list are current whatever the view.
  host_.GroupRowsForGraphs();
  if (m.Spacings.empty()) return;

  QDialog dialog(qobject_cast<QWidget*>(parent()));
  dialog.setObjectName("SpacingMergeDialog");
  dialog.setWindowTitle(U(Message(70)));
  dialog.setFixedSize(std::max(242, widgets::NeededCaptionWidth(&dialog)), 162);
  auto* spin = new QSpinBox(&dialog);
  spin->setObjectName("SpinEdit1");
  spin->setGeometry(144, 30, 49, 22);
  spin->setRange(1, static_cast<int>(m.Spacings.size()));
  spin->setValue(1);
  auto* label = new QLabel(U(Message(71)), &dialog);
  label->setObjectName("Label1");
  label->move(24, 32);
  label->adjustSize();  // the designed 83 x 13 holds the text only in the designed font
  auto* ok = new QPushButton(QStringLiteral("Ok"), &dialog);
  ok->setObjectName("Button1");
  ok->setGeometry(72, 88, 75, 25);
  connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    dialog.move(screen->availableGeometry().center() - dialog.rect().center());

  SpacingMergeDialog = &dialog;
  SpacingMergeSpin = spin;
  // RepaintPseudoSection on every spin change.
  connect(spin, &QSpinBox::valueChanged, this, [this] {
    host_.SetSpacingMergeHighlight(MergeHighlightGroup());
    host_.RepaintDataView();
  });
  bool accepted = false;
  int spacing = 0;
  {
    // The triangles go on every way out.
    AtExit close([this] {
      SpacingMergeDialog = nullptr;
      SpacingMergeSpin = nullptr;
      host_.SetSpacingMergeHighlight(-1);
      host_.RepaintDataView();
    });
    host_.SetSpacingMergeHighlight(MergeHighlightGroup());
    host_.RepaintDataView();
    accepted = RunDialog(dialog) == QDialog::Accepted;
    spacing = spin->value() - 1;
  }
  if (!accepted) return;
  const ModelChanges merged = MergeSpacingWithNext(m, spacing, host_.Currents());
  // An unchanged table is no answer: the user learns why. The grid and view show
  // the table as it is; a refill would only cost the wait and memory.
  if (!merged.Has(Change::RowSet)) {
    host_.Prompts().Message(NothingMergedText(spacing + 1));
    return;
  }
  // The replaced table goes back now, not at the next undo tick: kept through the
  // refill and redraw below it would sit on top of their memory.
  big_block::ReleaseKept();
  MarkAllProtocolErrors(m.Measurements, host_.ErrorHighlighting(), host_.Checks());
  form6_->RowSetChanged();
  host_.FillProtocolGrid();
  host_.RedrawDataView();
}

std::string NothingMergedText(int spacing) {
  const std::string number = std::to_string(spacing);
  return std::string(InUiLanguage("Разнос ", "Spacing ")) + number +
         std::string(InUiLanguage(" не суммирован: ни у одного его измерения нет соседнего приёмного "
                                  "диполя того же источника",
                                  " was not merged: none of its measurements has an adjoining receiver "
                                  "dipole of the same source"));
}

// ---------------------------------------------------------------------------
// Deletions.

void ProcessingCommands::AfterRowsDeleted() {
  SurveyModel& m = host_.Model();
  if (host_.GraphsViewShown()) host_.GroupRowsForGraphs();
  MarkAllProtocolErrors(m.Measurements, host_.ErrorHighlighting(), host_.Checks());
  host_.FillProtocolGrid();
}

void ProcessingCommands::N39Click() {
  SurveyModel& m = host_.Model();
  m.RegroupPending = true;
  if (m.ViewMode == 2) {
    // Without a curve set there is nothing the user could have hidden.
    if (const std::optional<std::vector<CurveState>> curves = host_.GraphCurves()) {
      const ModelChanges c = DeleteHiddenCurves(m, *curves);
      if (c.Has(Change::RowSet)) form6_->RowSetChanged();
      AfterRowsDeleted();
    }
  }
  host_.RedrawDataView();
}

void ProcessingCommands::N41Click() {
  // "Удалено N" comes over the grid and the status line as they are without the rows.
  HeldMessages held(host_.Prompts());
  const DeletionResult r = DeleteSelectedRows(host_.Model(), held);
  if (r.removed > 0) form6_->RowSetChanged();
  AfterRowsDeleted();
  host_.RedrawDataView();
  host_.SetStatusText(FormatSelectionStatus(host_.Model()));
  held.Show();
}

void ProcessingCommands::N64Click() {
  MeasurementTable& rows = host_.Model().Measurements;
  std::vector<std::size_t> selected;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (IsRowSelected(rows[i])) selected.push_back(i);
  DeleteSelectedIP(rows);
  // One refresh for them all: each column is fitted once, not once a row.
  host_.RefreshProtocolRows(selected);
  host_.RedrawDataView();
}

// ---------------------------------------------------------------------------
// Selection by electrode.

void ProcessingCommands::ExtStringGrid2MouseDown(int gridRow, int gridColumn, bool rightButton) {
  PopupElectrode = -1;
  const std::optional<int> e = PopupElectrodeAt(gridRow, gridColumn, rightButton);
  if (!e) return;
  PopupElectrode = *e;
  OpenPopup(*popupMenu2_);
}

void ProcessingCommands::SelectByElectrode(ElectrodeRole role) {
  SelectRowsWithElectrode(host_.Model().Measurements, PopupElectrode, role);
  host_.FillProtocolGrid();
  host_.RepaintDataView();
}

// ---------------------------------------------------------------------------
// Parameter histogram.

void ProcessingCommands::N52Click() {
  const SurveyModel& m = host_.Model();
  arofdoubleM values;
  for (double v : host_.ParameterValues())
    if (v != MissingValue) values.push_back(v);
  if (values.empty()) return;
  distrfrm_->Values = std::move(values);
  distrfrm_->Chart1().BottomAxis().SetLogarithmic(true);
  distrfrm_->Chart1().BottomAxis().SetLogarithmic(HistogramAxisIsLogarithmic(m.DisplayParameter));
  if (!distrfrm_->BuildHistogram()) return;
  RunDialog(*distrfrm_);
}

}  // namespace tarv
