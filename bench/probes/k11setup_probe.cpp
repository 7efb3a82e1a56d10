// k11setup's start-up with a file argument, ending at the first paint of the
// main window (offscreen): what startup_bench times.
#include <QApplication>
#include <QEvent>
#include <clocale>
#include <cstdio>

#include "app/CMainFrame.h"
#include "app/CSetupApp.h"
#include "app/MainEntry.h"

namespace {
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            QCoreApplication::exit(0);
        return false;
    }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    InstallQtTranslations(QStringLiteral("qtbase_de"));
    QStringList args = QApplication::arguments();
    args.removeFirst();
    CSetupApp::Options options;
    options.programDir = K11_BIN_DIR;
    CSetupApp setup(options);
    const int started = setup.Start(args);
    if (started >= 0)
        return started == 0 ? 3 : started;
    FirstPaint probe;
    setup.Frame()->installEventFilter(&probe);
    setup.Frame()->update();
    return QApplication::exec();
}
