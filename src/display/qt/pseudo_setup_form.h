#pragma once
// "Contour-section setup": margins, level count, isolines, the six gradient
// colours, user limits, the colour-bar font and the level file of one section.
// "Apply" stores the values and redraws while the dialog stays open.
#include <QDialog>
#include <span>

#include "platform/ui_language.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QGroupBox;

namespace tarv {

class TabcFileOpenEdit;
class TabcPicBtn;
class TcbColorButton;
class TPseudoSection2d;

class TPseudosetupForm : public QDialog {
 public:
  explicit TPseudosetupForm(QWidget* parent = nullptr);

  // Remembers the section and fills the controls from it.
  void LoadPseudoSetup(TPseudoSection2d& section);
  // Stores the controls into the remembered section and redraws it.
  void ApplyPseudoSetup();
  TPseudoSection2d* Section() const { return section_; }

  void abcPicBtn3Click();
  void abcPicBtn4Click();
  void Button1Click();
  void PSuseExternalClick();
  void abcFileOpenEdit1AfterExecute();

  QSpinBox* PSLeftval;
  QSpinBox* PStopval;
  QSpinBox* PSRightval;
  QSpinBox* PSBottomval;
  QSpinBox* PSLevNum;
  TcbColorButton* PSMinIsoline;
  TcbColorButton* PSMaxIsoline;
  TcbColorButton* PSMinContour;
  TcbColorButton* PScontour1_3;
  TcbColorButton* PScontour2_3;
  TcbColorButton* PSMaxContour;
  QCheckBox* PSLinesVisible;
  QCheckBox* PSuseExternal;
  QLineEdit* PSExtMin;
  QLineEdit* PSExtMax;
  TabcFileOpenEdit* abcFileOpenEdit1;
  TabcPicBtn* abcPicBtn3;
  TabcPicBtn* abcPicBtn4;

 private:
  TPseudoSection2d* section_ = nullptr;
};

// Every text the dialog shows, in both languages.
std::span<const UiText> PseudoSetupTexts();

}  // namespace tarv
