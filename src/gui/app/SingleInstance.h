#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// One running program per user: the first start listens on a local socket
// named after the main window class and the user; a later start hands its
// request (a file to open, or only "come to the front") to it and ends.
// The socket lies in $XDG_RUNTIME_DIR (else the temporary folder) and only
// the user may connect. A socket left by a crashed run is removed.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kWindowClass = "QSENTO_K11PT_WNDCLASS";

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Full path of the socket for this user.
    static QString ServerName();

    // Hands the request to a running instance; true when one took it.
    // filePath empty: only bring it to the front.
    static bool SendToRunning(const QString& filePath, int timeoutMs = 3000);
    // Starts listening (removing a stale socket); false when that fails.
    bool Listen();

signals:
    // A later start asked to come to the front, with its file (or empty).
    void Activate(const QString& filePath);

private:
    void OnNewConnection();

    std::unique_ptr<QLocalServer> m_server;
};
