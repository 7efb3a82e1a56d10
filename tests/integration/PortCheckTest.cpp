/*
 * Runs the k11ctl binary as a child process and checks what its port commands report: the steps of
 * check-port in JSON and text, a port held by another process, missing permission, the watch
 * listing, and a line that is lost during a session. SetUp gives each test a temporary directory
 * that any user may write to. Start forks, can switch to another user, points HOME and a per-user
 * profile directory into that directory, and redirects stdout and stderr to two files there. Run
 * waits for the child and reads those files back. A long-running k11ctl kept in holder is stopped
 * by StopHolder, which TearDown calls before the directory is removed.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FakeSerialRoot.h"
#include "SimProcess.h"
#include "WaitUntil.h"

namespace {

namespace fs = std::filesystem;

// code is -1 when the child did not exit normally, for example when a signal killed it.
struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, so a child that never wrote anything reads
// the same as one that wrote nothing.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A pseudo-terminal nobody answers on: the test keeps the master side.
class SilentPty {
public:
    // m_path is set only after grantpt and unlockpt both succeed, so an empty Path() means the
    // terminal is unusable; the tests assert on exactly that.
    SilentPty()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_path = ::ptsname(m_master);
    }
    // Closing the master ends the terminal. Until then the slave side opens normally, but nothing
    // ever replies on it.
    ~SilentPty()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    // Copying is deleted because two copies would close the same master descriptor.
    SilentPty(const SilentPty&) = delete;
    SilentPty& operator=(const SilentPty&) = delete;
    const std::string& Path() const { return m_path; }

private:
    int m_master = -1;
    std::string m_path;
};

// k11ctl's port commands as a user runs them, with the settings in a
// temporary folder that another user may use as well.
class PortCheckTest : public ::testing::Test {
protected:
    // mkdtemp creates the directory as 0700. The chmod to 0777 lets a child running as another
    // user create its output files and profile directory inside it.
    void SetUp() override
    {
        char tmpl[] = "/tmp/k11port-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ::chmod(tmpl, 0777);
    }
    // The holder is stopped first so that no child still writes into the directory while
    // remove_all deletes it.
    void TearDown() override
    {
        StopHolder();
        fs::remove_all(dir);
    }

    // A uid of 0 keeps the test's own identity. Every call reopens the same two output files with
    // "w", so each Start truncates what earlier children wrote.
    pid_t Start(std::vector<std::string> args, uid_t uid = 0, gid_t gid = 0)
    {
        args.insert(args.begin(), std::string(K11_BIN_DIR) + "/k11ctl");
        const fs::path out = dir / "stdout", err = dir / "stderr";
        pid_t pid = ::fork();
        if (pid == 0) {
            // The order matters: supplementary groups and the gid must be dropped while the
            // process still has root rights, because after setuid it can no longer change them.
            // Exit codes 125, 126 and 127 separate a failed identity switch, a failed redirect and
            // a failed exec.
            if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
                ::_exit(125);
            ::setenv("HOME", dir.c_str(), 1);
            ::setenv("K11_PROFILE_DIR", (dir / ("profile" + std::to_string(uid))).c_str(), 1);
            std::FILE* o = std::freopen(out.c_str(), "w", stdout);
            std::FILE* e = std::freopen(err.c_str(), "w", stderr);
            if (!o || !e)
                ::_exit(126);
            // argv points into this process's copy of args, which stays valid until execv replaces
            // the process image.
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    }

    Result Run(std::vector<std::string> args, uid_t uid = 0, gid_t gid = 0)
    {
        const pid_t pid = Start(std::move(args), uid, gid);
        int status = 0;
        ::waitpid(pid, &status, 0);
        Result r;
        // The output files are read only after waitpid, so the child has already flushed and
        // closed them.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadAll(dir / "stdout");
        r.err = ReadAll(dir / "stderr");
        return r;
    }

    // A k11ctl online that holds the port, once it has locked it.
    bool HoldPort(const std::string& port)
    {
        // The holder's lock is detected from outside: open the port and try a non-blocking
        // exclusive flock. A refused lock means someone holds it. An open that fails counts as not
        // held. The loop runs 100 times with 50 ms waits, about 5 seconds in all.
        holder = Start({ "online", "--port", port, "--count", "60" });
        for (int i = 0; i < 100; ++i) {
            const int fd = ::open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (fd >= 0)
                ::close(fd);
            if (held)
                return true;
            ::poll(nullptr, 0, 50);
        }
        return false;
    }
    // holder is reset to -1 so a second call, such as the one from TearDown, does nothing.
    void StopHolder()
    {
        if (holder > 0) {
            ::kill(holder, SIGINT);
            ::waitpid(holder, nullptr, 0);
            holder = -1;
        }
    }

    // Text that is not a JSON object gives an empty object, so later lookups yield null values and
    // the expectations fail instead of crashing.
    static QJsonObject Json(const std::string& text)
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    }

    fs::path dir;
    pid_t holder = -1;
};

TEST_F(PortCheckTest, CheckAgainstTheSimulatorPassesEveryStepAndNamesTheDevice)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start(K11_BIN_DIR));
    const Result r = Run({ "check-port", "--port", sim.Link(), "--json" });
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    const QJsonObject o = Json(r.out);
    EXPECT_TRUE(o["passed"].toBool());
    EXPECT_TRUE(o["failedStep"].isNull());
    // Exactly five steps are expected, and each one must be "passed".
    ASSERT_EQ(o["steps"].toArray().size(), 5);
    for (const auto& step : o["steps"].toArray())
        EXPECT_EQ(step.toObject()["result"].toString(), "passed")
            << step.toObject()["step"].toString().toStdString();
    EXPECT_EQ(o["device"].toString(), QString::fromUtf8("qSENTO K11 Petite, Messstelle „??“"));
}

// Each failing step: the step named, the steps before it passed, the advice.
TEST_F(PortCheckTest, TheFirstFailingStepIsNamedWithItsAdvice)
{
    SilentPty silent;
    ASSERT_FALSE(silent.Path().empty());
    // A path in the test directory that does not exist must fail at "found". The silent terminal
    // exists but gets no reply, so it must fail at "answer".
    const struct {
        std::string port;
        const char* step;
        const char* advice;
    } cases[] = {
        { (dir / "no-such-port").string(), "found", "ist nicht vorhanden." },
        { silent.Path(), "answer", "aber kein Messumformer antwortet.\nBitte prüfen Sie:" },
    };
    for (const auto& c : cases) {
        const Result r = Run({ "check-port", "--port", c.port, "--json" });
        EXPECT_EQ(r.code, 1) << c.port << r.err;
        const QJsonObject o = Json(r.out);
        EXPECT_EQ(o["failedStep"].toString().toStdString(), c.step);
        EXPECT_NE(o["advice"].toString().toStdString().find(c.advice), std::string::npos) << r.out;
        // before stays true until the failed step has been seen. Steps before it must read
        // "passed", the step itself "failed", and every later step "not-run". When "found" fails,
        // for example, all the steps after it must be "not-run".
        bool before = true;
        for (const auto& step : o["steps"].toArray()) {
            const QJsonObject s = step.toObject();
            const bool failed = s["step"].toString().toStdString() == c.step;
            EXPECT_EQ(s["result"].toString().toStdString(),
                failed       ? "failed"
                    : before ? "passed"
                             : "not-run");
            before = before && !failed;
        }
    }
    // The text form names the step in the program's words.
    const Result r = Run({ "check-port", "--port", silent.Path() });
    EXPECT_NE(r.out.find("Fehlgeschlagen bei: Antwort erhalten"), std::string::npos) << r.out;
}

// A port another program holds is "belegt", naming that program, for the
// check, a single command and a batch row; never "no transmitter found".
TEST_F(PortCheckTest, APortHeldByAnotherProcessIsBusyWithThatProcess)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start(K11_BIN_DIR));
    ASSERT_TRUE(HoldPort(sim.Link()));
    // The holder's pid appears in the expected text, so the message must name the real process
    // that holds the lock.
    const std::string byWhom = "Sie wird benutzt von: k11ctl (Prozess " + std::to_string(holder) + ")";

    Result r = Run({ "check-port", "--port", sim.Link(), "--json" });
    EXPECT_EQ(r.code, 1);
    const QJsonObject o = Json(r.out);
    EXPECT_EQ(o["failedStep"].toString(), "exclusive");
    EXPECT_NE(o["advice"].toString().toStdString().find("ist belegt.\n" + byWhom), std::string::npos)
        << r.out;

    // A single read command must blame the busy port on stderr and must never claim that no
    // transmitter was found.
    r = Run({ "read", "0", "--port", sim.Link() });
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(byWhom), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("kein Messumformer gefunden"), std::string::npos) << r.err;

    // The batch plan is one semicolon-separated row: the port, the action and an output file
    // inside the test directory.
    std::ofstream(dir / "plan.csv") << sim.Link() << ";receive;" << (dir / "o.736").string() << "\n";
    r = Run({ "batch", (dir / "plan.csv").string() });
    EXPECT_EQ(r.code, 1);
    // In a batch row the advice text is on stdout, with a space where the check's advice has a
    // line break.
    EXPECT_NE(r.out.find("belegt. " + byWhom), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("kein Messumformer gefunden"), std::string::npos) << r.out;
}

TEST_F(PortCheckTest, NoPermissionNamesTheGroupTheUserLacksAndTheCommand)
{
    // Root is needed to give the terminal a group and to switch to the user nobody. A machine
    // without nobody or dialout skips the test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the terminal to a group and run as another user";
    const passwd* nobody = ::getpwnam("nobody");
    const group* dialout = ::getgrnam("dialout");
    if (!nobody || !dialout)
        GTEST_SKIP() << "no user nobody or group dialout on this machine";
    SilentPty pty;
    ASSERT_FALSE(pty.Path().empty());
    // After this, the terminal is owned by root and group dialout with mode 0660, so nobody, who
    // is not in that group, is refused when opening it.
    ASSERT_EQ(::chown(pty.Path().c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(::chmod(pty.Path().c_str(), 0660), 0);
    const Result r = Run({ "check-port", "--port", pty.Path() }, nobody->pw_uid, nobody->pw_gid);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.out.find("Fehlgeschlagen bei: Zugriff erlaubt\nKeine Berechtigung für die Schnittstelle "
                  + pty.Path()),
        std::string::npos)
        << r.out << r.err;
    EXPECT_NE(r.out.find("Gruppe „dialout“, und der Benutzer „nobody“ ist nicht Mitglied"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("„sudo usermod -aG dialout nobody“"), std::string::npos) << r.out;
}

} // namespace

namespace {

// k11ctl ports --watch prints the adapters present, then each adapter as it
// is plugged in and pulled out.
TEST_F(PortCheckTest, WatchShowsAdaptersPluggedInAndPulledOut)
{
    // K11_SERIAL_ROOT is set only around Start, so only the watcher inherits the fake device tree
    // and later children see the real one.
    FakeSerialRoot fake(dir / "root");
    fake.Plug("1-2", "ttyUSB0", "FTDI", "FT232R USB UART", "A10K1234");
    ::setenv("K11_SERIAL_ROOT", fake.Root().c_str(), 1);
    holder = Start({ "ports", "--watch", "--seconds", "60" });
    ::unsetenv("K11_SERIAL_ROOT");
    // shows polls the stdout file until the text appears or WaitUntil gives up.
    const auto shows = [&](const std::string& text) {
        return WaitUntil([&] { return ReadAll(dir / "stdout").find(text) != std::string::npos; });
    };
    ASSERT_TRUE(shows("  /dev/ttyUSB0\tFTDI FT232R USB UART (A10K1234)")) << ReadAll(dir / "stdout");
    // Plug returns the adapter's by-id name. The watcher must print it on its own line, indented
    // by four spaces.
    const std::string byId = fake.Plug("1-3", "ttyUSB1", "Acme Instruments", "Loop Interface", "0042");
    EXPECT_TRUE(shows("Angeschlossen: /dev/ttyUSB1\tAcme Instruments Loop Interface (0042)"))
        << ReadAll(dir / "stdout");
    EXPECT_TRUE(shows("    " + byId + "\n"));
    fake.Pull("1-2", "ttyUSB0");
    EXPECT_TRUE(shows("Entfernt: /dev/ttyUSB0\tFTDI FT232R USB UART (A10K1234)")) << ReadAll(dir / "stdout");
    // The watcher is stopped here while fake still exists, before the fake tree goes away at the
    // end of the scope.
    StopHolder();
}

// An adapter pulled during a session (the simulator ends, its pty's master
// closes) ends the connection with the line's error instead of hanging.
TEST_F(PortCheckTest, APulledPortEndsTheSessionAsALostLine)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start(K11_BIN_DIR));
    // A count of 1000 keeps the session running well past the point where the simulator is
    // stopped.
    const pid_t pid = Start({ "online", "--port", sim.Link(), "--count", "1000" });
    // A printed "°C" shows that at least one reading arrived, so the line is known to have worked
    // before it is cut.
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(dir / "stdout").find("°C") != std::string::npos; }))
        << ReadAll(dir / "stderr");
    sim.Stop();
    int status = 0;
    // The child is polled with WNOHANG, so a session that hangs fails the wait instead of blocking
    // the test.
    EXPECT_TRUE(WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(ReadAll(dir / "stderr").find("Fehler an der seriellen Schnittstelle!"), std::string::npos)
        << ReadAll(dir / "stderr");
}

} // namespace
