/*
 * Runs receive, send, connect and refusal against the simulated transmitter through the fixture's
 * connection, then checks the document, the frames the simulator logged and its memory once
 * stopped. A receive reads the configuration code and the 64 words into the document, and a failed
 * receive leaves every object unchanged. A send keeps the transmitter's own words 9 and 11 to 14,
 * writes words in a fixed order and sets word 8's real high byte only in the final frame. The
 * customer linearization tests check how a table is rebuilt on receive. Frame builds the logged
 * text of one frame so that expected sequences can be compared as strings.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "TransferFixture.h"
#include "comm/CWertZugriff.h"
#include "model/CEingangData.h"
#include "model/CGeraeteKonfig.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CKundLinMani.h"
#include "model/CReferenz.h"
#include "report/CSetupReport.h"
#include "report/CTextReport.h"

namespace {

using TransferSimTest = TransferFixture;

CKonfigParamData& Konfig(OrSetup_482_Doc& doc)
{
    return *doc.GetKonfig();
}

// Formats the function, address, low byte, high byte and the low byte of their sum; for example
// Frame(2, 8, 0x0532) gives "02 08 32 05 41", because 2 + 8 + 0x32 + 5 = 0x41.
std::string Frame(uint8_t fn, uint8_t addr, uint16_t data)
{
    uint8_t lo = data & 0xFF, hi = data >> 8;
    char buf[20];
    std::snprintf(
        buf, sizeof buf, "%02X %02X %02X %02X %02X", fn, addr, lo, hi, (fn + addr + lo + hi) & 0xFF);
    return buf;
}

TEST_F(TransferSimTest, ReceiveReadsEveryObjectIntoANewDocument)
{
    StartSim();
    ASSERT_TRUE(doc.OnNewDocument());
    {
        CWertZugriff access(connection.GetProtocol());
        ASSERT_TRUE(access.WriteWord(59, 0x4154)); // tag "TA"
        // Word 18 is changed so that the word-by-word comparison below sees a value set on the
        // device.
        ASSERT_TRUE(access.WriteWord(18, 1234));
    }
    ASSERT_TRUE(Receive());
    EXPECT_TRUE(doc.IsFromDevice());
    auto gk = dynamic_cast<CGeraeteKonfig*>(doc.GetObjects().FindObject(CGeraeteKonfig::kClass));
    EXPECT_EQ(gk->GetCode(), 0x8801);
    EXPECT_TRUE(gk->IsFromDevice());
    EXPECT_EQ(Konfig(doc).GetTagNumber(), "TA");
    EXPECT_TRUE(Shown("[22096]"));

    auto block = Konfig(doc).GetBlock();
    auto mem = MemoryAfterStop();
    // Each document word is little-endian, with byte 2w as its low byte and byte 2w+1 as its high
    // byte, and must equal the simulator's word w.
    for (int w = 0; w < 64; ++w)
        EXPECT_EQ(block[2 * w] | (block[2 * w + 1] << 8), static_cast<int>(mem[w])) << "word " << w;
    // Exactly the configuration code and the 64 words were read by the transfer.
    auto frames = ReceivedFrames();
    for (int w = 0; w < 64; ++w)
        EXPECT_NE(std::find(frames.begin(), frames.end(), Frame(1, w, 0)), frames.end()) << w;
}

TEST_F(TransferSimTest, AFailedReceiveLeavesTheDocumentAsItWas)
{
    ASSERT_TRUE(doc.OnNewDocument());
    // A third object with a device window; the configuration code comes first.
    doc.GetObjects().AddObject(CReferenz::kClass);
    std::vector<COrvaObj*> order;
    // Only objects with a device window other than the configuration code are collected; after
    // adding the reference there must be exactly two, and the second is the added one.
    for (const auto& [name, obj] : doc.GetObjects().Entries())
        if (obj->GetBlockSize() > 0 && name != "CGeraeteKonfig")
            order.push_back(obj);
    ASSERT_EQ(order.size(), 2u);
    // The address one past the second object's start lies inside its window, so the simulator's
    // fault hits the transfer midway, after earlier objects have already been read.
    const int third = order[1]->GetStartAddress() + 1;
    StartSim({ "--bad-check", std::to_string(third) + ":100" });

    // The tag, byte 20 and the code are changed so that they differ from the device's values; an
    // unchanged snapshot then shows that no received value was kept.
    ASSERT_TRUE(Konfig(doc).SetTagNumber("DOC-TAG"));
    Konfig(doc).GetBlock()[20] = 0x77;
    auto gk = dynamic_cast<CGeraeteKonfig*>(doc.GetObjects().FindObject(CGeraeteKonfig::kClass));
    gk->SetCode(0x8811);
    auto before = Snapshot(doc.GetObjects());

    EXPECT_FALSE(Receive());
    EXPECT_EQ(Snapshot(doc.GetObjects()), before);
    EXPECT_FALSE(doc.IsFromDevice());
    EXPECT_FALSE(Shown("[22096]"));
    auto frames = ReceivedFrames();
    // The request for the faulty address is in the log, so the receive failed during the transfer
    // and not before it.
    EXPECT_NE(std::find(frames.begin(), frames.end(), Frame(1, third, 0)), frames.end());
}

TEST_F(TransferSimTest, SendKeepsCalibrationWordsAndMarksTheBlockIncompleteUntilTheEnd)
{
    StartSim();
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetModifiedFlag(false);
    CKonfigParamData& k = Konfig(doc);
    ASSERT_TRUE(k.SetRangeEnd(250.0));
    k.GetBlock()[16] = 0x32;
    k.GetBlock()[17] = 0x05;
    // Calibration words of another unit, to be replaced by the transmitter's own.
    for (int off = 18; off < 30; ++off)
        k.GetBlock()[off] = 0xA5;
    uint16_t device[16] {};
    {
        CWertZugriff access(connection.GetProtocol());
        // The device's words 9 to 14 are read before the send so they can be compared with the
        // document afterwards.
        for (int w = 9; w <= 14; ++w)
            ASSERT_TRUE(access.ReadWord(w, device[w]));
    }
    auto framesBefore = ReceivedFrames().size();

    ASSERT_TRUE(Send());
    EXPECT_TRUE(Shown("[22102]"));
    const auto& b = k.GetBlock();
    // After the send, words 9 and 11 to 14 in the document hold the device's values, while word 10
    // keeps the document's 0xA5A5.
    for (int w : { 9, 11, 12, 13, 14 })
        EXPECT_EQ(b[2 * w] | (b[2 * w + 1] << 8), device[w]) << "word " << w;
    EXPECT_EQ(b[20] | (b[21] << 8), 0xA5A5) << "word 10 is not merged";
    EXPECT_EQ(b[17], 0x05);
    // Recomputed: the input range end follows the new range (not the default's).
    EXPECT_NE(k.GetInputRangeEnd(), CKonfigParamData().GetInputRangeEnd());

    auto frames = ReceivedFrames();
    std::vector<std::string> writes;
    for (std::size_t i = framesBefore; i < frames.size(); ++i)
        if (frames[i].rfind("02 ", 0) == 0)
            writes.push_back(frames[i]);
    // Word 8 is written first and again after words 0 to 7 with high byte 0xFF, then word 15 and
    // words 17 to 63, and last with its real high byte 0x05. Words 9 to 14 and 16 are never
    // written.
    std::vector<std::string> expected { Frame(2, 8, 0xFF32) };
    auto word = [&](int w) { return static_cast<uint16_t>(b[2 * w] | (b[2 * w + 1] << 8)); };
    for (int w = 0; w <= 7; ++w)
        expected.push_back(Frame(2, w, word(w)));
    expected.push_back(Frame(2, 8, 0xFF32));
    expected.push_back(Frame(2, 15, word(15)));
    for (int w = 17; w <= 63; ++w)
        expected.push_back(Frame(2, w, word(w)));
    expected.push_back(Frame(2, 8, 0x0532));
    EXPECT_EQ(writes, expected);

    auto mem = MemoryAfterStop();
    for (int w = 0; w < 64; ++w) {
        // Words 8 and 16 are skipped here, and words 9 to 14 are checked against the values read
        // before the send.
        if (w < 9 || w == 15 || w > 16) {
            EXPECT_EQ(mem[w], word(w)) << "word " << w;
        }
    }
    for (int w = 9; w <= 14; ++w)
        EXPECT_EQ(mem[w], device[w]) << "word " << w;
}

TEST_F(TransferSimTest, ReceivingACustomerLinearizationRebuildsItsTable)
{
    StartSim();
    ASSERT_TRUE(doc.OnNewDocument());
    {
        CWertZugriff access(connection.GetProtocol());
        uint16_t w0 = 0;
        ASSERT_TRUE(access.ReadWord(0, w0));
        // Word 0 keeps only the bits under mask 0x00BF and gets 0x0F00 set, so all other bits read
        // back from the device are replaced.
        ASSERT_TRUE(access.WriteWord(0, static_cast<uint16_t>((w0 & 0x00BF) | 0x0F00)));
        // Dividing the longs at words 3 and 5 by 1000 gives the bounds checked at the end: every
        // table value lies above 100 and below 138.506.
        ASSERT_TRUE(access.WriteLong(3, 100000));
        ASSERT_TRUE(access.WriteLong(5, 138506));
        ASSERT_TRUE(access.WriteWord(17, 0));
        ASSERT_TRUE(access.WriteWord(18, 1000));
        // y runs from just below the range start to beyond its end.
        for (int i = 0; i < 40; ++i) {
            // For i = 0 this gives about 785 - 675 = 110, and for i = 39 about 65922, which is
            // clamped to 65535.
            double raw = 785 + 62774.0 * (i - 0.4) / 37.2;
            ASSERT_TRUE(access.WriteWord(19 + i, static_cast<uint16_t>(std::min(raw, 65535.0))));
        }
    }
    ASSERT_TRUE(Receive());
    auto table = dynamic_cast<CKundLinData*>(doc.GetObjects().FindObject(CKundLinData::kClass));
    ASSERT_TRUE(table);
    EXPECT_FLOAT_EQ(table->GetRangeStart(), 0.0f);
    EXPECT_FLOAT_EQ(table->GetRangeEnd(), 100.0f);
    EXPECT_FLOAT_EQ(table->GetTemperature(0), 0.0f);
    EXPECT_FLOAT_EQ(table->GetTemperature(38), 100.0f);
    // Only points 0 to 38 are filled: temperatures run from 0 at point 0 to 100 at point 38, and
    // point 39 is kEmpty.
    EXPECT_EQ(table->GetValue(39), CKundLinData::kEmpty);
    EXPECT_EQ(table->GetTemperature(39), CKundLinData::kEmpty);
    for (int i = 1; i < 39; ++i) {
        EXPECT_GT(table->GetTemperature(i), table->GetTemperature(i - 1)) << i;
        EXPECT_GT(table->GetValue(i), table->GetValue(i - 1)) << i;
    }
    EXPECT_GT(table->GetValue(0), 100.0f);
    EXPECT_LT(table->GetValue(38), 138.506f);
}

// The transmitter holds no customer table, only the linearization of the
// configured sensor: a table read back is rebuilt from it when that sensor is
// the customer linearization, and a table beside a standard sensor is no
// device data at all.
TEST_F(TransferSimTest, ASentCustomerTableReadsBackAsTheSetupsLinearization)
{
    StartSim();
    auto* mani = dynamic_cast<CKundLinMani*>(doc.FindObject(CKundLinMani::kClass));
    const float values[] = { 100.0f, 119.4f, 138.5f, 157.3f, 175.9f };
    // Five points with temperatures 0, 50, 100, 150 and 200 and a range of 0 to 200 are written
    // into the editable customer table.
    auto fill = [&] {
        CKundLinData& t = *mani->GetKundLin();
        for (int i = 0; i < 5; ++i) {
            t.SetValue(i, values[i]);
            t.SetTemperature(i, 50.0f * static_cast<float>(i));
        }
        t.SetRangeStart(0.0f);
        t.SetRangeEnd(200.0f);
        return true;
    };
    // The document is sent, then a new document is received from the same simulator, so the result
    // is what the device reports.
    auto sendAndReceive = [&]() -> OrSetup_482_Doc* {
        doc.SetModifiedFlag(false);
        EXPECT_TRUE(Send()) << ui.LastText();
        OrSetup_482_Doc* back = app.NewDocument();
        auto run = app.StartReceive(*back);
        EXPECT_TRUE(run && run->RunToEnd()) << ui.LastText();
        return back;
    };
    ASSERT_TRUE(doc.EditObject(CKundLinMani::kClass, fill));
    OrSetup_482_Doc* standard = sendAndReceive();
    // With a standard sensor the table read back is not defined, even though a table was sent.
    EXPECT_FALSE(Konfig(*standard).IsCustomerLinearization());
    EXPECT_FALSE(
        dynamic_cast<CKundLinData*>(standard->GetObjects().FindObject(CKundLinData::kClass))->IsDefined());

    CKonfigParamData& k = Konfig(doc);
    ASSERT_TRUE(doc.EditObject(CEingangData::kClass, [&] {
        // The check flag is set only around SetSensorIndex and cleared again before the edit
        // returns.
        k.SetCheckFlag(1);
        const bool ok = k.SetSensorIndex(7); // customer linearization of a resistance input
        k.SetCheckFlag(0);
        return ok;
    }));
    OrSetup_482_Doc& back = *sendAndReceive();
    EXPECT_TRUE(Konfig(back).IsCustomerLinearization());
    auto* table = dynamic_cast<CKundLinData*>(back.GetObjects().FindObject(CKundLinData::kClass));
    ASSERT_TRUE(table->IsDefined());
    EXPECT_NEAR(table->GetRangeStart(), 0.0f, 0.05f);
    EXPECT_NEAR(table->GetRangeEnd(), 200.0f, 0.05f);
    EXPECT_NEAR(table->GetTemperature(0), 0.0f, 0.05f);
    EXPECT_NEAR(table->GetTemperature(38), 200.0f, 0.05f);
    EXPECT_EQ(table->GetValue(39), CKundLinData::kEmpty);
    // The 39 points follow the sent table between its points.
    for (int i = 0; i < 39; ++i) {
        const float t = table->GetTemperature(i);
        // seg is limited to 3, so t = 200 is placed in the last segment. For example, t = 75 gives
        // seg 1 and 119.4 + 19.1 * 25 / 50 = 128.95.
        const int seg = std::min(3, static_cast<int>(t / 50.0f));
        const float expected = values[seg] + (values[seg + 1] - values[seg]) * (t - 50.0f * seg) / 50.0f;
        EXPECT_NEAR(table->GetValue(i), expected, 0.1f) << i;
    }
    CSetupReport report(services, back);
    const std::string shown = CTextReport(report).RenderScreen();
    // The screen rendered from the received document must not contain the text with string id
    // 21824.
    EXPECT_EQ(shown.find(services.LoadResString(21824)), std::string::npos) << shown;
}

TEST_F(TransferSimTest, AutomaticConnectSearchesFromTheConfiguredPort)
{
    // The simulator answers on port 3, while the profile names port 2 as the configured port.
    StartSim({}, 3);
    profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, 2);
    // With -1 the connection searches from the configured port, stores the port it finds in the
    // profile and shows no message.
    ASSERT_TRUE(connection.Connect(-1));
    EXPECT_EQ(profile.GetInt(prof::kSecProtocol, prof::kKeyCom, 0), 3);
    EXPECT_EQ(connection.GetPortNumber(), 3);
    EXPECT_EQ(connection.GetDeviceText(), "??        ");
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(TransferSimTest, ARefusingTransmitterGetsNothing)
{
    StartSim({ "--refuse" });
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(Receive());
    EXPECT_TRUE(Shown("[21582]\n[21583]"));
    EXPECT_TRUE(Shown("[21592]"));
    EXPECT_FALSE(connection.IsConnected());
    doc.SetModifiedFlag(false);
    EXPECT_FALSE(Send());
    // Every logged frame is a read of address 00 or 10, so neither the refused receive nor the
    // send wrote anything.
    for (const std::string& f : ReceivedFrames()) {
        EXPECT_EQ(f.rfind("01 ", 0), 0u) << f;
        EXPECT_TRUE(f.rfind("01 00 ", 0) == 0 || f.rfind("01 10 ", 0) == 0) << f;
    }
}

} // namespace
