#include "app/MainEntry.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>

#include "app/CMainFrame.h"
#include "app/QtInteraction.h"
#include "base/Services.h"
#include "platform/LanguageModule.h"
#include "platform/LanguageStartup.h"
#include "platform/ProgramDir.h"
#include "platform/SystemClock.h"

int K11SetupMain(int argc, char** argv, const AutomationHooks* /*hooks*/)
{
    QApplication app(argc, argv);
    // The core formats numbers with the C library: a decimal point, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // Qt's own dialogs and buttons in German, as the language module.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    QtInteraction ui;
    StringTable strings;
    LanguageModule module;
    const std::string programDir = GetProgramDir();
    LanguageStartup startup;
    if (!startup.Run(programDir, ui, module, strings))
        return 1;
    auto profile = startup.TakeProfile();
    SystemClock clock;
    CServices services { *profile, strings, ui, clock, programDir };
    ui.SetTitle(QString::fromStdString(startup.AppName()));
    CMainFrame frame(module, services);
    frame.setWindowTitle(QString::fromStdString(ProductTitle(startup.IsForeign())));
    frame.RestorePlacement(1);
    return QApplication::exec();
}
