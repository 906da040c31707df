#pragma once
// Qt's own texts (the buttons of message boxes, the file and print dialogs) in the
// program's language: the Russian interface takes Qt's Russian translations, which
// Debian's qt6-translations-l10n installs as qtbase_ru.qm.

namespace tarv {

// Installs the translations for Russian and takes them away for English; true
// when Qt's texts are now in that language (false when qtbase_ru.qm is missing).
bool UseQtTranslations(bool russian);

}  // namespace tarv
