#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "TestServices.h"
#include "base/Clock.h"
#include "base/Interaction.h"
#include "base/MemProfile.h"
#include "base/ModuleText.h"
#include "base/Services.h"
#include "base/StringTable.h"
#include "ui/DialogEnv.h"

// Services for dialog tests: the German string table from the source tree, a
// recording message box, settings in memory and the built sensor table.
struct DialogTestEnv {
    MemProfile profile;
    StringTable strings;
    RecordingInteraction ui;
    FakeClock clock;
    CServices services { profile, strings, ui, clock, std::string(K11_BIN_DIR) + "/" };
    CDialogEnv env { services, nullptr };

    DialogTestEnv()
    {
        static int argc = 1;
        static char name[] = "test_gui";
        static char* argv[] = { name, nullptr };
        if (!QApplication::instance())
            new QApplication(argc, argv);
        LoadGermanTexts(strings);
    }

    std::string Text(unsigned id) const { return *strings.Find(id); }
    // A message with the text, at its start or after the name of a field.
    bool Shown(unsigned id) const
    {
        const std::string& t = Text(id);
        for (const auto& m : ui.Messages())
            if (m.text.find(t) != std::string::npos)
                return true;
        return false;
    }
};

// Runs fn on the next modal dialog of type T once it is shown (exec blocks
// the test otherwise); fn must close it.
template <class T> void WhenModal(std::function<void(T*)> fn, int tries = 200)
{
    QTimer::singleShot(10, [fn, tries] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            fn(w);
            return;
        }
        if (tries > 0)
            WhenModal<T>(fn, tries - 1);
        else
            ADD_FAILURE() << "no modal dialog appeared";
    });
}

template <class T> T* Control(QWidget* dlg, const char* name)
{
    T* w = dlg->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}
