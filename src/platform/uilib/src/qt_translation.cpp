/*
 * Keeps one Qt translator in step with the interface language, replacing it only when the locale
 * differs from the one last applied.
 */
#include "qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>
#include <memory>

#include "log_line.h"
#include "uilib/language.h"

namespace UiLib::detail {

namespace {

// Qt's name of a language folder's number; empty for English and the numbers it has no file for.
QString qt_locale_of(const CDuiString& language) {
    if (language == L"2052") return QStringLiteral("zh_CN");
    if (language == L"1028") return QStringLiteral("zh_TW");
    return QString();
}

struct installed_translation {
    QString locale;
    std::unique_ptr<QTranslator> translator;
};

installed_translation& installed() {
    static installed_translation current;
    return current;
}

}  // namespace

QString interface_qt_locale() {
    return qt_locale_of(CLanguageUI::GetLanguage());
}

void follow_interface_language() {
    const QString locale = interface_qt_locale();
    installed_translation& current = installed();
    // Without an application nothing is recorded, so a later call still applies the language.
    if (locale == current.locale || !QCoreApplication::instance()) return;
    // Detached before reset destroys it, while the application still refers to it.
    if (current.translator) QCoreApplication::removeTranslator(current.translator.get());
    current.translator.reset();
    // Recorded before loading, so a missing file is logged once per language change, not at every
    // call.
    current.locale = locale;
    if (locale.isEmpty()) return;
    auto translator = std::make_unique<QTranslator>();
    // For language 2052 this gives "qtbase_zh_CN".
    const QString file = QStringLiteral("qtbase_") + locale;
    if (!translator->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        log_line(L"no " + file.toStdWString() + L" among Qt's translations: its dialogs stay in English");
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    // Moving the pointer leaves the installed object at its address.
    current.translator = std::move(translator);
}

}  // namespace UiLib::detail
