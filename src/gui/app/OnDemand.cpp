#include "app/OnDemand.h"

#include <QLibrary>
#include <QtGlobal>

#include "platform/ProgramDir.h"

namespace ondemand {

namespace {

QString& Directory()
{
    static QString dir;
    return dir;
}

Module* LoadLibrary()
{
    using Entry = Module* (*)();
    const QString dir = Directory().isEmpty() ? QString::fromStdString(GetProgramDir()) : Directory();
    // The program directory first; then by name, which finds the library when
    // the process already has it (the test suites link it).
    const QString names[]
        = { dir + QStringLiteral("/libk11ondemand.so"), QStringLiteral("libk11ondemand.so") };
    QString error;
    for (const QString& name : names) {
        QLibrary library(name);
        if (auto entry = reinterpret_cast<Entry>(library.resolve("k11_ondemand_module")))
            return entry();
        if (error.isEmpty())
            error = library.errorString();
    }
    qWarning("k11setup: chart and printing are not available: %s", qPrintable(error));
    return nullptr;
}

} // namespace

void SetDirectory(const QString& dir)
{
    Directory() = dir;
}

namespace {
bool g_tried = false;
Module* g_module = nullptr;
} // namespace

Module* Load()
{
    if (!g_tried) {
        g_tried = true;
        g_module = LoadLibrary();
    }
    return g_module;
}

Module* Loaded()
{
    return g_module;
}

} // namespace ondemand
