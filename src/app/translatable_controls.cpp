/*
 * Lets the translator reach texts that this program's own controls hold: grid headers, chart
 * titles, tool window captions and radio button texts. Each Bind function checks whether an object
 * is of its kind and, if so, adds a property whose callbacks read and write the control. String
 * lists go through WholeListStrings, which turns access to single lines into reads and writes of
 * the whole list. The callbacks may outlive the control, so they hold a QPointer and do nothing
 * once it is gone.
 */
#include "app/translatable_controls.h"

#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <memory>

#include "chart/chart.h"
#include "grid/ext_string_grid.h"
#include "i18n/qt/qt_host.h"
#include "platform/qt/radio_group.h"
#include "widgets/tool_window.h"

namespace tarv {
namespace {

// A string list read and written whole through its owner.
class WholeListStrings final : public HostStrings {
 public:
  WholeListStrings(std::function<StringList()> get, std::function<void(const StringList&)> set)
      : get_(std::move(get)), set_(std::move(set)) {}
  int Count() const override { return static_cast<int>(get_().size()); }
  // Throws EListError for an index outside the list. A destroyed control reads as an empty list,
  // so every index then throws.
  std::string Get(int i) const override {
    StringList l = get_();
    return l[Checked(l, i)];
  }
  void Put(int i, const std::string& line) override {
    StringList l = get_();
    l[Checked(l, i)] = line;
    // The changed copy has no effect on the control until it is handed back whole.
    set_(l);
  }
  void Add(const std::string& line) override {
    StringList l = get_();
    l.push_back(line);
    SetCounted(l);
  }
  void Delete(int i) override {
    StringList l = get_();
    l.erase(l.begin() + static_cast<std::ptrdiff_t>(Checked(l, i)));
    SetCounted(l);
  }

 private:
  // A list of fixed length (the buttons of a radio group) refuses another count,
  // which ends the translator's copy of that entry.
  void SetCounted(const StringList& l) {
    // Only the owner knows whether it accepts another length, so the list is written first and
    // counted afterwards. For three radio buttons, Add passes four lines, the count stays three
    // and EListError follows. A destroyed control ends the same way on Add, as its count stays
    // zero.
    set_(l);
    if (Count() != static_cast<int>(l.size())) throw EListError("The list keeps its count");
  }
  // The list is read once per call: each read copies the whole list.
  static std::size_t Checked(const StringList& l, int i) {
    // The sign is tested before the cast, since a negative index would become a huge std::size_t.
    if (i < 0 || i >= static_cast<int>(l.size())) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    return static_cast<std::size_t>(i);
  }
  std::function<StringList()> get_;
  std::function<void(const StringList&)> set_;
};

// Objects of another class are left without the property, because the registered class name is
// broader than the grid type.
void BindGrid(QObject* o, QtPropertyObject& properties) {
  QPointer<grid::TExtStringGrid> g = qobject_cast<grid::TExtStringGrid*>(o);
  if (!g) return;
  properties.AddObject("ColumnHeaders", "TStrings",
                       std::make_unique<WholeListStrings>(
                           [g] { return g ? g->ColumnHeaders() : StringList(); },
                           [g](const StringList& l) {
                             if (g) g->SetColumnHeaders(l);
                           }));
}

void BindChart(QObject* o, QtPropertyObject& properties) {
  auto* chart = dynamic_cast<chart::TCustomChart*>(o);
  if (!chart) return;
  // The chart is used through its raw pointer, and this QPointer to the same object tells whether
  // that pointer is still valid. Both lambdas must test it before touching the chart.
  QPointer<QWidget> alive(chart);
  auto title = std::make_unique<QtPropertyObject>("TChartTitle");
  title->AddObject("Text", "TStrings",
                   std::make_unique<WholeListStrings>(
                       [alive, chart] {
                         if (!alive) return StringList();
                         const auto& lines = chart->Title().Text();
                         return StringList(lines.begin(), lines.end());
                       },
                       [alive, chart](const StringList& l) {
                         if (alive) chart->Title().SetText(std::vector<std::string>(l.begin(), l.end()));
                       }));
  // The title is a nested object, so the text is reached by the path Title, then Text.
  properties.AddObject("Title", "TChartTitle", std::move(title));
}

// A tool window paints its own caption.
void BindToolWindow(QObject* o, QtPropertyObject& properties) {
  QPointer<TabcCustomToolWindow> w = qobject_cast<TabcCustomToolWindow*>(o);
  if (!w) return;
  properties.AddString(
      "Caption", [w] { return w ? w->Caption() : QString(); },
      [w](const QString& t) {
        if (w) w->SetCaption(t);
      });
}

// A radio group's items are the texts of its buttons; their number is the group's.
void BindRadioGroup(QObject* o, QtPropertyObject& properties) {
  auto* group = dynamic_cast<TRadioGroup*>(o);
  if (!group) return;
  // As with the chart, the raw group pointer may be used only while this QPointer is set.
  QPointer<QWidget> alive(group);
  properties.AddObject("Items", "TStrings",
                       std::make_unique<WholeListStrings>(
                           [alive, group] {
                             StringList l;
                             if (alive) {
                               for (QRadioButton* b : group->Items()) l.push_back(b->text().toStdString());
                             }
                             return l;
                           },
                           [alive, group](const StringList& l) {
                             if (!alive) return;
                             const auto& items = group->Items();
                             // Stops at the shorter of the two lists: extra lines are dropped and
                             // buttons without a line keep their text. The number of buttons never
                             // changes here, which SetCounted relies on to detect a refused Add or
                             // Delete.
                             for (qsizetype i = 0; i < items.size() && i < static_cast<qsizetype>(l.size()); ++i)
                               items[i]->setText(QString::fromStdString(l[static_cast<std::size_t>(i)]));
                           }));
}

}  // namespace

void RegisterTranslatableControls() {
  // The static's initialiser runs once, even with concurrent first calls, so no binder is
  // registered twice. Charts and tool windows share the name QWidget, and each binder picks out
  // its own type.
  static const bool registered = [] {
    RegisterTranslatableClass("QTableView", BindGrid);
    RegisterTranslatableClass("QWidget", BindChart);
    RegisterTranslatableClass("QWidget", BindToolWindow);
    RegisterTranslatableClass("QGroupBox", BindRadioGroup);
    return true;
  }();
  (void)registered;
}

}  // namespace tarv
