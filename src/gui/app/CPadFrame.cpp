/*
 * Each window shows the view built for one setup and observes its document. Changes to the title,
 * the modified flag or the saved state rewrite the caption. A closed document closes the window
 * without asking. A user close first runs the close request set by the owner, and CloseForced
 * skips that request through m_forced. Maximising or restoring a visible window reports the new
 * show command through ShowCmdChanged.
 */
#include "app/CPadFrame.h"

#include <QCloseEvent>
#include <QFileInfo>

#include "app/ShellTexts.h"
#include "app/ViewFactory.h"
#include "base/SafeFile.h"
#include "model/OrSetup_482_Doc.h"

CPadFrame::CPadFrame(CServices& services, OrSetup_482_Doc& doc, QWidget* parent)
    : QMdiSubWindow(parent)
    , m_services(services)
    , m_doc(&doc)
{
    // The window deletes itself once closed, and its destructor then unregisters from the document
    // if it still has one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(CreateSetupView(services, doc, this));
    m_doc->AddObserver(this);
    UpdateCaption();
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
        // Minimising, and state changes made while the window is not yet visible, are not
        // reported, so the receiver sees only the user's maximise or restore.
        if (!isVisible() || (now & Qt::WindowMinimized))
            return;
        emit ShowCmdChanged((now & Qt::WindowMaximized) ? kShowMaximized : kShowNormal);
    });
}

CPadFrame::~CPadFrame()
{
    if (m_doc)
        m_doc->RemoveObserver(this);
}

void CPadFrame::UpdateCaption()
{
    if (!m_doc)
        return;
    QString title = QString::fromStdString(m_doc->GetTitle());
    const QFileInfo file(QString::fromStdString(m_doc->GetPathName()));
    // The protection note is added only for a named file that exists and cannot be written, so a
    // new, unsaved document never gets it.
    if (!m_doc->GetPathName().empty() && file.exists() && !SafeFile::IsWritable(m_doc->GetPathName()))
        title += ModuleString(m_services, IDS_WRITE_PROTECTED_TITLE);
    // The [*] placeholder lets Qt show or hide the modified marker from setWindowModified.
    setWindowTitle(title + QStringLiteral("[*]"));
    setWindowModified(m_doc->IsModified());
}

void CPadFrame::CloseForced()
{
    m_forced = true;
    close();
}

void CPadFrame::closeEvent(QCloseEvent* event)
{
    // Forced closes, windows whose document is already gone and windows without a close request
    // close at once; a request that returns false keeps the window open.
    if (!m_forced && m_doc && m_closeRequest && !m_closeRequest(*this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

void CPadFrame::OnDocumentChanged(OrSetup_482_Doc& doc, unsigned changes)
{
    // The document is going, so the observer is removed and the pointer cleared before closing;
    // caption updates and the destructor then no longer touch it.
    if (changes & kDocClosed) {
        doc.RemoveObserver(this);
        m_doc = nullptr;
        CloseForced();
        return;
    }
    if (changes & (kDocTitle | kDocModifiedFlag | kDocSaved))
        UpdateCaption();
}
