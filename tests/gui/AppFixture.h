#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "GuiFixture.h"
#include "app/AutomationHooks.h"
#include "app/CSetupApp.h"
#include "base/Interaction.h"

// A desktop program in this process: settings and the single-instance socket
// in a temporary folder, the German module of the build, recorded messages.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toUtf8());
        const QString config = m_dir.path() + QStringLiteral("/config");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    }

    void TearDown() override { m_app.reset(); }

    CSetupApp& Make()
    {
        m_app.reset();
        CSetupApp::Options o;
        o.programDir = K11_BIN_DIR;
        o.ui = &m_ui;
        o.hooks = &m_hooks;
        if (m_recordHelp)
            o.openHelp = [this](const QString& path) { m_helpOpened.push_back(path); };
        m_app = std::make_unique<CSetupApp>(o);
        return *m_app;
    }

    int Start(const QStringList& args) { return Make().Start(args); }

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString SettingsFile() const
    {
        return m_dir.path() + QStringLiteral("/config/ORVA/ORVA-qSENTO K11 pt Setup-Programm.conf");
    }
    // A new setup saved at path (through a program run of its own).
    QString MakeSetupFile(const QString& name);

    // Runs the event loop until done() or the timeout.
    static bool WaitFor(const std::function<bool()>& done, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Runs action on the next modal dialog of type T (the test goes on in its exec()).
    template <class T> static void OnModal(std::function<void(T&)> action)
    {
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                action(*d);
            }
        });
        timer->start();
    }

    QTemporaryDir m_dir;
    RecordingInteraction m_ui;
    AutomationHooks m_hooks;
    // Help pages the program opened, in order; false: the program's own help window.
    std::vector<QString> m_helpOpened;
    bool m_recordHelp = true;
    std::unique_ptr<CSetupApp> m_app;
};
