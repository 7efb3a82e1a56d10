#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Requests are one line: "OPEN <path>" or "ACTIVATE"; the answer is "OK".
constexpr qsizetype kMaxRequest = 8192;

QString UserName()
{
    if (const passwd* pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(getuid());
}

bool Address(const QByteArray& path, sockaddr_un& addr)
{
    addr = {};
    addr.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    return true;
}

void SetTimeout(int fd, int option, int ms)
{
    timeval tv {};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

// A connected client socket, or -1. A blocking connect waits at most
// timeoutMs while the listener's queue is full.
int Connect(int timeoutMs)
{
    const QByteArray path = QFile::encodeName(SingleInstance::ServerName());
    sockaddr_un addr;
    if (!Address(path, addr))
        return -1;
    // Only a socket of this user is a running program of this user (the
    // temporary folder is shared when there is no runtime folder).
    struct stat st { };
    if (::lstat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid())
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    SetTimeout(fd, SO_SNDTIMEO, std::max(1, timeoutMs));
    int rc;
    do
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// The listening socket and the connections it has accepted, each read
// without blocking until its one line is complete.
class SingleInstance::Server {
public:
    Server(SingleInstance& owner, int fd, QByteArray path, ino_t inode)
        : m_owner(owner)
        , m_fd(fd)
        , m_path(std::move(path))
        , m_inode(inode)
        , m_notifier(fd, QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, &owner, [this] { Accept(); });
    }

    ~Server()
    {
        for (auto& c : m_clients)
            ::close(c->fd);
        m_clients.clear();
        ::close(m_fd);
        // The socket file goes only while it is still ours.
        struct stat st { };
        if (::stat(m_path.constData(), &st) == 0 && st.st_ino == m_inode)
            ::unlink(m_path.constData());
    }

private:
    struct Client {
        int fd;
        QByteArray buffer;
        std::unique_ptr<QSocketNotifier> notifier;
    };

    void Accept()
    {
        for (;;) {
            const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                return;
            ucred cred {};
            socklen_t len = sizeof cred;
            if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) {
                ::close(fd);
                continue;
            }
            auto client = std::make_unique<Client>();
            client->fd = fd;
            client->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            Client* c = client.get();
            QObject::connect(
                c->notifier.get(), &QSocketNotifier::activated, &m_owner, [this, c] { Read(c); });
            m_clients.push_back(std::move(client));
        }
    }

    void Read(Client* c)
    {
        char chunk[1024];
        for (;;) {
            const ssize_t n = ::read(c->fd, chunk, sizeof chunk);
            if (n > 0) {
                c->buffer.append(chunk, n);
                if (c->buffer.contains('\n') || c->buffer.size() > kMaxRequest)
                    break;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                return;
            break; // closed or failed
        }
        const qsizetype end = c->buffer.indexOf('\n');
        if (end >= 0 && end <= kMaxRequest) {
            const QByteArray line = c->buffer.left(end).trimmed();
            if (line.startsWith("OPEN ") || line == "ACTIVATE") {
                // Answered first, handled on the next turn of the event loop:
                // the other starts waiting meanwhile get their answers
                // without delay.
                static const char ok[] = "OK\n";
                [[maybe_unused]] const ssize_t written = ::write(c->fd, ok, sizeof ok - 1);
                SingleInstance* owner = &m_owner;
                QMetaObject::invokeMethod(
                    owner, [owner, line] { owner->OnRequest(line); }, Qt::QueuedConnection);
            }
        }
        Drop(c);
    }

    void Drop(Client* c)
    {
        // Deleting the notifier from its own signal is deferred.
        c->notifier->setEnabled(false);
        c->notifier.release()->deleteLater();
        ::close(c->fd);
        std::erase_if(m_clients, [c](const auto& p) { return p.get() == c; });
    }

    SingleInstance& m_owner;
    int m_fd;
    QByteArray m_path;
    ino_t m_inode;
    QSocketNotifier m_notifier;
    std::vector<std::unique_ptr<Client>> m_clients;
};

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
    const int fd = Connect(timeoutMs);
    if (fd < 0)
        return false;
    // A program took the connection: it is alive, only busy perhaps (many
    // starts at once, a slow disk). Starting a second program instead would
    // take its socket, so the answer is awaited much longer.
    const int answerMs = std::max(timeoutMs, kAnswerTimeoutMs);
    SetTimeout(fd, SO_SNDTIMEO, answerMs);
    SetTimeout(fd, SO_RCVTIMEO, answerMs);
    QByteArray request = filePath.isEmpty() ? QByteArray("ACTIVATE") : "OPEN " + filePath.toUtf8();
    request += '\n';
    bool ok = ::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL)
        == static_cast<ssize_t>(request.size());
    QByteArray answer;
    while (ok && !answer.contains('\n') && answer.size() < 16) {
        char chunk[16];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(chunk, n);
    }
    ::close(fd);
    return ok && answer.trimmed() == "OK";
}

bool SingleInstance::IsRunning()
{
    const int fd = Connect(kProbeTimeoutMs);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool SingleInstance::Listen()
{
    const QByteArray path = QFile::encodeName(ServerName());
    // Made under a temporary name in a folder only the user can enter, made
    // private, then linked to its name: the name never exists with other
    // rights, and linking fails when it exists already.
    QByteArray folder = QFile::encodeName(QFileInfo(ServerName()).absolutePath()) + "/.k11-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return false;
    const QByteArray temp = folder + "/s";
    sockaddr_un addr;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    bool ok = fd >= 0 && Address(path, addr) && Address(temp, addr)
        && ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0
        && ::chmod(temp.constData(), S_IRUSR | S_IWUSR) == 0 && ::listen(fd, SOMAXCONN) == 0;
    if (ok && ::link(temp.constData(), path.constData()) != 0) {
        // A program that started at the same moment listens already: its
        // socket stays. Otherwise a crashed run left it.
        ok = errno == EEXIST && !IsRunning() && ::unlink(path.constData()) == 0
            && ::link(temp.constData(), path.constData()) == 0;
    }
    ::unlink(temp.constData());
    ::rmdir(folder.constData());
    struct stat st { };
    if (!ok || ::stat(path.constData(), &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_server = std::make_unique<Server>(*this, fd, path, st.st_ino);
    return true;
}

void SingleInstance::OnRequest(const QByteArray& line)
{
    emit Activate(line.startsWith("OPEN ") ? QString::fromUtf8(line.mid(5)) : QString());
}
