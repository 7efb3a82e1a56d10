#pragma once

#include <QApplication>

// The one Qt application object of the test program, made on first use: a
// widget application on the offscreen platform, so that a user's device
// window can be open while clients call.
inline void EnsureTestApplication()
{
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_automation";
        static char* argv[] = { name, nullptr };
        new QApplication(argc, argv);
    }
}
