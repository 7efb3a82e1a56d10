/*
 * Lets the user pick a device library folder. It shows a tree of folders and drives with only the
 * name column, the chosen path, and the tags the library scan finds there. Choosing a tree node
 * and the constructor both go through SetDirectory. SetDirectory stores the cleaned path, moves
 * the tree's current item to it, and rescans into the tag list. accept scans again and closes only
 * when that scan succeeds; it warns about a folder that is not writable but still closes.
 */
#include "ui/CLibraryDirDlg.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <unistd.h>

#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "model/CDeviceLibrary.h"
#include "ui/LibraryTexts.h"

CLibraryDirDlg::CLibraryDirDlg(const CDialogEnv& env, const QString& initialDir, QWidget* parent)
    : QDialog(parent)
    , m_env(env)
{
    setWindowTitle(m_env.Label(libtext::kDirTitle));
    m_model = new QFileSystemModel(this);
    // Folders and drives only, without the "." and ".." entries.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    m_c1121 = new QTreeView(this);
    m_c1121->setObjectName(QStringLiteral("c1121"));
    m_c1121->setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_c1121->hideColumn(column);
    m_c1121->header()->hide();
    m_c1121->setAccessibleName(m_env.Label(21475));
    m_c1088 = new QLabel(this);
    m_c1088->setObjectName(QStringLiteral("c1088"));
    m_c1088->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_c1607 = new QListWidget(this);
    m_c1607->setObjectName(QStringLiteral("c1607"));
    m_c1607->setFont(LibraryListFont());
    m_c1607->setSelectionMode(QAbstractItemView::NoSelection);
    m_c1607->setFocusPolicy(Qt::NoFocus);

    auto* tags = new QVBoxLayout;
    auto* tagTitle = new QLabel(m_env.Label(21817), this);
    tagTitle->setObjectName(QStringLiteral("c1607header"));
    tags->addWidget(tagTitle);
    tags->addWidget(m_c1607, 1);
    auto* panes = new QHBoxLayout;
    panes->addWidget(m_c1121, 3);
    panes->addLayout(tags, 2);
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_c1088);
    top->addLayout(panes, 1);
    top->addWidget(m_env.OkCancel(this));
    resize(560, 400);

    // Each new current node in the tree goes to SetDirectory. SetDirectory sets the current index
    // only when it differs, so the round trip ends there.
    connect(m_c1121->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) {
            if (current.isValid())
                SetDirectory(m_model->filePath(current));
        });
    // The model reads folders in the background: the chosen one scrolls into
    // view once its parents are there.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
        // A plain text prefix test. With m_dir "/home/a/b", loading "/home/a" scrolls the current
        // item to the centre.
        if (m_dir.startsWith(path))
            m_c1121->scrollTo(m_c1121->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    // An empty starting folder falls back to the home folder.
    SetDirectory(initialDir.isEmpty() ? QDir::homePath() : initialDir);
    m_c1121->setFocus();
}

void CLibraryDirDlg::SetDirectory(const QString& dir)
{
    const QString clean = QDir::cleanPath(dir);
    // cleanPath makes "/a/b/" equal "/a/b", so choosing the same folder again skips the rescan.
    if (clean == m_dir)
        return;
    m_dir = clean;
    m_c1088->setText(m_dir);
    const QModelIndex index = m_model->index(m_dir);
    // A path the model does not know yet gives an invalid index, and the tree's current item is
    // left as it is.
    if (index.isValid() && m_c1121->currentIndex() != index) {
        m_c1121->setCurrentIndex(index);
        m_c1121->scrollTo(index);
    }
    ListFiles();
}

void CLibraryDirDlg::ListFiles()
{
    m_c1607->clear();
    // The scan uses the base name stored in the profile's library section.
    CDeviceLibrary library(
        m_dir.toStdString(), m_env.services.profile.GetString(prof::kSecLibrary, prof::kKeyBaseName));
    int err = 0;
    // A failed scan leaves the tag list empty; its error code is not shown here.
    if (!library.Scan(err))
        return;
    for (const auto& entry : library.GetEntries())
        new QListWidgetItem(QString::fromStdString(entry.tag), m_c1607);
}

void CLibraryDirDlg::accept()
{
    CDeviceLibrary library(m_dir.toStdString(), {});
    int err = 0;
    // An empty path or a failed scan shows the folder error and keeps the dialog open.
    if (m_dir.isEmpty() || !library.Scan(err)) {
        ShowFolderError(m_env.services, m_dir.toStdString(), err);
        return;
    }
    // access with W_OK tests write permission. A folder that is not writable only brings a
    // warning, and the dialog still closes.
    if (::access(QFile::encodeName(m_dir).constData(), W_OK) != 0)
        m_env.services.ui.AppMessageBox(
            m_env.services.LoadResString(libtext::kFolderReadOnly) + "\n" + m_dir.toStdString(),
            MB_OK | MB_ICONEXCLAMATION);
    QDialog::accept();
}
