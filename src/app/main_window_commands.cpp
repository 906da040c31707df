// The main window's own command handlers: the menu items that forward to the
// toolbar handlers of the tabs, the processing menu's averaging and conversion,
// the re-measure assignment, and the controls whose handlers do nothing. Every
// control is joined to its handler here, by design name.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QToolBar>
#include <QToolButton>

#include "app/cable_tab.h"
#include "app/file_commands.h"
#include "app/form_text.h"
#include "app/main_window.h"
#include "app/protocol_tab.h"
#include "model/protocol_checks.h"
#include "processing/averaging.h"
#include "processing/remeasure.h"
#include "processing/symmetric.h"

namespace tarv {
namespace {

// A click on the main toolbar itself, not on one of its buttons.
class ToolBarClicks final : public QObject {
 public:
  ToolBarClicks(TForm1& form, QToolBar& bar) : QObject(&bar), form_(form) { bar.installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && watched == parent()) form_.ToolBar1Click();
    return false;
  }

 private:
  TForm1& form_;
};

}  // namespace

void TForm1::WireCommands() {
  using Handler = void (TForm1::*)();
  // A command that changes the survey takes its undo step first.
  constexpr bool Changes = true, Keeps = false;
  struct Command {
    const char* name;
    Handler handler;
    bool changes;
  };
  auto run = [this](const Command& c) {
    return [this, h = c.handler, changes = c.changes] {
      Guarded(*prompt_, [this, h, changes] {
        if (changes) TakeUndoStep();
        (this->*h)();
      });
    };
  };
  // The open replaces the survey and starts the history again; the save may number
  // the cable anew (the ZUDe64 file).
  const Command menuItems[] = {
      {"N12", &TForm1::N12Click, Keeps},       {"N13", &TForm1::N13Click, Changes},
      {"MenuClose", &TForm1::MenuCloseClick, Keeps},
      {"N15", &TForm1::N15Click, Keeps},       {"N25", &TForm1::N25Click, Keeps},
      {"N16", &TForm1::N16Click, Changes},     {"N17", &TForm1::N17Click, Changes},
      {"N18", &TForm1::N18Click, Changes},     {"N19", &TForm1::N19Click, Changes},
      {"N20", &TForm1::N20Click, Changes},     {"N21", &TForm1::N21Click, Changes},
      {"N24", &TForm1::N24Click, Changes},     {"N22", &TForm1::N22Click, Changes},
      {"N23", &TForm1::N23Click, Keeps},       {"N26", &TForm1::N26Click, Changes},
      {"N27", &TForm1::N27Click, Keeps},       {"N34", &TForm1::N34Click, Changes},
      {"N33", &TForm1::N33Click, Changes},     {"N28", &TForm1::N28Click, Changes},
      {"N35", &TForm1::N35Click, Changes},     {"N86", &TForm1::N86Click, Changes},
      {"N30", &TForm1::N30Click, Keeps},       {"N31", &TForm1::N31Click, Keeps},
      {"N32", &TForm1::N32Click, Keeps},
      // "Показать" offers the conversion too.
      {"MenuSymmetricView", &TForm1::N28Click, Changes}};
  for (const Command& c : menuItems) connect(findChild<QAction*>(c.name), &QAction::triggered, this, run(c));
  const Command buttons[] = {{"abcToolbarButton1", &TForm1::abcToolbarButton1Click, Changes},
                             {"abcToolbarButton8", &TForm1::abcToolbarButton8Click, Keeps}};
  for (const Command& c : buttons) connect(findChild<QToolButton*>(c.name), &QToolButton::clicked, this, run(c));
  const Command checks[] = {{"CheckBox11", &TForm1::CheckBox11Click, Keeps},
                            {"CheckBox14", &TForm1::CheckBox14Click, Keeps},
                            {"CheckBox23", &TForm1::CheckBox23Click, Keeps}};
  for (const Command& c : checks) connect(findChild<QCheckBox*>(c.name), &QCheckBox::clicked, this, run(c));
  new ToolBarClicks(*this, *findChild<QToolBar*>("ToolBar1"));
}

void TForm1::TakeUndoStep() {
  if (cableTab_) cableTab_->TakeUndoStep();
}

// ---------------------------------------------------------------------------
// Status line.

void TForm1::StatusLineStale() {
  if (statusLinePending_) return;
  statusLinePending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        statusLinePending_ = false;
        UpdateStatusLine();
      },
      Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// "Файл".

void TForm1::N12Click() { fileCommands_->SpeedButton1Click(); }
void TForm1::N13Click() { fileCommands_->SpeedButton2Click(); }
// The print preview of the section chart.
void TForm1::N15Click() { services_->PreviewPseudoSection(*this); }
void TForm1::N25Click() { close(); }
// "Закрыть" has no effect.
void TForm1::MenuCloseClick() {}

// ---------------------------------------------------------------------------
// "Коса".

void TForm1::N16Click() { cableTab_->SpeedButton19Click(); }
void TForm1::N17Click() { cableTab_->SpeedButton20Click(); }
void TForm1::N18Click() { cableTab_->SpeedButton18Click(); }
void TForm1::N19Click() { cableTab_->SpeedButton21Click(); }

// ---------------------------------------------------------------------------
// "Протокол".

void TForm1::N20Click() { protocolTab_->SpeedButton15Click(); }
void TForm1::N21Click() { protocolTab_->SpeedButton16Click(); }
void TForm1::N22Click() { protocolTab_->SpeedButton13Click(); }
void TForm1::N23Click() { protocolTab_->SpeedButton14Click(); }
void TForm1::N24Click() { protocolTab_->SpeedButton6Click(); }
void TForm1::N26Click() { protocolTab_->SpeedButton3Click(); }
void TForm1::N27Click() { protocolTab_->SpeedButton17Click(); }
void TForm1::N34Click() { protocolTab_->SpeedButton24Click(); }
void TForm1::N33Click() { abcToolbarButton1Click(); }

void TForm1::abcToolbarButton1Click() {
  GatherFileControls();
  AssignRemeasurements(model_.Measurements, fileSettings_.remeasureLimits);
  protocolTab_->FillProtocolGrid(0);  // the check boxes show the new selection
  services_->RedrawDataView(model_.ViewMode, model_.DisplayParameter, false);
  UpdateStatusLine();
}

// ---------------------------------------------------------------------------
// "Опции" and "Показать".

void TForm1::N28Click() {
  if (model_.Measurements.empty()) return;
  model_.RegroupPending = true;
  GatherFileControls();
  const ModelChanges changes =
      TransformToSymmetric(model_, fileControls_.switchMode.Tables().CurrentList, *prompt_);
  if (!changes.Any()) return;  // the user kept the table
  if (changes.Has(Change::RowSet)) {
    // Rows were combined or dropped: the marks and the grid follow the new table.
    model_.PseudoSectionDirty = true;
    MarkAllProtocolErrors(model_.Measurements, IsFlat(findChild<QToolButton*>("SpeedButton17")),
                          fileSettings_.protocolChecks);
    protocolTab_->FillProtocolGrid(1);
  } else {
    protocolTab_->FillProtocolGrid(0);
  }
  protocolTab_->SpeedButton12Click();
  UpdateStatusLine();
}

void TForm1::N30Click() { services_->ShowView(0); }
void TForm1::N31Click() { services_->ShowView(1); }
void TForm1::N32Click() { services_->ShowView(2); }

void TForm1::N35Click() {
  if (model_.Measurements.empty()) return;
  const AveragingResult r = AverageReciprocals(model_, fileControls_.switchMode.Tables().CurrentList, *prompt_);
  if (r.changes.Any()) model_.PseudoSectionDirty = true;
  protocolTab_->FillProtocolGrid(0);
  protocolTab_->SpeedButton12Click();
  UpdateStatusLine();
}

void TForm1::N86Click() {
  if (model_.Measurements.empty()) return;
  const AveragingResult r = AverageRepeats(model_, fileControls_.switchMode.Tables().CurrentList, *prompt_);
  if (r.changes.Has(Change::RowSet)) {
    // The views' row maps name rows that went.
    model_.PseudoSectionDirty = true;
    model_.RegroupPending = true;
  }
  protocolTab_->FillProtocolGrid(1);
  protocolTab_->SpeedButton12Click();
  UpdateStatusLine();
}

// ---------------------------------------------------------------------------
// Check boxes and buttons.

void TForm1::CheckBox2Click() {
  GatherFileControls();
  if (model_.Measurements.empty()) return;
  MarkAllProtocolErrors(model_.Measurements, IsFlat(findChild<QToolButton*>("SpeedButton17")),
                        fileSettings_.protocolChecks);
}

void TForm1::CheckBox3Click() { CheckBox2Click(); }

// The manual-setting boxes are plain toggles that the fine-tuning dialog's open
// buttons set; the main toolbar and abcToolbarButton8 have no command.
void TForm1::CheckBox11Click() {}
void TForm1::CheckBox14Click() {}
void TForm1::CheckBox23Click() {}
void TForm1::ToolBar1Click() {}
void TForm1::abcToolbarButton8Click() {}

}  // namespace tarv
