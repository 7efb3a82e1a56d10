/*
 * Drives the receive and send commands of the application against a simulator process, then checks
 * the transfer dialog, the messages shown and the state of the document and core afterwards. SetUp
 * starts the simulator before the application opens a temporary setup file, then points the
 * protocol profile at the simulator's link, so the device commands reach the simulator. OnModal
 * callbacks run while the CTransferDlg is open. m_ui records the messages and hands out queued
 * answers in order.
 */
#include <QLabel>

#include "../integration/SimProcess.h"
#include "AppFixture.h"
#include "app/CMainFrame.h"
#include "app/CSetupAppCore.h"
#include "app/CTransferDlg.h"
#include "app/CommandIds.h"
#include "base/ProfileKeys.h"
#include "model/OrSetup_482_Doc.h"
#include "ui/CPercentBar.h"

// Receive and send through the transfer dialog against the simulator.
class TransferDlgTest : public AppFixture {
protected:
    // A failed ASSERT here ends SetUp and skips the test body, so a simulator that does not start
    // fails the test before any profile value is written.
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(m_sim.Start(K11_BIN_DIR));
        m_file = MakeSetupFile(QStringLiteral("t.736"));
        ASSERT_EQ(Start({ m_file }), -1);
        Profile& p = m_app->Services().profile;
        // Selects port number 1 and stores the simulator's link under the key built from the port
        // prefix and "1", so both values must name the same port.
        p.WriteInt(prof::kSecProtocol, prof::kKeyCom, 1);
        p.WriteString(prof::kSecProtocol, std::string(prof::kKeyPortPrefix) + "1", m_sim.Link());
    }

    // Dereferences the first document, so call it only while the core holds at least one.
    OrSetup_482_Doc& Doc() { return *m_app->Core().Documents().front(); }

    SimProcess m_sim;
    QString m_file;
};

TEST_F(TransferDlgTest, ReceiveThenSendComplete)
{
    int lastPercent = -1;
    QString runningText;
    // The hook reads the bar and the status when the dialog finishes, so it captures their last
    // state before the dialog closes, not their state after the command returns.
    OnModal<CTransferDlg>([&](CTransferDlg& d) {
        QObject::connect(&d, &QDialog::finished, [&] {
            lastPercent = d.Bar()->GetPos();
            runningText = d.Status()->text();
        });
    });
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_DOC_RECEIVE));
    EXPECT_EQ(m_ui.LastText(), "Das Setup wurde erfolgreich aus dem Messumformer gelesen.");
    EXPECT_EQ(lastPercent, 100);
    EXPECT_EQ(runningText.toStdString(), "Das Setup wird aus dem Messumformer gelesen ...");
    EXPECT_TRUE(Doc().IsFromDevice());
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_FALSE(m_app->Core().IsBusy());

    ASSERT_TRUE(Doc().DoFileSave());
    m_ui.Clear();
    m_ui.Answer(IDOK);
    m_ui.Answer(IDNO); // no comparison after the send
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_DOC_SEND));
    // The send shows exactly two messages: the success report, then a summary whose text only has
    // to begin with the given sentence, which rfind at position 0 checks.
    ASSERT_EQ(m_ui.Messages().size(), 2u);
    EXPECT_EQ(m_ui.Messages()[0].text, "Das Setup wurde erfolgreich in den Messumformer geschrieben.");
    EXPECT_EQ(m_ui.LastText().rfind("Das Setup wurde gesendet.", 0), 0u);
    EXPECT_TRUE(m_app->Core().IsConnected());
    m_app->Frame()->UpdateCommands();
    EXPECT_TRUE(m_app->Frame()->Commands().State(cmd::ID_APP_CONNECT).checked);
}

TEST_F(TransferDlgTest, CancelAnsweredYesLeavesTheDocumentAsItWas)
{
    const auto before = Doc().SaveToBytes(m_file.toStdString());
    bool busyDuringRun = false;
    OnModal<CTransferDlg>([&](CTransferDlg& d) {
        // Waits until the transfer is running and past 5 percent, so the cancel hits a transfer
        // that is under way rather than one that is starting or already done.
        AppFixture::WaitFor([&] { return d.IsRunning() && d.Bar()->GetPos() > 5; });
        busyDuringRun = m_app->Core().IsBusy() && !m_app->Commands().State(cmd::ID_APP_CONNECT).enabled
            && !m_app->Commands().State(cmd::ID_FILE_CLOSE).enabled;
        // Rejecting the running dialog makes it ask whether to cancel; that question is the last
        // message checked below.
        d.reject();
    });
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_DOC_RECEIVE));
    EXPECT_TRUE(busyDuringRun);
    EXPECT_EQ(m_ui.LastText(), "Möchten Sie die Übertragung wirklich abbrechen?");
    // Equal serialized bytes before and after show that no received data reached the document.
    EXPECT_EQ(Doc().SaveToBytes(m_file.toStdString()), before);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_FALSE(m_app->Core().IsBusy());
}

TEST_F(TransferDlgTest, NewSetupFromTheTransmitterWhenNoDocumentIsOpen)
{
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_FILE_CLOSE_ALL));
    ASSERT_TRUE(m_app->Core().Documents().empty());
    // The frame switches its menu resource when the last document closes, and again when the
    // receive creates one; only the two ids are checked.
    EXPECT_EQ(m_app->Frame()->MenuResource(), 1004u);
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_DOC_RECEIVE));
    ASSERT_EQ(m_app->Core().Documents().size(), 1u);
    EXPECT_TRUE(Doc().IsFromDevice());
    EXPECT_EQ(m_ui.LastText(), "Das Setup wurde erfolgreich aus dem Messumformer gelesen.");
    EXPECT_EQ(m_app->Frame()->MenuResource(), 1003u);
}
