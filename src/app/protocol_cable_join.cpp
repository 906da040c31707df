// The protocol tab and the cable tab meet here, apart from the protocol tab's own
// file: the two tabs' model headers name different cell-edit results alike.
#include <QLayout>

#include "app/cable_tab.h"
#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "grid/ext_string_grid.h"
#include "widgets/split_panel.h"

namespace tarv {

void ProtocolTab::JoinCableTab(CableTab& cable) {
  if (auto* electrodes = form_.findChild<grid::TExtStringGrid*>("ExtStringGrid2")) {
    QWidget* pane = split_->GetPane(2);
    electrodes->setParent(pane);
    pane->layout()->addWidget(electrodes);
    electrodes->show();
  }
  cable.fillProtocolGrid = [this](int mode) { FillProtocolGrid(mode); };
  cable.sortProtocol = [this] { SpeedButton13Click(); };
  cable.refreshView = [this] { SpeedButton12Click(); };
  cable.protocolChartPane = [this]() -> QWidget* {
    auto* electrodes = form_.findChild<grid::TExtStringGrid*>("ExtStringGrid2");
    return electrodes != nullptr ? electrodes->parentWidget() : nullptr;
  };
  cable.cableRedrawn = [this] { CableMarksFollow(); };
  onPageShown = [&cable] { cable.ProtocolPageShown(); };
  onProfileChanged = [&cable] { cable.ComboBox8Change(); };
}

}  // namespace tarv
