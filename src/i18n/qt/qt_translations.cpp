/*
 * Keeps at most one Russian translator installed; asking again for the language already in force
 * changes nothing and succeeds.
 */
#include "i18n/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace tarv {

bool UseQtTranslations(bool russian) {
  // Becomes null once the translator is deleted, here or with its parent application, so a later
  // Russian call loads it anew.
  static QPointer<QTranslator> installed;
  if (!russian) {
    if (installed) {
      QCoreApplication::removeTranslator(installed);
      delete installed.data();
    }
    return true;
  }
  if (installed) return true;
  auto* t = new QTranslator(QCoreApplication::instance());
  if (!t->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(t)) {
    delete t;
    return false;
  }
  installed = t;
  return true;
}

}  // namespace tarv
