#pragma once
// Components that open a form of their own ask the form factory for it: the factory
// makes whatever class is registered under the name of the form class the component
// was built with, so that a program can put a descendant of a library form (its own
// layout or behaviour) in place of that form everywhere.
#include <QString>
#include <QWidget>
#include <map>
#include <string>

namespace tarv {

// The library's forms: a top-level window owned by a component (freed with it).
class TabcForm : public QWidget {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TabcForm(QObject* owner = nullptr);

  QObject* Owner() const { return owner_; }
  // Shows the form modally; returns when the form is hidden, with its modal result.
  int ShowModal();
  int ModalResult() const { return modal_result_; }
  void SetModalResult(int result) { modal_result_ = result; }

  // A class's name without its namespace ("TabcsfSplash").
  static QString ClassNameOf(const QMetaObject& cls);

 signals:
  void Hidden();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  QObject* owner_;
  int modal_result_ = 0;
};

class TabcFormFactory {
 public:
  void RegisterFormClass(const QMetaObject& cls) { RegisterFormReplacement(cls, cls); }
  // `replacement` is made wherever `base` is asked for; a class that does not
  // inherit from the base (every class inherits from itself) is refused with
  // "Form Factory error: X does not inherit from Y", the registry unchanged.
  void RegisterFormReplacement(const QMetaObject& base, const QMetaObject& replacement);
  void UnregisterFormClass(const QMetaObject& base);
  // The class registered under the name of `cls` (letter case ignored), or none.
  const QMetaObject* FindFormClass(const QMetaObject& cls) const;
  // A new form of the registered class, owned by `owner`; none when the class is
  // not registered or cannot be made.
  TabcForm* CreateFactoryForm(const QMetaObject& cls, QObject* owner) const;

 private:
  struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  std::map<std::string, const QMetaObject*, NoCase> classes_;
};

// The single factory, made on first use.
TabcFormFactory& FormFactory();

}  // namespace tarv
