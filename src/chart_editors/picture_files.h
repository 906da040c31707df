#pragma once
// The options form of the bitmap picture format: the colour depth and the
// monochrome choice, which leaves no depth to choose.
#include "chart_editors/editor_kit.h"
#include "platform/dib_codec.h"

class QCheckBox;
class QComboBox;

namespace tarv::chart {

class TBMPOptions : public TChartEditorForm {
 public:
  explicit TBMPOptions(QWidget* parent = nullptr);
  // Item i of "&Colors:" is depth i: Default, 1, 4, 8, 15, 16, 24 and 32 bits.
  BmpDepth Depth() const;
  bool Monochrome() const;

 protected:
  void FormShow() override;

 private:
  QComboBox* cbColors_;
  QCheckBox* cbMono_;
};

}  // namespace tarv::chart
