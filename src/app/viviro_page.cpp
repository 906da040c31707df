#include "app/form_text.h"
#include "app/viviro_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <exception>

#include "app/cable_tab.h"
#include "app/grounding_window.h"
#include "app/main_window.h"
#include "app/run_window.h"
#include "app/tool_button.h"
#include "app/ui_wait.h"
#include "grid/ext_string_grid.h"
#include "instruments/command_sgd.h"
#include "instruments/simulated_instrument.h"
#include "instruments/sgd_messages.h"
#include "model/messages.h"
#include "model/protocol_table.h"
#include "platform/qt/qt_file_chooser.h"
#include "platform/qt/radio_group.h"
#include "platform/scope_guard.h"
#include "platform/ui_language.h"
#include "widgets/text_fit.h"
#include "widgets/status_panel.h"

namespace tarv {

namespace {

std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// The run window's caption during a run, before the row number.
QString RunCaption() {
  const std::string_view t = InUiLanguage("Измерение - ", "Measurement - ");
  return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// The glyph of each image index of the two-state buttons.
QStyle::StandardPixmap ImagePixmap(int index) {
  switch (index) {
    case kImageNotConnected:
      return QStyle::SP_DriveNetIcon;
    case kImageConnected:
      return QStyle::SP_DialogYesButton;
    case kImageGeneratorOff:
      return QStyle::SP_MediaVolumeMuted;
    case kImageGeneratorOn:
      return QStyle::SP_MediaVolume;
    case kImagePulsesStopped:
      return QStyle::SP_MediaPlay;
    case kImagePulsesRunning:
      return QStyle::SP_MediaStop;
    default:
      return QStyle::SP_CommandLink;
  }
}

void ApplyButton(QToolButton* b, const ToolbarButtonState& s) {
  if (!b) return;
  b->setEnabled(s.enabled);
  b->setText(U(s.caption));
  if (s.imageIndex >= 0 && b->property("ImageIndex").toInt() != s.imageIndex) {
    b->setProperty("ImageIndex", s.imageIndex);
    b->setIcon(b->style()->standardIcon(ImagePixmap(s.imageIndex)));
  }
}

void ApplyList(QComboBox* c, const ListState& s) {
  if (!c) return;
  bool same = c->count() == static_cast<int>(s.items.size());
  for (int i = 0; same && i < c->count(); ++i) same = S(c->itemText(i)) == s.items[static_cast<std::size_t>(i)];
  if (!same) {
    c->clear();
    for (const std::string& item : s.items) c->addItem(U(item));
    // As wide as the longest item ("Не подключен"), never narrower than designed: the
    // page's layout makes room for it.
    const int need = widgets::NeededTextWidth(c, true);
    if (need > c->minimumWidth()) c->setMinimumWidth(need);
  }
  c->setCurrentIndex(s.itemIndex);
}

void GatherList(const QComboBox* c, ListState& s) {
  if (!c) return;
  s.items.clear();
  for (int i = 0; i < c->count(); ++i) s.items.push_back(S(c->itemText(i)));
  s.itemIndex = c->currentIndex();
}

constexpr int kSwitchModeUniversal = 3;

}  // namespace

VivIroPage::VivIroPage(TForm1& form) : QObject(&form), form_(form) {
  setObjectName("VivIroPage");
  rawFolder_ = QCoreApplication::applicationDirPath().toStdString();
  form3_ = new TForm3(&form_);
  grounding_ = new GroundingWindow(&form_);

  // The buttons' states before the instrument is known.
  const VivIroControls designed;
  ApplyButton(form_.findChild<QToolButton*>("abcToolbarButton2"), designed.abcToolbarButton2);
  ApplyButton(form_.findChild<QToolButton*>("abcToolbarButton4"), designed.abcToolbarButton4);
  ApplyButton(form_.findChild<QToolButton*>("abcToolbarButton3"), designed.abcToolbarButton3);
  ApplyButton(form_.findChild<QToolButton*>("abcToolbarButton6"), designed.abcToolbarButton6);
  ApplyButton(form_.findChild<QToolButton*>("abcToolbarButton7"), designed.abcToolbarButton7);

  auto wire = [this](const char* name, void (VivIroPage::*handler)()) {
    if (auto* b = form_.findChild<QToolButton*>(name)) connect(b, &QToolButton::clicked, this, handler);
  };
  wire("abcToolbarButton2", &VivIroPage::abcToolbarButton2Click);
  wire("abcToolbarButton4", &VivIroPage::abcToolbarButton4Click);
  wire("abcToolbarButton3", &VivIroPage::abcToolbarButton3Click);
  wire("abcToolbarButton6", &VivIroPage::abcToolbarButton6Click);
  wire("abcToolbarButton7", &VivIroPage::abcToolbarButton7Click);
  wire("SpeedButton8", &VivIroPage::SpeedButton8Click);

  // "Сопротивления заземлений" on the main toolbar, after the download button.
  if (auto* bar = form_.findChild<QToolBar*>("ToolBar1")) {
    QToolButton* grounding = NewToolButton(bar, "SpeedButton23", "Сопротивления заземлений", QStyle::SP_DriveHDIcon);
    QAction* before = nullptr;
    if (auto* download = form_.findChild<QToolButton*>("SpeedButton25")) {
      const auto actions = bar->actions();
      for (int i = 0; i + 1 < actions.size(); ++i) {
        if (bar->widgetForAction(actions[i]) == download) before = actions[i + 1];
      }
    }
    if (before)
      bar->insertWidget(before, grounding);
    else
      bar->addWidget(grounding);
    connect(grounding, &QToolButton::clicked, this, &VivIroPage::SpeedButton23Click);
  }

  // Over the main window the run window keeps off the row it measures and the
  // values it writes, and covers least of the rest of the protocol grid.
  form3_->keepArea = [this]() -> std::vector<QRect> {
    auto* grid = form_.findChild<grid::TExtStringGrid*>("ExtStringGrid1");
    // A grid on a page not shown has no place yet: the pages' area stands for it.
    if (grid == nullptr || !grid->isVisible()) {
      const QWidget* pages = form_.mainPages();
      if (pages == nullptr) return {};
      return {QRect(pages->mapToGlobal(QPoint(0, 0)), pages->size())};
    }
    const QRect whole(grid->mapToGlobal(QPoint(0, 0)), grid->size());
    const int row = std::clamp(grid->GridCurrentRow(), 1, std::max(1, grid->RowCount() - 1));
    const TRect current = grid->CellRectEx(pcol::Current, row), weight = grid->CellRectEx(pcol::Weight, row);
    const TRect cells = grid->CellRectEx(pcol::A, row);
    const QRect measured = QRect(grid->mapToGlobal(QPoint(0, cells.Top)), QSize(grid->width(), cells.Height()))
                               .intersected(whole);
    const QRect values = QRect(grid->mapToGlobal(QPoint(current.Left, 0)),
                               QSize(std::max(0, weight.Right - current.Left), grid->height()))
                             .intersected(whole);
    return {measured, values, whole};
  };
  form3_->onNewFile = [this] { NewRawFile(); };
  form3_->onStop = [this] { Stop(); };
  form3_->onReplay = [this] { Replay(); };
}

VivIroPage::~VivIroPage() {
  run_.reset();
  tab_.reset();
  layer_.reset();
}

void VivIroPage::UseInstrument(SgdDeviceOpener opener, TickSource& ticks, bool ticksPace) {
  if (layer_) return;  // the device is open for good
  opener_ = std::move(opener);
  ticks_ = &ticks;
  ticksPace_ = ticksPace;
}

bool VivIroPage::EnsureLayer() {
  if (layer_) return true;
  if (!opener_) opener_ = SimulatedInstrumentOpener();
  if (!ticks_) {
    ownTicks_ = std::make_unique<RealTickSource>();
    ticks_ = ownTicks_.get();
    ticksPace_ = false;
  }
  waits_ = std::make_unique<EventLoopTickSource>(*ticks_, ticksPace_);
  waits_->SetAllowedDuringWait(form3_->findChild<QWidget*>("abcToolbarButton2"));
  messages_ = std::make_unique<SgdMessageQueue>(
      [this](int code) { form_.prompt().Message(SgdErrorText(code).text); },
      [this] {
        QMetaObject::invokeMethod(this, [this] { if (messages_) messages_->DeliverPending(); },
                                  Qt::QueuedConnection);
      });
  layer_ = std::make_unique<CommandSGD>(opener_, *waits_, *messages_);

  VivIroHooks hooks;
  hooks.refreshProtocolRow = [this](std::size_t row) {
    if (refreshProtocolRow) refreshProtocolRow(row);
  };
  hooks.fillProtocolGrid = [this] {
    if (fillProtocolGrid) fillProtocolGrid();
  };
  hooks.processMessages = [this] { ProcessPending(); };
  hooks.groundingProgress = [this](int done, int total) { ShowProgress(done, total); };
  VivIroHooks registrationHooks = hooks;
  registrationHooks.recordingShown = [this](const vdata& v, const RecordingEvaluation& ev) {
    form3_->ShowRecording(v, ev, true);
    form3_->show();
  };
  hooks.recordingShown = [this](const vdata& v, const RecordingEvaluation& ev) {
    form3_->ShowRecording(v, ev, false);
  };
  tab_ = std::make_unique<VivIroTab>(*layer_, *waits_, form_.model(), form_.prompt(), *messages_,
                                     runState_, registrationHooks);
  run_ = std::make_unique<MeasurementRun>(*tab_, runState_, form_.model(), form_.prompt(), *messages_,
                                          rawFolder_, hooks);
  return true;
}

void VivIroPage::OpenDevice() {
  EnsureLayer();
  layer_->OpenSgdDevice();  // a second open is ignored by the layer
}

template <class F>
bool VivIroPage::Command(F&& f, bool stoppable, bool writesRows) {
  if (busy_ || !EnsureLayer()) return false;
  if (writesRows) form_.TakeUndoStep();
  busy_ = true;
  measuring_ = stoppable;
  auto* stop = form3_->findChild<QToolButton*>("abcToolbarButton2");
  if (stop && stoppable) stop->setEnabled(true);
  // However the command ends, a failure of any kind included, the page takes
  // commands again: a guard left set would refuse every later one.
  const Finally end([this, stop] {
    if (stop) stop->setEnabled(false);
    measuring_ = false;
    busy_ = false;
    // The run drew on its window to its end: the mode it belonged to is gone.
    if (closeRunWindow_) form3_->hide();
    closeRunWindow_ = false;
  });
  Gather();
  try {
    f();
  } catch (const std::exception& e) {
    form_.prompt().Message(e.what());
  }
  Apply();
  return true;
}

int VivIroPage::SwitchModeIndex() const {
  auto* modes = form_.findChild<QComboBox*>("ComboBox21");
  return modes ? modes->currentIndex() : -1;
}

void VivIroPage::Gather() {
  VivIroControls& c = tab_->controls();
  // The captions as the window shows them, in its language: a command changes only
  // those of the buttons whose state it changes.
  auto caption = [this](const char* name, ToolbarButtonState& s) {
    if (auto* b = form_.findChild<QToolButton*>(name)) s.caption = S(b->text());
  };
  caption("abcToolbarButton2", c.abcToolbarButton2);
  caption("abcToolbarButton4", c.abcToolbarButton4);
  caption("abcToolbarButton3", c.abcToolbarButton3);
  caption("abcToolbarButton6", c.abcToolbarButton6);
  caption("abcToolbarButton7", c.abcToolbarButton7);
  auto combo = [this](const char* name) { return form_.findChild<QComboBox*>(name); };
  GatherList(combo("ComboBox16"), c.ComboBox16);
  GatherList(combo("ComboBox17"), c.ComboBox17);
  GatherList(combo("ComboBox18"), c.ComboBox18);
  GatherList(combo("ComboBox19"), c.ComboBox19);
  if (auto* b = combo("ComboBox15")) c.ComboBox15 = b->currentIndex();
  if (auto* b = combo("ComboBox5")) c.ComboBox5 = b->currentIndex();
  if (auto* b = combo("ComboBox13")) c.ComboBox13 = b->currentIndex();
  if (auto* g = form_.findChild<TRadioGroup*>("RadioGroup1")) c.RadioGroup1 = g->ItemIndex();
  if (auto* b = form_.findChild<QCheckBox*>("CheckBox15")) c.CheckBox15 = b->isChecked();
  if (auto* b = form_.findChild<QCheckBox*>("CheckBox19")) c.CheckBox19 = b->isChecked();
  if (auto* e = form_.findChild<QLineEdit*>("Edit11")) c.Edit11 = S(e->text());
  if (auto* s = form_.findChild<QSpinBox*>("SpinEdit1")) {
    c.SpinEdit1 = s->value();
    c.SpinEdit1Enabled = s->isEnabled();
  }
}

void VivIroPage::Apply() {
  const VivIroControls& c = tab_->controls();
  ApplyButton(form_.findChild<QToolButton*>("abcToolbarButton2"), c.abcToolbarButton2);
  ApplyButton(form_.findChild<QToolButton*>("abcToolbarButton4"), c.abcToolbarButton4);
  ApplyButton(form_.findChild<QToolButton*>("abcToolbarButton3"), c.abcToolbarButton3);
  ApplyButton(form_.findChild<QToolButton*>("abcToolbarButton6"), c.abcToolbarButton6);
  ApplyButton(form_.findChild<QToolButton*>("abcToolbarButton7"), c.abcToolbarButton7);
  auto combo = [this](const char* name) { return form_.findChild<QComboBox*>(name); };
  ApplyList(combo("ComboBox16"), c.ComboBox16);
  ApplyList(combo("ComboBox17"), c.ComboBox17);
  ApplyList(combo("ComboBox18"), c.ComboBox18);
  ApplyList(combo("ComboBox19"), c.ComboBox19);
  if (auto* b = combo("ComboBox15")) b->setCurrentIndex(c.ComboBox15);
  if (auto* l = form_.findChild<QLabel*>("Label34"); l && !c.Label34.empty()) l->setText(U(c.Label34));
  if (auto* l = form_.findChild<QLabel*>("Label35"); l && !c.Label35.empty()) l->setText(U(c.Label35));
  if (auto* s = form_.findChild<QSpinBox*>("SpinEdit1")) {
    if (s->value() != c.SpinEdit1) s->setValue(c.SpinEdit1);
    s->setEnabled(c.SpinEdit1Enabled);
  }
  form3_->SetStatusPanel(0, runState_.statusPanel0);
  form3_->SetStatusPanel(1, runState_.statusPanel1);
}

void VivIroPage::ProcessPending() {
  if (waits_) waits_->ProcessPending();
}

void VivIroPage::ShowProgress(int done, int total) {
  auto* panel = form_.findChild<QLabel*>("StatusBar1Panel1");
  if (!panel || total <= 0) return;
  StatusPanel::Show(panel, U(Message(59)) + QString::number(done * 100 / total) + QStringLiteral("%"));
  // Painted now, whatever else the wait lets through.
  panel->repaint();
  ProcessPending();
}

void VivIroPage::abcToolbarButton2Click() {
  Command([this] { tab_->abcToolbarButton2Click(); });
}
void VivIroPage::abcToolbarButton4Click() {
  Command([this] { tab_->abcToolbarButton4Click(); });
}
void VivIroPage::abcToolbarButton3Click() {
  Command([this] { tab_->abcToolbarButton3Click(); });
}
void VivIroPage::abcToolbarButton6Click() {
  Command([this] { tab_->abcToolbarButton6Click(); }, true);
}

void VivIroPage::SpeedButton23Click() {
  Command([this] {
    if (SwitchModeIndex() != kSwitchModeUniversal || !form_.isVivIroVariant()) return;
    form3_->SetLeftAxisAutomatic();
    form3_->ClearUpperSeries();
    // The live test's last word, its 100 %, stays on the status line: put back at
    // once, the end of a test of over a minute would never be seen.
    const auto bars = tab_->SpeedButton23Click(SwitchModeIndex(), form_.isVivIroVariant());
    if (bars) grounding_->ShowBars(*bars);
  });
}

void VivIroPage::SpeedButton8Click() {
  if (busy_ || SwitchModeIndex() != kSwitchModeUniversal || !form_.isVivIroVariant()) return;
  if (form_.model().Measurements.empty()) return;
  // A cable that came numbered from 0 (read from a file, typed or kept at the mode
  // switch) is offered its numbers 1..n when rows to be measured need them; the
  // command goes on either way.
  if (CableTab* cable = form_.cableTab(); cable && MarkedRowsNeedNumberingFromOne(form_.model())) {
    form_.TakeUndoStep();
    cable->OfferNumberingFromOne();
  }
  // The rows the instrument cannot take are said before the run, not skipped in it.
  const std::string problems =
      VivIroUnmeasurableRows(form_.model(), tab_ ? tab_->DeviceElectrodeCount() : 0,
                             form_.switchMode().Tables().CurrentCount());
  if (!problems.empty()) form_.prompt().Message(problems);
  form3_->ClearUpperSeries();
  ShowRunCaption();
  // The protocol page first: the run window opens off its grid.
  if (auto* page = form_.findChild<QWidget*>("TabSheet1")) form_.mainPages()->setCurrentWidget(page);
  form3_->show();
  form3_->raise();
}

namespace {

grid::TExtStringGrid* ProtocolGrid(TForm1& form) {
  return form.findChild<grid::TExtStringGrid*>("ExtStringGrid1");
}

int GridNumber(const grid::TExtStringGrid& g, int row) {
  bool ok = false;
  const int n = QString::fromStdString(g.GetCell(0, row)).trimmed().toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

void VivIroPage::ShowRunCaption() {
  grid::TExtStringGrid* g = ProtocolGrid(form_);
  if (!g) return;
  const int current = std::max(g->GridCurrentRow(), 1);
  const auto& rows = form_.model().Measurements;
  int selected = 0;
  for (int r = current; r < g->RowCount(); ++r) {
    const int number = GridNumber(*g, r);
    if (number >= 1 && static_cast<std::size_t>(number) <= rows.size() &&
        rows[static_cast<std::size_t>(number - 1)][col::Selected] == 1.0) {
      ++selected;
    }
  }
  form3_->setWindowTitle(RunCaption() + U(g->GetCell(0, current)) + QStringLiteral(" 1/") +
                         QString::number(selected));
}

bool VivIroPage::ProtocolGridDoubleClick() {
  // The instrument measures in switch mode 3 only; a RUD mode's rows are no run.
  if (!form_.isVivIroVariant() || SwitchModeIndex() != kSwitchModeUniversal) return false;
  auto* spin = form_.findChild<QSpinBox*>("SpinEdit1");
  if (!spin || spin->isEnabled()) return false;
  RunMeasurements();
  return true;
}

void VivIroPage::RunMeasurements() {
  grid::TExtStringGrid* g = ProtocolGrid(form_);
  if (!g || g->RowCount() < 2) return;
  Command([this, g] {
    const int r = std::max(g->GridCurrentRow(), 1);
    ProtocolGridLine line;
    line.number = GridNumber(*g, r);
    for (int c = 0; c < 4; ++c) line.cells[static_cast<std::size_t>(c)] = g->GetCell(c + 1, r);
    const QString caption = RunCaption() + U(g->GetCell(0, r)) + QStringLiteral(" 1/1");
    // The window opens once the row is to be measured: a row refused, or a measured
    // row kept, leaves its charts as they were.
    run_->RunMeasurements(line, [this, &line, &caption] {
      form3_->ClearUpperSeries();
      form3_->setWindowTitle(caption);
      form3_->SetStatusPanel(0, "A " + line.cells[0] + ", B " + line.cells[1] + ", M " + line.cells[2] +
                                    ", N " + line.cells[3]);
      form3_->show();
    });
  }, true, true);
}

bool VivIroPage::MayLeaveUniversalMode() {
  if (!measuring_) return true;
  if (!form_.prompt().YesNo(InUiLanguage("Идёт измерение. Остановить его и закрыть окно измерения?",
                                         "A measurement is running. Stop it and close the measurement window?")))
    return false;
  Stop();
  return true;
}

void VivIroPage::LeftUniversalMode() {
  if (busy_) closeRunWindow_ = true;
  if (form3_) form3_->hide();
}

void VivIroPage::SurveyReplaced() {
  if (busy_ || form3_ == nullptr) return;  // a run ends on the rows it started with
  form3_->ClearRun();
  if (form3_->windowTitle().startsWith(RunCaption())) ShowRunCaption();
}

void VivIroPage::NewRawFile() {
  Command([this] {
    run_->abcToolbarButton1Click();
    form3_->ClearUpperSeries();
  });
}

void VivIroPage::Stop() {
  // Acts mid-wait too: the flag is read at the next check of the run.
  runState_.stopFlag = true;
  if (!busy_) ProcessPending();
}

void VivIroPage::Replay() {
  std::optional<std::filesystem::path> file;
  if (chooseReplayFile) {
    file = chooseReplayFile();
  } else {
    // The program's file dialog over the run window, whatever the letter case.
    QtFileChooser chooser(form3_);
    FileDialogRequest request;
    request.Filter = InUiLanguage("Файлы записи|*.bin", "Recording files|*.bin");
    const FileDialogResult r = chooser.Execute(request);
    if (r.Accepted && !r.Files.empty()) file = std::filesystem::path(r.Files.front());
  }
  if (!file) return;
  // A file error was shown by the replay; nothing changed.
  Command([this, &file] { (void)run_->abcToolbarButton3Click(*file); }, false, true);
}

}  // namespace tarv
