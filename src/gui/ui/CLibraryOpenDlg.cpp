/*
 * Lists the setups of the device library folder named in the profile and lets the user pick one.
 * Refresh reads the folder and base name from the profile, scans the folder into m_library and
 * passes the combo box's index to SortAndFill, which rebuilds the rows in the order of m_library's
 * entries. Because rows and entries share that order, accept maps the current row straight to an
 * entry's path. Changing the folder goes through CLibraryDirDlg, writes the chosen folder into the
 * profile and rescans.
 */
#include "ui/CLibraryOpenDlg.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/CLoopCheckRun.h"
#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "ui/CLibraryDirDlg.h"
#include "ui/LibraryTexts.h"
#include "ui/TextIds.h"

namespace {
// Width the tag column is padded to, both in the header and in every row, so the date column
// starts at the same character; leftJustified does not cut a longer tag, so its date moves right.
constexpr int kTagLength = 10;
constexpr unsigned kTagTitle = 21817;
} // namespace

CLibraryOpenDlg::CLibraryOpenDlg(
    const CDialogEnv& env, const QString& caption, bool extendedAccess, QWidget* parent)
    : QDialog(parent)
    , m_env(env)
{
    setWindowTitle(caption);
    m_c1088 = new QLabel(this);
    m_c1088->setObjectName(QStringLiteral("c1088"));
    m_c1088->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_c1607 = new QListWidget(this);
    m_c1607->setObjectName(QStringLiteral("c1607"));
    m_c1607->setFont(LibraryListFont());
    m_c1607->setAccessibleName(caption);
    m_c1609 = new QComboBox(this);
    m_c1609->setObjectName(QStringLiteral("c1609"));
    m_c1609->addItem(m_env.Label(21476));
    m_c1609->addItem(m_env.Label(21477));
    // Enabled only with extended access; not auto-default, so pressing Enter does not open the
    // folder dialog.
    m_c1038 = new QPushButton(m_env.Label(21475) + QStringLiteral("…"), this);
    m_c1038->setObjectName(QStringLiteral("c1038"));
    m_c1038->setEnabled(extendedAccess);
    m_c1038->setAutoDefault(false);

    auto* row = new QHBoxLayout;
    row->addWidget(m_c1609, 1);
    row->addWidget(m_c1038);
    // Column titles over the list's two columns, in the list's font.
    auto* header = new QLabel(
        m_env.Label(kTagTitle).leftJustified(kTagLength) + QStringLiteral("   ") + m_env.Label(ids::kChanged),
        this);
    header->setObjectName(QStringLiteral("c1607header"));
    header->setFont(LibraryListFont());
    header->setBuddy(m_c1607);
    // Shifts the header right by the list's frame plus two pixels so its column titles sit over
    // the item text.
    header->setContentsMargins(m_c1607->frameWidth() + 2, 0, 0, 0);
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_c1088);
    top->addWidget(header);
    top->addWidget(m_c1607, 1);
    top->addLayout(row);
    top->addWidget(m_env.OkCancel(this));
    resize(420, 360);

    // The combo box index is passed as the sort mode; a change re-sorts the entries already
    // scanned without reading the folder again.
    connect(m_c1609, &QComboBox::currentIndexChanged, this, [this](int index) { SortAndFill(index); });
    connect(m_c1038, &QPushButton::clicked, this, [this] { ChangeDirectory(); });
    connect(m_c1607, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    // Refresh passes the current sort index itself, so the first fill does not depend on the
    // signal above.
    Refresh();
    m_c1607->setFocus();
}

void CLibraryOpenDlg::Refresh()
{
    const auto& profile = m_env.services.profile;
    const std::string dir = profile.GetString(prof::kSecLibrary, prof::kKeyDir);
    m_c1088->setText(QString::fromStdString(dir));
    m_library = CDeviceLibrary(dir, profile.GetString(prof::kSecLibrary, prof::kKeyBaseName));
    int err = 0;
    // A failed scan is reported, but the list is still rebuilt from whatever the library then
    // holds.
    if (!m_library.Scan(err))
        ShowFolderError(m_env.services, dir, err);
    SortAndFill(m_c1609->currentIndex());
}

void CLibraryOpenDlg::SortAndFill(int mode)
{
    // The list is rebuilt only when Sort returns true; otherwise the rows stay as they were.
    if (m_library.Sort(mode))
        Fill();
}

void CLibraryOpenDlg::Fill()
{
    m_c1607->clear();
    // Tag number, then the date the sort by date goes by; the file name as tooltip.
    for (const auto& entry : m_library.GetEntries()) {
        // modified is divided by 1,000,000 to give milliseconds, so it is read as nanoseconds
        // since the epoch, e.g. 1,700,000,000,000,000,000 becomes 1,700,000,000,000 ms.
        const QString when = QDateTime::fromMSecsSinceEpoch(entry.modified / 1000000)
                                 .toString(QStringLiteral("dd.MM.yyyy HH:mm"));
        // A loop check's record beside the setup shows with its result.
        const std::string loop = CLoopCheckRun::RecordNote(m_env.services, entry.path);
        auto* item = new QListWidgetItem(QString::fromStdString(entry.tag).leftJustified(kTagLength)
                + QStringLiteral("   ") + when
                + (loop.empty() ? QString() : QStringLiteral("   ") + QString::fromStdString(loop)),
            m_c1607);
        // The bare tag is kept on the item apart from the padded display text.
        item->setData(Qt::UserRole, QString::fromStdString(entry.tag));
        item->setToolTip(QDir::toNativeSeparators(QString::fromStdString(entry.path)));
    }
    // Selecting the first row lets OK or a double click open a file at once; an empty folder
    // leaves no row current.
    if (m_c1607->count() > 0)
        m_c1607->setCurrentRow(0);
}

void CLibraryOpenDlg::ChangeDirectory()
{
    const std::string dir = m_env.services.profile.GetString(prof::kSecLibrary, prof::kKeyDir);
    CLibraryDirDlg dlg(m_env, QString::fromStdString(dir), this);
    // Only an accepted folder dialog changes the stored folder, but the folder is rescanned either
    // way.
    if (dlg.exec() == QDialog::Accepted)
        m_env.services.profile.WriteString(prof::kSecLibrary, prof::kKeyDir, dlg.Directory().toStdString());
    Refresh();
}

void CLibraryOpenDlg::accept()
{
    const int row = m_c1607->currentRow();
    const auto& entries = m_library.GetEntries();
    // Row and entry share an index because Fill adds one row per entry in order; with no current
    // row m_selected keeps its earlier value and the dialog still closes.
    if (row >= 0 && static_cast<std::size_t>(row) < entries.size())
        m_selected = entries[static_cast<std::size_t>(row)].path;
    QDialog::accept();
}
