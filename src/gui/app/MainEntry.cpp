#include "app/MainEntry.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>
#include <memory>

#include "app/AutomationHooks.h"
#include "app/CSetupApp.h"

void InstallQtTranslations(const QString& name)
{
    // One translator of ours at a time: the language module's replaces the first module's.
    static QTranslator* s_installed = nullptr;
    if (s_installed) {
        QApplication::removeTranslator(s_installed);
        delete s_installed;
        s_installed = nullptr;
    }
    if (name.isEmpty())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        s_installed = translator.release();
        QApplication::installTranslator(s_installed);
    }
}

int K11SetupMain(int argc, char** argv, const AutomationHooks* hooks)
{
    QApplication app(argc, argv);
    // The core formats numbers with the C library: a decimal point, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // The first module is German: messages of the start-up before the
    // configured module is loaded.
    InstallQtTranslations(QStringLiteral("qtbase_de"));

    QStringList args = QApplication::arguments();
    args.removeFirst();
    CSetupApp::Options options;
    options.hooks = hooks;
    CSetupApp setup(options);
    const int started = setup.Start(args);
    if (started >= 0)
        return started;
    const int status = QApplication::exec();
    setup.Exit();
    return status;
}
