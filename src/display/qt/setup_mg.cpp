/*
 * Edits the colours of one multigraph with the graph itself as the preview. ShowGraphicsSetup
 * makes the dialog, gives it the scheme, loads the controls, places the window next to the graph
 * and runs it. From then on each change first adjusts which controls are open, then goes through
 * Preview, which stores all controls into the scheme and rebuilds the curves. Preview does nothing
 * while the dialog is hidden, so the same handlers can set up the controls during loading without
 * writing to the scheme. Changes land in the scheme immediately; there is no separate apply or
 * cancel step.
 */
#include "display/qt/setup_mg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "chart/chart_line_series.h"
#include "chart/chart_popups.h"
#include "chart/chart_series_styles.h"
#include "display/qt/multigraph.h"
#include "display/qt/pseudo_section_2d.h"
#include "platform/qt/ui_text.h"
#include "platform/qt/window_frame.h"
#include "widgets/color_combo_box.h"
#include "widgets/super_label.h"

namespace tarv {

namespace {

enum GraphicsSetupText {
  kMgTitle, kMgStyle, kMgInterpolate, kMgConstant, kMgRandom, kMgLine, kMgPointer, kMgBorder, kMgPalette,
  kMgMinColor, kMgThirdColor, kMgTwoThirdsColor, kMgMaxColor, kMgColor, kMgOptions, kMgDefault, kMgClose,
  kMgTextCount
};

constexpr UiText kGraphicsSetupTexts[kMgTextCount] = {
    {"Настройка графиков", "Graphics setup"},
    {"Стиль", "Style"},
    {"Градиент", "Interpolate"},
    {"Единый", "Constant"},
    {"Случайный", "Random"},
    {"Линия", "Line"},
    {"Маркер", "Pointer"},
    {"Рамка", "Border"},
    {"Палитра", "Palette"},
    {"Мин. цвет", "Min color"},
    {"Цвет 1/3", "1/3 color"},
    {"Цвет 2/3", "2/3 color"},
    {"Макс. цвет", "Max color"},
    {"Цвет", "Color"},
    {"Параметры", "Options"},
    {"По умолчанию", "Default"},
    {"Закрыть", "Close"},
};

// The text in the program's language, after `indent` spaces (the room the framed
// labels keep for a check box or their edge).
QString GraphicsSetupCaption(GraphicsSetupText t, int indent = 0) { return UiString(kGraphicsSetupTexts[t], indent); }

// Holds the replacement for exec() used by ShowGraphicsSetup; empty until SetGraphicsSetupRunner
// fills it. As a local static it exists from the first call on, whatever the order of static
// initialisation.
GraphicsSetupRunner& Runner() {
  static GraphicsSetupRunner runner;
  return runner;
}

TabcSuperLabel* Frame(QWidget* parent, const char* name, const QString& caption, const QRect& r) {
  auto* l = new TabcSuperLabel(parent);
  l->setObjectName(name);
  l->SetCaption(caption);
  l->setGeometry(r);
  return l;
}

// Object names count from 1 while the Boxes array counts from 0, so Boxes[4] is named
// abcColorComboBox5.
TabcColorComboBox* ColorBox(QWidget* parent, int number, const QRect& r) {
  auto* b = new TabcColorComboBox(parent);
  b->setObjectName(QStringLiteral("abcColorComboBox%1").arg(number));
  b->FillWithColorNames();
  b->Loaded();
  b->setGeometry(r);
  return b;
}

QCheckBox* Check(QWidget* parent, const char* name, const QRect& r) {
  auto* c = new QCheckBox(parent);
  c->setObjectName(name);
  c->setGeometry(r);
  return c;
}

}  // namespace

// Tries five places, moves each fully onto the screen where possible, and takes the one that hides
// least of the view. Example: screen 1920 by 1080 at (0, 0), view 800 by 600 at (100, 100), dialog
// 340 by 260. Left gives x = -240, moved to 0, and covers 240 * 260 = 62400 pixels; right gives x
// = 900 and covers none, so it wins.
void PlaceBesideView(QWidget& dialog, const QWidget& view, const QRect& screen) {
  const QRect v(view.mapToGlobal(QPoint(0, 0)), view.size());
  const QSize d = WindowFrameSize(dialog);
  const auto onScreen = [&](QPoint at) {
    // An empty screen rectangle means the screen is unknown, and the place is used as it is.
    if (screen.isEmpty()) return at;
    // QRect::right() is the last pixel inside, hence the + 1. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp requires; a dialog wider than the screen
    // then starts at its left edge.
    at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - d.width())));
    at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - d.height())));
    return at;
  };
  // Left of the view first: beside the main window's section that is the protocol.
  const QPoint candidates[] = {
      {v.left() - d.width(), v.top()},
      {v.right() + 1, v.top()},
      {v.left(), v.bottom() + 1},
      {v.left(), v.top() - d.height()},
      {v.left(), v.bottom() + 1 - d.height()},  // over its bottom left corner
  };
  QPoint best;
  long long least = -1;
  for (const QPoint& c : candidates) {
    const QPoint at = onScreen(c);
    const QRect covered = QRect(at, d).intersected(v);
    const long long area = covered.isEmpty() ? 0 : static_cast<long long>(covered.width()) * covered.height();
    // Strictly less, so among equal places the earlier candidate stays; -1 lets the first one in.
    if (least < 0 || area < least) {
      least = area;
      best = at;
    }
  }
  dialog.move(best);
}

TsetMG::TsetMG(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(kClassName);
  setWindowTitle(GraphicsSetupCaption(kMgTitle));
  setFixedSize(330, 231);

  // Left column: style and the three single colours.
  Frame(this, "abcSuperLabel1", GraphicsSetupCaption(kMgStyle, 2), {8, 8, 152, 25});
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->addItems({GraphicsSetupCaption(kMgInterpolate), GraphicsSetupCaption(kMgConstant), GraphicsSetupCaption(kMgRandom)});
  ComboBox1->setGeometry(58, 10, 100, 21);
  const GraphicsSetupText rows[] = {kMgLine, kMgPointer, kMgBorder};
  // Pointers to the members, so that the loop can assign all three. For k = 1 it makes CheckBox2
  // and Boxes[5] in the row at y = 80.
  QCheckBox** checks[] = {&CheckBox1, &CheckBox2, &CheckBox3};
  for (int k = 0; k < 3; ++k) {
    const int y = 48 + 32 * k;
    Frame(this, QStringLiteral("abcSuperLabel%1").arg(k + 2).toUtf8().constData(), GraphicsSetupCaption(rows[k], 10),
          {8, y, 152, 25});
    *checks[k] = Check(this, QStringLiteral("CheckBox%1").arg(k + 1).toUtf8().constData(),
                       {12, y + 4, 16, 17});
    Boxes[4 + k] = ColorBox(this, 5 + k, {98, y + 2, 60, 21});
  }

  // Right column: the palette.
  GroupBox9 = new QGroupBox(GraphicsSetupCaption(kMgPalette, 1), this);
  GroupBox9->setObjectName("GroupBox9");
  GroupBox9->setFont(QFont("Arial"));
  GroupBox9->setGeometry(168, 4, 154, 146);
  abcSuperLabel33 = Frame(GroupBox9, "abcSuperLabel33", GraphicsSetupCaption(kMgMinColor, 2), {6, 20, 142, 25});
  abcSuperLabel35 = Frame(GroupBox9, "abcSuperLabel35", GraphicsSetupCaption(kMgThirdColor, 2), {6, 50, 142, 25});
  abcSuperLabel36 = Frame(GroupBox9, "abcSuperLabel36", GraphicsSetupCaption(kMgTwoThirdsColor, 2), {6, 80, 142, 25});
  abcSuperLabel34 = Frame(GroupBox9, "abcSuperLabel34", GraphicsSetupCaption(kMgMaxColor, 2), {6, 110, 142, 25});
  const int ys[] = {22, 52, 82, 112};
  for (int k = 0; k < 4; ++k) Boxes[k] = ColorBox(GroupBox9, k + 1, {84, ys[k], 60, 21});
  // Holds the single colour of the constant mode; ComboBox1Change shows either this box or box 1,
  // never both.
  Boxes[7] = ColorBox(GroupBox9, 8, {84, ys[0], 60, 21});  // same place as box 1

  Button1 = new QPushButton(GraphicsSetupCaption(kMgOptions), this);
  Button2 = new QPushButton(GraphicsSetupCaption(kMgDefault), this);
  Button3 = new QPushButton(GraphicsSetupCaption(kMgClose), this);
  QPushButton* buttons[] = {Button1, Button2, Button3};
  for (int k = 0; k < 3; ++k) {
    buttons[k]->setObjectName(QStringLiteral("Button%1").arg(k + 1));
    buttons[k]->setGeometry(13 + 106 * k, 192, 96, 25);  // room for "По умолчанию"
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
    // of them.
    buttons[k]->setAutoDefault(false);
  }

  // These Qt signals report user actions only. Code that sets the combo box or the check boxes has
  // to call the handlers itself, as LoadGraphicsSetup and Button2Click do.
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
  connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
  connect(CheckBox3, &QCheckBox::clicked, this, [this] { CheckBox3Click(); });
  for (TabcColorComboBox* b : Boxes) b->SetOnChange([this](QObject*) { ColorBoxChange(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

void TsetMG::Preview() {
  if (!isVisible() || Scheme == nullptr) return;
  StoreGraphicsSetup(*this);
  RebuildCurves(*Scheme);
}

// Item 0 opens the four palette boxes. Item 1 hides them and shows the single colour box under the
// first label, renamed to "Color". Item 2 leaves them in sight but disabled. With no item selected
// the controls stay as they are.
void TsetMG::ComboBox1Change() {
  const int item = ComboBox1->currentIndex();
  if (item >= 0 && item <= 2) {
    GroupBox9->setEnabled(item != 2);
    for (int k = 0; k < 4; ++k) {
      Boxes[k]->setVisible(item != 1);
      Boxes[k]->setEnabled(item == 0);
    }
    Boxes[7]->setVisible(item == 1);
    for (TabcSuperLabel* l : {abcSuperLabel35, abcSuperLabel36, abcSuperLabel34})
      l->setVisible(item != 1);
    abcSuperLabel33->SetCaption(GraphicsSetupCaption(item == 1 ? kMgColor : kMgMinColor, 2));
  }
  Preview();
}

// The line colour can be chosen only while its box is ticked, but StoreGraphicsSetup saves the
// colour either way.
void TsetMG::CheckBox1Click() {
  Boxes[4]->setEnabled(CheckBox1->isChecked());
  Preview();
}

void TsetMG::CheckBox2Click() {
  Boxes[5]->setEnabled(CheckBox2->isChecked());
  Preview();
}

void TsetMG::CheckBox3Click() {
  Boxes[6]->setEnabled(CheckBox3->isChecked());
  Preview();
}

void TsetMG::ColorBoxChange() { Preview(); }

// Lets the user edit the first curve as a sample, then carries its style over to the scheme.
// Without a first curve there is nothing to edit.
void TsetMG::Button1Click() {
  if (Scheme == nullptr || Scheme->CurveCount < 1 || Scheme->Curves.empty() ||
      Scheme->Curves[0].isNull())
    return;
  chart::TLineSeries& first = *Scheme->Curves[0];
  if (ShowGraphicEditor) ShowGraphicEditor(first);
  TakeCurveStyle(*Scheme, first);
  // The boxes must follow the scheme here, since the next Preview stores every box and would
  // otherwise put the old colours back.
  SelectOrAddColor(*Boxes[4], Scheme->LineColor);
  SelectOrAddColor(*Boxes[5], Scheme->PointerColor);
  SelectOrAddColor(*Boxes[6], Scheme->BorderColor);
}

// The defaults have to reach the controls before the handlers run, because each handler ends in
// Preview and would store the old control values over them. The handlers are called here since
// LoadGraphicsSetup leaves them out while the dialog is visible.
void TsetMG::Button2Click() {
  if (Scheme == nullptr) return;
  ParseMultigraphParams(*Scheme, Scheme->DefaultParams);
  Scheme->SeriesOptions = Scheme->DefaultSeriesOptions;
  RebuildCurves(*Scheme);
  LoadGraphicsSetup(*this);
  ComboBox1Change();
  CheckBox1Click();
  CheckBox2Click();
  CheckBox3Click();
}

// Nothing is stored at this point: Preview has done that with each change.
void TsetMG::Button3Click() {
  if (Scheme != nullptr) RebuildCurves(*Scheme);
  done(QDialog::Accepted);
}

// Selects the colour, first adding it to the list if it is not there: colour 1193046 becomes the
// item "1193046". StoreGraphicsSetup reads the colours back from the boxes, so each box needs an
// item for the colour it was given.
void SelectOrAddColor(TabcColorComboBox& box, int color) {
  box.SelectColor(color);
  if (box.currentIndex() >= 0) return;
  StringList items = box.Items();
  items.push_back(std::to_string(color));
  // The earlier blocking state is kept and put back, so a caller that had already blocked the
  // signals finds them still blocked.
  const bool blocked = box.blockSignals(true);
  box.SetItems(items);
  box.BuildColorValues();
  box.blockSignals(blocked);
  box.SelectColor(color);
}

// Needs Scheme to be set. Signals are blocked while values are put in, so loading does not look
// like a user's change.
void LoadGraphicsSetup(TsetMG& d) {
  multigraph& s = *d.Scheme;
  {
    const bool blocked = d.ComboBox1->blockSignals(true);
    // A mode outside 0 to 2 shows as no selection.
    d.ComboBox1->setCurrentIndex(s.ColorMode >= 0 && s.ColorMode <= 2 ? s.ColorMode : -1);
    d.ComboBox1->blockSignals(blocked);
  }
  // The order is that of Boxes: four palette colours, then line, pointer, border and the constant
  // colour. StoreGraphicsSetup uses the same indices, so the two change together.
  const TColor colors[8] = {s.PaletteMin, s.PaletteThird, s.PaletteTwoThirds, s.PaletteMax,
                            s.LineColor,  s.PointerColor, s.BorderColor,      s.ConstantColor};
  for (int k = 0; k < 8; ++k) SelectOrAddColor(*d.Boxes[k], colors[k]);
  for (auto [check, flag] : {std::pair{d.CheckBox1, s.LineOneColor},
                             std::pair{d.CheckBox2, s.PointerOneColor},
                             std::pair{d.CheckBox3, s.BorderOneColor}}) {
    const bool blocked = check->blockSignals(true);
    check->setChecked(flag != 0);
    check->blockSignals(blocked);
  }
  // Before the dialog is shown the handlers only enable, disable and show controls, as Preview
  // returns early.
  if (!d.isVisible()) {
    d.ComboBox1Change();
    d.CheckBox1Click();
    d.CheckBox2Click();
    d.CheckBox3Click();
  }
}

// Reads hidden and disabled controls too, so the colours of the modes not in use are kept. Scheme
// must be set, which Preview checks before calling.
void StoreGraphicsSetup(TsetMG& d) {
  multigraph& s = *d.Scheme;
  s.ColorMode = d.ComboBox1->currentIndex();
  s.PaletteMin = d.Boxes[0]->GetSelectedColor();
  s.PaletteThird = d.Boxes[1]->GetSelectedColor();
  s.PaletteTwoThirds = d.Boxes[2]->GetSelectedColor();
  s.PaletteMax = d.Boxes[3]->GetSelectedColor();
  s.LineColor = d.Boxes[4]->GetSelectedColor();
  s.PointerColor = d.Boxes[5]->GetSelectedColor();
  s.BorderColor = d.Boxes[6]->GetSelectedColor();
  s.ConstantColor = d.Boxes[7]->GetSelectedColor();
  s.LineOneColor = d.CheckBox1->isChecked() ? 1 : 0;
  s.PointerOneColor = d.CheckBox2->isChecked() ? 1 : 0;
  s.BorderOneColor = d.CheckBox3->isChecked() ? 1 : 0;
}

std::span<const UiText> GraphicsSetupTexts() { return kGraphicsSetupTexts; }

// An empty runner brings back the normal exec().
void SetGraphicsSetupRunner(GraphicsSetupRunner runner) { Runner() = std::move(runner); }

// The scheme is edited in place and must outlive the dialog. Scheme is set before loading, which
// reads it, and the window is placed before it is shown.
int ShowGraphicsSetup(multigraph& set, QWidget* parent) {
  auto* dialog = new TsetMG(parent);
  dialog->Scheme = &set;
  // "Options" opens the chart's graphic editor, when the editors are installed.
  dialog->ShowGraphicEditor = [](chart::TChartSeries& series) {
    if (const auto& show = chart::ChartEditors().ShowGraphicEditor) show(series);
  };
  LoadGraphicsSetup(*dialog);
  // The preview is the graph view itself: the dialog keeps off it.
  if (const QWidget* view = set.Section) {
    const QScreen* screen = view->screen();
    PlaceBesideView(*dialog, *view, screen != nullptr ? screen->availableGeometry() : QRect());
  }
  // A runner takes the place of exec() and its result is returned as it is. The deleteLater below
  // is not reached then, so the dialog stays with its parent or the runner.
  if (Runner()) return Runner()(*dialog);
  const int result = dialog->exec();
  // Each click makes a new dialog: the parent must not collect them.
  dialog->deleteLater();
  return result;
}

}  // namespace tarv
