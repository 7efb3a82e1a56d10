#pragma once

#include <QObject>
#include <QString>
#include <memory>

// One running program per user: the first start listens on a local socket
// named after the main window class and the user; a later start hands its
// request (a file to open, or only "come to the front") to it and ends.
// The socket lies in $XDG_RUNTIME_DIR (else the temporary folder), only the
// user may open it, and a connection from another user is refused. A socket
// left by a crashed run is removed. Plain AF_UNIX sockets with a socket
// notifier: the start does not load a network library for this.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kWindowClass = "QSENTO_K11PT_WNDCLASS";

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Full path of the socket for this user.
    static QString ServerName();

    // How long a later start waits for the answer once a running instance
    // has taken its connection, and how long a probe waits for one.
    static constexpr int kAnswerTimeoutMs = 60000;
    static constexpr int kProbeTimeoutMs = 1000;

    // Hands the request to a running instance; true when one took it.
    // filePath empty: only bring it to the front. timeoutMs is the wait for
    // the connection; the answer of a connected instance is awaited longer.
    static bool SendToRunning(const QString& filePath, int timeoutMs = 3000);
    // True when an instance accepts connections on the socket.
    static bool IsRunning();
    // Starts listening (removing a stale socket); false when that fails,
    // also when another instance listens already.
    bool Listen();

signals:
    // A later start asked to come to the front, with its file (or empty);
    // emitted from the event loop after the start has its answer.
    void Activate(const QString& filePath);

private:
    class Server;
    void OnRequest(const QByteArray& line);

    std::unique_ptr<Server> m_server;
};
