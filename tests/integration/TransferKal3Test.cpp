/*
 * Checks that saving a setup while the profile's transfer switch is 1 writes a text file of frame
 * lines and a copy of the setup into the configured folder, and that nothing is sent to the
 * simulated device. The fixture builds a temporary tree with "kal" and "setups" folders, points
 * the profile at "kal" and fills the configuration block with a known byte pattern. ExpectedFile
 * rebuilds the exact text from that block, so each test compares whole files. The failure tests
 * check that the messages are shown, that the save still succeeds and that no partial file
 * remains.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "TransferFixture.h"
#include "comm/transfer/CSetupTransfer.h"
#include "model/CKonfigParamData.h"
#include "model/CProgrammVersion.h"

namespace {

namespace fs = std::filesystem;

// Saving a setup with the calibration file switched on, in a temporary tree.
class TransferKal3Test : public TransferFixture {
protected:
    TransferKal3Test()
    {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // array rather than a string literal.
        char tmpl[] = "/tmp/k11-kal3-XXXXXX";
        root = ::mkdtemp(tmpl);
        fs::create_directories(root / "kal");
        fs::create_directories(root / "setups");
        profile.WriteInt(prof::kSecIntern, prof::kKeyOdTransAktiv, 1);
        profile.WriteString(prof::kSecIntern, prof::kKeyOdTransPath, (root / "kal").string());
        EXPECT_TRUE(doc.OnNewDocument());
        CKonfigParamData& k = *doc.GetKonfig();
        // Byte i is the low 8 bits of i*7+3, for example byte 40 is 283 & 0xFF = 27, so
        // neighbouring bytes differ and a byte written at the wrong position changes the file.
        for (std::size_t i = 0; i < CKonfigParamData::kSize; ++i)
            k.GetBlock()[i] = static_cast<uint8_t>(i * 7 + 3);
        // Bytes 16 and 17 are word 8, which is written three times with different high bytes; the
        // last test line checks that saving leaves byte 17 at 0x05.
        k.GetBlock()[16] = 0x32;
        k.GetBlock()[17] = 0x05;
    }
    // remove_all also deletes the "link" symlink and the FIFO that some tests create inside root.
    ~TransferKal3Test() override { fs::remove_all(root); }

    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Gives the header, word 8 with high byte 0xFF, words 0 to 8 (word 8 again with 0xFF), word
    // 15, words 17 to 63 and then word 8 with its real high byte; words 9 to 14 and 16 never
    // appear. That makes 1 + 9 + 1 + 47 + 1 = 59 lines, the count the first test checks.
    std::string ExpectedFile() const
    {
        const auto& b = doc_block();
        // Each line ends with the low byte of 2 + addr + lo + hi; for address 8, lo 0x32 and hi
        // 0xFF that is 315 & 0xFF = 0x3B.
        auto line = [](int addr, int lo, int hi) {
            char buf[40];
            std::snprintf(buf, sizeof buf, "KOPF 02 %02X %02X %02X %02X \r\n", addr, lo, hi,
                (2 + addr + lo + hi) & 0xFF);
            return std::string(buf);
        };
        std::string s = "[736.01.00 ]\r\n[            ]\r\n";
        s += line(8, b[16], 0xFF);
        for (int w = 0; w <= 8; ++w)
            s += line(w, b[2 * w], w == 8 ? 0xFF : b[2 * w + 1]);
        s += line(15, b[30], b[31]);
        for (int w = 17; w <= 63; ++w)
            s += line(w, b[2 * w], b[2 * w + 1]);
        s += line(8, b[16], b[17]);
        return s + "ENDE\r\n";
    }

    const CKonfigParamData::Block& doc_block() const
    {
        // GetKonfig is reached through a const_cast so that const members such as ExpectedFile can
        // read the block.
        return const_cast<OrSetup_482_Doc&>(doc).GetKonfig()->GetBlock();
    }

    fs::path root;
};

TEST_F(TransferKal3Test, SavingWritesTheFramesOfASendAndACopyWithoutTouchingAPort)
{
    StartSim();
    ASSERT_TRUE(connection.GetProtocol());
    // The frame count is taken after the simulator starts, so the later equality shows that saving
    // added no frames.
    auto framesBefore = ReceivedFrames().size();

    const fs::path setup = root / "setups" / "Probe.736";
    ASSERT_TRUE(doc.OnSaveDocument(setup.string()));
    std::string text = Read(root / "kal" / "Probe.txt");
    EXPECT_EQ(text, ExpectedFile());
    std::size_t frames = 0;
    // Each match moves p one character past its start, so every "KOPF 02 " occurrence is counted
    // once.
    for (std::size_t p = 0; (p = text.find("KOPF 02 ", p)) != std::string::npos; ++p)
        ++frames;
    EXPECT_EQ(frames, 59u);
    EXPECT_EQ(Read(root / "kal" / "Probe.736"), Read(setup));
    EXPECT_EQ(ui.LastText(), "Kal3-File wurde erfolgreich erzeugt.\n");
    EXPECT_EQ(ReceivedFrames().size(), framesBefore);
    EXPECT_EQ(doc_block()[17], 0x05);
}

TEST_F(TransferKal3Test, NamesAndCopies)
{
    // x.y.736 gives x.txt.
    ASSERT_TRUE(doc.OnSaveDocument((root / "setups" / "x.y.736").string()));
    // The text file takes the name only up to its first dot, while the copy keeps the full name.
    EXPECT_TRUE(fs::exists(root / "kal" / "x.txt"));
    EXPECT_TRUE(fs::exists(root / "kal" / "x.y.736"));

    // A setup already in the folder is not copied onto itself, under any spelling.
    fs::create_directory_symlink(root / "kal", root / "link");
    // The same file is saved once directly in "kal" and once through the symlink, so both paths
    // point at the copy's own target.
    for (const fs::path& p : { root / "kal" / "Same.736", root / "link" / "Same.736" }) {
        ASSERT_TRUE(doc.OnSaveDocument(p.string()));
        auto saved = Read(p);
        // A file of more than 2000 bytes shows that the setup was not truncated by being copied
        // onto itself.
        EXPECT_GT(saved.size(), 2000u) << p;
        EXPECT_EQ(Read(root / "kal" / "Same.736"), saved);
        EXPECT_EQ(Read(root / "kal" / "Same.txt"), ExpectedFile());
    }
}

TEST_F(TransferKal3Test, SwitchedOffWritesNothing)
{
    // Only the value 1 switches the calibration file on; 0, 2 and -1 all leave "kal" untouched and
    // show no message.
    for (int value : { 0, 2, -1 }) {
        profile.WriteInt(prof::kSecIntern, prof::kKeyOdTransAktiv, value);
        ASSERT_TRUE(doc.OnSaveDocument((root / "setups" / "Probe.736").string()));
        EXPECT_FALSE(fs::exists(root / "kal" / "Probe.txt")) << value;
        EXPECT_TRUE(ui.Messages().empty()) << value;
    }
}

TEST_F(TransferKal3Test, FailuresAreShownAndLeaveTheSaveAlone)
{
    const std::string setup = (root / "setups" / "Probe.736").string();
    const std::string stop = "[22087]";
    const std::string exception = "Ausnahmefehler während der Erzeugung Kal3-File.\n";
    struct Case {
        std::string folder;
        std::vector<std::string> texts;
    };
    const std::string missing = (root / "missing").string();
    // An empty folder reports the invalid profile entry twice, a missing folder reports the ENOENT
    // text, and a FIFO at the target name gives the two bracketed codes without an errno text;
    // each case ends with the exception message.
    const std::vector<Case> cases {
        { "",
            { stop + "Eintrag [ORVA_INTERN] OD_TRANS_PATH in QSNK11.ini ist ungültig.\n",
                stop + "Eintrag [ORVA_INTERN] OD_TRANS_PATH in QSNK11.ini ist ungültig.\n", exception } },
        { missing,
            { stop + "Datei " + missing + "/Probe.txt kann nicht angelegt werden.\n[22192]"
                    + std::strerror(ENOENT) + "\n",
                exception } },
        { (root / "fifo").string(),
            { stop + "Datei " + (root / "fifo").string()
                    + "/Probe.txt kann nicht angelegt werden.\n[22192][22194]\n",
                exception } },
    };
    fs::create_directory(root / "fifo");
    // The FIFO takes the target name "Probe.txt"; the last checks show that it is still a FIFO and
    // is the only entry in its folder afterwards.
    ASSERT_EQ(::mkfifo((root / "fifo" / "Probe.txt").c_str(), 0644), 0);
    for (const Case& c : cases) {
        ui.Clear();
        profile.WriteString(prof::kSecIntern, prof::kKeyOdTransPath, c.folder);
        // The save itself still returns true and leaves the setup on disk, whatever went wrong
        // with the calibration file.
        EXPECT_TRUE(doc.OnSaveDocument(setup)) << c.folder;
        std::vector<std::string> texts;
        for (const auto& m : ui.Messages()) {
            texts.push_back(m.text);
            EXPECT_EQ(m.type, MB_OK | MB_ICONSTOP);
        }
        EXPECT_EQ(texts, c.texts) << c.folder;
        EXPECT_TRUE(fs::exists(setup));
    }
    // The missing folder is reported but never created.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(fs::is_fifo(root / "fifo" / "Probe.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "fifo"), fs::directory_iterator()), 1);
}

// A calibration file that cannot be written completely leaves nothing behind
// (before, a full disk left an empty file) and the message names the cause.
TEST_F(TransferKal3Test, AFailedWriteLeavesNoFile)
{
    const std::string setup = (root / "setups" / "Probe.736").string();
    // The first save runs with the switch off, so the setup exists on disk before MakeKal3File is
    // called directly.
    profile.WriteInt(prof::kSecIntern, prof::kKeyOdTransAktiv, 0);
    ASSERT_TRUE(doc.OnSaveDocument(setup));
    ui.Clear();
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // With SIGXFSZ ignored, a write past the size limit fails with EFBIG instead of ending the
    // test process.
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // 500 bytes is below the expected text (59 lines of 22 bytes plus 36 bytes of header and
    // "ENDE"), so the write cannot complete.
    limit.rlim_cur = 500;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    CSetupTransfer transfer(services, &doc.GetObjects(), nullptr);
    bool made = transfer.MakeKal3File(setup);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);

    EXPECT_FALSE(made);
    std::vector<std::string> texts;
    for (const auto& m : ui.Messages())
        texts.push_back(m.text);
    EXPECT_EQ(texts,
        (std::vector<std::string> { "[22087]Datei " + (root / "kal" / "Probe.txt").string()
                + " kann nicht angelegt werden.\n[22192]" + std::strerror(EFBIG) + "\n",
            "Ausnahmefehler während der Erzeugung Kal3-File.\n" }));
    // An empty "kal" folder shows that neither the partial text file nor the setup copy was left
    // behind.
    EXPECT_TRUE(fs::is_empty(root / "kal"));
}

TEST_F(TransferKal3Test, AStepThatDoesNotFinishRemovesTheFile)
{
    // A container without a configuration block cannot be written.
    CObjContainer objects(profile);
    // The container holds only a version object, so no configuration block can be found; the call
    // fails without creating files and without any message.
    objects.CreateVersion(CProgrammVersion::kClass);
    CSetupTransfer transfer(services, &objects, nullptr);
    EXPECT_FALSE(transfer.MakeKal3File((root / "setups" / "Probe.736").string()));
    EXPECT_FALSE(fs::exists(root / "kal" / "Probe.txt"));
    EXPECT_FALSE(fs::exists(root / "kal" / "Probe.736"));
    EXPECT_TRUE(ui.Messages().empty());
}

} // namespace
