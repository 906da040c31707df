#pragma once
// The audit of a shown window: texts that do not fit their control (clipped) and
// controls that do nothing when used (dead).
//
// Clipped: a label, button, check box, radio button, group box title, tab, combo box's
// current item, edit's placeholder or grid header whose text, in the control's font
// and with its icon, indicator and margins as the style draws them, needs more room
// than the control has; a framed caption whose text runs under the control drawn
// over it; a control partly outside its parent. A text elided on purpose
// with its whole text in the hint, and a word-wrapped label that fits its height, are
// not clipped.
//
// Dead: a shown, enabled button or menu action that nothing answers: no receiver of
// its clicked/toggled/pressed/triggered signals beyond Qt's own, no menu, no default
// action, no button group or button box that answers for it.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <QWidgetAction>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QApplication>

#include "chart/chart_controls.h"
#include "grid/ext_string_grid.h"
#include "widgets/color_combo_box.h"
#include "widgets/super_label.h"
#include "widgets/text_fit.h"

namespace tarv::testing {

struct AuditFinding {
  std::string window;  // the window and the state it was audited in
  std::string name;    // object name (class name when unnamed)
  std::string text;
  std::string what;    // what is wrong, with the sizes
};

inline std::string ToString(const AuditFinding& f) {
  return f.window + ": " + f.name + " \"" + f.text + "\": " + f.what;
}

// A control of the window that stays unconnected on purpose, and why.
struct QuietControl {
  const char* window;  // the window's object name or class name
  const char* name;    // the control's object name
  const char* reason;
};

namespace window_audit_detail {

// Qt keeps receivers, isSignalConnected and tabSizeHint protected; the audit calls
// them through member pointers named by a derived class, which needs no cast of
// the object itself (the object's own class is not touched).
struct ObjectProbe : QObject {
  static int Receivers(const QObject* o, const char* signal) {
    constexpr auto receivers = &ObjectProbe::receivers;
    return (o->*receivers)(signal);
  }
  static bool Connected(const QObject* o, const QMetaMethod& signal) {
    constexpr auto connected = &ObjectProbe::isSignalConnected;
    return (o->*connected)(signal);
  }
};
struct TabBarProbe : QTabBar {
  static QSize Hint(const QTabBar* bar, int i) {
    constexpr auto hint = &TabBarProbe::tabSizeHint;
    return (bar->*hint)(i);
  }
};

inline QString Plain(QString text) {
  text.replace(QLatin1String("&&"), QString(QChar(1)));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(1), QLatin1Char('&'));
  return text;
}

inline std::string Name(const QObject* o) {
  return (o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName())
      .toStdString();
}

inline std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// A part of a composite control (a list's viewport, a spin box's edit, a tab bar's
// scroll arrows, a combo box's parts), which its owner lays out.
inline bool PartOfComposite(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
        qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p) ||
        qobject_cast<const QLineEdit*>(p)) {
      return true;
    }
  }
  return false;
}

// Shown in `window` now: not hidden up to it, and not a window of its own.
inline bool ShownIn(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
    if (p->isHidden() || p->isWindow()) return false;
  }
  return true;
}

// Shows the whole text elided, with the whole text in the hint.
inline bool ElidedWithHint(const QString& shown, const QString& hint) {
  QString s = shown.trimmed();
  if (!(s.endsWith(QChar(0x2026)) || s.endsWith(QLatin1String("...")))) return false;
  s.chop(s.endsWith(QChar(0x2026)) ? 1 : 3);
  // A caption that ends in "..." by itself ("Font...") is not elided, whatever its
  // hint says: the hint must hold more than the caption shows.
  return !hint.isEmpty() && hint.contains(s.trimmed()) && Plain(hint).trimmed() != Plain(shown).trimmed();
}

inline bool IsRichText(const QLabel* l) {
  return l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

class Auditor {
 public:
  Auditor(QWidget& window, std::string name)
      : window_(window), name_(std::move(name) + " [" + Size(window.width(), window.height()) + "]") {}

  void Clipped(const QWidget* w, const QString& text, const std::string& what) {
    out_.push_back({name_, Name(w), Plain(text).toStdString(), what});
  }

  void Label(const QLabel* l) {
    if (l->text().trimmed().isEmpty() || !l->pixmap().isNull() || l->movie()) return;
    if (ElidedWithHint(l->text(), l->toolTip())) return;
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    if (l->wordWrap()) {
      const int need = l->heightForWidth(l->width());
      if (need > l->height()) Clipped(l, l->text(), "wrapped text needs height " + std::to_string(need) +
                                                        ", has " + std::to_string(l->height()));
      return;
    }
    QSize need;
    if (IsRichText(l)) {
      QTextDocument doc;
      doc.setDefaultFont(l->font());
      doc.setDocumentMargin(0);
      doc.setHtml(l->text());
      need = doc.size().toSize();
    } else {
      const QFontMetrics fm(l->font());
      need = fm.size(Qt::TextShowMnemonic, l->text());
    }
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0) indent = QFontMetrics(l->font()).horizontalAdvance(QLatin1Char('x')) / 2;
    need.rwidth() += std::max(indent, 0);
    if (need.width() > room.width() || need.height() > room.height() + 1)
      Clipped(l, l->text(), "needs " + Size(need.width(), need.height()) + ", has " +
                                Size(room.width(), room.height()));
  }

  // A framed caption runs under the control of its row: its text ends before the
  // first sibling drawn over it, or within its own band.
  void SuperLabel(const TabcSuperLabel* l) {
    if (l->Caption().trimmed().isEmpty() || l->WordWrap() || l->Alignment() != taLeftJustify) return;
    const TRect band = l->TextBand();
    const QFontMetrics fm(l->font());
    const QString text = l->ShowAccelChar() ? Plain(l->Caption()) : l->Caption();
    // To the end of the ink: the last letter's bearing is blank.
    const int need = fm.horizontalAdvance(text) - std::max(0, fm.rightBearing(text.back()));
    // The leading blanks keep room for a control in front of the text (a check box).
    const int lead = fm.horizontalAdvance(text.left(text.size() - QString(text).remove(QRegularExpression("^ +")).size()));
    int right = band.Right;
    const QWidget* parent = l->parentWidget();
    bool above = false;  // later children are drawn over earlier ones
    for (const QObject* o : parent ? parent->children() : QObjectList{}) {
      if (o == l) above = true;
      const auto* w = qobject_cast<const QWidget*>(o);
      if (!above || w == nullptr || w == l || w->isHidden()) continue;
      const QRect r = w->geometry().translated(-l->pos());
      if (r.bottom() < band.Top || r.top() >= band.Bottom || r.right() < band.Left + lead) continue;
      right = std::min(right, std::max(r.left(), band.Left));
    }
    if (band.Left + need > right)
      Clipped(l, l->Caption(), "needs " + std::to_string(need) + ", has " + std::to_string(right - band.Left) +
                                   " before the control over it");
  }

  void Button(const QAbstractButton* b) {
    if (b->text().trimmed().isEmpty()) return;
    if (ElidedWithHint(b->text(), b->toolTip())) return;
    const QFontMetrics fm(b->font());
    const QString text = Plain(b->text());
    int textWidth = 0, textHeight = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      textWidth = std::max(textWidth, fm.horizontalAdvance(line));
      textHeight += fm.height();
    }
    QStyle* style = b->style();
    if (auto* tool = qobject_cast<const QToolButton*>(b)) {
      if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()) return;
      // As QToolButton sizes itself: text beside or under the icon, and the style's frame.
      const QSize hint = tool->sizeHint();
      if (hint.width() > b->width() || hint.height() > b->height())
        Clipped(b, b->text(), "needs " + Size(hint.width(), hint.height()) + ", has " + Size(b->width(), b->height()));
      return;
    }
    if (auto* vuz = dynamic_cast<const chart::TVuzButton*>(b)) {
      // The caption stays left of the sample the button draws at its right, and
      // clear of the button's edge on its left.
      const QRect caption = vuz->CaptionRect();
      const int limit = vuz->GetSymbolArea().Left - chart::TVuzButton::kCaptionGap;
      if (caption.left() < chart::TVuzButton::kCaptionGap || caption.left() + textWidth > limit)
        Clipped(b, b->text(), "caption needs " + std::to_string(textWidth) + " left of the sample, has " +
                                  std::to_string(std::max(limit, 0)));
      return;
    }
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QRect room;
    int need = textWidth;
    if (!b->icon().isNull()) need += b->iconSize().width() + 4;
    if (qobject_cast<const QCheckBox*>(b)) {
      room = style->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
    } else if (qobject_cast<const QRadioButton*>(b)) {
      room = style->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
    } else if (auto* push = qobject_cast<const QPushButton*>(b)) {
      if (push->isFlat()) opt.features |= QStyleOptionButton::Flat;
      if (push->menu()) {
        opt.features |= QStyleOptionButton::HasMenu;
        need += style->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b);
      }
      room = style->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    } else {
      room = b->rect();
    }
    // The text is drawn within the contents; a few pixels of the style's own margin
    // at either side are not the text's.
    room.setRight(std::min(room.right(), b->width() - 1));
    if (need > room.width() || textHeight > b->height())
      Clipped(b, b->text(), "needs " + Size(need, textHeight) + ", has " + Size(room.width(), b->height()));
  }

  void Group(const QGroupBox* g) {
    if (g->title().trimmed().isEmpty()) return;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
    QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    if (g->isCheckable())
      label = label.united(g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, g));
    const int need = QFontMetrics(g->font()).horizontalAdvance(Plain(g->title()));
    const int right = label.x() + need + (g->isCheckable() ? label.width() - need : 0);
    if (right > g->width() || label.x() < 0)
      Clipped(g, g->title(), "title reaches x " + std::to_string(right) + ", box is " + std::to_string(g->width()) +
                                 " wide");
  }

  void Tabs(const QTabBar* bar) {
    // The row the bar shows: its scroll arrows, when shown, cover its right end, and a
    // tab they or the bar's edge cut is a cut caption, whatever the arrows could show.
    QRect row = bar->rect();
    for (const QToolButton* arrow : bar->findChildren<const QToolButton*>(Qt::FindDirectChildrenOnly)) {
      if (arrow->isVisible()) row.setRight(std::min(row.right(), arrow->x() - 1));
    }
    for (int i = 0; i < bar->count(); ++i) {
      if (!bar->isTabVisible(i) || bar->tabText(i).trimmed().isEmpty()) continue;
      const QRect r = bar->tabRect(i);
      const QSize hint = TabBarProbe::Hint(bar, i);
      if (!row.contains(r)) {
        Clipped(bar, bar->tabText(i), "tab " + std::to_string(i) + " lies outside the shown row (" +
                                        std::to_string(r.left()) + ".." + std::to_string(r.right()) + " of " +
                                        std::to_string(row.right() + 1) + ")");
      } else if ((r.width() < hint.width() || r.height() < std::min(hint.height(), bar->height())) &&
               !bar->tabToolTip(i).contains(Plain(bar->tabText(i))))
        Clipped(bar, bar->tabText(i), "tab " + std::to_string(i) + " needs " + Size(hint.width(), hint.height()) +
                                          ", has " + Size(r.width(), r.height()));
    }
  }

  void Combo(const QComboBox* c) {
    if (c->isEditable() || c->currentText().trimmed().isEmpty()) return;
    // A colour box draws its swatch alone unless it shows the names.
    int swatch = 0;
    if (auto* colour = qobject_cast<const TabcColorComboBox*>(c)) {
      if (!colour->ShowText()) return;
      swatch = 2 * colour->ItemHeight() + 2;
    }
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = false;
    opt.frame = c->hasFrame();
    opt.currentText = c->currentText();
    opt.currentIcon = c->itemIcon(c->currentIndex());
    opt.iconSize = c->iconSize();
    opt.subControls = QStyle::SC_All;
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    int need = QFontMetrics(c->font()).horizontalAdvance(c->currentText()) + swatch;
    if (!opt.currentIcon.isNull()) need += c->iconSize().width() + 4;
    if (need > field.width() && !c->toolTip().contains(c->currentText()))
      Clipped(c, c->currentText(), "current item needs " + std::to_string(need) + ", field is " +
                                       std::to_string(field.width()));
  }

  void Edit(const QLineEdit* e) {
    if (!e->text().isEmpty() || e->placeholderText().trimmed().isEmpty()) return;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    r = r.marginsRemoved(e->textMargins());
    const int need = QFontMetrics(e->font()).horizontalAdvance(e->placeholderText()) + 4;  // 2 px each side
    if (need > r.width())
      Clipped(e, e->placeholderText(), "placeholder needs " + std::to_string(need) + ", has " +
                                           std::to_string(r.width()));
  }

  void Grid(grid::TExtStringGrid* g) {
    for (int r = 0; r < g->FixedRows() && r < g->RowCount(); ++r) {
      for (int c = 0; c < g->ColCount(); ++c) {
        const int have = g->ColWidths(c);
        if (have <= 1) continue;  // a column folded away
        const std::string text = g->GetCell(g->DisplayToRealColumn(c), r);
        if (QString::fromStdString(text).trimmed().isEmpty()) continue;
        const int need = g->TextColumnWidth(c, r, text);
        if (need > have)
          out_.push_back({name_, Name(g), text,
                          "header of column " + std::to_string(c) + " needs " + std::to_string(need) + ", has " +
                              std::to_string(have)});
      }
    }
  }

  void Header(const QTableView* t) {
    const QHeaderView* h = t->horizontalHeader();
    if (!t->model() || h->isHidden()) return;
    const QFontMetrics fm(h->font());
    for (int c = 0; c < t->model()->columnCount(); ++c) {
      if (h->isSectionHidden(c) || h->sectionSize(c) <= 1) continue;
      const QString text = t->model()->headerData(c, Qt::Horizontal).toString();
      if (text.trimmed().isEmpty()) continue;
      QStyleOptionHeader opt;
      opt.initFrom(h);
      opt.text = text;
      opt.section = c;
      const int need = h->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), h).width();
      if (need > h->sectionSize(c) + 1)
        Clipped(t, text, "header section " + std::to_string(c) + " needs " + std::to_string(need) + ", has " +
                             std::to_string(h->sectionSize(c)));
    }
  }

  // Lies inside its parent (a scrolled content widget inside its view is not checked:
  // it is larger on purpose).
  void Inside(const QWidget* w) {
    const QWidget* p = w->parentWidget();
    if (!p || w->isWindow()) return;
    if (p->objectName() == QLatin1String("qt_scrollarea_viewport")) return;
    if (!p->rect().contains(w->geometry()))
      out_.push_back({name_, Name(w), "",
                      "lies outside its parent " + Name(p) + ": " + std::to_string(w->x()) + "," +
                          std::to_string(w->y()) + " " + Size(w->width(), w->height()) + " in " +
                          Size(p->width(), p->height())});
  }

  // A window's caption shows whole in its title bar.
  void Caption() {
    if (!window_.isWindow()) return;
    const int need = widgets::NeededCaptionWidth(&window_);
    if (need > window_.width())
      out_.push_back({name_, Name(&window_), window_.windowTitle().toStdString(),
                      "caption needs " + std::to_string(need) + ", window is " + std::to_string(window_.width())});
  }

  void Walk() {
    Caption();
    for (QWidget* w : window_.findChildren<QWidget*>()) {
      if (!ShownIn(w, &window_)) continue;
      if (auto* bar = qobject_cast<QTabBar*>(w)) {
        Tabs(bar);
        Inside(w);
        continue;
      }
      if (PartOfComposite(w, &window_) || w->objectName().startsWith(QLatin1String("qt_"))) continue;
      Inside(w);
      if (auto* l = qobject_cast<QLabel*>(w)) Label(l);
      else if (auto* s = qobject_cast<TabcSuperLabel*>(w)) SuperLabel(s);
      else if (auto* b = qobject_cast<QAbstractButton*>(w)) Button(b);
      else if (auto* g = qobject_cast<QGroupBox*>(w)) Group(g);
      else if (auto* c = qobject_cast<QComboBox*>(w)) Combo(c);
      else if (auto* e = qobject_cast<QLineEdit*>(w)) Edit(e);
      if (auto* grid = qobject_cast<grid::TExtStringGrid*>(w)) Grid(grid);
      else if (auto* t = qobject_cast<QTableView*>(w)) Header(t);
    }
  }

  std::vector<AuditFinding> out_;

 private:
  QWidget& window_;
  std::string name_;
};

// Receivers Qt itself connects to a signal of a fresh object of that kind.
template <class T>
int OwnReceivers(const char* signal) {
  static std::map<std::string, int> counts;
  auto it = counts.find(signal);
  if (it != counts.end()) return it->second;
  T fresh;
  return counts[signal] = ObjectProbe::Receivers(&fresh, signal);
}

inline int QtButtonReceivers(const QAbstractButton* b, const char* signal) {
  if (qobject_cast<const QToolButton*>(b)) return OwnReceivers<QToolButton>(signal);
  if (qobject_cast<const QPushButton*>(b)) return OwnReceivers<QPushButton>(signal);
  if (qobject_cast<const QCheckBox*>(b)) return OwnReceivers<QCheckBox>(signal);
  if (qobject_cast<const QRadioButton*>(b)) return OwnReceivers<QRadioButton>(signal);
  return 0;
}

// Receivers a widget of that kind connects to an action added to it.
inline int ContainerReceivers(const QObject* container, const char* signal) {
  static std::map<std::pair<std::string, std::string>, int> counts;
  const char* kinds[] = {"QMenu", "QMenuBar", "QToolButton", "QToolBar", "QActionGroup"};
  std::string kind;
  for (const char* k : kinds) {
    if (container->inherits(k)) {
      kind = k;
      break;
    }
  }
  if (kind.empty()) return 0;
  const auto key = std::make_pair(kind, std::string(signal));
  auto it = counts.find(key);
  if (it != counts.end()) return it->second;
  QAction a(QStringLiteral("x"));
  a.setCheckable(true);
  int n = 0;
  if (kind == "QMenu") {
    QMenu m;
    m.addAction(&a);
    n = ObjectProbe::Receivers(&a, signal);
  } else if (kind == "QMenuBar") {
    QMenuBar m;
    m.addAction(&a);
    n = ObjectProbe::Receivers(&a, signal);
  } else if (kind == "QToolButton") {
    QToolButton t;
    t.setDefaultAction(&a);
    n = ObjectProbe::Receivers(&a, signal);
  } else if (kind == "QToolBar") {
    QToolBar t;
    t.addAction(&a);
    n = ObjectProbe::Receivers(&a, signal) - ContainerReceivers(t.widgetForAction(&a), signal);
  } else {
    QActionGroup g(nullptr);
    g.addAction(&a);
    n = ObjectProbe::Receivers(&a, signal);
    g.removeAction(&a);
  }
  return counts[key] = n;
}

inline bool ActionAnswered(const QAction* a) {
  if (a->menu()) return true;
  for (const char* signal : {SIGNAL(triggered(bool)), SIGNAL(toggled(bool))}) {
    int own = 0;
    for (const QObject* o : a->associatedObjects()) own += ContainerReceivers(o, signal);
    if (a->actionGroup()) own += ContainerReceivers(a->actionGroup(), signal);
    if (ObjectProbe::Receivers(a, signal) > own) return true;
  }
  if (a->actionGroup() && ObjectProbe::Receivers(a->actionGroup(), SIGNAL(triggered(QAction*))) > 0) return true;
  for (const QObject* o : a->associatedObjects()) {
    if (qobject_cast<const QMenu*>(o) && ObjectProbe::Receivers(o, SIGNAL(triggered(QAction*))) > 0) return true;
  }
  return false;
}

inline bool ButtonAnswered(const QAbstractButton* b) {
  for (const char* signal : {SIGNAL(clicked(bool)), SIGNAL(toggled(bool)), SIGNAL(pressed()), SIGNAL(released())}) {
    int own = QtButtonReceivers(b, signal);
    if (qobject_cast<const QDialogButtonBox*>(b->parentWidget()) && signal == std::string(SIGNAL(clicked(bool))))
      ++own;  // the box's own
    if (ObjectProbe::Receivers(b, signal) > own) return true;
  }
  if (auto* tool = qobject_cast<const QToolButton*>(b)) {
    if (tool->menu() || ObjectProbe::Receivers(tool, SIGNAL(triggered(QAction*))) > 0) return true;
    if (tool->defaultAction() && ActionAnswered(tool->defaultAction())) return true;
  }
  if (auto* push = qobject_cast<const QPushButton*>(b); push && push->menu()) return true;
  if (QButtonGroup* group = b->group()) {
    for (const char* signal : {SIGNAL(buttonClicked(QAbstractButton*)), SIGNAL(idClicked(int)),
                               SIGNAL(buttonToggled(QAbstractButton*,bool)), SIGNAL(idToggled(int,bool)),
                               SIGNAL(buttonPressed(QAbstractButton*)), SIGNAL(idPressed(int))})
      if (ObjectProbe::Receivers(group, signal) > 0) return true;
  }
  if (auto* box = qobject_cast<const QDialogButtonBox*>(b->parentWidget())) {
    if (ObjectProbe::Receivers(box, SIGNAL(clicked(QAbstractButton*))) > 0) return true;
    switch (box->buttonRole(const_cast<QAbstractButton*>(b))) {
      case QDialogButtonBox::AcceptRole:
      case QDialogButtonBox::YesRole:
        return ObjectProbe::Receivers(box, SIGNAL(accepted())) > 0;
      case QDialogButtonBox::RejectRole:
      case QDialogButtonBox::NoRole:
        return ObjectProbe::Receivers(box, SIGNAL(rejected())) > 0;
      case QDialogButtonBox::HelpRole:
        return ObjectProbe::Receivers(box, SIGNAL(helpRequested())) > 0;
      default:
        break;
    }
  }
  return false;
}

// Listed by its own name or, for an item of a radio group, by the group's.
inline bool Quiet(const std::vector<QuietControl>& quiet, const QWidget& window, const QObject* o) {
  QString cls = QString::fromLatin1(window.metaObject()->className());
  cls = cls.mid(cls.lastIndexOf(QLatin1Char(':')) + 1);
  for (const QuietControl& q : quiet) {
    if (window.objectName() != QLatin1String(q.window) && cls != QLatin1String(q.window)) continue;
    if (o->objectName() == QLatin1String(q.name)) return true;
    if (o->parent() && o->objectName().isEmpty() && o->parent()->objectName() == QLatin1String(q.name)) return true;
  }
  return false;
}

}  // namespace window_audit_detail

// The texts of `window` that do not fit, and its controls outside their parents.
inline std::vector<AuditFinding> ClippedTexts(QWidget& window, const std::string& name) {
  window_audit_detail::Auditor a(window, name);
  a.Walk();
  return a.out_;
}

// The shown, enabled buttons and actions of `window` that nothing answers, less the
// `quiet` ones.
inline std::vector<AuditFinding> DeadControls(QWidget& window, const std::string& name,
                                              const std::vector<QuietControl>& quiet) {
  using namespace window_audit_detail;
  std::vector<AuditFinding> out;
  for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
    if (!ShownIn(b, &window) || !b->isEnabled() || PartOfComposite(b, &window)) continue;
    if (b->objectName().startsWith(QLatin1String("qt_")) || Quiet(quiet, window, b) || ButtonAnswered(b)) continue;
    out.push_back({name, Name(b), Plain(b->text()).toStdString(),
                   std::string(b->metaObject()->className()) + " with no receiver"});
  }
  std::set<QAction*> actions;
  for (QAction* a : window.findChildren<QAction*>()) actions.insert(a);
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w->isWindow() && !qobject_cast<QMenu*>(w)) continue;
    for (QAction* a : w->actions()) actions.insert(a);
  }
  for (QAction* a : actions) {
    // A tool bar's widget action stands for its widget, audited as a control.
    if (qobject_cast<QWidgetAction*>(a)) continue;
    if (a->isSeparator() || !a->isVisible() || !a->isEnabled() || a->associatedObjects().isEmpty()) continue;
    if (a->objectName().startsWith(QLatin1String("qt_")) || Quiet(quiet, window, a) || ActionAnswered(a)) continue;
    out.push_back({name, Name(a), Plain(a->text()).toStdString(), "action with no receiver"});
  }
  return out;
}

}  // namespace tarv::testing
