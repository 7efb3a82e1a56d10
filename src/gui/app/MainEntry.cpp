#include "app/MainEntry.h"

#include <QApplication>
#include <QLabel>

int K11SetupMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("qSENTO K11 Petite"));
    label.show();
    return app.exec();
}
