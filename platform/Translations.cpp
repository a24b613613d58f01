#include "platform/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* LoadQtChinese(const QString& folder) {
    if (!QCoreApplication::instance()) return nullptr;
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // Lives as long as the application: Qt looks texts up in it until the end.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), from)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    // Dates and numbers in the file dialog's columns follow the same language.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    return translator;
}
