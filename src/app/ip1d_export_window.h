#pragma once
// The 1-D IP export window ("Экспорт в TarvIP1d"): one page per array family,
// the page's choices, and "Сохранить", which groups the rows into soundings and
// writes the ".qlf" file through the save dialog. Created once, shown modally.
#include <QDialog>
#include <functional>
#include <memory>

#include "files/ip1d_export.h"
#include "platform/file_chooser.h"
#include "platform/prompt.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;

namespace tarv {

class QtTranslatorHost;
class TtrLang;

class TForm5 final : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kClassName = "TForm5";

  TForm5(const SurveyModel& model, FileChooser& chooser, Prompt& prompt, QWidget* parent = nullptr);
  ~TForm5() override;

  TtrLang& translator() const { return *trLang1_; }
  QTabWidget* pages() const { return pageControl1_; }
  const arofdoubleM& AbLengths() const { return abLengths_; }
  const IP1dSoundings& Soundings() const { return soundings_; }

  // The window's choices as the export takes them.
  IP1dExportChoices Choices() const;

  void TabSheet3Show();
  void ComboBox2Change();
  void BitBtn1Click() { SaveIP1dFile(); }
  // Builds the soundings of the page in front, asks for the name, writes the file.
  void SaveIP1dFile();

  // The save dialog's file name kept for the next export.
  const std::string& SaveFileName() const { return saveFileName_; }

 private:
  const SurveyModel& model_;
  FileChooser& chooser_;
  Prompt& prompt_;
  QTabWidget* pageControl1_;
  QCheckBox *checkBox1_, *checkBox2_, *checkBox3_, *checkBox4_, *checkBox5_;
  QComboBox *comboBox1_, *comboBox2_;
  arofdoubleM abLengths_;
  IP1dSoundings soundings_;
  std::string saveFileName_;
  std::unique_ptr<QtTranslatorHost> translatorHost_;
  std::unique_ptr<TtrLang> trLang1_;
};

// The page TForm1.N1d1Click opens the window on, from the main window's array
// check boxes that are enabled: pole-dipole, else dipole-dipole, else pole-pole,
// else the symmetric page.
struct ArrayChecksEnabled {
  bool poleDipoleRight = false, poleDipoleLeft = false;      // CheckBox4, CheckBox5
  bool dipoleDipoleRight = false, dipoleDipoleLeft = false;  // CheckBox6, CheckBox7
  bool polePoleRight = false, polePoleLeft = false;          // CheckBox24, CheckBox25
};
IP1dPage IP1dPageFromChecks(const ArrayChecksEnabled& checks);

}  // namespace tarv
