/*
 * Keeps a map from form class names to Qt meta-objects and makes forms from it, and runs a form
 * modally on a local event loop. Registration and lookup both reduce a class to its name without
 * namespace, compared without letter case. CreateFactoryForm constructs the class it finds through
 * its meta-object, while ShowModal waits for the Hidden signal that hideEvent sends.
 */
#include "widgets/form_factory.h"

#include <QEventLoop>
#include <QHideEvent>
#include <QPointer>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tarv {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string NameOf(const QMetaObject& cls) { return TabcForm::ClassNameOf(cls).toStdString(); }

}  // namespace

TabcForm::TabcForm(QObject* owner) : QWidget(nullptr), owner_(owner) {
  // A form goes with its owner, as the owner's other components do.
  if (owner) connect(owner, &QObject::destroyed, this, [this] { delete this; });
}

QString TabcForm::ClassNameOf(const QMetaObject& cls) {
  const QString name = QString::fromLatin1(cls.className());
  const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
  return colons < 0 ? name : name.mid(colons + 2);
}

int TabcForm::ShowModal() {
  modal_result_ = 0;
  setWindowModality(Qt::ApplicationModal);
  QPointer<TabcForm> guard(this);
  QEventLoop loop;
  connect(this, &TabcForm::Hidden, &loop, &QEventLoop::quit);
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  show();
  // show() runs handlers that may already hide or delete the form; the quit then came before the
  // loop ran, and exec would wait for one that never comes.
  if (guard && isVisible()) loop.exec(QEventLoop::DialogExec);
  if (!guard) return 0;
  setWindowModality(Qt::NonModal);
  return modal_result_;
}

void TabcForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A spontaneous hide comes from the window system, such as minimising, and must not end
  // ShowModal.
  if (!event->spontaneous()) emit Hidden();
}

bool TabcFormFactory::NoCase::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

void TabcFormFactory::RegisterFormReplacement(const QMetaObject& base, const QMetaObject& replacement) {
  if (!replacement.inherits(&base)) {
    throw std::runtime_error("Form Factory error: " + NameOf(replacement) + " does not inherit from " + NameOf(base));
  }
  // Erased first because operator[] would keep the old key's spelling when the names differ only
  // in case.
  UnregisterFormClass(base);
  classes_[NameOf(base)] = &replacement;
}

void TabcFormFactory::UnregisterFormClass(const QMetaObject& base) { classes_.erase(NameOf(base)); }

const QMetaObject* TabcFormFactory::FindFormClass(const QMetaObject& cls) const {
  const auto it = classes_.find(NameOf(cls));
  return it == classes_.end() ? nullptr : it->second;
}

TabcForm* TabcFormFactory::CreateFactoryForm(const QMetaObject& cls, QObject* owner) const {
  const QMetaObject* found = FindFormClass(cls);
  if (!found) return nullptr;
  // Needs an invokable constructor taking a QObject*; without one the result is null, which the
  // cast passes on.
  QObject* made = found->newInstance(Q_ARG(QObject*, owner));
  auto* form = qobject_cast<TabcForm*>(made);
  if (!form) delete made;
  return form;
}

TabcFormFactory& FormFactory() {
  static const std::unique_ptr<TabcFormFactory> factory = std::make_unique<TabcFormFactory>();
  return *factory;
}

}  // namespace tarv
