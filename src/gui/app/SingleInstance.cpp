#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace {

// Requests are one line: "OPEN <path>" or "ACTIVATE"; the answer is "OK".
constexpr qint64 kMaxRequest = 8192;

QString UserName()
{
    if (const passwd* pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(getuid());
}

} // namespace

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerName()
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QLatin1String(kWindowClass) + QLatin1Char('-') + UserName());
}

bool SingleInstance::SendToRunning(const QString& filePath, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // A program took the connection: it is alive, only busy perhaps (many
    // starts at once, a slow disk). Starting a second program instead would
    // take its socket, so the answer is awaited much longer.
    const int answerMs = std::max(timeoutMs, kAnswerTimeoutMs);
    QByteArray request = filePath.isEmpty() ? QByteArray("ACTIVATE") : "OPEN " + filePath.toUtf8();
    request += '\n';
    socket.write(request);
    if (!socket.waitForBytesWritten(answerMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(answerMs))
            return false;
    }
    return socket.readLine().trimmed() == "OK";
}

bool SingleInstance::IsRunning()
{
    QLocalSocket probe;
    probe.connectToServer(ServerName());
    return probe.waitForConnected(kProbeTimeoutMs);
}

bool SingleInstance::Listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = ServerName();
    if (!m_server->listen(name)) {
        // A program that started at the same moment listens already: its
        // socket stays. Otherwise a crashed run left it.
        if (IsRunning())
            return false;
        QLocalServer::removeServer(name);
        if (!m_server->listen(name))
            return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    return true;
}

void SingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequest)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kMaxRequest).trimmed();
            QString file;
            if (line.startsWith("OPEN "))
                file = QString::fromUtf8(line.mid(5));
            else if (line != "ACTIVATE") {
                socket->abort();
                return;
            }
            socket->write("OK\n");
            socket->flush();
            socket->disconnectFromServer();
            // Answered first, handled on the next turn of the event loop: the
            // other starts waiting meanwhile get their answers without delay.
            QMetaObject::invokeMethod(
                this, [this, file] { emit Activate(file); }, Qt::QueuedConnection);
        });
    }
}
