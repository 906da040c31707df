#pragma once
// The translator's view of a Qt window: the window by its class name, its components
// by objectName, and per widget class the properties the translation data names:
//   Caption  text, title, window title or page tab text
//   Hint     tool tip
//   Font     the face of the widget's font (taken from the parent while not set)
//   Items    combo box and list widget lines (keeping the selected line)
//   Lines    plain-text edit lines (keeping word wrap)
//   Text     line edit text, combo box text
// and every writable QStringList property, declared or dynamic, as a list of lines.
// Other libraries add their classes with RegisterTranslatableClass.
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "i18n/host.h"
#include "i18n/translator.h"

class QObject;
class QWidget;

namespace tarv {

// An object whose properties are a table of getters and setters.
class QtPropertyObject : public HostObject {
 public:
  explicit QtPropertyObject(std::string className, std::string name = {});
  ~QtPropertyObject() override;

  std::string Name() const override { return name_; }
  std::string ClassName() const override { return className_; }
  HostProperty* FindProperty(std::string_view name) override;
  // The table's properties, in the order they were added.
  std::vector<HostProperty*> Properties() override;

  // A later property of the same name replaces the earlier one.
  void AddString(const std::string& name, std::function<QString()> get, std::function<void(const QString&)> set);
  void AddObject(const std::string& name, const std::string& typeName, std::unique_ptr<HostObject> object);

 private:
  void Add(std::unique_ptr<HostProperty> property);

  std::string className_;
  std::string name_;
  std::vector<std::unique_ptr<HostProperty>> properties_;
};

// A collection whose items the registering library builds.
class QtCollection : public HostCollection {
 public:
  void Add(std::unique_ptr<HostObject> item) { items_.push_back(std::move(item)); }
  int Count() const override { return static_cast<int>(items_.size()); }
  HostObject* Item(int index) override;

 private:
  std::vector<std::unique_ptr<HostObject>> items_;
};

// Adds properties to the adapter of every object that inherits `qtClassName`, after
// the built-in ones (so it may replace them).
using QtClassBinder = std::function<void(QObject* object, QtPropertyObject& properties)>;
void RegisterTranslatableClass(const char* qtClassName, QtClassBinder binder);

// A window's host outlives the window's translator.
class QtTranslatorHost : public TranslatorHost {
 public:
  // `className` is the window's class name ("TForm2"), which keys its own entries.
  QtTranslatorHost(QWidget* window, std::string className);
  ~QtTranslatorHost() override;

  HostObject& Owner() override { return *owner_; }
  // Named objects of the window's tree, depth first in creation order; dialogs and
  // main windows inside it are windows of their own and are left out.
  std::vector<HostObject*> Components() override;
  TtrCustomLang* Translator() const override;
  void SetTranslator(TtrCustomLang* translator) override;
  // The application's override cursor.
  int ScreenCursor() const override;
  void SetScreenCursor(int cursor) override;

  QWidget* window() const { return window_; }
  const std::string& className() const { return className_; }

 private:
  void Watch(QObject* object, const std::string& name);

  QPointer<QWidget> window_;
  std::string className_;
  std::unique_ptr<QtPropertyObject> owner_;
  std::vector<std::unique_ptr<QtPropertyObject>> components_;
  // Named objects whose removal the translator hears of; the connections end with
  // `watchContext_`.
  std::unique_ptr<QObject> watchContext_;
  std::unordered_set<QObject*> watched_;
};

// Sets the language (1 Russian, 2 English) of the translator of every window whose
// host lives and that is `root` or lies inside it: windows made before the program's
// language was read take it then, as a window made afterwards does when created.
void ApplyLanguageToWindows(QWidget* root, int language);

// What the form loader does for the window's translator, from the Qt resource
// ":/TranslationData/<class name>" (envelope and payload); a missing or malformed
// resource leaves the constructor's lists. The window then sets ActiveLanguage.
std::unique_ptr<TtrLang> LoadWindowTranslator(QtTranslatorHost& host);

}  // namespace tarv
