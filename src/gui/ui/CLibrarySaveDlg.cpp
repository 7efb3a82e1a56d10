/*
 * Builds a library from the folder and base name stored in the profile, asks it for the path of
 * the next file, and shows that path as selectable text above OK and Cancel; the caller reads it
 * through GetProposedPath after the dialog closes.
 */
#include "ui/CLibrarySaveDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "model/CDeviceLibrary.h"
#include "ui/LibraryTexts.h"

CLibrarySaveDlg::CLibrarySaveDlg(const CDialogEnv& env, QWidget* parent)
    : QDialog(parent)
    , m_env(env)
{
    setWindowTitle(m_env.Label(libtext::kSaveTitle));
    const auto& profile = m_env.services.profile;
    CDeviceLibrary library(profile.GetString(prof::kSecLibrary, prof::kKeyDir),
        profile.GetString(prof::kSecLibrary, prof::kKeyBaseName));
    int err = 0;
    // err receives ProposePath's error code but is not shown; the dialog shows only the returned
    // path.
    m_proposed = library.ProposePath(err);

    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(m_env.Label(libtext::kSaveAs), this));
    auto* path = new QLabel(QString::fromStdString(m_proposed), this);
    path->setObjectName(QStringLiteral("c1608"));
    path->setFont(LibraryListFont());
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(path);
    top->addWidget(m_env.OkCancel(this));
    setMinimumWidth(360);
}
