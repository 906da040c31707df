// The main window's commands of the IP decay and SP-data windows.
#include <QLabel>

#include "app/decay_window.h"
#include "app/main_window.h"
#include "app/protocol_tab.h"
#include "app/sp_window.h"
#include "model/protocol_table.h"

namespace tarv {

void TForm1::SurveyRowsReplaced(int gridRow) {
  if (protocolTab_ == nullptr) return;
  // Grid rows below 1 count as no measurement. The others go through the protocol tab's row index,
  // since a grid row need not have the number of its table row.
  const std::int32_t t = gridRow >= 1 ? protocolTab_->RowIndex().TableRowOf(gridRow) : ProtocolRowIndex::kNone;
  // The number is checked against the table too: with 10 measurements 9 passes, while 10 gives an
  // empty panel.
  const bool row = t != ProtocolRowIndex::kNone && static_cast<std::size_t>(t) < model_.Measurements.size();
  if (auto* panel = findChild<QLabel*>("StatusBar1Panel2")) {
    panel->setText(row ? QString::fromStdString(FormatRowStatus(model_.Measurements[static_cast<std::size_t>(t)],
                                                                fileControls_.switchMode.Tables().CurrentList))
                       : QString());
  }
  if (decayWindow_) decayWindow_->RowsReplaced(gridRow);
  if (spWindow_ && spWindow_->isVisible() && !spWindow_->Redraw(model_)) spWindow_->hide();
  if (services_) services_->SurveyRowsReplaced();
}

// Made at the first use with the main window as parent, then kept: later clicks only hand it the
// current survey.
void TForm1::N66Click() {
  if (!spWindow_) spWindow_ = new TFormSP(this);
  spWindow_->ShowSurvey(model_);
}

}  // namespace tarv
