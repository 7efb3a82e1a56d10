#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/CAppObserver.h"

class AutomationObject;
class AutomationWindows;
class ClassFactory;
class CSetupAppCore;
class DocumentObject;
class OrSetup_482_Doc;
class QDBusServiceWatcher;
class QTimer;

// The automation server on the session bus: one bus name per class with its
// factory at "/", the objects clients create or get handed, their reference
// counts per client, and the end of a run started for automation when the
// last reference goes. Every call goes to the application layer, the same
// operations the menus use.
class AutomationServer : public QObject, private CAppObserver {
    Q_OBJECT
public:
    static constexpr const char* kApplicationName = "Setup_736.Application";
    static constexpr const char* kDocumentName = "Setup_736.Document";
    static constexpr const char* kOnlineName = "Setup_736.OnlineObject";
    static constexpr const char* kErrorInvalidArgument = "Setup_736.Error.InvalidArgument";
    static constexpr const char* kErrorNotHeld = "Setup_736.Error.NotHeld";
    static constexpr const char* kErrorDisconnected = "Setup_736.Error.Disconnected";

    explicit AutomationServer(CSetupAppCore& app, QObject* parent = nullptr);
    ~AutomationServer() override;

    // Connects to the session bus (or the bus at busAddress) and takes the
    // three names. False when the bus is not there or a name is taken.
    bool Start(const QString& busAddress = {});
    // Ends the program (Quit, or the last reference in an automation run);
    // QCoreApplication::exit by default.
    void SetQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }
    void SetWindows(AutomationWindows* windows) { m_pWindows = windows; }
    AutomationWindows* Windows() const { return m_pWindows; }

    CSetupAppCore& App() const { return m_app; }

    // ---- for the objects -------------------------------------------------
    QDBusObjectPath CreateApplication(const QString& client);
    QDBusObjectPath CreateOnline(const QString& client);
    // A new setup that closes itself when its last reference goes.
    QDBusObjectPath CreateDocument(const QString& client);
    // The document's object with one more reference of the client.
    QDBusObjectPath HandOut(OrSetup_482_Doc& doc, const QString& client);
    // A Document object of this program, or null.
    DocumentObject* FindDocument(const QString& path) const;
    bool Release(AutomationObject& object, const QString& client);
    // Disconnects every client from the object (its references go).
    void Disconnect(AutomationObject& object);
    // Takes the object off the bus; it is deleted once its call has returned.
    void Remove(AutomationObject& object);
    // The one rule for every call: an object taken off the bus, or one whose
    // last reference went (a handed-out document excepted: OpenFile hands it
    // out again), takes no call. A call that reaches it meanwhile is answered
    // org.freedesktop.DBus.Error.UnknownObject, as one that comes after it left
    // the bus, and never queues device work.
    bool IsLive(const AutomationObject& object) const;
    // Application.Quit: ends the program without save questions.
    void Quit();
    // References of every client to every object.
    int ReferenceCount() const;

    // Device work of an object: step runs one protocol exchange and answers
    // true while more remains. Jobs run one after another, one step per turn
    // of the event loop, so bus calls keep being answered meanwhile and no
    // two objects use the connection at once. abandon runs instead when the
    // owner goes before its job has ended, and at once when the owner takes
    // no calls any more or the program is ending.
    void AddJob(AutomationObject& owner, std::function<bool()> step, std::function<void()> abandon = {});
    // Abandons the owner's jobs (the owner is going); every job with null.
    void DropJobs(const QObject* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // CAppObserver
    void OnDocumentClosing(OrSetup_482_Doc& doc) override;
    void OnBusyChanged(bool busy) override;
    void OnDocumentReleased(OrSetup_482_Doc& doc) override;
    // Closes the factory documents whose close waited for a lease or transfer.
    void ClosePending();
    void OnQuitReady() override;

    template <class T, class... A> T* Add(const QString& prefix, int& counter, A&&... args);
    void Referenced(AutomationObject& object, const QString& client);
    void AfterRelease(AutomationObject& object);
    void ClientGone(const QString& client);
    void CheckEnd();
    void EndProgram();
    // Abandons every job (their calls are answered), then ends the program.
    void Finish();
    std::vector<QDBusConnection> ConnectionsFor(const AutomationObject& object) const;
    void RunJob();

    struct Job {
        const QObject* owner;
        std::function<bool()> step;
        std::function<void()> abandon;
    };

    CSetupAppCore& m_app;
    AutomationWindows* m_pWindows = nullptr;
    std::function<void()> m_quit;
    std::vector<QDBusConnection> m_connections;
    std::vector<std::unique_ptr<ClassFactory>> m_factories;
    std::map<QString, std::unique_ptr<AutomationObject>> m_objects;
    // Taken off the bus, their deletion pending.
    std::vector<QPointer<AutomationObject>> m_removed;
    QDBusServiceWatcher* m_pWatcher = nullptr;
    std::deque<Job> m_jobs;
    QTimer* m_pJobTimer = nullptr;
    bool m_bInStep = false;
    const QObject* m_pStepOwner = nullptr;
    bool m_bStepDropped = false;
    int m_nApplications = 0;
    int m_nDocuments = 0;
    int m_nOnline = 0;
    bool m_bEnding = false;
};
