/*
 * Paints the drop-down button and border of a flat combo box and passes wide texts in and out of
 * its list. After the classic button or the border is drawn, the clip region leaves that area out,
 * so later painting cannot cover it; with IsWinXP the button goes to ThemeStyle and no clip is set
 * there. Items and SetItems copy the strings without their objects.
 */
#include "grid/uni_flat_combo.h"

#include <QGuiApplication>
#include <QPainter>

#include "grid/core/editor_control_rules.h"
#include "grid/theme_style.h"
#include "platform/qt/win_painter.h"

namespace tarv::grid {

void TESGUniCustomCombo::DrawButton(QPainter& painter, WinPainter& wp) {
  const int w = width();
  const int h = height();
  TRect r = UniComboButtonRect(w, h, ButtonWidth());
  if (IsWinXP) {
    const bool down = (QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) != 0;
    ThemeStyle(*this).DrawThemeBackground(painter, "combobox", 1, down ? 3 : 1, ToQRect(r));
    return;
  }
  unsigned state = DFCS_SCROLLCOMBOBOX | DFCS_FLAT;
  if (DroppedDown()) state |= DFCS_PUSHED;
  if (!isEnabled()) state |= DFCS_INACTIVE;
  wp.DrawFrameControl(r, DFC_SCROLL, state);
  // What the content paints stays off the button.
  const QRegion all(0, 0, w, h);
  // With w 100 and a button width of 16, the strip left out runs from 80 to 102, past the right
  // edge.
  painter.setClipRegion(all.subtracted(QRegion(w - ButtonWidth() - 4, 0, ButtonWidth() + 6, h)));
}

void TESGUniCustomCombo::DrawButtonBorder(WinPainter& wp) {
  const int w = width();
  const int h = height();
  const TUniComboButtonBorder b = UniComboButtonBorder(w, h, ButtonWidth(), IsActive(), DroppedDown());
  TRect r = b.Rect;
  if (b.DrawEdge) {
    wp.DrawEdge(r, Etched() ? EDGE_ETCHED : EDGE_RAISED, BF_RECT | (b.FlatEdge ? BF_FLAT : 0u));
  } else {
    wp.FillRect(r, wp.Color(clBtnFace));
  }
  // Nothing drawn after it covers the button.
  QPainter& p = wp.painter();
  // This replaces the earlier clip. It uses b.Rect because r was handed to the drawing calls.
  p.setClipRegion(QRegion(0, 0, w, h).subtracted(QRegion(ToQRect(b.Rect))));
}

TWideStrings TESGUniComboBox::Items() const {
  TWideStrings items;
  items.BeginUpdate();
  for (int i = 0; i < count(); ++i) items.Add(itemText(i));
  items.EndUpdate();
  return items;
}

void TESGUniComboBox::SetItems(const TWideStrings& items) {
  clear();
  addItems(items.Strings());
}

void TESGUniComboBox::SetWideText(std::u16string_view text) {
  const QString t = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  if (isEditable()) {
    setEditText(t);
  } else {
    // findText gives -1 when nothing matches, and setCurrentIndex(-1) leaves no item selected.
    setCurrentIndex(findText(t, Qt::MatchFixedString));
  }
}

}  // namespace tarv::grid
