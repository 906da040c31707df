#pragma once
// The flat combo box over wide texts. Its button routines differ from the plain
// one's: the button is drawn one pixel in on every side, unmoved, and its border is
// drawn with the theme too; idle, the border is a plain button face.
#include <string>
#include <string_view>

#include "grid/flat_combo.h"
#include "grid/wide_strings.h"

namespace tarv::grid {

class TESGUniCustomCombo : public TESGCustomCombo {
  Q_OBJECT

 public:
  using TESGCustomCombo::TESGCustomCombo;

 protected:
  void DrawButton(QPainter& painter, WinPainter& wp) override;
  void DrawButtonBorder(WinPainter& wp) override;
};

class TESGUniComboBox : public TESGUniCustomCombo {
  Q_OBJECT

 public:
  using TESGUniCustomCombo::TESGUniCustomCombo;

  // The list as wide strings; writing copies the given list.
  TWideStrings Items() const;
  void SetItems(const TWideStrings& items);
  // The edit field's text; a drop-down list selects the item of that text (case
  // ignored), or none.
  std::u16string WideText() const { return currentText().toStdU16String(); }
  void SetWideText(std::u16string_view text);
};

}  // namespace tarv::grid
