/*
 * Estimates how many pixels wide a control or a window must be to show its text uncut. A result of
 * 0 means there is no demand: the text is empty, or the kind or state of the control is not
 * measured.
 */
#include "widgets/text_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <algorithm>

namespace tarv::widgets {
// Named, not anonymous: the folder builds as unity batches.
namespace text_fit {

// Parks each "&&" as character 1 while the single marks are removed, then restores it: "Save &&
// &Exit" becomes "Save & Exit".
QString PlainText(QString text) {
  // "&&" is an ampersand, a single "&" marks the hot key.
  text.replace(QLatin1String("&&"), QString(QChar(1)));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(1), QLatin1Char('&'));
  return text;
}

}  // namespace text_fit

// The control must not be null. QToolButton and QPushButton are tested before their base
// QAbstractButton, which would otherwise catch them.
int NeededTextWidth(const QWidget* control, bool everyItem) {
  const QFontMetrics fm(control->font());
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull()) return 0;
    return label->sizeHint().width();
  }
  if (qobject_cast<const QToolButton*>(control)) return 0;
  if (const auto* push = qobject_cast<const QPushButton*>(control)) {
    if (push->text().isEmpty()) return 0;
    const int icon = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
    return fm.horizontalAdvance(text_fit::PlainText(push->text())) + icon + 12;
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
    if (button->text().isEmpty()) return 0;
    return button->sizeHint().width();
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
    // Each item is measured, so a list of more than 40 is skipped unless everyItem asks for it.
    if (combo->isEditable() || combo->count() == 0 || (combo->count() > 40 && !everyItem)) return 0;
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
    if (widest == 0) return 0;
    // The first item's icon stands for the whole list.
    if (!combo->itemIcon(0).isNull()) widest += combo->iconSize().width() + 4;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    // The style adds its own frame and arrow to the widest item.
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, fm.height()), combo).width();
  }
  if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
    if (group->title().isEmpty()) return 0;
    // A checkable group gets 20 pixels more, for its check box.
    return fm.horizontalAdvance(text_fit::PlainText(group->title())) + (group->isCheckable() ? 36 : 16);
  }
  return 0;
}

// Accepts null, which gives 0. The title is measured in the bold application font.
int NeededCaptionWidth(const QWidget* window) {
  if (!window || window->windowTitle().trimmed().isEmpty()) return 0;
  QFont title = QApplication::font();
  title.setBold(true);
  const bool sizeButtons = window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
  constexpr int kButton = 46, kMargin = 12;
  // Either size button counts as a full set of three: 12 + 3 * 46 = 150 a side, otherwise 58. The
  // room is taken on both sides, so the title also fits when centred.
  const int side = kMargin + (sizeButtons ? 3 : 1) * kButton;
  return QFontMetrics(title).horizontalAdvance(window->windowTitle()) + 2 * side;
}

}  // namespace tarv::widgets
