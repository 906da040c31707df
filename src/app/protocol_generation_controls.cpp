// The window side of protocol generation: the array pages' controls gathered for the
// generation frame, the two toolbar commands and the limits among the spin edits.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "app/fine_tuning_dialog.h"
#include "model/number_text.h"
#include "model/protocol_generation.h"
#include "model/status_line.h"

namespace tarv {

namespace {

// These four helpers need the control to exist under the given name and type, since the result of
// findChild is used untested.
int SpinValue(const TForm1& form, const char* name) { return form.findChild<QSpinBox*>(name)->value(); }
int ComboIndex(const TForm1& form, const char* name) { return form.findChild<QComboBox*>(name)->currentIndex(); }
bool Ticked(const TForm1& form, const char* name) { return form.findChild<QCheckBox*>(name)->isChecked(); }
std::string Text(const TForm1& form, const char* name) {
  return form.findChild<QLineEdit*>(name)->text().toStdString();
}

}  // namespace

// A fresh copy of the controls for one generation. The pole-dipole, dipole-dipole, Wenner,
// gradient and sounding settings are all read, whichever page is open, and page tells which one
// that is; no limits are applied here.
GenerationParams ProtocolTab::GatherGenerationParams() const {
  const TForm1& f = form_;
  GenerationParams p;
  p.page = f.findChild<QTabWidget*>("PageControl2")->currentIndex();
  p.poleDipole.order = ComboIndex(f, "ComboBox2");
  p.poleDipole.mnStart = SpinValue(f, "SpinEdit2");
  p.poleDipole.mnMax = SpinValue(f, "SpinEdit3");
  p.poleDipole.sourceStep = SpinValue(f, "SpinEdit12");
  p.poleDipole.noOverlap = Ticked(f, "CheckBox21");
  p.poleDipoleManual = Ticked(f, "CheckBox11");
  p.dipoleDipole.order = ComboIndex(f, "ComboBox6");
  p.dipoleDipole.mnStart = SpinValue(f, "SpinEdit4");
  p.dipoleDipole.mnMax = SpinValue(f, "SpinEdit5");
  p.dipoleDipole.abLength = SpinValue(f, "SpinEdit6");
  p.dipoleDipole.noOverlap = Ticked(f, "CheckBox22");
  p.dipoleDipoleManual = Ticked(f, "CheckBox14");
  p.wenner.order = ComboIndex(f, "ComboBox7");
  p.wenner.minSpacing = SpinValue(f, "SpinEdit7");
  p.wenner.maxSpacing = SpinValue(f, "SpinEdit8");
  p.gradient.order = ComboIndex(f, "ComboBox10");
  p.gradient.mnStart = SpinValue(f, "SpinEdit9");
  p.gradient.mnMax = SpinValue(f, "SpinEdit10");
  p.gradient.abLength = SpinValue(f, "SpinEdit11");
  p.ves.minLength = SpinValue(f, "SpinEdit15");
  p.ves.maxLength = SpinValue(f, "SpinEdit16");
  p.vesManual = Ticked(f, "CheckBox23");
  p.minCurrentIndex = ComboIndex(f, "ComboBox3");
  p.maxCurrentIndex = ComboIndex(f, "ComboBox4");
  // Passed on as typed, unlike the fine-tuning inputs below, which are converted as they are read.
  p.resistivityText = Text(f, "Edit2");
  p.minSignalText = Text(f, "Edit3");
  p.maxSignalText = Text(f, "Edit10");
  p.switchMode = f.switchMode().Tables();
  p.activeProfile = ActiveProfile();
  p.errorDisplay = ErrorDisplay();
  p.checks = Checks();
  // Points at the rows held by the fine-tuning window and copies nothing, so the parameters must
  // not outlive that window. It stays null until manualRows is set in WireGenerationControls.
  p.manual = manualRows ? manualRows() : nullptr;
  return p;
}

// Common end of both commands. It runs without asking whether rows were made, so a refused
// generation also ends in a refilled grid and a redrawn view.
void ProtocolTab::AfterGeneration() {
  SurveyModel& m = form_.model();
  m.PseudoSectionDirty = true;
  FillProtocolGrid(0);
  form_.services().RedrawDataView(m.ViewMode, m.DisplayParameter, false);
  SelectionStatus();
  // JoinCableTab hangs the cable tab's profile handler here; without that tab joined nothing is
  // called.
  if (onProfileChanged) onProfileChanged();
}

void ProtocolTab::SpeedButton6Click() {
  if (RefusedByLock()) return;  // the menu item reaches here too
  // Set before the rows change, so it already stands when AfterGeneration redraws.
  form_.model().RegroupPending = true;
  AddArrayToProtocol(form_.model(), GatherGenerationParams(), form_.prompt());
  AfterGeneration();
}

void ProtocolTab::SpeedButton7Click() {
  if (RefusedByLock()) return;
  // The new protocol replaces the rows.
  if (!form_.model().Measurements.empty() && !form_.AskToKeepChanges()) return;
  form_.model().RegroupPending = true;
  // The history is cleared only when the generation went ahead: a refused one
  // keeps both the protocol and its history.
  CreateNewProtocol(form_.model(), GatherGenerationParams(), form_.prompt());
  AfterGeneration();
}

// The three buttons differ only in the kind, which also picks the tick box: CheckBox11, CheckBox14
// or CheckBox23.
void ProtocolTab::SpeedButton32Click() { OpenFineTuning(kManualPoleDipole); }
void ProtocolTab::SpeedButton33Click() { OpenFineTuning(kManualDipoleDipole); }
void ProtocolTab::SpeedButton34Click() { OpenFineTuning(kManualSounding); }

// Prepares the one shared configuration for an array kind and opens its window. The kind is used
// as an index into the three boxes, so the kManual constants must run 0, 1, 2 in the order of
// boxNames.
void ProtocolTab::OpenFineTuning(int kind) {
  const char* boxNames[] = {"CheckBox11", "CheckBox14", "CheckBox23"};
  QCheckBox* boxes[3];
  for (int i = 0; i < 3; ++i) boxes[i] = form_.findChild<QCheckBox*>(boxNames[i]);
  // PrepareFineTuning works on this copy of the ticks; they go back to the boxes only when it
  // succeeds, so a refusal leaves the boxes alone.
  ManualBoxes b{boxes[0]->isChecked(), boxes[1]->isChecked(), boxes[2]->isChecked()};
  FineTuning& config = form9_->Config();
  // Worked out before PrepareFineTuning, which may change the configuration. For instance, with
  // CheckBox14 ticked and two dipole-dipole configurations present, kept is true and
  // ConfigurationBuilt is skipped; if the configuration were of the pole-dipole kind, kept would
  // be false.
  const bool kept = boxes[kind]->isChecked() && config.ArrayKind() == kind && !config.Configurations().empty();
  if (!PrepareFineTuning(config, kind, b, form_.model().Electrodes, form_.switchMode().Mode())) return;
  boxes[0]->setChecked(b.poleDipole);
  boxes[1]->setChecked(b.dipoleDipole);
  boxes[2]->setChecked(b.sounding);
  if (!kept) form9_->ConfigurationBuilt(0);
  form9_->exec();
}

int ProtocolTab::Spin(const char* name) const { return SpinValue(form_, name); }

// setValue raises valueChanged, which runs the rule again on the corrected number. If 10 is
// limited to 8, the edit is set to 8, and once the rule gives 8 back the chain ends.
void ProtocolTab::KeepSpin(const char* name, int value) {
  QSpinBox* s = form_.findChild<QSpinBox*>(name);
  if (s->value() != value) s->setValue(value);
}

// The edit's own value goes first and the one it is held against follows. Only the edit that
// changed is corrected; its partner stays.
void ProtocolTab::SpinEdit2Change() { KeepSpin("SpinEdit2", LimitMnStart(Spin("SpinEdit2"), Spin("SpinEdit3"))); }
void ProtocolTab::SpinEdit3Change() { KeepSpin("SpinEdit3", LimitMnMax(Spin("SpinEdit3"), Spin("SpinEdit2"))); }
void ProtocolTab::SpinEdit12Change() {
  KeepSpin("SpinEdit12", LimitSourceStep(Spin("SpinEdit12"), Spin("SpinEdit1")));
}
void ProtocolTab::SpinEdit4Change() { KeepSpin("SpinEdit4", LimitMnStart(Spin("SpinEdit4"), Spin("SpinEdit5"))); }
void ProtocolTab::SpinEdit5Change() { KeepSpin("SpinEdit5", LimitMnMax(Spin("SpinEdit5"), Spin("SpinEdit4"))); }
void ProtocolTab::SpinEdit6Change() {
  KeepSpin("SpinEdit6", LimitDipoleLength(Spin("SpinEdit6"), Spin("SpinEdit1")));
}
void ProtocolTab::SpinEdit7Change() {
  KeepSpin("SpinEdit7", LimitSymmetricStart(Spin("SpinEdit7"), Spin("SpinEdit8"), Spin("SpinEdit1")));
}
void ProtocolTab::SpinEdit8Change() {
  KeepSpin("SpinEdit8", LimitSymmetricMax(Spin("SpinEdit8"), Spin("SpinEdit7"), Spin("SpinEdit1")));
}
void ProtocolTab::SpinEdit9Change() {
  KeepSpin("SpinEdit9", LimitGradientStart(Spin("SpinEdit9"), Spin("SpinEdit10"), Spin("SpinEdit11")));
}
void ProtocolTab::SpinEdit10Change() {
  KeepSpin("SpinEdit10", LimitGradientMax(Spin("SpinEdit10"), Spin("SpinEdit9"), Spin("SpinEdit11")));
}
void ProtocolTab::SpinEdit11Change() {
  KeepSpin("SpinEdit11", LimitGradientLength(Spin("SpinEdit11"), Spin("SpinEdit1")));
}
// The sounding page keeps the Wenner page's rules.
void ProtocolTab::SpinEdit15Change() {
  KeepSpin("SpinEdit15", LimitSymmetricStart(Spin("SpinEdit15"), Spin("SpinEdit16"), Spin("SpinEdit1")));
}
void ProtocolTab::SpinEdit16Change() {
  KeepSpin("SpinEdit16", LimitSymmetricMax(Spin("SpinEdit16"), Spin("SpinEdit15"), Spin("SpinEdit1")));
}

// Makes the fine-tuning window and ties the controls to their handlers. The controls must already
// exist in the form, as they are looked up by name here.
void ProtocolTab::WireGenerationControls() {
  form9_ = new TForm9(
      [this] {
        // Runs when the window asks for its inputs, not here, so it gives what the controls hold
        // at that moment.
        const TForm1& f = form_;
        FineTuningInputs in;
        in.electrodes = f.model().Electrodes;
        in.cell.electrodeSpacing = StrToFloatChecked(Text(f, "Edit1"));
        in.cell.resistivity = StrToFloatChecked(Text(f, "Edit2"));
        const auto& currents = f.switchMode().Tables().CurrentList;
        const int max = ComboIndex(f, "ComboBox4");
        // With 4 currents, index 3 gives the last one; -1 or 4 leaves maxCurrent at its initial
        // value.
        if (max >= 0 && static_cast<std::size_t>(max) < currents.size())
          in.cell.maxCurrent = currents[static_cast<std::size_t>(max)];
        in.minSignal = StrToFloatChecked(Text(f, "Edit3"));
        in.maxSignal = StrToFloatChecked(Text(f, "Edit10"));
        return in;
      },
      &form_);
  manualRows = [this]() -> const ManualRowSource* { return &form9_->Config(); };

  // Each edit keeps its rule when it changes; the values it is held against are
  // read at that moment only.
  const std::pair<const char*, void (ProtocolTab::*)()> rules[] = {
      {"SpinEdit2", &ProtocolTab::SpinEdit2Change},   {"SpinEdit3", &ProtocolTab::SpinEdit3Change},
      {"SpinEdit12", &ProtocolTab::SpinEdit12Change}, {"SpinEdit4", &ProtocolTab::SpinEdit4Change},
      {"SpinEdit5", &ProtocolTab::SpinEdit5Change},   {"SpinEdit6", &ProtocolTab::SpinEdit6Change},
      {"SpinEdit7", &ProtocolTab::SpinEdit7Change},   {"SpinEdit8", &ProtocolTab::SpinEdit8Change},
      {"SpinEdit9", &ProtocolTab::SpinEdit9Change},   {"SpinEdit10", &ProtocolTab::SpinEdit10Change},
      {"SpinEdit11", &ProtocolTab::SpinEdit11Change}, {"SpinEdit15", &ProtocolTab::SpinEdit15Change},
      {"SpinEdit16", &ProtocolTab::SpinEdit16Change}};
  for (const auto& [name, handler] : rules) {
    // The handler is copied into the lambda because rules is a local array that ends with this
    // function.
    connect(form_.findChild<QSpinBox*>(name), &QSpinBox::valueChanged, this, [this, h = handler] {
      // Values restored while the window is built are kept as they were saved.
      if (form_.isVisible()) (this->*h)();
    });
  }

  // These buttons use form9_, so they are bound after it is made.
  Bind("SpeedButton32", &ProtocolTab::SpeedButton32Click);
  Bind("SpeedButton33", &ProtocolTab::SpeedButton33Click);
  Bind("SpeedButton34", &ProtocolTab::SpeedButton34Click);
  Bind("SpeedButton6", &ProtocolTab::SpeedButton6Click, true);
  // A new protocol starts the history again.
  Bind("SpeedButton7", &ProtocolTab::SpeedButton7Click);
}

}  // namespace tarv
