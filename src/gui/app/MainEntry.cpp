#include "app/MainEntry.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>

#include "app/AutomationHooks.h"
#include "app/CSetupApp.h"

void InstallQtTranslations()
{
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

int K11SetupMain(int argc, char** argv, const AutomationHooks* hooks)
{
    QApplication app(argc, argv);
    // The core formats numbers with the C library: a decimal point, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    InstallQtTranslations();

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
