/*
 * Builds a setup file with the program's own document code, outside any program instance, so that
 * a test can open a file saved by the program.
 */
#include "AppFixture.h"

#include <QDir>
#include <QFileInfo>

#include "base/Clock.h"
#include "base/MemProfile.h"
#include "base/Services.h"
#include "model/OrSetup_482_Doc.h"
#include "platform/LanguageModule.h"

QString AppFixture::MakeSetupFile(const QString& name)
{
    LanguageModule module;
    module.Load(std::string(K11_BIN_DIR) + "/", "QSNK11_D.DLL");
    StringTable strings;
    module.FillStrings(strings);
    MemProfile profile;
    RecordingInteraction ui;
    FakeClock clock;
    // Strings come from the build's German module and the profile lives in memory, so the
    // fixture's settings file stays untouched.
    CServices services { profile, strings, ui, clock, std::string(K11_BIN_DIR) + "/" };
    OrSetup_482_Doc doc(services);
    const QString path = Path(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(doc.OnSaveDocument(path.toStdString()));
    return path;
}
