/*
 * Provides the program's file prompt, used by opening, saving and deleting, and the command that
 * deletes setup files. StartFolder picks the dialog's start folder from the profile,
 * PromptFileName shows a Qt file dialog with a readable file list and writes the chosen folder
 * back to the profile, so each prompt starts where the previous one ended. DeleteSetupFiles
 * repeats the prompt until it is cancelled.
 */
#include "app/FileCommands.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>

#include "app/CMainFrame.h"
#include "app/CSetupApp.h"
#include "app/CSetupAppCore.h"
#include "app/CommandIds.h"
#include "app/ShellTexts.h"
#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "model/OrSetup_482_Doc.h"

namespace FileCommands {

namespace {

constexpr const char* kSetupFilter = "Setup (*.736)";

std::string Text(const CServices& services, unsigned id)
{
    return services.LoadResString(id);
}

// Dates of the file list as a German desktop writes them, whatever the
// locale the program was started with.
class GermanDateDelegate : public QStyledItemDelegate {
public:
    GermanDateDelegate(const QFileSystemModel* model, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only items of the dialog's file system model get the reformatted modification date;
        // items of any other model keep their text.
        if (index.model() == m_model)
            option->text = QLocale(QLocale::German, QLocale::Germany)
                               .toString(m_model->lastModified(index), QLocale::ShortFormat);
    }

private:
    const QFileSystemModel* m_model;
};

// The file list of Qt's own dialog (a native one draws itself): German
// dates, columns at least as wide as their titles and contents.
void MakeReadable(QFileDialog& dlg)
{
    // The lookup by the object name "treeView" finds a view only in Qt's own dialog; without a
    // view or model the dialog is left as it is.
    auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dlg.findChild<QFileSystemModel*>();
    if (!view || !model)
        return;
    // Column 3 of QFileSystemModel is the modification date.
    constexpr int kDateColumn = 3;
    view->setItemDelegateForColumn(kDateColumn, new GermanDateDelegate(model, view));
    QHeaderView* header = view->header();
    // Without turning off the stretch of the last section, the date column would take the spare
    // width instead of the name column.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // Grows the dialog to at least 780 by 480 and never shrinks a larger one.
    dlg.resize(std::max(dlg.width(), 780), std::max(dlg.height(), 480));
}

} // namespace

QString StartFolder(const CServices& services)
{
    const QString last
        = QString::fromStdString(services.profile.GetString(prof::kSecSettings, prof::kKeyLastVisited, ""));
    // The stored folder is used only when it exists as a directory.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    // The setup folder of a fresh installation is made on first use.
    if (!last.isEmpty() && QFileInfo(last).fileName() == QLatin1String("setdaten") && QDir().mkpath(last))
        return last;
    return QDir::homePath();
}

bool PromptFileName(CServices& services, QWidget* owner, QString& path, unsigned titleId, bool open)
{
    const QString lastVisited = StartFolder(services);
    // Gives two filters, setup files first and then the module's text for all files, separated by
    // ";;".
    const QString filter
        = QLatin1String(kSetupFilter) + QStringLiteral(";;") + ModuleString(services, IDS_ALL_FILES);
    QFileDialog dlg(owner, titleId ? ModuleString(services, titleId) : QString(), lastVisited, filter);
    dlg.setObjectName(QStringLiteral("PromptFileName"));
    MakeReadable(dlg);
    dlg.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The default suffix is the document extension without its first character, e.g. ".736"
    // becomes "736".
    if (!open)
        dlg.setDefaultSuffix(QString::fromLatin1(OrSetup_482_Doc::kExtension).mid(1));
    // A relative preselected name is resolved against the start folder, e.g. "a.736" in
    // "/home/u/setdaten" becomes "/home/u/setdaten/a.736"; an absolute one is used unchanged.
    if (!path.isEmpty())
        dlg.selectFile(
            QFileInfo(path).isRelative() && !lastVisited.isEmpty() ? QDir(lastVisited).filePath(path) : path);
    // On Cancel or an empty selection, path and the profile stay unchanged.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    // path becomes absolute and its folder is stored, so the next StartFolder starts there.
    path = QFileInfo(dlg.selectedFiles().front()).absoluteFilePath();
    services.profile.WriteString(
        prof::kSecSettings, prof::kKeyLastVisited, QFileInfo(path).absolutePath().toStdString());
    return true;
}

void DeleteSetupFiles(CSetupAppCore& core, QWidget* owner)
{
    CServices& services = core.Services();
    // Only cancelling the prompt ends the loop; refused, declined and failed deletions all return
    // to the prompt.
    for (;;) {
        QString path;
        if (!PromptFileName(services, owner, path, IDS_DELETE_TITLE, true))
            return;
        const std::string file = QFileInfo(path).absoluteFilePath().toStdString();
        // The absolute path is matched against the open documents, so a file open in a document is
        // refused with a stop message and kept.
        if (core.FindDocument(file)) {
            services.ui.AppMessageBox(Text(services, IDS_FILE_OPEN_REFUSED) + " " + file + " "
                    + Text(services, IDS_FILE_OPEN_REFUSED2) + Text(services, IDS_FILE_OPEN_REFUSED3),
                MB_OK | MB_ICONSTOP);
            continue;
        }
        const int answer = services.ui.MessageBox(Text(services, IDS_DELETE_QUESTION) + " " + file + " "
                + Text(services, IDS_DELETE_QUESTION2) + Text(services, IDS_DELETE_QUESTION3),
            MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES)
            continue;
        // The link itself goes, never the file it points to.
        if (!QFile::remove(QString::fromStdString(file)))
            services.ui.AppMessageBox(Text(services, IDS_DELETE_FAILED), MB_OK | MB_ICONSTOP);
    }
}

// Registered without an update rule, so CommandTable::State always reports the command enabled.
void Register(CSetupApp& app)
{
    app.Commands().Register(
        cmd::ID_FILE_DELETE_SETUPS, [&app] { DeleteSetupFiles(app.Core(), app.Frame()); });
}

} // namespace FileCommands
