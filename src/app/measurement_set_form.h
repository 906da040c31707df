#pragma once
// The measurement-set window ("Сет измерений"): the RUD and ZIRE-24 data imports
// show it modally with the sets of a data file, and read back the chosen set and
// current. Its state lives in a MeasurementSetWindow the imports work on.
#include <QDialog>
#include <functional>
#include <memory>

#include "instruments/measurement_set_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace tarv {

class QtTranslatorHost;
class TtrLang;

class TForm2 final : public QDialog, public MeasurementSetChooser {
  Q_OBJECT
 public:
  static constexpr const char* kClassName = "TForm2";

  // `currentSetup` gives the setup of the switch mode in use; the current list is
  // refilled from it each time the window is shown.
  TForm2(std::function<SwitchModeSetup()> currentSetup, QWidget* parent = nullptr);
  ~TForm2() override;

  MeasurementSetWindow& state() { return state_; }
  TtrLang& translator() const { return *trLang1_; }

  // Shows the window modally with `window`'s contents and copies the choice back
  // when "Ok" closed it; closed otherwise (its close box, Escape) it is a cancel:
  // false, and `window` keeps what the import put in it.
  bool ShowModal(MeasurementSetWindow& window) override;

  // Called once the window is on screen, before it waits for the user (tests
  // drive it from here).
  std::function<void(TForm2&)> onShown;

  void CheckBox2Click();
  void Button1Click() { accept(); }

 private:
  void ToControls(const MeasurementSetWindow& w);
  void FromControls(MeasurementSetWindow& w) const;

  std::function<SwitchModeSetup()> currentSetup_;
  MeasurementSetWindow state_;
  QLabel *label3_, *label4_, *label7_, *label8_;
  QListWidget* listBox1_;
  QCheckBox* checkBox2_;
  QComboBox* comboBox3_;
  QLabel *label2_, *label5_, *label6_;
  QSpinBox *spinEdit1_, *spinEdit2_;
  QCheckBox* checkBox1_;
  std::unique_ptr<QtTranslatorHost> translatorHost_;
  std::unique_ptr<TtrLang> trLang1_;
};

}  // namespace tarv
