#include "dialogs/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace korimba {

namespace {

// Qt's catalogue of all its modules, which loads those of the modules.
constexpr const char* kQtCatalogue = "qt";

}  // namespace

bool LoadQtTranslations(QCoreApplication& application) {
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // Qt names file types (the file dialogs' type column) in the default locale.
    QLocale::setDefault(japanese);
    auto* translator = new QTranslator(&application);
    const bool loaded = translator->load(japanese, kQtCatalogue, "_",
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded) return QCoreApplication::installTranslator(translator);
    delete translator;
    return false;
}

}  // namespace korimba
