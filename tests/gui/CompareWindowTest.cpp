/*
 * Drives the running program's compare window and checks its table, row for row, against the JSON
 * that the k11ctl tool prints for the same comparison. One test compares the open document with
 * files changed by k11ctl set. The other sends the document to a simulated transmitter, changes
 * the transmitter with k11ctl write, and compares the document with the device. Rows are read from
 * the modal window by a polling hook armed before each command, which then rejects the window.
 */
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTableWidget>
#include <cstdio>

#include "../integration/SimProcess.h"
#include "AppFixture.h"
#include "app/CCompareDlg.h"
#include "app/CSetupAppCore.h"
#include "app/CTransferDlg.h"
#include "app/CommandIds.h"
#include "base/ProfileKeys.h"
#include "model/OrSetup_482_Doc.h"

// The compare window against k11ctl diff: the same rows for differing files
// and for a transmitter changed behind the program's back.
class CompareWindowTest : public AppFixture {
protected:
    // k11ctl in the test's folder with its own settings; stdout.
    std::string Ctl(const std::string& args, int* code = nullptr)
    {
        // HOME and K11_PROFILE_DIR point into the test folder, so k11ctl neither reads nor writes
        // the user's settings; stderr is dropped, so only stdout is collected.
        const std::string command = "cd " + m_dir.path().toStdString()
            + " && HOME=" + m_dir.path().toStdString() + " K11_PROFILE_DIR=" + m_dir.path().toStdString()
            + "/ctl " + K11_BIN_DIR + "/k11ctl " + args + " 2>/dev/null";
        std::string out;
        std::FILE* p = ::popen(command.c_str(), "r");
        if (!p)
            return out;
        char buf[512];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        const int status = ::pclose(p);
        if (code)
            *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return out;
    }

    // The rows of k11ctl diff --json as the window's four columns: the
    // differences, then those of the file information.
    static std::vector<QStringList> JsonRows(const std::string& json)
    {
        std::vector<QStringList> rows;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json));
        // Adds the differences first and then the file differences; an absent list adds no rows,
        // and an absent key gives an empty cell.
        for (const char* list : { "differences", "fileDifferences" })
            for (const auto& v : doc[QLatin1String(list)].toArray()) {
                const QJsonObject o = v.toObject();
                rows.push_back({ o["section"].toString(), o["field"].toString(), o["left"].toString(),
                    o["right"].toString() });
            }
        return rows;
    }

    // Closes the next compare window and keeps its rows and summary.
    void CaptureCompareWindow()
    {
        m_rows.clear();
        m_summary.clear();
        // Armed before the command because the window's exec() blocks until this hook rejects it;
        // every cell is read as text.
        OnModal<CCompareDlg>([this](CCompareDlg& d) {
            m_summary = d.Summary()->text();
            QTableWidget* t = d.Table();
            for (int r = 0; r < t->rowCount(); ++r) {
                QStringList row;
                for (int c = 0; c < t->columnCount(); ++c)
                    row << t->item(r, c)->text();
                m_rows.push_back(row);
            }
            d.reject();
        });
    }

    std::vector<QStringList> m_rows;
    QString m_summary;
};

TEST_F(CompareWindowTest, FileComparisonShowsWhatKctlDiffPrints)
{
    int code = -1;
    Ctl("new a.736", &code);
    ASSERT_EQ(code, 0);
    const std::vector<std::string> changes { "tag=TT-01", "range-start=-20 offset=0.5 unit=F",
        "input=tc sensor=4 cold-junction=external cj-temp=20", "falling=1 output-option=1",
        "point.1=100:0 point.2=138.5:100", "line1=Kessel" };
    // The program opens a.736 as its only document, and each comparison below uses it as the left
    // side.
    ASSERT_EQ(Start({ Path("a.736") }), -1);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const std::string b = "b" + std::to_string(i) + ".736";
        // Each change is written to its own file, b0.736 to b5.736, so a.736 itself stays
        // unchanged.
        Ctl("set a.736 " + changes[i] + " -o " + b, &code);
        ASSERT_EQ(code, 0) << changes[i];
        const std::string json = Ctl("diff a.736 " + b + " --json", &code);
        const auto expected = JsonRows(json);
        const bool equal = QJsonDocument::fromJson(QByteArray::fromStdString(json))["equal"].toBool();
        // k11ctl diff exits with 0 for equal files and 1 for differing ones.
        EXPECT_EQ(code, equal ? 0 : 1) << changes[i];

        // Answers the compare command's file dialog with the changed file.
        OnModal<QFileDialog>([&](QFileDialog& d) {
            d.selectFile(Path(QString::fromStdString(b)));
            static_cast<QDialog&>(d).accept();
        });
        CaptureCompareWindow();
        ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_FILE_COMPARE));
        ASSERT_EQ(m_rows.size(), expected.size()) << changes[i];
        for (std::size_t r = 0; r < expected.size(); ++r) {
            EXPECT_EQ(m_rows[r][0], expected[r][0]) << changes[i];
            EXPECT_EQ(m_rows[r][1], expected[r][1]) << changes[i];
            EXPECT_EQ(m_rows[r][2], expected[r][2]) << changes[i];
            EXPECT_EQ(m_rows[r][3], expected[r][3]) << changes[i];
        }
        // The summary text is fixed only when the files are equal.
        if (equal) {
            EXPECT_EQ(m_summary, QStringLiteral("keine Unterschiede")) << changes[i];
        }
    }
    // The document compared with stays as it was.
    EXPECT_FALSE(m_app->Core().Documents().front()->IsModified());
    EXPECT_EQ(m_app->Core().Documents().size(), 1u);
}

TEST_F(CompareWindowTest, SendOffersTheComparisonAndAChangedTransmitterShows)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start(K11_BIN_DIR));
    int code = -1;
    Ctl("new a.736", &code);
    Ctl("set a.736 range-start=-50 range-end=150 tag=TT-07", &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(Start({ Path("a.736") }), -1);
    Profile& p = m_app->Services().profile;
    // Selects port 1 and sets its device path to the simulator's link, so the program's send goes
    // to the simulator.
    p.WriteInt(prof::kSecProtocol, prof::kKeyCom, 1);
    p.WriteString(prof::kSecProtocol, std::string(prof::kKeyPortPrefix) + "1", sim.Link());

    // Send, then yes to the offer: the transmitter holds the document.
    m_ui.Answer(IDOK); // sent
    m_ui.Answer(IDYES); // compare now
    CaptureCompareWindow();
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_DOC_SEND));
    // Right after the send, the transmitter holds the document, so the window shows no rows.
    EXPECT_TRUE(m_rows.empty());
    EXPECT_EQ(m_summary, QStringLiteral("keine Unterschiede"));

    // Changed behind the program's back: range end and output direction.
    ASSERT_TRUE(m_app->Core().Disconnect());
    Ctl("write 18 2000 --port " + sim.Link(), &code);
    ASSERT_EQ(code, 0);
    const auto expected = JsonRows(Ctl("diff a.736 --device --json --port " + sim.Link(), &code));
    EXPECT_EQ(code, 1);
    // The write must cause at least one difference, otherwise the row checks below would pass with
    // nothing to compare.
    ASSERT_FALSE(expected.empty());
    CaptureCompareWindow();
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_DEVICE_COMPARE));
    // The section column is not compared here; the other three columns must match k11ctl.
    ASSERT_EQ(m_rows.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        EXPECT_EQ(m_rows[r][1], expected[r][1]);
        EXPECT_EQ(m_rows[r][2], expected[r][2]);
        EXPECT_EQ(m_rows[r][3], expected[r][3]);
    }
    // The device side shows the range end written behind the program's back, 200.0, against the
    // document's 150.
    EXPECT_EQ(m_rows.front()[3], QString::fromUtf8("-50.0 .. 200.0\u00b0C"));
    // Reading the transmitter did not touch the document or open another.
    EXPECT_EQ(m_app->Core().Documents().size(), 1u);
    EXPECT_FALSE(m_app->Core().Documents().front()->IsModified());
}
