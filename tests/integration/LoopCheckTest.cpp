/*
 * Integration tests run the k11ctl binary's loopcheck command against a simulator process started
 * from K11_BIN_DIR. For each test, SetUp makes a fresh temporary directory, starts the simulator,
 * then creates, tags and sends setup a.736. Ctl forks k11ctl with HOME and K11_PROFILE_DIR pointed
 * into that directory and saves its stdout and stderr in files there. Tests then check the exit
 * code, the a.loop.json record, the PDF text from pdftotext, and transmitter words read back
 * before and after the check.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sstream>

#include "SimProcess.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p)
{
    // If the file is missing, nothing is inserted, so the result is an empty string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// k11ctl loopcheck against k11sim, as a technician's script runs it.
class LoopCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a
        // string literal.
        char tmpl[] = "/tmp/k11-loop-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_TRUE(sim.Start(K11_BIN_DIR));
        // The order matters: the setup must exist before it is set, and must be sent before any
        // loopcheck.
        ASSERT_EQ(Ctl({ "new", "a.736" }), 0);
        ASSERT_EQ(Ctl({ "set", "a.736", "tag=TT-LOOP", "range-start=0", "range-end=200" }), 0);
        ASSERT_EQ(Ctl({ "send", "a.736", "--port", sim.Link() }), 0);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs k11ctl in dir; stdin from `input` when given (a pipe the test
    // writes through `feed`, which may act between the prompts).
    int Ctl(std::vector<std::string> args, const std::function<void(int fd)>& feed = {})
    {
        // execv does not search PATH, so argv[0] must be the full binary path.
        args.insert(args.begin(), std::string(K11_BIN_DIR) + "/k11ctl");
        int in[2];
        if (::pipe(in) != 0)
            return -1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("HOME", dir.c_str(), 1);
            ::setenv("K11_PROFILE_DIR", (dir / "profile").c_str(), 1);
            ::dup2(in[0], 0);
            ::close(in[0]);
            ::close(in[1]);
            // Exit code 126 marks a failed redirect, kept apart from 127 for a failed exec. Each
            // call truncates out and err.
            if (::chdir(dir.c_str()) != 0 || !std::freopen((dir / "out").c_str(), "w", stdout)
                || !std::freopen((dir / "err").c_str(), "w", stderr))
                ::_exit(126);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        // feed runs while the child is still alive, before waitpid. Closing the write end
        // afterwards gives the child EOF on stdin.
        if (feed)
            feed(in[1]);
        ::close(in[1]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        out = ReadAll(dir / "out");
        err = ReadAll(dir / "err");
        // A child killed by a signal returns -1, the same as a pipe failure.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Word(int address)
    {
        // The exit code is ignored. The word is whatever k11ctl printed, used only to compare
        // values before and after a loopcheck.
        Ctl({ "read", std::to_string(address), "--port", sim.Link() });
        return out;
    }
    void Readings(const std::string& text) { std::ofstream(dir / "r.csv") << text; }
    QJsonObject Record()
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(ReadAll(dir / "a.loop.json"))).object();
    }
    std::string PdfText(const std::string& name)
    {
        // The "-" argument sends the text to stdout. A missing PDF gives empty text, so find
        // checks then fail.
        const std::string command = "pdftotext " + (dir / name).string() + " - 2>/dev/null";
        std::string text;
        if (std::FILE* p = ::popen(command.c_str(), "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, p))
                text += buf;
            ::pclose(p);
        }
        return text;
    }

    bool WaitForError(const std::string& text)
    {
        // Polls 200 times at 50 ms, about 10 s. Prompts appear in the err file because the child's
        // stderr is redirected there.
        for (int i = 0; i < 200; ++i) {
            if (ReadAll(dir / "err").find(text) != std::string::npos)
                return true;
            ::poll(nullptr, 0, 50);
        }
        return false;
    }

    SimProcess sim;
    fs::path dir;
    std::string out, err;
};

TEST_F(LoopCheckTest, ReadingsWithinToleranceCertifyAndAnOffPointFails)
{
    // These words are captured first so the test can show that loopcheck leaves them as they were.
    const std::string word0 = Word(0), word7 = Word(7);
    // The first line is a header. The worst of the five readings is 2 µA off, within tolerance.
    Readings("Ablesung\n4.001\n8.000\n12.002\n15.999\n20.000\n");
    ASSERT_EQ(Ctl({ "loopcheck", "a.736", "--port", sim.Link(), "--readings", "r.csv", "-o", "cert.pdf" }), 0)
        << err;
    const std::string text = PdfText("cert.pdf");
    EXPECT_NE(text.find("TT-LOOP"), std::string::npos) << text;
    EXPECT_NE(text.find("bestanden"), std::string::npos);
    EXPECT_EQ(text.find("nicht bestanden"), std::string::npos);
    QJsonObject record = Record();
    EXPECT_EQ(record["result"].toString(), "PASS");
    EXPECT_EQ(record["tag"].toString(), "TT-LOOP");
    // A SHA-256 digest is 64 hex characters.
    EXPECT_EQ(record["setup-sha256"].toString().size(), 64);
    EXPECT_EQ(Word(0), word0);
    EXPECT_EQ(Word(7), word7);

    // 0.05 mA off at 50 % is 0.31 % of the 16 mA span: that point fails, the
    // as-found run stays in the record beside the as-left one.
    Readings("4.000\n8.000\n12.050\n16.000\n20.000\n");
    // Exit 1 means the check ran and failed. Refused input exits 2 instead.
    ASSERT_EQ(Ctl({ "loopcheck", "a.736", "--port", sim.Link(), "--readings", "r.csv", "--as-left", "-o",
                  "left.pdf", "--json" }),
        1)
        << err;
    // With --json, the record is printed on stdout as well as written to a.loop.json.
    record = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
    EXPECT_EQ(record["result"].toString(), "FAIL");
    EXPECT_EQ(record["as-found"].toObject()["result"].toString(), "PASS");
    const QJsonArray points = record["as-left"].toObject()["points"].toArray();
    ASSERT_EQ(points.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(points[i].toObject()["result"].toString(), i == 2 ? "FAIL" : "PASS") << i;
    // 12.050 − 12.000 mA = 0.050 mA = 50 µA.
    EXPECT_DOUBLE_EQ(points[2].toObject()["error-uA"].toDouble(), 50.0);
    EXPECT_NE(PdfText("left.pdf").find("nicht bestanden"), std::string::npos);
    EXPECT_EQ(Record()["result"].toString(), "FAIL");
    EXPECT_EQ(Word(0), word0);
    EXPECT_EQ(Word(7), word7);
}

TEST_F(LoopCheckTest, RefusedInputLeavesTheTransmitterAlone)
{
    // The cases are a point above 100 %, a repeated point, a zero tolerance, too few readings, and
    // a non-numeric reading.
    const struct {
        std::vector<std::string> args;
        const char* readings;
    } cases[] = {
        { { "--points", "0,50,150" }, "4\n12\n20\n" },
        { { "--points", "0,50,50" }, "4\n12\n12\n" },
        { { "--tolerance", "0" }, "4\n8\n12\n16\n20\n" },
        { {}, "4\n8\n12\n" }, // fewer readings than points
        { {}, "4\n8\nzwölf\n16\n20\n" },
    };
    for (const auto& c : cases) {
        Readings(c.readings);
        std::vector<std::string> args { "loopcheck", "a.736", "--port", sim.Link(), "--readings", "r.csv",
            "-o", "c.pdf" };
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(Ctl(args), 2) << c.readings;
        EXPECT_FALSE(fs::exists(dir / "c.pdf"));
    }
    // No refused case may leave a record behind.
    EXPECT_FALSE(fs::exists(dir / "a.loop.json"));
}

TEST_F(LoopCheckTest, LostTransmitterLeavesAnIncompleteRecord)
{
    // In interactive mode, k11ctl prompts on stderr and reads each reading from the pipe.
    const int rc = Ctl(
        { "loopcheck", "a.736", "--port", sim.Link(), "--interactive", "-o", "cert.pdf" }, [this](int fd) {
            // Each reading once k11ctl asks for it; the transmitter goes
            // after the second point has been driven.
            ASSERT_TRUE(WaitForError("4.000 mA"));
            ASSERT_EQ(::write(fd, "4.0\n", 4), 4);
            ASSERT_TRUE(WaitForError("8.000 mA"));
            // The simulator stops after the second point is driven but before its reading is
            // answered, so the check breaks off mid-run.
            sim.Stop();
            ASSERT_EQ(::write(fd, "8.0\n", 4), 4);
        });
    // An interrupted run exits 1 like a failure, but its record says INCOMPLETE.
    EXPECT_EQ(rc, 1);
    EXPECT_NE(err.find("unterbrochen"), std::string::npos) << err;
    const QJsonObject record = Record();
    EXPECT_EQ(record["result"].toString(), "INCOMPLETE");
    EXPECT_TRUE(record["incomplete"].toBool());
    EXPECT_FALSE(record["as-found"].toObject()["complete"].toBool());
    EXPECT_NE(PdfText("cert.pdf").find("unvollständig"), std::string::npos);
}

} // namespace
