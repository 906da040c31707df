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

int SpinValue(const TForm1& form, const char* name) { return form.findChild<QSpinBox*>(name)->value(); }
int ComboIndex(const TForm1& form, const char* name) { return form.findChild<QComboBox*>(name)->currentIndex(); }
bool Ticked(const TForm1& form, const char* name) { return form.findChild<QCheckBox*>(name)->isChecked(); }
std::string Text(const TForm1& form, const char* name) {
  return form.findChild<QLineEdit*>(name)->text().toStdString();
}

}  // namespace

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
  p.resistivityText = Text(f, "Edit2");
  p.minSignalText = Text(f, "Edit3");
  p.maxSignalText = Text(f, "Edit10");
  p.switchMode = f.switchMode().Tables();
  p.activeProfile = ActiveProfile();
  p.errorDisplay = ErrorDisplay();
  p.checks = Checks();
  p.manual = manualRows ? manualRows() : nullptr;
  return p;
}

void ProtocolTab::AfterGeneration() {
  SurveyModel& m = form_.model();
  m.PseudoSectionDirty = true;
  FillProtocolGrid(0);
  form_.services().RedrawDataView(m.ViewMode, m.DisplayParameter, false);
  SelectionStatus();
  if (onProfileChanged) onProfileChanged();
}

void ProtocolTab::SpeedButton6Click() {
  form_.model().RegroupPending = true;
  AddArrayToProtocol(form_.model(), GatherGenerationParams(), form_.prompt());
  AfterGeneration();
}

void ProtocolTab::SpeedButton7Click() {
  form_.model().RegroupPending = true;
  // The history is cleared only when the generation went ahead: a refused one
  // keeps both the protocol and its history.
  CreateNewProtocol(form_.model(), GatherGenerationParams(), form_.prompt());
  AfterGeneration();
}

void ProtocolTab::SpeedButton32Click() { OpenFineTuning(kManualPoleDipole); }
void ProtocolTab::SpeedButton33Click() { OpenFineTuning(kManualDipoleDipole); }
void ProtocolTab::SpeedButton34Click() { OpenFineTuning(kManualSounding); }

void ProtocolTab::OpenFineTuning(int kind) {
  const char* boxNames[] = {"CheckBox11", "CheckBox14", "CheckBox23"};
  QCheckBox* boxes[3];
  for (int i = 0; i < 3; ++i) boxes[i] = form_.findChild<QCheckBox*>(boxNames[i]);
  ManualBoxes b{boxes[0]->isChecked(), boxes[1]->isChecked(), boxes[2]->isChecked()};
  FineTuning& config = form9_->Config();
  const bool kept = boxes[kind]->isChecked() && config.ArrayKind() == kind && !config.Configurations().empty();
  if (!PrepareFineTuning(config, kind, b, form_.model().Electrodes, form_.switchMode().Mode())) return;
  boxes[0]->setChecked(b.poleDipole);
  boxes[1]->setChecked(b.dipoleDipole);
  boxes[2]->setChecked(b.sounding);
  if (!kept) form9_->ConfigurationBuilt(0);
  form9_->exec();
}

void ProtocolTab::WireGenerationControls() {
  form9_ = new TForm9(
      [this] {
        const TForm1& f = form_;
        FineTuningInputs in;
        in.electrodes = f.model().Electrodes;
        in.cell.electrodeSpacing = StrToFloatChecked(Text(f, "Edit1"));
        in.cell.resistivity = StrToFloatChecked(Text(f, "Edit2"));
        const auto& currents = f.switchMode().Tables().CurrentList;
        const int max = ComboIndex(f, "ComboBox4");
        if (max >= 0 && static_cast<std::size_t>(max) < currents.size())
          in.cell.maxCurrent = currents[static_cast<std::size_t>(max)];
        in.minSignal = StrToFloatChecked(Text(f, "Edit3"));
        in.maxSignal = StrToFloatChecked(Text(f, "Edit10"));
        return in;
      },
      &form_);
  manualRows = [this]() -> const ManualRowSource* { return &form9_->Config(); };

  auto spin = [this](const char* name) { return form_.findChild<QSpinBox*>(name); };
  // Each edit keeps its rule when it changes; the values it is held against are
  // read at that moment only.
  auto rule = [this, spin](const char* name, std::function<int(int)> limit) {
    QSpinBox* s = spin(name);
    connect(s, &QSpinBox::valueChanged, this, [this, s, limit](int v) {
      // Values restored while the window is built are kept as they were saved.
      if (!form_.isVisible()) return;
      const int kept = limit(v);
      if (kept != v) s->setValue(kept);
    });
  };
  auto value = [spin](const char* name) { return [s = spin(name)] { return s->value(); }; };
  auto electrodes = value("SpinEdit1");
  rule("SpinEdit2", [m = value("SpinEdit3")](int v) { return LimitMnStart(v, m()); });
  rule("SpinEdit3", [s = value("SpinEdit2")](int v) { return LimitMnMax(v, s()); });
  rule("SpinEdit12", [electrodes](int v) { return LimitSourceStep(v, electrodes()); });
  rule("SpinEdit4", [m = value("SpinEdit5")](int v) { return LimitMnStart(v, m()); });
  rule("SpinEdit5", [s = value("SpinEdit4")](int v) { return LimitMnMax(v, s()); });
  rule("SpinEdit6", [electrodes](int v) { return LimitDipoleLength(v, electrodes()); });
  rule("SpinEdit7", [m = value("SpinEdit8"), electrodes](int v) { return LimitSymmetricStart(v, m(), electrodes()); });
  rule("SpinEdit8", [s = value("SpinEdit7"), electrodes](int v) { return LimitSymmetricMax(v, s(), electrodes()); });
  rule("SpinEdit15", [m = value("SpinEdit16"), electrodes](int v) { return LimitSymmetricStart(v, m(), electrodes()); });
  rule("SpinEdit16", [s = value("SpinEdit15"), electrodes](int v) { return LimitSymmetricMax(v, s(), electrodes()); });
  rule("SpinEdit9", [m = value("SpinEdit10"), ab = value("SpinEdit11")](int v) {
    return LimitGradientStart(v, m(), ab());
  });
  rule("SpinEdit10", [s = value("SpinEdit9"), ab = value("SpinEdit11")](int v) {
    return LimitGradientMax(v, s(), ab());
  });
  rule("SpinEdit11", [electrodes](int v) { return LimitGradientLength(v, electrodes()); });

  Bind("SpeedButton32", &ProtocolTab::SpeedButton32Click);
  Bind("SpeedButton33", &ProtocolTab::SpeedButton33Click);
  Bind("SpeedButton34", &ProtocolTab::SpeedButton34Click);
  Bind("SpeedButton6", &ProtocolTab::SpeedButton6Click);
  Bind("SpeedButton7", &ProtocolTab::SpeedButton7Click);
  Bind("N24", &ProtocolTab::SpeedButton6Click);
}

}  // namespace tarv
