#include "DocumentObject.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

#include "AutomationServer.h"
#include "AutomationWindows.h"
#include "FileCheck.h"
#include "app/CSetupAppCore.h"
#include "app/CTransferRun.h"
#include "model/CArchive.h"
#include "model/CDocObserver.h"
#include "model/OrSetup_482_Doc.h"
#include "online/COutputCurrent.h"

DocumentObject::DocumentObject(
    AutomationServer& server, const QString& path, OrSetup_482_Doc& doc, bool ownedByClients)
    : AutomationObject(server, Kind::Document, path)
    , m_pDoc(&doc)
    , m_bOwnedByClients(ownedByClients)
{
    new DocumentAdaptor(this);
}

DocumentObject::~DocumentObject() = default;

void DocumentObject::DocumentGone()
{
    m_pDoc = nullptr;
    m_bDetached = true;
    m_bClosePending = false;
}

bool DocumentObject::Detached()
{
    if (!m_bDetached && m_pDoc)
        return false;
    if (calledFromDBus())
        sendErrorReply(QString::fromLatin1(AutomationServer::kErrorDisconnected),
            QStringLiteral("%1 was closed for automation").arg(Path()));
    return true;
}

void DocumentObject::FinalRelease()
{
    if (m_bOwnedByClients)
        TryClose();
}

void DocumentObject::TryClose()
{
    // Refused while the document is leased (in transfer, in an edit dialog):
    // closed when the last lease ends.
    if (m_pDoc)
        m_bClosePending = !m_server.App().CloseDocument(m_pDoc);
}

bool DocumentObject::Transfer(bool receive)
{
    if (Detached() || m_bInTransfer)
        return false;
    m_bInTransfer = true;
    return Run<bool>(TransferSteps(receive), [](const bool& ok) { return QVariantList { ok }; });
}

CSteps<bool> DocumentObject::TransferSteps(bool receive)
{
    struct Done {
        DocumentObject& o;
        ~Done() { o.m_bInTransfer = false; }
    } done { *this };
    CSetupAppCore& app = m_server.App();
    // Connecting first, step by step, when there is no connection.
    auto connect = app.ProtocolSteps();
    while (connect.Step())
        co_await CSteps<bool>::Next();
    if (!connect.Result())
        co_return false;
    co_await CSteps<bool>::Next();
    // Closed while connecting.
    if (!m_pDoc)
        co_return false;
    // A send refuses as the menu's does: an empty customer table or a refused
    // computation sends nothing.
    if (!receive && !app.IsBusy() && !m_pDoc->RecomputeForSend())
        co_return false;
    std::unique_ptr<CTransferRun> run = receive ? app.StartReceive(*m_pDoc) : app.StartSend(*m_pDoc, true);
    if (!run)
        co_return false;
    // One unit of the transfer per step.
    while (run->Step())
        co_await CSteps<bool>::Next();
    const bool ok = run->Succeeded();
    run.reset();
    if (m_bClosePending)
        TryClose();
    co_return ok;
}

bool DocumentObject::DownLoad()
{
    return Transfer(false);
}

bool DocumentObject::UpLoad()
{
    return Transfer(true);
}

bool DocumentObject::LoadFile(const QString& FileName)
{
    if (Detached() || !FileCheck::IsOpenable(FileName))
        return false;
    CSetupAppCore& app = m_server.App();
    // Not under a transfer, an edit dialog or a print working on the document.
    auto lease = app.IsLeased(m_pDoc) ? nullptr : app.LeaseDocument(*m_pDoc);
    if (!lease)
        return false;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > static_cast<qint64>(OrSetup_482_Doc::kMaxFileSize))
        return false;
    const QByteArray bytes = file.read(OrSetup_482_Doc::kMaxFileSize + 1);
    const std::string path = FileName.toStdString();
    // A file that cannot be read leaves the document and its path as they
    // were: a following SaveFile must not overwrite the file that failed.
    std::vector<uint8_t> before = m_pDoc->SaveToBytes(m_pDoc->GetPathName());
    try {
        m_pDoc->LoadFromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), path);
    } catch (const CArchiveException&) {
        try {
            m_pDoc->LoadFromBytes(std::move(before), m_pDoc->GetPathName());
        } catch (const CArchiveException&) {
        }
        return false;
    }
    m_pDoc->SetPathName(path);
    if (AutomationWindows* windows = m_server.Windows())
        windows->AddRecentFile(path);
    m_pDoc->SetModifiedFlag(false);
    m_pDoc->Notify(kDocDataChanged);
    return true;
}

bool DocumentObject::ReportErrors() const
{
    // A silent run learns of a failed write from the result alone.
    return !m_server.App().IsSilent();
}

bool DocumentObject::SaveFile()
{
    if (Detached())
        return false;
    const QString path = QString::fromStdString(m_pDoc->GetPathName());
    return FileCheck::IsOpenable(path) && m_pDoc->OnSaveDocument(m_pDoc->GetPathName(), ReportErrors());
}

bool DocumentObject::SaveFileAs(const QString& FileName)
{
    // No save dialog for an automation client: an empty name is refused.
    if (Detached() || !FileCheck::IsSavable(FileName))
        return false;
    const std::string path = FileName.toStdString();
    if (!m_pDoc->OnSaveDocument(path, ReportErrors()))
        return false;
    m_pDoc->SetPathName(path);
    m_pDoc->SetTitle(QFileInfo(FileName).fileName().toStdString());
    m_pDoc->Notify(kDocTitle);
    return true;
}

double DocumentObject::GetCurrentFromTemp(double Temp)
{
    if (Detached())
        return 0.0;
    const CKonfigParamData* konfig = m_pDoc->GetKonfig();
    return konfig ? COutputCurrent::FromTemperature(*konfig, Temp) : 0.0;
}

bool DocumentObject::Close()
{
    if (!m_bDetached) {
        m_bDetached = true;
        // Stays on the bus to answer Disconnected; HandOut never hands it out again.
        m_server.Disconnect(*this);
    }
    return true;
}
