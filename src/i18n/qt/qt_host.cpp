/*
 * Presents a live Qt window to the translator as named objects with properties such as Caption,
 * Hint, Text and Items. A host keeps one adapter for the window itself and builds adapters for its
 * named descendants on each Components call; an adapter binds its properties once, when it is
 * made, including those of registered class binders. The translator's pointer is kept on the
 * window as a dynamic property, which also marks the window as having its own components. Living
 * hosts stand in one process-wide list that ApplyLanguageToWindows walks. The registry, that list
 * and the cursor state are shared without a lock.
 */
#include "i18n/qt/qt_host.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMetaProperty>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

#include "i18n/qt/meta_property.h"
#include "platform/string_list.h"

namespace tarv {
namespace {

// Has two uses: Translator() reads the pointer from it, and OwnWindow() takes its mere presence as
// the sign of a separately translated window.
constexpr const char* kTranslatorProperty = "tarvTranslator";
// Character sets are data here: Qt fonts carry none. The set a font was given is
// kept on its widget.
constexpr const char* kCharsetProperty = "tarvFontCharset";
// Reported for a widget on which no character set has been stored.
constexpr int kDefaultCharset = 1;

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }
// The length is passed along, so a text with an embedded null character is not cut short.
QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Access follows from the functions given: without a getter it is not readable and its text is
// empty, without a setter SetText does nothing.
class StringProperty : public HostProperty {
 public:
  StringProperty(std::string name, std::function<QString()> get, std::function<void(const QString&)> set)
      : name_(std::move(name)), get_(std::move(get)), set_(std::move(set)) {}
  std::string Name() const override { return name_; }
  PropertyKind Kind() const override { return PropertyKind::String; }
  bool Readable() const override { return static_cast<bool>(get_); }
  bool Writable() const override { return static_cast<bool>(set_); }
  std::string Text() const override { return get_ ? Utf8(get_()) : std::string(); }
  void SetText(const std::string& text) override {
    if (set_) set_(FromUtf8(text));
  }

 private:
  std::string name_;
  std::function<QString()> get_;
  std::function<void(const QString&)> set_;
};

// Owns the nested object. The pointer from Object() is on loan and ends with this property, for
// example when a property of the same name replaces it.
class ObjectProperty : public HostProperty {
 public:
  ObjectProperty(std::string name, std::string typeName, std::unique_ptr<HostObject> object)
      : name_(std::move(name)), typeName_(std::move(typeName)), object_(std::move(object)) {}
  std::string Name() const override { return name_; }
  PropertyKind Kind() const override { return PropertyKind::Class; }
  std::string TypeName() const override { return typeName_; }
  HostObject* Object() const override { return object_.get(); }

 private:
  std::string name_;
  std::string typeName_;
  std::unique_ptr<HostObject> object_;
};

class WidgetFont : public HostFont {
 public:
  explicit WidgetFont(QWidget* w) : w_(w) {}
  std::string FaceName() const override { return w_ ? Utf8(w_->font().family()) : std::string(); }
  void SetFaceName(const std::string& name) override {
    if (!w_) return;
    // font() returns a copy, so the change takes effect only through setFont(). That also marks
    // the widget as having a font of its own, and ParentFont answers false from then on.
    QFont f = w_->font();
    f.setFamily(FromUtf8(name));
    w_->setFont(f);
  }
  int Charset() const override {
    const QVariant v = w_ ? w_->property(kCharsetProperty) : QVariant();
    return v.isValid() ? v.toInt() : kDefaultCharset;
  }
  void SetCharset(int charset) override {
    // Kept on the widget and not in this object, because Components() throws its adapters away and
    // makes new ones.
    if (w_) w_->setProperty(kCharsetProperty, charset);
  }

 private:
  QPointer<QWidget> w_;
};

// Also stands in for a null check in the item lists: once the widget is gone Count() is 0, so
// every index raises before the pointer is used.
void CheckIndex(int index, int count) {
  if (index < 0 || index >= count) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
}

class ComboItems : public HostStrings {
 public:
  explicit ComboItems(QComboBox* c) : c_(c) {}
  int Count() const override { return c_ ? c_->count() : 0; }
  std::string Get(int i) const override {
    CheckIndex(i, Count());
    return Utf8(c_->itemText(i));
  }
  void Put(int i, const std::string& line) override {
    CheckIndex(i, Count());
    c_->setItemText(i, FromUtf8(line));
  }
  // Without a widget a line is dropped quietly, whereas Get, Put and Delete raise through the
  // index check.
  void Add(const std::string& line) override {
    if (c_) c_->addItem(FromUtf8(line));
  }
  void Delete(int i) override {
    CheckIndex(i, Count());
    c_->removeItem(i);
  }

 private:
  QPointer<QComboBox> c_;
};

class ListWidgetItems : public HostStrings {
 public:
  explicit ListWidgetItems(QListWidget* l) : l_(l) {}
  int Count() const override { return l_ ? l_->count() : 0; }
  std::string Get(int i) const override {
    CheckIndex(i, Count());
    return Utf8(l_->item(i)->text());
  }
  void Put(int i, const std::string& line) override {
    CheckIndex(i, Count());
    // With sorting on, a changed text can move the item, and i may then name another line. Indexes
    // hold still only while sorting is off.
    l_->item(i)->setText(FromUtf8(line));
  }
  void Add(const std::string& line) override {
    if (l_) l_->addItem(FromUtf8(line));
  }
  void Delete(int i) override {
    CheckIndex(i, Count());
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    delete l_->takeItem(i);
  }
  bool Sorted() const override { return l_ && l_->isSortingEnabled(); }
  void SetSorted(bool on) override {
    if (!l_) return;
    l_->setSortingEnabled(on);
    // Puts lines that were changed while sorting was off back into ascending order.
    if (on) l_->sortItems();
  }

 private:
  QPointer<QListWidget> l_;
};

// Lines kept as one QStringList that is read and written whole.
class WholeLines : public HostStrings {
 public:
  int Count() const override { return static_cast<int>(Read().size()); }
  std::string Get(int i) const override {
    const QStringList lines = Read();
    CheckIndex(i, static_cast<int>(lines.size()));
    return Utf8(lines[i]);
  }
  // Reads, changes and writes back the whole list, so replacing n lines one by one costs n full
  // rewrites. The index is checked against the very copy that is changed.
  void Put(int i, const std::string& line) override {
    QStringList lines = Read();
    CheckIndex(i, static_cast<int>(lines.size()));
    lines[i] = FromUtf8(line);
    Write(lines);
  }
  void Add(const std::string& line) override {
    QStringList lines = Read();
    lines << FromUtf8(line);
    Write(lines);
  }
  void Delete(int i) override {
    QStringList lines = Read();
    CheckIndex(i, static_cast<int>(lines.size()));
    lines.removeAt(i);
    Write(lines);
  }

 private:
  virtual QStringList Read() const = 0;
  virtual void Write(const QStringList& lines) = 0;
};

// The lines of a plain-text edit; an empty edit has none.
class PlainTextLines : public WholeLines {
 public:
  explicit PlainTextLines(QPlainTextEdit* e) : e_(e) {}

 private:
  QStringList Read() const override {
    // Splitting an empty text would give one empty line, so an empty document is answered before
    // the split.
    if (!e_ || e_->document()->isEmpty()) return {};
    return e_->toPlainText().split(QLatin1Char('\n'));
  }
  void Write(const QStringList& lines) override {
    // Replacing the whole text also clears the edit's undo history.
    if (e_) e_->setPlainText(lines.join(QLatin1Char('\n')));
  }
  QPointer<QPlainTextEdit> e_;
};

// A QStringList property (declared or dynamic) as a list of lines.
class StringListProperty : public WholeLines {
 public:
  StringListProperty(QObject* o, QByteArray name) : o_(o), name_(std::move(name)) {}

 private:
  QStringList Read() const override { return o_ ? o_->property(name_.constData()).toStringList() : QStringList(); }
  void Write(const QStringList& lines) override {
    // property() and setProperty() reach declared and dynamic properties alike, so one class
    // serves both.
    if (o_) o_->setProperty(name_.constData(), lines);
  }
  QPointer<QObject> o_;
  QByteArray name_;
};

// The tab widget that shows `w` as one of its pages, or null.
QTabWidget* PageOwner(QWidget* w) {
  // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
  // grandparent. The indexOf() test then confirms that `w` really is a page.
  auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
  auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
  return tabs && tabs->indexOf(w) >= 0 ? tabs : nullptr;
}

struct Registration {
  std::string qtClassName;
  QtClassBinder binder;
};

// A local static is built on first use, so a class can be registered even while other static
// objects are still being initialized.
std::vector<Registration>& Registry() {
  static std::vector<Registration> registry;
  return registry;
}

// The adapter of one object of the window's tree (or of the window itself).
class QtObjectAdapter : public QtPropertyObject {
 public:
  // Reads the object at once, so it must not be null. The name is taken here and does not follow a
  // later setObjectName().
  QtObjectAdapter(QObject* o, std::string className, bool isOwner)
      : QtPropertyObject(std::move(className), Utf8(o->objectName())), o_(o) {
    Bind(isOwner);
  }

  bool IsControl() const override { return qobject_cast<QWidget*>(o_.data()) != nullptr; }
  bool HasAction() const override {
    auto* b = qobject_cast<QToolButton*>(o_.data());
    return b && b->defaultAction();
  }
  bool ParentFont() const override {
    auto* w = qobject_cast<QWidget*>(o_.data());
    // Qt sets this attribute when a widget is given a font of its own; while it is unset the font
    // is inherited.
    return w && !w->testAttribute(Qt::WA_SetFont);
  }
  bool IsListControl() const override {
    return qobject_cast<QComboBox*>(o_.data()) || qobject_cast<QListWidget*>(o_.data());
  }
  int ItemIndex() const override {
    if (auto* c = qobject_cast<QComboBox*>(o_.data())) return c->currentIndex();
    if (auto* l = qobject_cast<QListWidget*>(o_.data())) return l->currentRow();
    return -1;
  }
  void SetItemIndex(int index) override {
    // An index past the end becomes -1, no selection: after a list shrinks to 3 items, restoring
    // index 4 clears the selection.
    if (auto* c = qobject_cast<QComboBox*>(o_.data())) c->setCurrentIndex(index < c->count() ? index : -1);
    if (auto* l = qobject_cast<QListWidget*>(o_.data())) l->setCurrentRow(index < l->count() ? index : -1);
  }
  bool IsMemo() const override { return qobject_cast<QPlainTextEdit*>(o_.data()) != nullptr; }
  bool WordWrap() const override {
    auto* e = qobject_cast<QPlainTextEdit*>(o_.data());
    return e && e->lineWrapMode() != QPlainTextEdit::NoWrap;
  }
  void SetWordWrap(bool on) override {
    if (auto* e = qobject_cast<QPlainTextEdit*>(o_.data())) {
      e->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    }
  }

 private:
  // Adds properties from general to specific: widget, Qt class, registered binders, string lists.
  // Add() replaces a property of the same name, so among the first three the later step wins.
  void Bind(bool isOwner) {
    QObject* o = o_.data();
    if (auto* w = qobject_cast<QWidget*>(o)) {
      // The functions bound here hold plain pointers, so they may be called only while the object
      // lives. Font, Items and Lines go through a QPointer instead.
      AddString("Hint", [w] { return w->toolTip(); }, [w](const QString& t) { w->setToolTip(t); });
      AddObject("Font", "TFont", std::make_unique<WidgetFont>(w));
      // The host's own window belongs here even when it is embedded and isWindow() is false;
      // isOwner covers that case.
      if (isOwner || w->isWindow() || qobject_cast<QDockWidget*>(w)) {
        AddString("Caption", [w] { return w->windowTitle(); }, [w](const QString& t) { w->setWindowTitle(t); });
      } else if (QTabWidget* tabs = PageOwner(w)) {
        // The tab's index is looked up on each call, so the caption stays with its page when tabs
        // are moved. A page taken out has index -1, which reads as an empty text and ignores
        // writes.
        QPointer<QTabWidget> t(tabs);
        AddString(
            "Caption", [t, w] { return t ? t->tabText(t->indexOf(w)) : QString(); },
            [t, w](const QString& s) {
              if (t) t->setTabText(t->indexOf(w), s);
            });
      }
    }
    // A caption bound here takes the place of one bound above. A QMenu, for example, is a window
    // to Qt and first gets its window title as Caption, then its menu title.
    if (auto* b = qobject_cast<QAbstractButton*>(o)) {
      AddString("Caption", [b] { return b->text(); }, [b](const QString& t) { b->setText(t); });
    } else if (auto* l = qobject_cast<QLabel*>(o)) {
      AddString("Caption", [l] { return l->text(); }, [l](const QString& t) { l->setText(t); });
    } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
      AddString("Caption", [g] { return g->title(); }, [g](const QString& t) { g->setTitle(t); });
    } else if (auto* m = qobject_cast<QMenu*>(o)) {
      AddString("Caption", [m] { return m->title(); }, [m](const QString& t) { m->setTitle(t); });
    } else if (auto* a = qobject_cast<QAction*>(o)) {
      // A separator reads as "-", the menu separator's caption, so that it is never gathered.
      AddString(
          "Caption", [a] { return a->isSeparator() ? QStringLiteral("-") : a->text(); },
          [a](const QString& t) {
            if (!a->isSeparator()) a->setText(t);
          });
      // An action is no QWidget, so it gets no Hint above. When no tool tip was set, Qt answers
      // with one made from the action's text.
      AddString("Hint", [a] { return a->toolTip(); }, [a](const QString& t) { a->setToolTip(t); });
    } else if (auto* e = qobject_cast<QLineEdit*>(o)) {
      AddString("Text", [e] { return e->text(); }, [e](const QString& t) { e->setText(t); });
    } else if (auto* c = qobject_cast<QComboBox*>(o)) {
      // On a combo box that is not editable, setCurrentText() selects the matching item and does
      // nothing when there is none.
      AddString("Text", [c] { return c->currentText(); }, [c](const QString& t) { c->setCurrentText(t); });
      AddObject("Items", "TStrings", std::make_unique<ComboItems>(c));
    } else if (auto* lw = qobject_cast<QListWidget*>(o)) {
      AddObject("Items", "TStrings", std::make_unique<ListWidgetItems>(lw));
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(o)) {
      AddObject("Lines", "TStrings", std::make_unique<PlainTextLines>(pe));
    }
    for (const Registration& r : Registry()) {
      // inherits() also matches base classes, so a binder runs for subclasses too. Matching
      // binders run in the order of registration, and the last one to add a name keeps it.
      if (o->inherits(r.qtClassName.c_str())) r.binder(o, *this);
    }
    BindStringLists(o);
  }

  // Writable QStringList properties, declared or dynamic, are string lists the
  // translator gathers and writes like a combo box's items.
  void BindStringLists(QObject* o) {
    auto add = [&](const QByteArray& name) {
      const std::string n = name.toStdString();
      // A name that is already bound is left alone, so a binder's own version of a string list is
      // not overwritten here.
      if (!FindProperty(n)) AddObject(n, "TStrings", std::make_unique<StringListProperty>(o, name));
    };
    const QMetaObject* meta = o->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
      const QMetaProperty p = meta->property(i);
      if (p.metaType().id() == QMetaType::QStringList && p.isReadable() && p.isWritable()) add(p.name());
    }
    for (const QByteArray& name : o->dynamicPropertyNames()) {
      if (o->property(name.constData()).metaType().id() == QMetaType::QStringList) add(name);
    }
  }

 public:
  // Looks among the bound properties first, then among those made earlier, and only then asks the
  // meta-object. A miss is not remembered, so it is searched for again next time.
  HostProperty* FindTypedProperty(std::string_view name) override {
    if (HostProperty* p = FindProperty(name)) return p;
    // Made once per name: the window's own object lives as long as the window, and
    // every language change asks again.
    for (const auto& p : typed_)
      if (SameTextAscii(p->Name(), name)) return p.get();
    std::unique_ptr<HostProperty> meta = MakeMetaProperty(o_.data(), name);
    if (!meta) return nullptr;
    typed_.push_back(std::move(meta));
    return typed_.back().get();
  }

 private:
  QPointer<QObject> o_;
  std::vector<std::unique_ptr<HostProperty>> typed_;
};

// A child widget that is a window of its own keeps its components to itself.
bool OwnWindow(QObject* o) {
  auto* w = qobject_cast<QWidget*>(o);
  if (!w) return false;
  // The type decides, not isWindow(): a dialog embedded in a page still keeps its components to
  // itself.
  return qobject_cast<QDialog*>(w) || qobject_cast<QMainWindow*>(w) || w->property(kTranslatorProperty).isValid();
}

// Codes without an entry, 0 and -2 among them, give the arrow. Several codes share a shape, as -11
// and -17 do.
int ToQtCursor(int cursor) {
  switch (cursor) {
    case -1: return Qt::BlankCursor;
    case -3: return Qt::CrossCursor;
    case -4: return Qt::IBeamCursor;
    case -6: return Qt::SizeBDiagCursor;
    case -7: return Qt::SizeVerCursor;
    case -8: return Qt::SizeFDiagCursor;
    case -9: return Qt::SizeHorCursor;
    case -10: return Qt::UpArrowCursor;
    case -11:
    case -17: return Qt::WaitCursor;
    case -12: return Qt::DragMoveCursor;
    case -13:
    case -18: return Qt::ForbiddenCursor;
    case -14: return Qt::SplitHCursor;
    case -15: return Qt::SplitVCursor;
    case -16: return Qt::DragCopyCursor;
    case -19: return Qt::BusyCursor;
    case -20: return Qt::WhatsThisCursor;
    case -21: return Qt::PointingHandCursor;
    case -22: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

// The cursor last put up by a translator, while it is up.
int g_overrideCursor = 0;

// The living hosts, in the order they were made.
std::vector<QtTranslatorHost*>& Hosts() {
  static std::vector<QtTranslatorHost*> hosts;
  return hosts;
}

}  // namespace

QtPropertyObject::QtPropertyObject(std::string className, std::string name)
    : className_(std::move(className)), name_(std::move(name)) {}

QtPropertyObject::~QtPropertyObject() = default;

// The result belongs to this object and is valid until Add() replaces that property or the object
// ends.
HostProperty* QtPropertyObject::FindProperty(std::string_view name) {
  for (const auto& p : properties_) {
    if (SameTextAscii(p->Name(), name)) return p.get();
  }
  return nullptr;
}

std::vector<HostProperty*> QtPropertyObject::Properties() {
  std::vector<HostProperty*> out;
  for (const auto& p : properties_) out.push_back(p.get());
  return out;
}

// Keeps names unique, ASCII case ignored. A replacement takes the old one's position and destroys
// it, so pointers to the old property must no longer be in use.
void QtPropertyObject::Add(std::unique_ptr<HostProperty> property) {
  for (auto& p : properties_) {
    if (SameTextAscii(p->Name(), property->Name())) {
      p = std::move(property);
      return;
    }
  }
  properties_.push_back(std::move(property));
}

void QtPropertyObject::AddString(const std::string& name, std::function<QString()> get,
                                 std::function<void(const QString&)> set) {
  Add(std::make_unique<StringProperty>(name, std::move(get), std::move(set)));
}

void QtPropertyObject::AddObject(const std::string& name, const std::string& typeName,
                                 std::unique_ptr<HostObject> object) {
  Add(std::make_unique<ObjectProperty>(name, typeName, std::move(object)));
}

HostObject* QtCollection::Item(int index) {
  CheckIndex(index, Count());
  return items_[static_cast<std::size_t>(index)].get();
}

// Adapters that already exist are not revisited. The window's own adapter is made in the host's
// constructor, so a class has to be registered before that to count for it.
void RegisterTranslatableClass(const char* qtClassName, QtClassBinder binder) {
  Registry().push_back({qtClassName, std::move(binder)});
}

QtTranslatorHost::QtTranslatorHost(QWidget* window, std::string className)
    : window_(window),
      className_(std::move(className)),
      owner_(std::make_unique<QtObjectAdapter>(window, className_, true)),
      watchContext_(std::make_unique<QObject>()) {
  Hosts().push_back(this);
}

// Leaving the list is what lets ApplyLanguageToWindows notice a host that ended during its walk.
QtTranslatorHost::~QtTranslatorHost() { std::erase(Hosts(), this); }

std::vector<HostObject*> QtTranslatorHost::Components() {
  // Ends all adapters from the previous call, so pointers returned earlier must not be kept across
  // calls.
  components_.clear();
  std::vector<HostObject*> out;
  if (!window_) return out;
  std::function<void(QObject*)> walk = [&](QObject* parent) {
    for (QObject* child : parent->children()) {
      // Skipping here leaves out the whole subtree, not just the window itself.
      if (OwnWindow(child)) continue;
      const QString name = child->objectName();
      if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) {
        components_.push_back(std::make_unique<QtObjectAdapter>(child, child->metaObject()->className(), false));
        out.push_back(components_.back().get());
        Watch(child, Utf8(name));
      }
      // Outside the name test on purpose: an unnamed container gets no adapter, but named objects
      // inside it are still found.
      walk(child);
    }
  };
  walk(window_);
  return out;
}

void QtTranslatorHost::Watch(QObject* object, const std::string& name) {
  // Components() runs many times over the same objects. Without this set each run would add a
  // connection, and one destroyed object would be announced several times.
  if (!watched_.insert(object).second) return;
  // The connection ends with watchContext_, which the host owns, so the function is not called for
  // a host that is gone. The name is the one the object had when first watched.
  QObject::connect(object, &QObject::destroyed, watchContext_.get(), [this, object, name] {
    // Frees the address, so a later object that happens to be created there is watched as well.
    watched_.erase(object);
    if (TtrCustomLang* t = Translator()) t->Notification(name, TOperation::opRemove);
  });
}

TtrCustomLang* QtTranslatorHost::Translator() const {
  if (!window_) return nullptr;
  // The pointer was stored as void* made from a TtrCustomLang*, and only a cast back to that same
  // type is valid. An unset property gives null.
  return static_cast<TtrCustomLang*>(window_->property(kTranslatorProperty).value<void*>());
}

void QtTranslatorHost::SetTranslator(TtrCustomLang* translator) {
  if (!window_) return;
  // An invalid QVariant removes the dynamic property altogether, so OwnWindow() stops treating the
  // window as separately translated.
  window_->setProperty(kTranslatorProperty, translator ? QVariant::fromValue<void*>(translator) : QVariant());
  if (translator) Components();  // watch the components from the start
}

// Answers 0 when no override cursor is up, the code last set here when it is ours, and -2 when
// other code put one up.
int QtTranslatorHost::ScreenCursor() const {
  if (!QGuiApplication::overrideCursor()) return 0;
  return g_overrideCursor != 0 ? g_overrideCursor : -2;
}

void QtTranslatorHost::SetScreenCursor(int cursor) {
  if (cursor == 0) {
    // Override cursors form a stack in Qt, so restoring pops the top one. With no cursor of ours
    // up, nothing is popped and other code's cursor stays.
    if (g_overrideCursor != 0) QGuiApplication::restoreOverrideCursor();
    g_overrideCursor = 0;
    return;
  }
  // Takes our earlier cursor off before putting up the next, so at most one entry is ours: after
  // -11 and then -21, a single 0 clears it.
  if (g_overrideCursor != 0) QGuiApplication::restoreOverrideCursor();
  QGuiApplication::setOverrideCursor(QCursor(static_cast<Qt::CursorShape>(ToQtCursor(cursor))));
  g_overrideCursor = cursor;
}

void ApplyLanguageToWindows(QWidget* root, int language) {
  // A handler run by a language change may make or end windows: walk a copy and
  // look each host up again before using it.
  const std::vector<QtTranslatorHost*> hosts = Hosts();
  for (QtTranslatorHost* host : hosts) {
    // Only compares the pointer, which is valid even when that host has been destroyed in the
    // meantime.
    if (std::find(Hosts().begin(), Hosts().end(), host) == Hosts().end()) continue;
    // Windows of their own inside `root` count too (QWidget::isAncestorOf stops
    // at them).
    bool inside = false;
    // Climbs the parent chain from the host's window, starting with the window itself, so `root`
    // counts as inside. A host whose window is gone, or a null `root`, matches nothing.
    for (QObject* o = host->window(); o && !inside; o = o->parent()) inside = o == root;
    if (!inside) continue;
    if (TtrCustomLang* t = host->Translator()) t->SetActiveLanguage(language);
  }
}

std::unique_ptr<TtrLang> LoadWindowTranslator(QtTranslatorHost& host) {
  QFile file(QStringLiteral(":/TranslationData/") + QString::fromStdString(host.className()));
  // Null tells the loader that there is no resource for this class, which differs from a resource
  // that is present but empty.
  if (!file.open(QIODevice::ReadOnly)) return LoadStoredTranslator(host, nullptr);
  const QByteArray bytes = file.readAll();
  // Built with an explicit size, because the data may contain zero bytes that would otherwise end
  // the string early.
  const std::string resource(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return LoadStoredTranslator(host, &resource);
}

}  // namespace tarv
