// Every command of the main window from its control: each entry names the control
// by its design name, the handler it runs and what the user sees happen. Each runs
// in a fresh window on a small dipole-dipole survey with IP windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/cable_tab.h"
#include "app/decay_window.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/processing_join.h"
#include "app/protocol_tab.h"
#include "app/sp_window.h"
#include "app/update_checker.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_line_series.h"
#include "display/qt/comparison_window.h"
#include "display/qt/display_builder.h"
#include "display/qt/graph_view.h"
#include "display/qt/pseudo_section_2d.h"
#include "files/file_types.h"
#include "files/open_save.h"
#include "files/project_file.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_combo.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/protocol_checks.h"
#include "model/status_line.h"
#include "model/undo_history.h"
#include "platform/file_chooser.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/process_start.h"
#include "processing/qt/error_distribution_window.h"
#include "processing/qt/processing_commands.h"
#include "support/language_guard.h"
#include "support/survey_48.h"
#include "support/survey_fixtures.h"
#include "support/temp_dir.h"
#include "widgets/split_panel.h"
#include "widgets/tool_window.h"
#include "survey_window.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

// The program's services, counting the print previews the later print window takes.
class PreviewCountingServices : public AppServices {
 public:
  // Stays 0 until a command asks for a preview; N15 expects exactly 1, so a preview asked for
  // twice fails as well.
  int previews = 0;
  // The form passed in goes unused: the override only counts, so a preview command can be checked
  // without a print window coming up.
  void PreviewPseudoSection(TForm1&) override { ++previews; }
};

// Stands in for starting a real process. It reports Started with an empty second field, so the
// calling command goes on as after a successful start, and the test reads the count.
class LoaderCalls : public ProgramStarter {
 public:
  int calls = 0;
  StartResult Start(const fs::path&, const std::vector<std::string>&, const fs::path&) override {
    ++calls;
    return {StartOutcome::Started, {}};
  }
};

// Ten IP windows from 2 ms, each twice as long as the one before.
arofcomplexM IPWindowTimes() {
  // The pairs are start and end in seconds. The first window is 0.002 to 0.003, the second 0.004
  // to 0.006, so a gap lies between neighbours; the tenth starts at 0.002 * 2^9 = 1.024 and ends
  // at 1.536.
  arofcomplexM w;
  double start = 0.002;
  for (int k = 0; k < 10; ++k) {
    w.push_back({start, start * 1.5});
    start *= 2;
  }
  return w;
}

// 24 electrodes 5 m apart on one profile, dipole-dipole n = 1..3 at 100 ohm m,
// every row with a decay of ten windows.
SurveyModel BenchSurvey() {
  // The function passed in ignores its arguments, so the ground is uniform and a change in a row
  // comes from the command under test, not from the survey.
  SurveyModel m = testing::DipoleDipoleSurvey(24, 3, [](int, int) { return 100.0; });
  m.IPWindows = IPWindowTimes();
  for (MeasurementRow& r : m.Measurements) {
    // Windows are numbered from 1. The decay falls from 10 in window 1 to about 5.01 in window 10,
    // since 10^-0.3 is about 0.501.
    for (int k = 1; k <= 10; ++k) r[col::IPWindow(k)] = 10 * std::pow(k, -0.3);
    // N64 relies on this number: the selected row loses it and the neighbouring row must still
    // hold 8.
    r[col::Eta] = 8;
    // A current of 3 leaves room on both sides: N1 and N4 expect 4, N2 and N5 expect 2, and the
    // entries that choose from a list expect 1. Starting from one of those values would let a
    // command that does nothing pass.
    r[col::Current] = 3;
  }
  return m;
}

// A fresh main window with the survey shown on the protocol page.
struct Bench {
  // The order matters. Both settings locations are redirected before the form is built, because
  // QSettings::setPath has no effect on QSettings objects that already exist. The choosers,
  // openers and starters are replaced next, before a command can reach a real dialog, process or
  // port. The survey comes last, when the protocol page is showing.
  Bench() {
    fs::create_directories(dir.path() / "qsettings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((dir.path() / "qsettings").string()));
    RedirectSettingsFile(dir.path() / "tarvprotocol.in");
    auto p = std::make_unique<ScriptedPrompt>();
    // Ownership moves into the form on the next line, so the plain pointer is taken first. It must
    // not be used once the form is gone.
    prompt = p.get();
    form = std::make_unique<TForm1>(false, std::move(p), &services, std::make_unique<testing::MemoryRecentFiles>());
    form->resize(1200, 800);
    form->show();
    FileCommands& f = form->fileCommands();
    // The chooser and the loader are handed over by address and stay members of the bench, which
    // is why they have to outlive the form.
    f.setChooser(&chooser);
    f.setProgramFolder(dir.path() / "program");
    // Records the document and reports success, so a command that hands its result to another
    // program can be checked by the path alone.
    f.setDocumentOpener([this](const fs::path& p) {
      opened.push_back(p);
      return true;
    });
    f.setLoaderStarter(&loader);
    // An empty link stands for a port that did not open. Both switch entries that use the serial
    // link therefore end in the message PortRefused expects.
    f.setSerialOpener([](int) { return std::unique_ptr<SerialLink>(); });
    form->setEditorStarter([this](const fs::path& p) {
      edited.push_back(p);
      return StartResult{StartOutcome::Started, {}};
    });
    fs::create_directories(dir.path() / "program");
    // Real mouse clicks need the grid laid out and visible, so the protocol page is made current
    // before the split is set and the grid filled.
    form->mainPages()->setCurrentWidget(W<QWidget>("TabSheet1"));
    // The grid wide enough to show its check box and chargeability columns.
    form->protocolTab().Split().SetSplitHPos(900);
    Show(BenchSurvey());
  }
  ~Bench() {
    // The form goes first, while the settings file still points into the temporary folder; what it
    // may write on the way out then lands there and not in the ordinary settings.
    form.reset();
    RedirectSettingsFile({});
  }

  // The survey as an open leaves it, marked for errors.
  void Show(const SurveyModel& s) {
    // Only the five survey parts are copied, field by field. The rest of the model, such as the
    // view mode and the display parameter, stays as the form set it up.
    SurveyModel& m = form->model();
    m.Electrodes = s.Electrodes;
    m.Profiles = s.Profiles;
    m.Measurements = s.Measurements;
    m.MnClasses = s.MnClasses;
    m.IPWindows = s.IPWindows;
    // Errors are marked before the grid is filled below, so the grid is drawn from rows that
    // already carry their marks.
    MarkAllProtocolErrors(m.Measurements, true, ProtocolChecks{});
    form->cableTab()->SurveyReplaced();
    form->cableTab()->ComboBox8Change();  // the profile's electrodes marked
    form->protocolTab().FillProtocolGrid(1);
    form->services().FillIPWindowList();
    QCoreApplication::processEvents();
    // Taken after the pending events have run, so a change made by the handlers above counts as
    // part of the starting state and Nothing() does not blame the command for it.
    shown = m.Measurements;
    // From here the survey counts as saved; a command that asks about unsaved changes asks because
    // of what the test itself did.
    form->MarkSurveySaved();
  }

  // Looks a control up by design name and type through the whole form. Googletest allows fatal
  // assertions only in functions returning void, so a wrong name or type is reported here with the
  // name and null is still returned to the caller.
  template <class T>
  T* W(const char* name) const {
    T* w = form->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  SurveyModel& Model() const { return form->model(); }
  MeasurementTable& Rows() const { return form->model().Measurements; }
  elecarray& Electrodes() const { return form->model().Electrodes; }
  // Counts rows whose flag is exactly 1; another value in that column, such as a missing value,
  // does not count as selected.
  int Selected() const {
    int n = 0;
    for (const MeasurementRow& r : Rows()) n += r[col::Selected] == 1;
    return n;
  }
  // The sense of "Flat" depends on the button. For the view buttons true marks the view shown,
  // while for SpeedButton10 and SpeedButton11 false means switched on. Check which kind a button
  // is before adding an expectation.
  bool Flat(const char* name) const { return W<QToolButton>(name)->property("Flat").toBool(); }
  grid::TExtStringGrid& Grid() const { return form->protocolTab().Grid(); }
  ProcessingCommands& Processing() const { return services.processing()->Commands(); }
  GraphView& Graphs() const { return *services.graphs(); }
  // Runs `step` on the dialog the command shows modally; notes its class.
  void WhenModal(std::function<void(QWidget&)> step) {
    // Has to be called before the command. The zero timer fires inside the event loop that the
    // modal dialog runs, where the test could not act otherwise. If no modal window is up by then,
    // the step is skipped and `modal` stays empty, which makes ModalWas fail. With the form as
    // context, the timer is dropped if the form is destroyed first.
    QTimer::singleShot(0, form.get(), [this, step] {
      QWidget* w = QApplication::activeModalWidget();
      if (w == nullptr) return;
      modal = w->objectName().toStdString();
      step(*w);
    });
  }
  static void Close(QWidget& w) {
    // Rejecting a dialog ends its modal loop with the Rejected result, so the command sees a
    // cancelled dialog; a plain window is just closed.
    if (auto* d = qobject_cast<QDialog*>(&w)) d->reject();
    else w.close();
  }
  QPoint CellMiddle(grid::TExtStringGrid& g, int col, int row) const {
    // The cell rectangle is in client coordinates, while QTest wants a position in the viewport.
    // Adding the client origin and subtracting the viewport's top left corner converts one to the
    // other. A cell from 100 to 160 across and 40 to 60 down has its middle at (130, 50) before
    // that shift.
    const TRect r = g.CellRectEx(col, row);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + g.ClientOrigin() -
           g.viewport()->geometry().topLeft();
  }
  std::vector<std::string> Messages() const { return prompt->Messages(); }
  // The project the open dialog answers with: the survey, its U/I times `factor`.
  void ChooseProject(double factor) {
    // Built afresh, not taken from the open model, so the second project differs from the bench
    // survey in U/I alone, whatever the test has changed so far.
    SurveyModel second = BenchSurvey();
    for (MeasurementRow& r : second.Measurements) r[col::UI] *= factor;
    FileControls controls;
    FileSettings settings;
    // A failed save returns here before the chooser gets its answer. The return leaves this
    // function only; the calling test continues.
    ASSERT_TRUE(SaveProject(dir.path() / "second.qkp", second, controls, *prompt, settings).done);
    chooser.AnswerFile((dir.path() / "second.qkp").string());
  }

  // Members are destroyed from the bottom up. The folder stands first so that it goes last, and
  // the form stands last so that it goes before the services, chooser and loader it points to.
  // Keep `form` at the end when adding members.
  testing::TempDir dir;
  PreviewCountingServices services;
  // Not owned here: the form was given the object, and this pointer is for scripting answers and
  // reading messages.
  ScriptedPrompt* prompt = nullptr;
  ScriptedFileChooser chooser;
  LoaderCalls loader;
  std::vector<fs::path> opened, edited;
  // Object name of the last modal dialog a test handled. It stays empty when none appeared, so
  // comparing it also proves that a dialog was shown.
  std::string modal;
  MeasurementTable shown;  // the rows as Show left them
  bool updateCheckFinished = false;
  std::unique_ptr<TForm1> form;
};

using Step = std::function<void(Bench&)>;
using Act = std::function<void(Bench&, QObject&)>;

// How a control is driven.
Act Click() {
  // A mouse click passes through the widget's own event handling, so a disabled button does not
  // react, just as for the user. A failed assertion leaves this function object only, and the
  // entry's effect is still checked.
  return [](Bench&, QObject& c) {
    auto* b = qobject_cast<QAbstractButton*>(&c);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  };
}
Act Trigger() {
  return [](Bench&, QObject& c) {
    auto* a = qobject_cast<QAction*>(&c);
    ASSERT_NE(a, nullptr);
    a->trigger();
  };
}
// The menu opens (its aboutToShow handler runs) and closes again.
Act Open() {
  return [](Bench&, QObject& c) {
    auto* m = qobject_cast<QMenu*>(&c);
    ASSERT_NE(m, nullptr);
    // popup() returns at once, where exec() would wait for a choice. That lets the next line close
    // the menu, leaving the ticks and enabled states set by its aboutToShow handler to be checked.
    m->popup(QPoint(10, 10));
    m->hide();
  };
}
Act Choose(int index) {
  return [index](Bench&, QObject& c) {
    auto* combo = qobject_cast<QComboBox*>(&c);
    ASSERT_NE(combo, nullptr);
    // An index past the end would clear the selection instead of choosing an item, so a list
    // shorter than expected stops the act here.
    ASSERT_LT(index, combo->count());
    combo->setCurrentIndex(index);
    // Setting the index from code does not emit activated(), which Qt reserves for a choice by the
    // user. It is emitted by hand so that a handler connected to it runs too.
    emit combo->activated(index);
  };
}
Act SetSpin(int value) {
  return [value](Bench&, QObject& c) {
    auto* s = qobject_cast<QSpinBox*>(&c);
    ASSERT_NE(s, nullptr);
    // QSpinBox emits valueChanged only when the value really changes, so an entry has to ask for a
    // number other than the current one or no handler runs.
    s->setValue(value);
  };
}
Act With(Step step) {
  // The control that was looked up is ignored, since the step drives the window itself. The name
  // in the entry must still exist, because RunCommands looks it up first.
  return [step](Bench& b, QObject&) { step(b); };
}

// One line of a table. `arrange` prepares the window, `act` drives the control and `effect` checks
// the result, in that order. `handler` is a label: it appears in the failure trace and is not
// compared with what really ran. One value has a meaning of its own, "abcToolbarButton5Click",
// which turns the undo check off for the undo button itself.
struct Command {
  const char* control;  // design name
  const char* handler;  // the handler it runs
  Step arrange;         // may be empty
  Act act;
  Step effect;          // what the user sees
  // A value typed into a cell's editor: the undo timer makes it a step, and undo
  // takes it back with a change the timer had not seen before it.
  bool typedEdit = false;
};

// What the undo history compares of a survey, a line per electrode, profile and
// row: a difference reads in the failure.
std::string Watched(const SurveyModel& m) {
  // Two surveys count as equal when these texts are equal. A field left out here, such as the
  // electrode's inProfile mark or the profile's originX, can change without counting as a change
  // to undo.
  std::ostringstream s;
  // Seventeen significant digits are enough to tell two different doubles apart, so a tiny change
  // in a value still shows in the text.
  s.precision(17);
  for (const elecrec& e : m.Electrodes)
    s << "e " << e.x << ' ' << e.y << ' ' << e.elevation << ' ' << e.z << ' ' << e.label << ' ' << int(e.remote)
      << " '" << e.comment << "'\n";
  for (const apr& p : m.Profiles) {
    s << 'p';
    for (auto k : p.electrodes) s << ' ' << k;
    s << '\n';
  }
  for (const MeasurementRow& r : m.Measurements) {
    s << 'r';
    // The model itself says which columns count. A command that writes to another column looks
    // here as if it had changed nothing.
    for (int c : m.WatchedColumns) s << ' ' << r[c];
    s << '\n';
  }
  return s.str();
}

// Every command that changes the survey is an undo step of its own: run right
// after an edit the undo timer has not seen yet, undo takes back the command and
// leaves the edit; a command that changed nothing leaves undo to take back the
// edit; one that started the history again leaves undo nothing.
class UndoOfTheCommand {
 public:
  // Before the command: the survey as arranged is the history's newest step, then
  // an electrode's comment is typed and the timer does not see it.
  explicit UndoOfTheCommand(Bench& b, const Command& c)
      : b_(b), checks_(std::string_view(c.handler) != "abcToolbarButton5Click" && !b.Electrodes().empty()),
        typed_(c.typedEdit) {
    // Undo cannot be tested against itself, and an empty cable has no front electrode to type a
    // comment on. Check() tests the same flag, so both halves are skipped together.
    if (!checks_) return;
    // The timer is stopped so that it cannot record the edit by itself while the command runs. Its
    // handler is then called once by hand, which makes the arranged survey the newest step.
    b.form->cableTab()->StopUndoTimer();
    b.form->cableTab()->Timer2Timer();
    seen_ = Watched(b.Model());
    // The edit is no change a save would keep: questions about saving stay as the
    // command meets them without it.
    const bool saved = !b.form->SurveyChangedSinceSave();
    // The edit is kept out of the history on purpose. With survey S, the state is now S plus the
    // comment, and a command that records its own step must first record this one.
    b.Electrodes().front().comment += "wet clay";
    // The saved state was read before the edit and is restored only if it held. A survey that
    // `arrange` left unsaved stays unsaved.
    if (saved) b.form->MarkSurveySaved();
    edited_ = Watched(b.Model());
  }
  // After the command: undo, as the undo button does it.
  void Check() {
    if (!checks_) return;
    const std::string after = Watched(b_.Model());
    // Read before the undo click, because the click moves through the history itself. A negative
    // slot means the history holds no step.
    const bool restarted = NewestHistorySlot(b_.Model()) < 0;
    b_.W<QToolButton>("abcToolbarButton5")->click();
    const std::string undone = Watched(b_.Model());
    if (restarted) {
      // A command that started the history again has cut off the old steps, so the click must
      // leave the survey exactly as the command left it.
      EXPECT_EQ(undone, after) << "the history started again at the command: nothing to undo";
    } else if (after == edited_ || typed_) {
      // Either the command changed nothing watched, or it was a typed value that shares a step
      // with the edit. In both cases a single undo has to reach the survey from before the
      // comment.
      EXPECT_EQ(undone, seen_) << "undo takes back the edit (and a typed value after it)";
    } else {
      // For example, when the command adds a row, the survey goes from S to S with the comment to
      // S with the comment and the row. One undo must remove the row and keep the comment.
      EXPECT_EQ(undone, edited_) << "undo takes back the command alone, not the edit before it";
    }
  }

 private:
  // Held by reference, so the bench must live until Check() has run; RunCommands creates the bench
  // first for that reason.
  Bench& b_;
  const bool checks_;
  const bool typed_;
  std::string seen_, edited_;
};

// Runs each entry in a bench of its own, so neither its changes nor its scripted answers reach the
// next one. The order is arrange, find the control, prime the undo history, act, check the effect,
// then check undo.
void RunCommands(const std::vector<Command>& commands) {
  for (const Command& c : commands) {
    // Names the control and handler in each failure below, since the checks themselves are shared
    // by many entries.
    SCOPED_TRACE(std::string(c.control) + " -> " + c.handler);
    Bench b;
    if (c.arrange) c.arrange(b);
    QObject* control = b.form->findChild<QObject*>(c.control);
    // The items of the processing popup need not be children of the form, so a name not found
    // there is looked for in that menu.
    if (control == nullptr) control = b.services.processing()->Commands().PopupMenu2().findChild<QObject*>(c.control);
    // An unknown name ends the whole table, not just this entry, as the assertion returns from
    // RunCommands. Later entries are then not run.
    ASSERT_NE(control, nullptr) << c.control;
    // Placed after `arrange`, so that the arranged survey is the state undo can return to, and
    // before the act, so that the command meets an edit the history has not seen.
    UndoOfTheCommand undo(b, c);
    c.act(b, *control);
    // Lets queued signals and repaints finish, so that the effect sees the window settled.
    QCoreApplication::processEvents();
    // Must come before the undo check, which clicks undo and may take the command's result away.
    c.effect(b);
    undo.Check();
    // These three run last so that they cover the undo as well. A question nobody scripted fails,
    // and so does a scripted answer nobody asked for; thus a queued answer also proves that the
    // command asked.
    EXPECT_TRUE(b.prompt->unexpected().empty()) << ::testing::PrintToString(b.prompt->unexpected());
    EXPECT_TRUE(b.prompt->AllAnswersUsed());
    EXPECT_TRUE(b.chooser.AllAnswersUsed());
  }
}

// Counted from the survey itself, so the expectations below follow if BenchSurvey changes its
// size.
const std::size_t kRows = BenchSurvey().Measurements.size();
const std::size_t kElectrodes = BenchSurvey().Electrodes.size();

// The table's common effects.
Step RowsBecome(std::size_t n) {
  return [n](Bench& b) {
    EXPECT_EQ(b.Rows().size(), n);
    // One more than the rows, for the heading: grid row 1 shows Rows()[0]. The same shift explains
    // why later entries click grid row 4 and then look at Rows()[3].
    EXPECT_EQ(b.Grid().RowCount(), static_cast<int>(n) + 1) << "the grid shows them";
  };
}
Step Nothing() {
  return [](Bench& b) {
    // The rows are compared with the copy Show took, the electrodes by their number alone. No
    // question may have been asked either, so a command that asks and is refused does not pass as
    // doing nothing.
    EXPECT_TRUE(testing::SameRows(b.Rows(), b.shown));
    EXPECT_EQ(b.Electrodes().size(), kElectrodes);
    EXPECT_TRUE(b.prompt->asked().empty());
  };
}
Step ViewIs(int mode, const char* flatButton) {
  return [mode, flatButton](Bench& b) {
    EXPECT_EQ(b.Model().ViewMode, mode);
    // The model and the toolbar are checked together, because a view can be chosen from the menu,
    // where the button has to follow.
    EXPECT_TRUE(b.Flat(flatButton));
  };
}
Step ParameterIs(int parameter) {
  return [parameter](Bench& b) {
    EXPECT_EQ(b.Model().DisplayParameter, parameter);
    // The list index and the model's parameter number are the same number, so the order of the
    // items in ComboBox9 is part of what these entries hold fixed.
    EXPECT_EQ(b.W<QComboBox>("ComboBox9")->currentIndex(), parameter);
  };
}
Step GroupingIs(int grouping, bool normalise) {
  return [grouping, normalise](Bench& b) {
    EXPECT_EQ(b.Model().GraphGrouping, grouping);
    // The check box is tied to the grouping: the table expects it enabled for groupings 2 and 4
    // and disabled for 0, 1 and 3.
    EXPECT_EQ(b.W<QCheckBox>("CheckBox20")->isEnabled(), normalise);
  };
}
Step AskedFile(FileDialogKind kind, std::string pattern) {
  return [kind, pattern](Bench& b) {
    // Fatal because the next lines read the first request. It also catches a command that brings
    // up the file dialog twice.
    ASSERT_EQ(b.chooser.requests().size(), 1u);
    EXPECT_EQ(b.chooser.requests()[0].Kind, kind);
    // Looks for the pattern inside the filter, so the filter may list further types and
    // descriptions.
    EXPECT_NE(b.chooser.requests()[0].Filter.find(pattern), std::string::npos) << b.chooser.requests()[0].Filter;
  };
}
Step CancelFile() {
  // The command stops after the file dialog, so nothing is read or written; AskedFile then checks
  // how it asked.
  return [](Bench& b) { b.chooser.AnswerCancel(); };
}
Step ModalWas(const char* className) {
  return [className](Bench& b) { EXPECT_EQ(b.modal, className); };
}
Step CloseModal() {
  // Belongs in `arrange`, not in `effect`: the act does not return until the dialog is closed, so
  // the closing has to be scheduled beforehand.
  return [](Bench& b) { b.WhenModal([](QWidget& w) { Bench::Close(w); }); };
}
Step Lock() {
  return [](Bench& b) { b.form->protocolTab().ApplyLock(true); };
}
// The electrode count of the cable after a command that asks first whether the
// protocol may go (answered Yes).
Step AnswerYes() {
  // Scripts one answer. A command that goes ahead without asking leaves it unused and fails in
  // RunCommands.
  return [](Bench& b) { b.prompt->AnswerYes(); };
}
Step ElectrodesBecome(std::size_t n) {
  return [n](Bench& b) {
    EXPECT_EQ(b.Electrodes().size(), n);
    // The cable grid has a heading line too, hence one row more than there are electrodes.
    EXPECT_EQ(b.W<grid::TExtStringGrid>("ExtStringGrid3")->RowCount(), static_cast<int>(n) + 1);
  };
}
Step SpinIs(const char* name, int value) {
  return [name, value](Bench& b) { EXPECT_EQ(b.W<QSpinBox>(name)->value(), value); };
}
// Rows with a voltage take another current (those with U/I alone keep theirs).
Step WithVoltages() {
  return [](Bench& b) {
    // Written straight into the model; the grid is not refilled, so an entry that edits through
    // the grid fills it again first.
    for (MeasurementRow& r : b.Rows()) r[col::U] = 10;
  };
}
// The first row, (0, 1, 2, 3), stands first again.
Step FirstRowFirst() {
  return [](Bench& b) {
    const MeasurementRow& r = b.Rows().front();
    // Compared as one array, so a failure prints the four electrodes together. The entries swap
    // the first and last rows beforehand, which means an unsorted table cannot pass.
    EXPECT_EQ((std::array<double, 4>{r[col::A], r[col::B], r[col::M], r[col::N]}), (std::array<double, 4>{0, 1, 2, 3}));
  };
}
// The reciprocal of every row, measured alike.
Step Reciprocals() {
  return [](Bench& b) {
    b.W<QAction>("N34")->trigger();
    // The pairing below relies on the reciprocals being appended in order: row kRows + i belongs
    // to row i. The count is asserted first so that this index stays within the table.
    ASSERT_EQ(b.Rows().size(), 2 * kRows);
    for (std::size_t i = 0; i < kRows; ++i) b.Rows()[kRows + i][col::UI] = b.Rows()[i][col::UI];
  };
}
// This test's serial ports cannot be opened.
Step PortRefused() {
  // Expects this message and no other, in Russian, the language the program runs in during these
  // tests.
  return [](Bench& b) { EXPECT_EQ(b.Messages(), std::vector<std::string>{"Неправильные параметры COM-порта"}); };
}
Step Then(Step a, Step b) {
  // Runs the two steps in order. A fatal failure in the first returns from that step alone, so the
  // second still runs and should not take the first one's result for granted.
  return [a, b](Bench& bench) {
    a(bench);
    b(bench);
  };
}

TEST(CommandTable, FileMenu) {
  const fs::path project = "p.qkp";
  RunCommands({
      {"N6", "N6Click", nullptr, Open(),
       [](Bench& b) {
         // The ticks show the language chosen for the next start, which may differ from the one
         // the program is running in.
         EXPECT_EQ(b.W<QAction>("Russian1")->isChecked(), NextStartLanguage() == kLanguageRussian);
         EXPECT_EQ(b.W<QAction>("English1")->isChecked(), NextStartLanguage() == kLanguageEnglish);
       }},
      {"SpeedButton1", "SpeedButton1Click", CancelFile(), Click(), AskedFile(FileDialogKind::Open, "*.qkp")},
      {"N12", "N12Click", CancelFile(), Trigger(), AskedFile(FileDialogKind::Open, "*.qkp")},
      {"SpeedButton2", "SpeedButton2Click", CancelFile(), Click(), AskedFile(FileDialogKind::Save, "*.swi")},
      {"N13", "N13Click", CancelFile(), Trigger(), AskedFile(FileDialogKind::Save, "*.swi")},
      {"N53", "N53Click",
       [](Bench& b) { b.ChooseProject(1.21); },
       Trigger(),
       Then(AskedFile(FileDialogKind::Open, "Файл проекта|*.qkp"),
            [](Bench& b) {
              // The tolerance is a thousandth of the row's own U/I: for 0.5 the second value must
              // be 0.605 within 0.0005.
              for (const MeasurementRow& r : b.Rows()) EXPECT_NEAR(r[col::UI2], r[col::UI] * 1.21, 1e-3 * r[col::UI]);
            })},
      {"N55", "N55Click",
       [](Bench& b) {
         b.ChooseProject(1);
         // The open cable runs from 0 to 115 m, being 24 electrodes 5 m apart. A shift of 120 puts
         // the first added electrode one step past the last, so no two electrodes fall on the same
         // place.
         b.prompt->AnswerInput("120");  // the shift: the added cable lies beyond the open one
       },
       Trigger(),
       Then(AskedFile(FileDialogKind::Open, "*.qkp"), Then(RowsBecome(2 * kRows), ElectrodesBecome(2 * kElectrodes)))},
      {"N67", "N67Click",
       [](Bench& b) {
         std::string relief;
         // One line per electrode with its position and elevation: "0 100", "5 101", "10 102", "15
         // 103". The electrode with index 3 stands at 15 m and must therefore get 103.
         for (std::size_t k = 0; k < kElectrodes; ++k)
           relief += std::to_string(5 * k) + " " + std::to_string(100 + k) + "\r\n";
         b.chooser.AnswerFile(b.dir.Write("relief.txt", relief).string());
       },
       Trigger(),
       Then(AskedFile(FileDialogKind::Open, "*.txt"), [](Bench& b) { EXPECT_EQ(b.Electrodes()[3].elevation, 103); })},
      {"N14", "N14Click", [](Bench& b) { b.form->setOpenDialogFileName(b.dir.Write("last.txt", "x")); }, Trigger(),
       [](Bench& b) { EXPECT_EQ(b.edited, std::vector<fs::path>{b.dir.path() / "last.txt"}); }},
      {"MenuClose", "MenuCloseClick", nullptr, Trigger(),
       Then(Nothing(), [](Bench& b) { EXPECT_TRUE(b.form->isVisible()); })},
      {"N15", "N15Click", nullptr, Trigger(), [](Bench& b) { EXPECT_EQ(b.services.previews, 1); }},
      {"Russian1", "Russian1Click", nullptr, Trigger(),
       [](Bench& b) {
         // The choice is stored for the next start and the user is told to restart.
         EXPECT_EQ(NextStartLanguage(), kLanguageRussian);
         EXPECT_EQ(b.Messages(), std::vector<std::string>{"Перезапустите приложение"});
       }},
      // The running program keeps its language; the notice is the English one.
      {"English1", "English1Click", nullptr, Trigger(),
       [](Bench& b) {
         EXPECT_EQ(NextStartLanguage(), kLanguageEnglish);
         EXPECT_EQ(MessageLanguage(), kLanguageRussian);
         EXPECT_EQ(b.Messages(), std::vector<std::string>{"ReLoad application"});
         // The message language is shared by the whole test program. It is set back even if the
         // check above failed, because later entries compare Russian texts.
         SetMessageLanguage(kLanguageRussian);
       }},
      {"N72", "N72Click", [](Bench& b) { b.form->setUpdateAddress("http://127.0.0.1:9/TarvProtocol.zip", 0); },
       [](Bench& b, QObject& item) {
         // Connected before the action is triggered, so that a check which ends at once is not
         // missed. In that case the flag is already set and the loop is not entered, as it would
         // otherwise wait for a signal that has passed.
         QEventLoop done;
         QObject::connect(b.form->updateChecker(), &UpdateChecker::finished, &done, [&] {
           b.updateCheckFinished = true;
           done.quit();
         });
         QTimer::singleShot(20000, &done, &QEventLoop::quit);  // a check that never ends fails below
         qobject_cast<QAction*>(&item)->trigger();
         if (!b.updateCheckFinished) done.exec();
       },
       [](Bench& b) { EXPECT_TRUE(b.updateCheckFinished) << "the update check ran"; }},
      {"N25", "N25Click", nullptr, Trigger(), [](Bench& b) { EXPECT_FALSE(b.form->isVisible()); }},
      // The switch link.
      {"SpeedButton8", "SpeedButton8Click",
       [](Bench& b) {
         // The click needs both a name in the field and a selected row to get as far as opening
         // the port, which is where this entry ends.
         b.W<QLineEdit>("Edit9")->setText("p.txt");
         b.Rows()[0][col::Selected] = 1;  // a protocol without rows to measure is not sent
       },
       Click(), PortRefused()},
      {"SpeedButton25", "SpeedButton25Click", nullptr, Click(),
       PortRefused()},
      // ZUDe64: the protocol goes to the switch's loader program.
      {"SpeedButton8", "SpeedButton8Click",
       [](Bench& b) {
         // Queued before the mode changes, since ComboBox21Change asks straight away. The index is
         // set from code and the handler is then called directly, as a user's choice would do it.
         b.prompt->AnswerYes();  // the protocol is kept with the new mode
         b.W<QComboBox>("ComboBox21")->setCurrentIndex(2);
         b.form->ComboBox21Change();
       },
       Click(),
       [](Bench& b) {
         // Both halves matter: the loader is started once, and the protocol file lies in the
         // program folder set by the bench.
         EXPECT_EQ(b.loader.calls, 1);
         EXPECT_TRUE(fs::exists(b.dir.path() / "program" / "out.swi"));
       }},
  });
}

TEST(CommandTable, CableMenuAndTab) {
  RunCommands({
      {"N16", "N16Click", AnswerYes(), Trigger(), ElectrodesBecome(kElectrodes + 1)},
      {"SpeedButton19", "SpeedButton19Click", AnswerYes(), Click(), ElectrodesBecome(kElectrodes + 1)},
      {"N17", "N17Click", AnswerYes(), Trigger(), ElectrodesBecome(kElectrodes - 1)},
      {"SpeedButton20", "SpeedButton20Click", AnswerYes(), Click(), ElectrodesBecome(kElectrodes - 1)},
      {"N18", "N18Click",
       [](Bench& b) {
         // The new count goes into the spin box first, because the command reads it when
         // triggered. Making a new cable of 30 electrodes also empties the protocol, which is why
         // a question has to be answered.
         b.prompt->AnswerYes();
         b.W<QSpinBox>("SpinEdit1")->setValue(30);
       },
       Trigger(), Then(ElectrodesBecome(30), RowsBecome(0))},
      {"SpeedButton18", "SpeedButton18Click",
       [](Bench& b) {
         b.prompt->AnswerYes();
         b.W<QSpinBox>("SpinEdit1")->setValue(12);
       },
       Click(), ElectrodesBecome(12)},
      {"N19", "N19Click", nullptr, Trigger(),
       [](Bench& b) {
         // The new profile is added and also becomes the current one: index 1 is the second entry
         // of the list.
         EXPECT_EQ(b.Model().Profiles.size(), 2u);
         EXPECT_EQ(b.W<QComboBox>("ComboBox8")->currentIndex(), 1);
       }},
      {"SpeedButton21", "SpeedButton21Click", nullptr, Click(),
       [](Bench& b) { EXPECT_EQ(b.Model().Profiles.size(), 2u); }},
      {"SpeedButton27", "SpeedButton27Click", [](Bench& b) { std::swap(b.Electrodes()[0].x, b.Electrodes()[1].x); },
       Click(),
       [](Bench& b) {
         // Only the positions were swapped, so electrode 1 stood at 5 m and electrode 2 at 0 m.
         // After sorting, the one at 0 m comes first and must still carry number 2.
         EXPECT_LT(b.Electrodes()[0].x, b.Electrodes()[1].x);
         EXPECT_EQ(b.Electrodes()[0].label, 2) << "the electrode moved with its number";
       }},
      {"SpeedButton10", "SpeedButton10Click", nullptr, Click(),
       [](Bench& b) {
         // The two buttons exclude each other, so both are checked: switching one on has to switch
         // the other off.
         EXPECT_FALSE(b.Flat("SpeedButton10")) << "on";
         EXPECT_TRUE(b.Flat("SpeedButton11"));
       }},
      {"SpeedButton11", "SpeedButton11Click", nullptr, Click(),
       [](Bench& b) {
         EXPECT_FALSE(b.Flat("SpeedButton11"));
         EXPECT_TRUE(b.Flat("SpeedButton10"));
       }},
      {"abcToolbarButton10", "abcToolbarButton10Click", nullptr, Click(),
       [](Bench& b) { EXPECT_EQ(b.Electrodes().front().label, 24) << "the cable turned end for end"; }},
      {"ComboBox1", "ComboBox1Change", nullptr, Choose(1),
       [](Bench& b) { EXPECT_FALSE(b.W<grid::TExtStringGrid>("ExtStringGrid3")->IsHiddenColumn(2)) << "Y shown"; }},
      {"ComboBox8", "ComboBox8Change",
       [](Bench& b) {
         // A second profile of the first six electrodes.
         apr p;
         // These are indexes into the electrode list, counted from 0. The list entry "2" is added
         // by hand because the model was changed directly; without it, Choose(1) would be out of
         // range.
         for (int k = 0; k < 6; ++k) p.electrodes.push_back(k);
         b.Model().Profiles.push_back(p);
         b.W<QComboBox>("ComboBox8")->addItem("2");
       },
       Choose(1),
       [](Bench& b) {
         int marked = 0;
         for (const elecrec& e : b.Electrodes()) marked += e.inProfile != 0;
         // Exactly six also proves that the marks of the first profile, which covered the whole
         // cable, were cleared.
         EXPECT_EQ(marked, 6);
         EXPECT_EQ(b.W<QLabel>("StatusBar1Panel0")->text().toStdString(), FormatSelectionStatus(b.Model()));
       }},
      {"ExtStringGrid3", "ExtStringGrid3CheckBoxClick",
       [](Bench& b) { b.form->mainPages()->setCurrentWidget(b.W<QWidget>("TabSheet2")); },
       With([](Bench& b) {
         auto* g = b.W<grid::TExtStringGrid>("ExtStringGrid3");
         // The column number counts on Y being hidden. Grid row 3 is the electrode with index 2,
         // which is the one checked below.
         QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, b.CellMiddle(*g, 4, 3));  // "внш", Y hidden
       }),
       [](Bench& b) {
         EXPECT_EQ(b.Electrodes()[2].remote, 1);
         EXPECT_EQ(b.Messages(), std::vector<std::string>{Message(55)});
       }},
      {"N87", "N87Click",
       [](Bench& b) {
         b.form->mainPages()->setCurrentWidget(b.W<QWidget>("TabSheet2"));
         // Elevations rise by 2 m per electrode, with a 0 at index 2. Its neighbours hold 102 and
         // 106, so interpolation must give 104.
         for (std::size_t k = 0; k < kElectrodes; ++k) b.Electrodes()[k].elevation = k == 2 ? 0 : 100 + 2.0 * k;
         auto* g = b.W<grid::TExtStringGrid>("ExtStringGrid3");
         // A right click on electrode 3's elevation remembers it for the popup.
         const QPoint at = b.CellMiddle(*g, 5, 3);
         // Scheduled before the right click, so the popup menu the click brings up is closed again
         // from its own event loop and the test can go on.
         QTimer::singleShot(0, [] {
           if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) m->hide();
         });
         QTest::mouseClick(g->viewport(), Qt::RightButton, {}, at);
       },
       Trigger(), [](Bench& b) { EXPECT_NEAR(b.Electrodes()[2].elevation, 104, 1e-9); }},
      {"N01", "N01Click",
       [](Bench& b) {
         // The same rule for the whole cable at once: index 5 lies between 108 and 112 and must
         // become 110.
         for (std::size_t k = 0; k < kElectrodes; ++k) b.Electrodes()[k].elevation = k == 5 ? 0 : 100 + 2.0 * k;
       },
       Trigger(), [](Bench& b) { EXPECT_NEAR(b.Electrodes()[5].elevation, 110, 1e-9); }},
      {"abcToolbarButton5", "abcToolbarButton5Click",
       [](Bench& b) {
         auto* timer = b.W<QTimer>("Timer2");
         // QTimer::timeout is a private signal that outside code cannot emit directly, so it is
         // invoked by name. The first call records x = 20 and the second, after the edit, x = 21;
         // undo has to return to 20.
         QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
         b.Electrodes()[4].x = 21;
         QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
       },
       Click(), [](Bench& b) { EXPECT_EQ(b.Electrodes()[4].x, 20); }},
  });
}

TEST(CommandTable, ProtocolMenuAndTab) {
  RunCommands({
      {"N10", "N10Click", Lock(), Open(),
       [](Bench& b) {
         // The ticks are set while the menu opens, from the state the window is in; the lock was
         // applied beforehand without going through this menu.
         EXPECT_TRUE(b.W<QAction>("N23")->isChecked()) << "locked";
         EXPECT_TRUE(b.W<QAction>("N27")->isChecked()) << "errors shown";
       }},
      {"N20", "N20Click", nullptr, Trigger(), RowsBecome(kRows + 1)},
      {"SpeedButton15", "SpeedButton15Click", nullptr, Click(), RowsBecome(kRows + 1)},
      {"N21", "N21Click", nullptr, Trigger(), RowsBecome(kRows - 1)},
      {"SpeedButton16", "SpeedButton16Click", nullptr, Click(), RowsBecome(kRows - 1)},
      {"N24", "N24Click", [](Bench& b) { b.W<QTabWidget>("PageControl2")->setCurrentIndex(1); }, Trigger(),
       [](Bench& b) { EXPECT_GT(b.Rows().size(), kRows); }},
      {"N22", "N22Click", [](Bench& b) { std::swap(b.Rows().front(), b.Rows().back()); }, Trigger(),
       FirstRowFirst()},
      {"SpeedButton13", "SpeedButton13Click", [](Bench& b) { std::swap(b.Rows().front(), b.Rows().back()); },
       Click(), FirstRowFirst()},
      {"N23", "N23Click", nullptr, Trigger(),
       [](Bench& b) {
         // The lock must reach the buttons as well as the flag: with a locked protocol, the button
         // that adds a row cannot be pressed.
         EXPECT_TRUE(b.form->ProtocolLocked());
         EXPECT_FALSE(b.W<QToolButton>("SpeedButton15")->isEnabled());
       }},
      {"SpeedButton14", "SpeedButton14Click", nullptr, Click(),
       [](Bench& b) { EXPECT_TRUE(b.form->ProtocolLocked()); }},
      {"N26", "N26Click", [](Bench& b) { b.Rows()[0][col::M] = b.Rows()[0][col::A]; }, Trigger(),
       RowsBecome(kRows - 1)},
      {"SpeedButton3", "SpeedButton3Click", [](Bench& b) { b.Rows()[0][col::M] = b.Rows()[0][col::A]; }, Click(),
       RowsBecome(kRows - 1)},
      {"N27", "N27Click", nullptr, Trigger(), [](Bench& b) { EXPECT_FALSE(b.Flat("SpeedButton17")); }},
      {"SpeedButton17", "SpeedButton17Click", nullptr, Click(),
       [](Bench& b) { EXPECT_FALSE(b.Flat("SpeedButton17")) << "the error display goes off"; }},
      {"N34", "N34Click", nullptr, Trigger(), RowsBecome(2 * kRows)},
      {"SpeedButton24", "SpeedButton24Click", nullptr, Click(), RowsBecome(2 * kRows)},
      {"N33", "N33Click", [](Bench& b) { b.Rows()[2][col::U] = 5000; }, Trigger(),
       [](Bench& b) {
         // A voltage of 5000 stands out of range in one row, and that row alone gets ticked. Grid
         // row 3 below is the same row behind the heading.
         EXPECT_EQ(b.Rows()[2][col::Selected], 1);
         bool checked = false;
         // The call fills `checked` and returns whether the cell has a check box at all, so both
         // have to be true.
         EXPECT_TRUE(b.Grid().GetCheckBoxState(pcol::Selected, 3, checked) && checked) << "the grid follows";
         EXPECT_EQ(b.W<QLabel>("StatusBar1Panel0")->text().toStdString(), FormatSelectionStatus(b.Model()));
       }},
      {"abcToolbarButton1", "abcToolbarButton1Click", [](Bench& b) { b.Rows()[2][col::U] = 5000; }, Click(),
       [](Bench& b) { EXPECT_EQ(b.Selected(), 1); }},
      {"SpeedButton28", "SpeedButton28Click", nullptr, Click(),
       [](Bench& b) { EXPECT_EQ(b.Grid().parentWidget(), b.form->protocolTab().Split().GetPane(1)); }},
      {"abcToolbarButton8", "abcToolbarButton8Click", nullptr, Click(), Nothing()},
      {"abcToolbarButton9", "abcToolbarButton9Click", nullptr, Click(),
       [](Bench& b) {
         // The chart is moved, not copied: it must now have the same parent as the electrode list
         // on the protocol page.
         QWidget* list = b.W<QWidget>("ExtStringGrid2")->parentWidget();
         EXPECT_EQ(b.W<QWidget>("Chart1")->parentWidget(), list) << "the cable chart beside the protocol";
         EXPECT_TRUE(b.W<QWidget>("abcToolbarButton9")->isVisible()) << "on the protocol page";
       }},
      {"N57", "N57Click", [](Bench& b) { b.Model().HighlightMode = 2; }, Trigger(),
       [](Bench& b) { EXPECT_EQ(b.Model().HighlightMode, 0); }},
      {"N58", "N58Click", nullptr, Trigger(), [](Bench& b) { EXPECT_EQ(b.Model().HighlightMode, 1); }},
      {"N59", "N59Click", nullptr, Trigger(), [](Bench& b) { EXPECT_EQ(b.Model().HighlightMode, 2); }},
      {"ExtStringGrid1", "ExtStringGrid1CheckBoxClick", nullptr,
       With([](Bench& b) {
         QTest::mouseClick(b.Grid().viewport(), Qt::LeftButton, {}, b.CellMiddle(b.Grid(), pcol::Selected, 4));
       }),
       [](Bench& b) {
         EXPECT_EQ(b.Rows()[3][col::Selected], 1);
         EXPECT_EQ(b.W<QLabel>("StatusBar1Panel0")->text().toStdString(), FormatSelectionStatus(b.Model()));
       }},
      {"ExtStringGrid1", "ExtStringGrid1KeyDown", nullptr,
       With([](Bench& b) {
         // Shift held in the grid while a check box is ticked ticks every row of its source pair.
         QTest::keyPress(&b.Grid(), Qt::Key_Shift);
         // The tick is reported straight to the grid's handler while Shift is down; the key has to
         // be released afterwards, or the grid would go on treating it as held.
         b.Grid().OnCheckBoxClick(pcol::Selected, 1, true);
         QTest::keyRelease(&b.Grid(), Qt::Key_Shift);
       }),
       [](Bench& b) {
         // The expected number is counted from the table, and the last check makes sure that the
         // pair has several rows. With a single row, an ordinary tick would pass as well.
         int pair = 0;
         for (const MeasurementRow& r : b.Rows()) pair += r[col::A] == 0 && r[col::B] == 1;
         EXPECT_EQ(b.Selected(), pair);
         EXPECT_GT(pair, 1);
       }},
      {"ExtStringGrid1", "ExtStringGrid1ComboChange", WithVoltages(),
       With([](Bench& b) {
         // The list's choice is stored when its edit ends with Enter.
         b.form->protocolTab().FillProtocolGrid(1);
         // The grid was just filled again so that it knows the voltages written into the model.
         // Moving to the current cell and showing the editor has to succeed before the list can be
         // used.
         ASSERT_TRUE(b.Grid().MoveCurrentCell(pcol::Current, 1));
         b.Grid().ShowInplaceEdit();
         ASSERT_TRUE(b.Grid().ComboEditor()->isVisible());
         b.Grid().ComboEditor()->setCurrentIndex(1);
         // Guards the order: choosing in the list must leave the model alone until Enter ends the
         // edit.
         EXPECT_NE(b.Rows()[0][col::Current], 1) << "not before the edit ends";
         QTest::keyClick(b.Grid().ComboEditor(), Qt::Key_Return);
       }),
       [](Bench& b) { EXPECT_EQ(b.Rows()[0][col::Current], 1); }, true},
      {"ExtStringGrid1", "ExtStringGrid1DblClick",
       [](Bench& b) { ASSERT_TRUE(b.Grid().MoveCurrentCell(12, 3)); },
       With([](Bench& b) {
         QTest::mouseDClick(b.Grid().viewport(), Qt::LeftButton, {}, b.CellMiddle(b.Grid(), 12, 3));
       }),
       [](Bench& b) {
         // Grid row 3 is row index 2, and the decay window has to show the row that was
         // double-clicked.
         EXPECT_EQ(b.Model().DecayRow, 2);
         EXPECT_TRUE(b.form->decayWindow()->toolWindow()->isVisible());
       }},
      {"N7", "N7Click",
       [](Bench& b) {
         WithVoltages()(b);
         b.WhenModal([](QWidget& d) {
           // Searched inside the dialog, as the main window has a ComboBox1 of its own. Accepting
           // rather than closing is what makes the command apply the choice.
           d.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(1);
           static_cast<QDialog&>(d).accept();
         });
       },
       Trigger(),
       [](Bench& b) {
         EXPECT_EQ(b.modal, "SourcePairCurrentDialog");
         EXPECT_EQ(b.Rows()[0][col::Current], 1) << "the pair of the clicked row";
       }},
      {"N1", "N1Click", Then(WithVoltages(), [](Bench& b) { b.Rows()[0][col::Selected] = 1; }), Trigger(),
       [](Bench& b) { EXPECT_EQ(b.Rows()[0][col::Current], 4); }},
      {"N2", "N2Click", Then(WithVoltages(), [](Bench& b) { b.Rows()[0][col::Selected] = 1; }), Trigger(),
       [](Bench& b) { EXPECT_EQ(b.Rows()[0][col::Current], 2); }},
      {"N4", "N4Click", WithVoltages(), Trigger(), [](Bench& b) { EXPECT_EQ(b.Rows().back()[col::Current], 4); }},
      {"N5", "N5Click", WithVoltages(), Trigger(), [](Bench& b) { EXPECT_EQ(b.Rows().back()[col::Current], 2); }},
  });
}

TEST(CommandTable, ArrayAndSettingsPages) {
  RunCommands({
      {"SpeedButton6", "SpeedButton6Click", [](Bench& b) { b.W<QTabWidget>("PageControl2")->setCurrentIndex(1); },
       Click(), [](Bench& b) { EXPECT_GT(b.Rows().size(), kRows); }},
      {"SpeedButton7", "SpeedButton7Click", [](Bench& b) { b.W<QTabWidget>("PageControl2")->setCurrentIndex(0); },
       Click(),
       [](Bench& b) {
         // The number of rows is compared with the old one, as a table of the same size could not
         // be told from one left untouched.
         EXPECT_FALSE(b.Rows().empty());
         EXPECT_NE(b.Rows().size(), kRows) << "a new protocol replaced the rows";
       }},
      {"SpeedButton32", "SpeedButton32Click", CloseModal(), Click(),
       Then(ModalWas("TForm9"), [](Bench& b) { EXPECT_TRUE(b.W<QCheckBox>("CheckBox11")->isChecked()); })},
      {"SpeedButton33", "SpeedButton33Click", CloseModal(), Click(),
       Then(ModalWas("TForm9"), [](Bench& b) { EXPECT_TRUE(b.W<QCheckBox>("CheckBox14")->isChecked()); })},
      {"SpeedButton34", "SpeedButton34Click", CloseModal(), Click(),
       Then(ModalWas("TForm9"), [](Bench& b) { EXPECT_TRUE(b.W<QCheckBox>("CheckBox23")->isChecked()); })},
      {"CheckBox11", "CheckBox11Click", nullptr, Click(),
       Then(Nothing(), [](Bench& b) { EXPECT_TRUE(b.W<QCheckBox>("CheckBox11")->isChecked()); })},
      {"CheckBox14", "CheckBox14Click", nullptr, Click(), Nothing()},
      {"CheckBox23", "CheckBox23Click", nullptr, Click(), Nothing()},
      {"SpinEdit2", "SpinEdit2Change", nullptr, SetSpin(9), SpinIs("SpinEdit2", 3)},
      {"SpinEdit3", "SpinEdit3Change", [](Bench& b) { b.W<QSpinBox>("SpinEdit2")->setValue(2); }, SetSpin(1),
       SpinIs("SpinEdit3", 2)},
      {"SpinEdit12", "SpinEdit12Change", nullptr, SetSpin(50), SpinIs("SpinEdit12", 24)},
      {"SpinEdit4", "SpinEdit4Change", nullptr, SetSpin(9), SpinIs("SpinEdit4", 3)},
      {"SpinEdit5", "SpinEdit5Change", [](Bench& b) { b.W<QSpinBox>("SpinEdit4")->setValue(2); }, SetSpin(1),
       SpinIs("SpinEdit5", 2)},
      {"SpinEdit6", "SpinEdit6Change", nullptr, SetSpin(50), SpinIs("SpinEdit6", 12)},
      {"SpinEdit7", "SpinEdit7Change", nullptr, SetSpin(9), SpinIs("SpinEdit7", 3)},
      {"SpinEdit8", "SpinEdit8Change", nullptr, SetSpin(50), SpinIs("SpinEdit8", 8)},
      {"SpinEdit9", "SpinEdit9Change", nullptr, SetSpin(9), SpinIs("SpinEdit9", 3)},
      {"SpinEdit10", "SpinEdit10Change", nullptr, SetSpin(20), SpinIs("SpinEdit10", 8)},
      {"SpinEdit11", "SpinEdit11Change", nullptr, SetSpin(50), SpinIs("SpinEdit11", 24)},
      {"ComboBox3", "ComboBox3Change", [](Bench& b) { b.W<QComboBox>("ComboBox4")->setCurrentIndex(1); }, Choose(4),
       [](Bench& b) { EXPECT_EQ(b.W<QComboBox>("ComboBox4")->currentIndex(), 4) << "the maximum follows"; }},
      {"ComboBox4", "ComboBox4Change", [](Bench& b) { b.W<QComboBox>("ComboBox3")->setCurrentIndex(5); }, Choose(2),
       [](Bench& b) { EXPECT_EQ(b.W<QComboBox>("ComboBox3")->currentIndex(), 2) << "the minimum follows"; }},
      {"CheckBox2", "CheckBox2Click", [](Bench& b) { b.Rows().push_back(b.Rows()[0]); }, Click(),
       [](Bench& b) { EXPECT_EQ(b.Rows().back()[col::Error], 2) << "the repeat is marked"; }},
      {"CheckBox3", "CheckBox3Click",
       [](Bench& b) {
         // The marks are wiped first, so a 0 in the first row can only come from marking the whole
         // table again.
         for (MeasurementRow& r : b.Rows()) r[col::Error] = MissingValue;
       },
       Click(), [](Bench& b) { EXPECT_EQ(b.Rows()[0][col::Error], 0) << "the whole table marked again"; }},
      {"ComboBox21", "ComboBox21Change", [](Bench& b) { b.prompt->AnswerYes(); }, Choose(3),
       [](Bench& b) {
         // The mode follows the list index. Exactly one question is allowed, since changing the
         // mode asks whether the present protocol may be kept.
         EXPECT_EQ(b.form->switchMode().Mode(), 3);
         EXPECT_EQ(b.form->windowTitle(), "TarvProtocol");
         EXPECT_EQ(b.prompt->asked().size(), 1u) << "the protocol may not suit the mode";
       }},
      {"ToolBar1", "ToolBar1Click", nullptr,
       With([](Bench& b) {
         auto* bar = b.W<QToolBar>("ToolBar1");
         // Two pixels from the right edge at half height, a spot beyond the tool buttons, so that
         // the bar itself takes the click.
         QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 2, bar->height() / 2));
       }),
       Nothing()},
  });
}

TEST(CommandTable, OptionsMenu) {
  RunCommands({
      {"N11", "N11Click", [](Bench& b) { b.services.display()->SpeedButton5Click(); }, Open(),
       [](Bench& b) {
         // Opening the menu sets what fits the present view: N76 can be used with the graphs, and
         // the tick stands on N32, not on N30.
         EXPECT_TRUE(b.W<QAction>("N76")->isEnabled()) << "the graphs view";
         EXPECT_TRUE(b.W<QAction>("N32")->isChecked());
         EXPECT_FALSE(b.W<QAction>("N30")->isChecked());
       }},
      {"N28", "N28Click",
       [](Bench& b) {
         // Two pole rows measured from both sides of the dipole 5-6.
         MeasurementRow left = testing::Quad(-1, 3, 5, 6), right = testing::Quad(-1, 8, 5, 6);
         // Both rows get the same U/I, and their geometry is computed below, so they are complete
         // measured rows before the command joins them.
         for (MeasurementRow* r : {&left, &right}) (*r)[col::UI] = 2;
         b.Rows() = {left, right};
         for (std::size_t i = 0; i < 2; ++i) ComputeRowGeometry(i, b.Model(), {});
         b.form->protocolTab().FillProtocolGrid(1);
       },
       Trigger(),
       Then(RowsBecome(1), [](Bench& b) {
         // The single electrodes of the two rows, 3 on the left and 8 on the right, become the
         // current pair of the joined row.
         EXPECT_EQ(b.Rows()[0][col::A], 3);
         EXPECT_EQ(b.Rows()[0][col::B], 8);
       })},
      {"N35", "N35Click", Reciprocals(), Trigger(),
       [](Bench& b) { EXPECT_EQ(b.Messages().back(), Message(66) + "0"); }},
      {"N86", "N86Click", [](Bench& b) { b.Rows().push_back(b.Rows()[0]); b.form->protocolTab().FillProtocolGrid(1); },
       Trigger(),
       Then(RowsBecome(kRows), [](Bench& b) {
         // The repeated row is an exact copy, so the difference reported is 0 and the table
         // returns to its original length.
         EXPECT_EQ(b.Messages().back(), Message(66) + "0");
         EXPECT_EQ(b.W<QLabel>("StatusBar1Panel0")->text().toStdString(), FormatSelectionStatus(b.Model()));
       })},
      {"N46", "N46Click", Reciprocals(), Trigger(),
       [](Bench& b) { EXPECT_TRUE(b.Processing().Form6().isVisible()); }},
      {"N47", "N47Click", Reciprocals(), Trigger(),
       [](Bench& b) { EXPECT_TRUE(b.Processing().Form6().isVisible()); }},
      {"N48", "N48Click", Reciprocals(), Trigger(),
       [](Bench& b) { EXPECT_TRUE(b.Processing().Form6().isVisible()); }},
      {"N65", "N65Click", nullptr, Trigger(), [](Bench& b) { EXPECT_TRUE(b.Processing().Form6().isVisible()); }},
      {"N49", "N49Click", [](Bench& b) { b.prompt->AnswerCancel(); }, Trigger(),
       [](Bench& b) { EXPECT_TRUE(b.prompt->asked().back().text.starts_with(Message(2))) << "the cut-off is asked"; }},
      {"C1", "C1Click", [](Bench& b) { b.prompt->AnswerCancel(); }, Trigger(),
       [](Bench& b) { EXPECT_TRUE(b.prompt->asked().back().text.starts_with(Message(2))); }},
      {"N38", "N38Click",
       [](Bench& b) {
         // Replaces showing the dialog: the value is put in and acceptance is returned at once, so
         // no modal loop runs and WhenModal is not needed.
         b.Processing().RunDialog = [](QDialog& d) {
           d.findChild<QSpinBox*>()->setValue(1);
           return int(QDialog::Accepted);
         };
       },
       Trigger(), [](Bench& b) { EXPECT_LT(b.Rows().size(), kRows) << "spacing 1 merged with its neighbours"; }},
      {"N39", "N39Click",
       [](Bench& b) {
         // The grouping is chosen before the graphs are shown, so that the curves exist when the
         // first one is switched off. The command then removes the rows belonging to it.
         b.W<QRadioButton>("RadioButton1")->click();
         b.services.display()->SpeedButton5Click();
         b.Graphs().ObservedGraphs.Curves[0]->SetActive(false);
       },
       Trigger(), [](Bench& b) { EXPECT_LT(b.Rows().size(), kRows) << "the hidden curve's rows went"; }},
      {"N41", "N41Click",
       [](Bench& b) {
         b.Rows()[0][col::Selected] = 1;
         b.Rows()[1][col::Selected] = 1;
       },
       Trigger(),
       Then(RowsBecome(kRows - 2), [](Bench& b) { EXPECT_EQ(b.Messages().back(), Message(72) + "2"); })},
      {"N64", "N64Click", [](Bench& b) { b.Rows()[0][col::Selected] = 1; }, Trigger(),
       [](Bench& b) {
         // The row itself stays and just its chargeability is cleared; the unselected row next to
         // it shows that the others were left alone.
         EXPECT_EQ(b.Rows()[0][col::Eta], MissingValue);
         EXPECT_EQ(b.Rows()[1][col::Eta], 8);
       }},
      {"N52", "N52Click",
       [](Bench& b) {
         // The parameter is changed from code, so the display's handler is called by hand before
         // the command runs. The replaced dialog notes its name and reports a refusal, which
         // leaves the rows untouched.
         b.W<QComboBox>("ComboBox9")->setCurrentIndex(1);
         b.services.display()->ComboBox9Change();
         b.Processing().RunDialog = [&b](QDialog& d) {
           b.modal = d.objectName().toStdString();
           return int(QDialog::Rejected);
         };
       },
       Trigger(), ModalWas("Tdistrfrm")},
      {"N88", "N88Click", nullptr, Trigger(),
       [](Bench& b) {
         // This dialog is still open when the command has returned, so it is looked up through the
         // form and not through WhenModal.
         ASSERT_NE(b.form->currentEntryDialog(), nullptr);
         EXPECT_EQ(b.form->currentEntryDialog()->windowTitle(), "Ввод тока");
       }},
      {"N76", "N76Click", [](Bench& b) { b.services.display()->SpeedButton5Click(); }, Trigger(),
       [](Bench& b) { EXPECT_FALSE(b.services.display()->Section().LeftAxis().Automatic()); }},
      {"N66", "N66Click",
       [](Bench& b) {
         // The values run from 10 to 16 and start again, row 8 getting 11, so that the window has
         // a varying self-potential to show.
         for (std::size_t i = 0; i < kRows; ++i) b.Rows()[i][col::SelfPotential] = 10.0 + static_cast<double>(i % 7);
       },
       Trigger(),
       [](Bench& b) {
         ASSERT_NE(b.form->spWindow(), nullptr);
         EXPECT_TRUE(b.form->spWindow()->isVisible());
       }},
      {"Tarv1", "Tarv1Click", [](Bench& b) { b.prompt->AnswerInput("0"); }, Trigger(),
       [](Bench& b) {
         // The path recorded by the bench's opener proves that the file was handed over, and the
         // checks below prove that it was written first and under which name.
         ASSERT_EQ(b.opened.size(), 1u);
         EXPECT_TRUE(fs::exists(b.opened[0]));
         EXPECT_EQ(b.opened[0].filename(), "out.q2d");
       }},
      {"SpeedButton9", "SpeedButton9Click", [](Bench& b) { b.prompt->AnswerInput("0"); }, Click(),
       [](Bench& b) { EXPECT_EQ(b.opened.size(), 1u); }},
      {"N1d1", "N1d1Click", CloseModal(), Trigger(), ModalWas("TForm5")},
      {"TarvIP2d1", "TarvIP2d1Click",
       [](Bench& b) { b.chooser.AnswerFile((b.dir.path() / "ip").string()); }, Trigger(),
       Then(AskedFile(FileDialogKind::Save, ProgramFileFilter(".ip2", MessageLanguage())), [](Bench& b) {
         std::string bytes;
         // The chosen name has no extension and must be used as it stands, without ".ip2" being
         // added.
         ASSERT_TRUE(ReadWholeFile(b.dir.path() / "ip", bytes).ok()) << "the name as chosen";
         // Searching backwards from position 0 tests the beginning of the text only, so this is a
         // check that the file starts with "times ".
         EXPECT_EQ(bytes.rfind("times ", 0), 0u);
       })},
  });
}

TEST(CommandTable, ShowMenuAndGraphicsPage) {
  RunCommands({
      {"N74", "N74Click", [](Bench& b) { b.W<QCheckBox>("CheckBox7")->setChecked(false); }, Open(),
       [](Bench& b) {
         // One dipole-dipole box is off, which takes away N45 and leaves the other two items
         // usable.
         EXPECT_TRUE(b.W<QAction>("N44")->isEnabled());
         EXPECT_TRUE(b.W<QAction>("MenuSymmetricView")->isEnabled());
         EXPECT_FALSE(b.W<QAction>("N45")->isEnabled()) << "one dipole-dipole box off";
       }},
      {"N30", "N30Click", [](Bench& b) { b.services.display()->SpeedButton4Click(); }, Trigger(),
       ViewIs(0, "SpeedButton22")},
      {"N31", "N31Click", nullptr, Trigger(), ViewIs(1, "SpeedButton4")},
      {"N32", "N32Click", nullptr, Trigger(), ViewIs(2, "SpeedButton5")},
      {"SpeedButton22", "SpeedButton22Click", [](Bench& b) { b.services.display()->SpeedButton4Click(); }, Click(),
       ViewIs(0, "SpeedButton22")},
      {"SpeedButton4", "SpeedButton4Click", nullptr, Click(), ViewIs(1, "SpeedButton4")},
      {"SpeedButton5", "SpeedButton5Click", nullptr, Click(), ViewIs(2, "SpeedButton5")},
      {"SpeedButton12", "SpeedButton12Click", [](Bench& b) { b.Model().Profiles[0].originX = 999; }, Click(),
       [](Bench& b) { EXPECT_EQ(b.Model().Profiles[0].originX, 0) << "the origins recomputed"; }},
      {"MenuSymmetricView", "N28Click",
       [](Bench& b) {
         // The same pair of pole rows as for N28 in the options menu, since both items name the
         // same handler; here the table is filled without U/I or computed geometry.
         MeasurementRow left = testing::Quad(-1, 3, 5, 6), right = testing::Quad(-1, 8, 5, 6);
         b.Rows() = {left, right};
         b.form->protocolTab().FillProtocolGrid(1);
       },
       Trigger(), RowsBecome(1)},
      {"N44", "N44Click", CloseModal(), Trigger(), ModalWas("TForm4")},
      {"N45", "N45Click", CloseModal(), Trigger(), ModalWas("TForm4")},
      {"N54", "N54Click",
       Then([](Bench& b) { for (MeasurementRow& r : b.Rows()) r[col::UI2] = r[col::UI]; }, CloseModal()), Trigger(),
       ModalWas("TForm4")},
      {"Dtrans1", "Dtrans1Click", CloseModal(), Trigger(), ModalWas("TForm4")},
      {"N75", "N75Click", [](Bench& b) { b.W<QComboBox>("ComboBox9")->setCurrentIndex(4); }, Open(),
       [](Bench& b) {
         // The tick follows the list's index 4 at the moment the menu opens, although the
         // display's own handler was not called.
         EXPECT_TRUE(b.W<QAction>("N82")->isChecked());
         EXPECT_FALSE(b.W<QAction>("UI1")->isChecked());
       }},
      {"CUI1", "CUI1Click", nullptr, Trigger(), ParameterIs(0)},
      {"N80", "N80Click", nullptr, Trigger(), ParameterIs(1)},
      {"UI1", "UI1Click", [](Bench& b) { b.W<QAction>("N80")->trigger(); }, Trigger(), ParameterIs(2)},
      {"N81", "N81Click", nullptr, Trigger(), ParameterIs(3)},
      {"N82", "N82Click", nullptr, Trigger(), ParameterIs(4)},
      {"UI2", "UI2Click", nullptr, Trigger(), ParameterIs(5)},
      {"N83", "N83Click", nullptr, Trigger(), ParameterIs(6)},
      {"N84", "N84Click", nullptr, Trigger(), ParameterIs(7)},
      {"N85", "N85Click", nullptr, Trigger(), ParameterIs(8)},
      {"ComboBox9", "ComboBox9Change", nullptr, Choose(1), ParameterIs(1)},
      {"RadioButton1", "RadioButton1Click", nullptr, Click(), GroupingIs(0, false)},
      {"RadioButton2", "RadioButton2Click", [](Bench& b) { b.W<QRadioButton>("RadioButton3")->click(); }, Click(),
       GroupingIs(1, false)},
      {"RadioButton3", "RadioButton3Click", nullptr, Click(), GroupingIs(2, true)},
      {"RadioButton4", "RadioButton4Click", nullptr, Click(), GroupingIs(3, false)},
      {"RadioButton5", "RadioButton5Click", nullptr, Click(), GroupingIs(4, true)},
      {"SpeedButton26", "SpeedButton26Click", CloseModal(), Click(), ModalWas("TsetMG")},
  });
}

// Whichever way a view was chosen (menu item or toolbar button), opening "Показать"
// ticks that view and no other.
TEST(CommandTable, ShowMenuTicksOnlyTheViewShown) {
  Bench b;
  auto* show = b.W<QMenu>("N74");
  // The position in this array is the view number, so `ticked` returns view numbers that compare
  // directly with the expected one.
  const char* items[] = {"N30", "N31", "N32"};
  auto ticked = [&] {
    Open()(b, *show);
    std::vector<int> on;
    for (int v = 0; v < 3; ++v)
      if (b.W<QAction>(items[v])->isChecked()) on.push_back(v);
    return on;
  };
  EXPECT_EQ(ticked(), std::vector<int>{0}) << "the observation scheme at start";
  // Inside this test the name hides the function type Step declared above.
  struct Step {
    const char* name;
    bool menu;
    int view;
  } steps[] = {{"N31", true, 1}, {"N32", true, 2}, {"SpeedButton22", false, 0},
               {"SpeedButton4", false, 1}, {"N30", true, 0}, {"N32", true, 2}};
  // Menu items and buttons alternate on purpose. A tick left behind by a menu choice would show up
  // when the next view is chosen with a button, and a result with two views fails just like a
  // wrong one.
  for (const Step& s : steps) {
    if (s.menu)
      b.W<QAction>(s.name)->trigger();
    else
      b.W<QToolButton>(s.name)->click();
    EXPECT_EQ(ticked(), std::vector<int>{s.view}) << s.name;
  }
}

// A survey of more plot positions than the section holds: the pseudosection says
// how many there are and that the first 4000 are shown, once, not at each redraw.
TEST(CommandTable, NodeLimitIsReportedOncePerSurvey) {
  Bench b;
  const SurveyModel big = testing::DipoleDipoleSurvey(420, 10, [](int a, int n) { return 100.0 + a + n; });
  // A set, because several rows can share one plot position; the limit concerns positions, not
  // rows.
  std::set<std::pair<double, double>> positions;
  for (const MeasurementRow& r : big.Measurements) positions.insert({r[col::PositionX], r[col::Depth]});
  // A precondition of the test: with 4000 positions or fewer there would be nothing to report.
  ASSERT_GT(positions.size(), 4000u);
  b.Show(big);
  // Messages that showing the survey may already have caused are left out by counting from here.
  const std::size_t before = b.prompt->Messages().size();
  b.W<QToolButton>("SpeedButton4")->click();
  for (int i = 0; i < 3; ++i) b.W<QToolButton>("SpeedButton12")->click();  // redraws
  // Leaving the pseudosection and coming back must not repeat the notice either.
  b.W<QToolButton>("SpeedButton22")->click();
  b.W<QToolButton>("SpeedButton4")->click();
  const std::vector<std::string> messages = b.prompt->Messages();
  ASSERT_EQ(messages.size(), before + 1) << ::testing::PrintToString(messages);
  const std::size_t n = positions.size();
  const std::string expected =
      MessageLanguage() == kLanguageEnglish
          ? "The section has " + std::to_string(n) + " plot positions; it shows the first 4000 of them."
          : "На разрезе " + std::to_string(n) + " " +
                std::string(CountForm(n, "точка|точки|точек", kLanguageRussian)) +
                " построения; показаны первые 4000 из них.";
  // The expected text is built from the counted positions. In Russian the noun changes with the
  // number, so 4001 takes "точка" and 4005 takes "точек".
  EXPECT_EQ(messages.back(), expected);
  EXPECT_EQ(b.services.display()->Section().Data().NodeCount(), 4000);
}

TEST(CommandTable, ElectrodeListAndDecayWindow) {
  // The electrode list's popup acts on the electrode of the row right-clicked.
  const Step electrode7 = [](Bench& b) {
    // The popup is kept from opening; the right click still stores the electrode that N61, N62 and
    // N63 then work on.
    b.Processing().OpenPopup = [](QMenu&) {};
    auto* list = b.W<grid::TExtStringGrid>("ExtStringGrid2");
    // Row 7 of the list, below the heading, is electrode 7, whose index in the table is 6.
    const TRect cell = list->CellRectEx(1, 7);
    list->OnMouseDown(grid::mbRight, 0, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  };
  // Tells whether one of the given columns holds index 6, electrode 7 counted from 0.
  const auto uses = [](const MeasurementRow& r, std::initializer_list<int> columns) {
    for (int c : columns)
      if (r[c] == 6) return true;
    return false;
  };
  const Step showDecay = [](Bench& b) {
    // The decay window counts rows from 0 and the grid counts from 1 after its heading, so 2 and 3
    // mean the same row.
    b.form->decayWindow()->ShowIPDecay(2);
    b.Grid().SetGridCurrentRow(3);
  };
  RunCommands({
      {"N61", "N61Click", electrode7, Trigger(),
       [uses](Bench& b) {
         // Compared in both directions: a row that uses the electrode has to be selected, and one
         // that does not has to stay unselected.
         for (const MeasurementRow& r : b.Rows())
           EXPECT_EQ(r[col::Selected] == 1, uses(r, {col::A, col::B, col::M, col::N}));
       }},
      {"N62", "N62Click", electrode7, Trigger(),
       [uses](Bench& b) {
         for (const MeasurementRow& r : b.Rows()) EXPECT_EQ(r[col::Selected] == 1, uses(r, {col::A, col::B}));
       }},
      {"N63", "N63Click", electrode7, Trigger(),
       [uses](Bench& b) {
         for (const MeasurementRow& r : b.Rows()) EXPECT_EQ(r[col::Selected] == 1, uses(r, {col::M, col::N}));
       }},
      {"Chart2", "Chart2DblClick", showDecay,
       [](Bench&, QObject& c) { QTest::mouseDClick(qobject_cast<QWidget*>(&c), Qt::LeftButton); },
       [](Bench& b) { EXPECT_EQ(b.Rows()[2][col::Selected], 1) << "the row's selection toggled"; }},
      {"SpeedButton30", "SpeedButton30Click", showDecay, Click(),
       [](Bench& b) { EXPECT_EQ(b.form->decayWindow()->unit(), DecayUnit::Volt); }},
      {"SpeedButton29", "SpeedButton29Click",
       [showDecay](Bench& b) {
         showDecay(b);
         // Switched to volts first, so that returning to percent is a real change.
         b.form->decayWindow()->SpeedButton30Click();
       },
       Click(), [](Bench& b) { EXPECT_EQ(b.form->decayWindow()->unit(), DecayUnit::Percent); }},
      {"SpeedButton31", "SpeedButton31Click", showDecay, Click(),
       [](Bench& b) {
         // Compared with a freshly built survey, because the row in the model has been
         // overwritten. The last of the ten windows is the one looked at.
         EXPECT_NE(b.Rows()[2][col::IPWindow(10)], BenchSurvey().Measurements[2][col::IPWindow(10)])
             << "the decay was corrected";
       }},
  });
}

// "Осреднить взаимные измерения": both rows of each pair take the geometric mean of
// their U/I, and the message gives the mean difference.
TEST(CommandTable, AveragingReciprocalsSetsBothRowsToTheirGeometricMean) {
  Bench b;
  b.form->findChild<QAction*>("N34")->trigger();  // the reciprocals of every row
  ASSERT_EQ(b.Rows().size(), 2 * kRows);
  for (std::size_t i = 0; i < kRows; ++i) {
    // The numbers come out evenly: the square root of 100 * 121 is 110. Every pair gets the same
    // two values, so the mean difference equals that of one pair, 21 / 121 = 0.1736, shown as
    // 17.4.
    b.Rows()[i][col::UI] = 100;
    b.Rows()[kRows + i][col::UI] = 121;
  }
  b.form->findChild<QAction*>("N35")->trigger();
  EXPECT_EQ(b.Messages().back(), Message(66) + "17.4");  // 21 / 121
  for (const MeasurementRow& r : b.Rows()) EXPECT_NEAR(r[col::UI], 110, 1e-9);
  // The apparent resistivity has to follow the new U/I, so a command that averaged U/I and left
  // the old resistivity would fail here.
  for (const MeasurementRow& r : b.Rows()) EXPECT_NEAR(r[col::Rho], 110 * std::fabs(r[col::K]), 1e-6);
}

// "Второй сет" fills the second data set that "Два сета данных" shows below the
// first, and their difference.
TEST(CommandTable, SecondSetFillsTheLowerSectionsOfTwoDataSets) {
  Bench b;
  b.W<QComboBox>("ComboBox9")->setCurrentIndex(2);  // U/I
  b.services.display()->ComboBox9Change();
  // A factor other than 1 keeps the second set apart from the first, so there is a real difference
  // to draw.
  b.ChooseProject(1.1);
  b.W<QAction>("N53")->trigger();
  // The value -1 stands for a dialog that never came up, as a section gives 0 or more; both checks
  // at the end then fail.
  int lower = -1, difference = -1;
  // The locals are captured by reference. That holds because triggering N54 does not return until
  // the dialog is closed, while they are still in scope.
  b.WhenModal([&](QWidget& w) {
    auto& f = static_cast<TForm4&>(w);
    lower = f.PseudoSection2d2->Data().NodeCount();
    difference = f.PseudoSection2d3->Data().NodeCount();
    // Ends the dialog's loop after the counts have been read; its sections are not to be touched
    // after that.
    f.reject();
  });
  b.W<QAction>("N54")->trigger();
  EXPECT_EQ(b.modal, "TForm4");
  EXPECT_GT(lower, 0);
  EXPECT_GT(difference, 0);
}

}  // namespace
}  // namespace tarv
