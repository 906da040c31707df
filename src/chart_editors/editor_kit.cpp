/*
 * Gives the chart dialogs their common ground: a base form that fills its controls under a guard
 * flag, a registry of form factories, one way to run a modal dialog, replaceable question boxes
 * and pickers, and small widgets. The registry, the installed script, the refusal policy and the
 * injected choosers live in function-local statics, so the whole program shares them.
 * RunModalDialog asks the script first, then the refusal policy, and only then starts a real
 * dialog loop. Choosers work alike: an injected object wins over Qt's, and whoever injects it
 * keeps ownership and must clear the pointer before it goes.
 */
#include "chart_editors/editor_kit.h"

#include <QFontDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <algorithm>
#include <cctype>
#include <map>

#include "chart_editors/core/font_chooser.h"
#include "platform/qt/qt_file_chooser.h"
#include "platform/qt/qt_prompt.h"
#include "platform/scope_guard.h"
#include "widgets/text_fit.h"

namespace tarv::chart {

QFont QtFontOf(const TFont& font, QFont base) {
  base.setFamily(QString::fromStdString(font.Name()));
  base.setPointSize(std::max(1, font.Size()));
  base.setBold((font.Style() & fsBold) != 0);
  base.setItalic((font.Style() & fsItalic) != 0);
  base.setUnderline((font.Style() & fsUnderline) != 0);
  base.setStrikeOut((font.Style() & fsStrikeOut) != 0);
  return base;
}

void AssignQtFont(const QFont& q, TFont& font) {
  font.SetName(q.family().toStdString());
  // A Qt font set in pixels reports a point size of -1; the chart font then keeps the size it had.
  if (q.pointSize() > 0) font.SetSize(q.pointSize());
  TFontStyles style = 0;
  if (q.bold()) style |= fsBold;
  if (q.italic()) style |= fsItalic;
  if (q.underline()) style |= fsUnderline;
  if (q.strikeOut()) style |= fsStrikeOut;
  font.SetStyle(style);
}

namespace {

// Class names compare without regard to ASCII letter case.
struct NoCaseLess {
  // Compares letter by letter in lower case, and a name that is the beginning of the other sorts
  // first: "Axis" comes before "axisform", while "AXIS" and "axis" are the same key. The casts to
  // unsigned char are needed because tolower is undefined for negative char values.
  bool operator()(std::string_view a, std::string_view b) const {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      const int ca = std::tolower(static_cast<unsigned char>(a[i]));
      const int cb = std::tolower(static_cast<unsigned char>(b[i]));
      if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
  }
  using is_transparent = void;
};

// The transparent comparison lets find() take a string_view without building a std::string. Being
// created on the first call, the map can already be filled while other source files initialise
// their globals.
std::map<std::string, EditorFormFactory, NoCaseLess>& EditorForms() {
  static std::map<std::string, EditorFormFactory, NoCaseLess> forms;
  return forms;
}

ScriptedDialogs*& CurrentScript() {
  static ScriptedDialogs* script = nullptr;
  return script;
}

struct RunnerPolicy {
  bool refuse = false;
  int refused = 0;
};
RunnerPolicy& Policy() {
  static RunnerPolicy policy;
  return policy;
}

struct Choosers {
  Prompt* prompt = nullptr;
  FileChooser* files = nullptr;
  FontChooser* fonts = nullptr;
};
Choosers& InjectedChoosers() {
  static Choosers choosers;
  return choosers;
}

// The platform's font dialog (it has no colour: the font keeps its own).
class QtFontChooser : public FontChooser {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }
  // The font follows the dialog's choice as it is made, so the chart shows it at
  // once; Cancel takes the font back.
  bool Execute(TFont& font) override {
    TFont before;
    // Taken before the dialog exists, since its change signal writes straight into font and would
    // leave nothing to go back to.
    before.AssignFont(font);
    QFontDialog dialog(QtFontOf(font), parent_);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    QObject::connect(&dialog, &QFontDialog::currentFontChanged, &dialog,
                     [&font](const QFont& chosen) { AssignQtFont(chosen, font); });
    if (dialog.exec() != QDialog::Accepted) {
      font.AssignFont(before);
      return false;
    }
    AssignQtFont(dialog.selectedFont(), font);
    return true;
  }

 private:
  QWidget* parent_ = nullptr;
};

}  // namespace

TChartEditorForm::TChartEditorForm(QWidget* parent, const char* className)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      className_(className) {
  setObjectName(QString::fromLatin1(className));
  // The forms are laid out in pixels for an 8-point font.
  QFont designed = font();
  designed.setPointSize(8);
  setFont(designed);
}

// Leaves shown_ alone: for a form not shown yet Filling() stays true afterwards, and its handlers
// keep quiet until the first real show has filled it again.
void TChartEditorForm::RunFormShow() {
  const Restore<bool> filling(filling_, true);
  FormShow();
}

void TChartEditorForm::keyPressEvent(QKeyEvent* event) {
  // A form shown as a page of another window is no dialog of its own: Esc there is
  // the window's, which closes, instead of hiding the page and leaving it blank.
  if (!isWindow() && event->matches(QKeySequence::Cancel)) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TChartEditorForm::FitCaption() {
  // A window of its own shows its caption whole, in either language.
  if (!isWindow()) return;
  const int need = widgets::NeededCaptionWidth(this);
  if (need <= width()) return;
  // With equal minimum and maximum widths resize() would be held to the old width, so the fixed
  // width itself is raised.
  if (minimumWidth() == maximumWidth()) {
    setFixedWidth(need);
  } else {
    resize(need, height());
  }
}

void TChartEditorForm::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::WindowTitleChange) FitCaption();
}

void TChartEditorForm::showEvent(QShowEvent* event) {
  // Widened before QDialog's own handler, which centres a dialog that has not been moved and must
  // know the final width.
  if (!event->spontaneous()) FitCaption();
  QDialog::showEvent(event);
  if (event->spontaneous()) return;  // the window system showing it again
  {
    const Restore<bool> filling(filling_, true);
    FormShow();
  }
  // Set last, so that Filling() holds through the whole first fill; from here on filling_ alone
  // decides.
  shown_ = true;
}

// ---- Registry.

void RegisterEditorForm(const std::string& className, EditorFormFactory make) {
  EditorForms()[className] = std::move(make);
}

void UnregisterEditorForm(std::string_view className) {
  auto& forms = EditorForms();
  if (auto it = forms.find(className); it != forms.end()) forms.erase(it);
}

// The pointer leads into the map and stays valid until the name is unregistered; registering the
// name again changes the factory behind it.
const EditorFormFactory* FindEditorForm(std::string_view className) {
  auto& forms = EditorForms();
  auto it = forms.find(className);
  return it == forms.end() ? nullptr : &it->second;
}

TChartEditorForm* CreateEditorForm(std::string_view className, QWidget* parent) {
  const EditorFormFactory* make = FindEditorForm(className);
  return make && *make ? (*make)(parent) : nullptr;
}

// ---- Runner.

namespace {

// The window frame around a widget's client area; before the first show the one
// of the window it belongs with.
QMargins FrameOf(const QWidget& window, const QWidget& fallback) {
  const QWidget& w = window.testAttribute(Qt::WA_WState_Created) && window.isVisible() ? window : fallback;
  const QRect f = w.frameGeometry();
  const QRect g = w.geometry();
  return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// The frame rectangle whose top left is `at`, of a frame `size`, kept on `screen`
// as far as it fits.
QRect KeptOn(QPoint at, QSize size, const QRect& screen) {
  // QRect's right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a frame
  // 400 wide asked for at 1700 lands at 1520. When the frame is wider than the screen the outer
  // max wins, so the left edge stays in view.
  const int x = std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width()));
  const int y = std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - size.height()));
  return {QPoint(x, y), size};
}

}  // namespace

void PlaceBesideEdited(QWidget& dialog, QWidget& watched) {
  QWidget& window = *watched.window();
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen || &window == &dialog) return;
  const QRect area = screen->availableGeometry();
  // What must stay in view, in screen coordinates, with its window's frame.
  const bool ownWindow = &watched == &window;
  QRect kept = ownWindow ? window.frameGeometry() : QRect(watched.mapToGlobal(QPoint(0, 0)), watched.size());
  const QMargins frame = FrameOf(dialog, window);
  const QSize size = dialog.size().grownBy(frame);
  const QRect now(dialog.pos(), size);
  // A dialog not placed yet would be centred over its owner when shown.
  const bool placed = dialog.isVisible() || dialog.testAttribute(Qt::WA_Moved);
  if (placed && !now.intersects(kept) && area.contains(now)) return;
  const auto place = [&](const QRect& r) { dialog.move(r.topLeft()); };
  // Right, left, below, above: the first side with room.
  const QRect sides[] = {
      KeptOn({kept.right() + 1, kept.top()}, size, area), KeptOn({kept.left() - size.width(), kept.top()}, size, area),
      KeptOn({kept.left(), kept.bottom() + 1}, size, area), KeptOn({kept.left(), kept.top() - size.height()}, size, area)};
  for (const QRect& r : sides) {
    if (!r.intersects(kept)) {
      place(r);
      return;
    }
  }
  if (!ownWindow) return;
  // Side by side, centred on the screen, when they fit so; else one over the other.
  const QSize k = kept.size();
  // On a screen 1920 wide starting at 0, a window of 1000 and a dialog of 600 start at (1920 -
  // 1600) / 2 = 160 and 1160. If there is room in neither direction, nothing is moved.
  if (k.width() + size.width() <= area.width()) {
    const int left = area.left() + (area.width() - k.width() - size.width()) / 2;
    const QRect w = KeptOn({left, kept.top()}, k, area);
    window.move(w.topLeft());
    place(KeptOn({w.right() + 1, w.top()}, size, area));
  } else if (k.height() + size.height() <= area.height()) {
    const int top = area.top() + (area.height() - k.height() - size.height()) / 2;
    const QRect w = KeptOn({kept.left(), top}, k, area);
    window.move(w.topLeft());
    place(KeptOn({w.left(), w.bottom() + 1}, size, area));
  }
}

int RunModalDialog(QDialog& dialog) {
  if (ScriptedDialogs* script = CurrentScript()) return script->Run(dialog);
  if (Policy().refuse) {
    ++Policy().refused;
    return QDialog::Rejected;
  }
  return dialog.exec();
}

void RefuseUnscriptedDialogs(bool refuse) { Policy().refuse = refuse; }
int RefusedDialogCount() { return Policy().refused; }

// Scripts nest like a stack: the destructor puts back the one found here, so they must end in the
// reverse order of their making.
ScriptedDialogs::ScriptedDialogs() : previous_(CurrentScript()) { CurrentScript() = this; }

ScriptedDialogs::~ScriptedDialogs() { CurrentScript() = previous_; }

ScriptedDialogs& ScriptedDialogs::Then(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

int ScriptedDialogs::Run(QDialog& dialog) {
  shown_.push_back(dialog.objectName().toStdString());
  if (steps_.empty()) {
    ++unexpected_;
    return QDialog::Rejected;
  }
  // Removed from the queue before it runs, because a dialog opened inside the step calls Run again
  // and must get the following one.
  Step step = std::move(steps_.front());
  steps_.pop_front();
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  step(dialog);
  if (dialog.isVisible()) dialog.reject();
  return dialog.result();
}

// ---- Choosers.

void SetEditorPrompt(Prompt* prompt) { InjectedChoosers().prompt = prompt; }
void SetEditorFileChooser(FileChooser* chooser) { InjectedChoosers().files = chooser; }
void SetEditorFontChooser(FontChooser* chooser) { InjectedChoosers().fonts = chooser; }
bool HasEditorPrompt() { return InjectedChoosers().prompt != nullptr; }

// One static object serves all callers and is given the asking window anew each time, so use the
// returned reference at once instead of keeping it. An injected prompt is returned as it is, and
// the window is not passed on. The file and font choosers below follow the same scheme.
Prompt& EditorPrompt(QWidget* window) {
  if (Prompt* prompt = InjectedChoosers().prompt) return *prompt;
  static QtPrompt dialogs;
  dialogs.SetParent(window);
  return dialogs;
}

FileChooser& EditorFileChooser(QWidget* window) {
  if (FileChooser* chooser = InjectedChoosers().files) return *chooser;
  static QtFileChooser dialog;
  dialog.SetParent(window);
  return dialog;
}

FontChooser& EditorFontChooser(QWidget* window) {
  if (FontChooser* chooser = InjectedChoosers().fonts) return *chooser;
  static QtFontChooser dialog;
  dialog.SetParent(window);
  return dialog;
}

THourGlass::THourGlass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

THourGlass::~THourGlass() { QGuiApplication::restoreOverrideCursor(); }

// ---- Widgets.

TRightLabel::TRightLabel(const QString& text, QWidget* parent, int right, int top)
    : QLabel(text, parent), right_(right) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  adjustSize();
  move(right_ - width(), top);
}

void TRightLabel::SetRight(int right) {
  right_ = right;
  move(right_ - width(), y());
}

void TRightLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (x() + width() != right_) move(right_ - width(), y());
}

// Takes the largest shortage among the labels and shifts the whole column by it, so the controls
// stay aligned. With margin 4 and labels starting at -6 and 10 the move is 4 - (-6) = 10. Hidden
// labels do not count for the shortage but move along.
int FitLabelColumn(const std::vector<std::pair<TRightLabel*, QWidget*>>& rows, int margin) {
  int move = 0;
  for (const auto& [label, control] : rows) {
    label->adjustSize();  // a text set after the label was made
    if (!label->isHidden()) move = std::max(move, margin - label->x());
  }
  if (move <= 0) return 0;
  for (const auto& [label, control] : rows) {
    control->move(control->x() + move, control->y());
    label->SetRight(label->Right() + move);
  }
  return move;
}

QSpinBox* MakeUpDown(QWidget* parent, const char* editName, const char* upDownName,
                     const QRect& editPlace, int upDownWidth, int minimum, int maximum) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(upDownName));
  if (auto* edit = spin->findChild<QLineEdit*>()) {
    edit->setObjectName(QString::fromLatin1(editName));
  }
  spin->setRange(minimum, maximum);
  spin->setWrapping(false);
  // An edit place 50 wide with an up-down of 15 gives a spin box 65 wide.
  spin->setGeometry(editPlace.adjusted(0, 0, upDownWidth, 0));
  return spin;
}

}  // namespace tarv::chart
