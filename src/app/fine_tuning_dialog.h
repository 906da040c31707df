#pragma once
// The fine-tuning dialog ("Тонкая настройка"): the spacings of every receiver length
// of a pole-dipole, dipole-dipole or sounding array, ticked by hand. Created with
// the main window and kept; the configuration survives closing it.
#include <QDialog>
#include <functional>
#include <memory>
#include <span>

#include "model/fine_tuning.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;

namespace tarv {

class QtTranslatorHost;
class TtrLang;
namespace grid {
class TExtStringGrid;
}

// What the dialog reads of the main window each time it needs it.
struct FineTuningInputs {
  std::span<const elecrec> electrodes;
  FineTuningCellInputs cell;      // Edit1, Edit2, the maximum current (ComboBox4)
  double minSignal = MissingValue;  // Edit3, mV
  double maxSignal = MissingValue;  // Edit10, mV
};

class TForm9 : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kClassName = "TForm9";

  TForm9(std::function<FineTuningInputs()> inputs, QWidget* parent = nullptr);
  ~TForm9() override;

  FineTuning& Config() { return config_; }
  const FineTuning& Config() const { return config_; }
  grid::TExtStringGrid& Grid() const { return *grid_; }
  TtrLang& translator() const { return *trLang1_; }

  // The configuration was built anew: the entry list, the "Уст" panel and the
  // first entry follow it, with the side box at `direction`.
  void ConfigurationBuilt(int direction);
  void ShowConfiguration(int entry);

  // Handlers by their design names.
  void FormCreate();
  void ComboBox1Change();
  void SpinEdit1Change();
  void ComboBox2Change();

 private:
  void WireGrid();
  void WriteStatus();
  int Entry() const;
  int Direction() const;

  std::function<FineTuningInputs()> inputs_;
  FineTuning config_;
  QGroupBox* stepPanel_ = nullptr;
  QGroupBox* arrayPanel_ = nullptr;
  QSpinBox* spinEdit1_ = nullptr;
  QComboBox* comboBox1_ = nullptr;
  QComboBox* comboBox2_ = nullptr;
  grid::TExtStringGrid* grid_ = nullptr;
  QLabel* status_ = nullptr;
  SelectionGuide guide_{-1, -1, -1, -1};
  bool showing_ = false;
  std::unique_ptr<QtTranslatorHost> translatorHost_;
  std::unique_ptr<TtrLang> trLang1_;
};

}  // namespace tarv
