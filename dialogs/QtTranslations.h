#pragma once

class QCoreApplication;

namespace korimba {

// Puts Qt's own texts (the buttons of message boxes, the file dialogs) in
// Japanese, like the program's captions, whatever the user's locale: Qt's
// catalogue "qt_ja" from its translations folder (Debian's
// qt6-translations-l10n), installed into application for its whole life.
// Japanese is made the default locale too, so that what Qt formats and names
// by it reads the same way. False, with the texts left in English, when the
// catalogue is missing.
bool LoadQtTranslations(QCoreApplication& application);

}  // namespace korimba
