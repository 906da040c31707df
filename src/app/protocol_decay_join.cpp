// The protocol tab and the IP decay window meet here: the window moves through the
// protocol grid and finds each grid row's measurement through the tab's row index.
#include <QSpinBox>

#include "app/decay_window.h"
#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "display/decay_grid_link.h"
#include "grid/ext_string_grid.h"

namespace tarv {
namespace {

class ProtocolGridLink final : public DecayGridLink {
 public:
  explicit ProtocolGridLink(ProtocolTab& tab) : tab_(tab) {}
  int RowCount() const override { return tab_.Grid().RowCount(); }
  int CurrentRow() const override { return tab_.Grid().GridCurrentRow(); }
  int CurrentColumn() const override { return tab_.Grid().RealCol(); }
  void SetCurrentRow(int row) override { tab_.Grid().SetGridCurrentRow(row); }
  int MeasurementOfRow(int row) const override {
    if (row < 1 || row >= RowCount()) return -1;
    const std::int32_t t = tab_.RowIndex().TableRowOf(row);
    return t == ProtocolRowIndex::kNone ? -1 : static_cast<int>(t);
  }
  void RefreshMeasurement(int measurement) override {
    if (measurement >= 0) tab_.RefreshProtocolRow(static_cast<std::size_t>(measurement));
  }
  void RefreshAll() override { tab_.FillProtocolGrid(1); }

 private:
  ProtocolTab& tab_;
};

}  // namespace

void ProtocolTab::JoinDecayWindow(DecayWindow& decay) {
  decayLink_ = std::make_unique<ProtocolGridLink>(*this);
  decay.setGridLink(decayLink_.get());
  // Whether the data have IP values stays the window's own test until the IP window
  // list is filled by the display.
  decay.instrumentConnected = [this] {
    auto* count = form_.findChild<QSpinBox*>("SpinEdit1");
    return count != nullptr && !count->isEnabled();
  };
  onRowChanged = [&decay](int gridRow) { decay.GridRowChanged(gridRow); };
}

}  // namespace tarv
