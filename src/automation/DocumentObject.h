#pragma once

#include "AutomationObject.h"
#include <QDBusAbstractAdaptor>

class OrSetup_482_Doc;

// The Document object of one open setup: load, save, send to and receive
// from the transmitter, the output current for a temperature, and Close.
// A document created by the Document factory closes itself when its last
// reference goes; one handed out by OpenFile or NewFile stays open. Once its
// document is closed (or the object was closed) every call answers
// Setup_736.Error.Disconnected; such an object is never handed out again.
class DocumentObject : public AutomationObject {
    Q_OBJECT
public:
    DocumentObject(AutomationServer& server, const QString& path, OrSetup_482_Doc& doc, bool ownedByClients);
    ~DocumentObject() override;

    // Null once the document has been closed.
    OrSetup_482_Doc* Document() const { return m_pDoc; }
    // The document is being closed: every later call is refused.
    void DocumentGone();
    bool IsDetached() const { return m_bDetached; }
    bool IsOwnedByClients() const { return m_bOwnedByClients; }
    // The factory's document lost its last reference while it could not be
    // closed (in transfer): it is closed when the connection is free.
    bool IsClosePending() const { return m_bClosePending; }
    void TryClose();

    bool DownLoad();
    bool LoadFile(const QString& FileName);
    bool SaveFile();
    bool SaveFileAs(const QString& FileName);
    double GetCurrentFromTemp(double Temp);
    bool Close();
    bool UpLoad();

    void FinalRelease() override;

private:
    bool Detached();
    bool ReportErrors() const;
    bool Transfer(bool receive);
    CSteps<bool> TransferSteps(bool receive);

    OrSetup_482_Doc* m_pDoc;
    bool m_bOwnedByClients;
    bool m_bDetached = false;
    bool m_bClosePending = false;
    bool m_bInTransfer = false;
};

class DocumentAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Setup_736.IDocument")
public:
    explicit DocumentAdaptor(DocumentObject* object)
        : QDBusAbstractAdaptor(object)
        , m_o(object)
    {
    }
public Q_SLOTS:
    bool DownLoad() { return m_o->DownLoad(); }
    bool LoadFile(const QString& FileName) { return m_o->LoadFile(FileName); }
    bool SaveFile() { return m_o->SaveFile(); }
    bool SaveFileAs(const QString& FileName) { return m_o->SaveFileAs(FileName); }
    double GetCurrentFromTemp(double Temp) { return m_o->GetCurrentFromTemp(Temp); }
    bool Close() { return m_o->Close(); }
    bool UpLoad() { return m_o->UpLoad(); }
    void Release() { m_o->Release(); }

private:
    DocumentObject* m_o;
};
