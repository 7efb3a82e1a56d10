#pragma once

#include <QCoreApplication>

// The one Qt application object of the test program, made on first use.
inline void EnsureTestApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_automation";
        static char* argv[] = { name, nullptr };
        new QCoreApplication(argc, argv);
    }
}
