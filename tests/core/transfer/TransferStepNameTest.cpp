#include <functional>
#include <string>
#include <vector>

#include "../comm/CommFixture.h"
#include "../comm/DefaultTransmitter.h"
#include "comm/CSetupProtokoll.h"
#include "comm/transfer/CSetupTransfer.h"
#include "model/OrSetup_482_Doc.h"

namespace {

// A transmitter that stops answering after a number of requests; the error
// message names the step in progress in the user's words.
class TransferStepNameTest : public CommFixture {
protected:
    TransferStepNameTest()
    {
        LoadGermanTexts(strings);
        services.programDir = BuildProgramDir(); // the sensor table for the recomputation
        LoadDefaultTransmitter(device);
        line->responder = [this](const std::vector<uint8_t>& req) {
            return answered++ < answers ? device(req) : std::vector<uint8_t> {};
        };
        profile.WriteInt("Setup-Protokoll", "COM", 1);
        doc.OnNewDocument();
    }

    bool Run(bool send)
    {
        CSetupProtokoll protocol(services, Factory());
        if (!protocol.InitCommObject())
            return false;
        CSetupTransfer transfer(services, &doc.GetObjects(), &protocol);
        return send ? transfer.Send() : transfer.Receive();
    }

    FakeDevice device;
    OrSetup_482_Doc doc { services };
    int answers = 0;
    int answered = 0;
};

TEST_F(TransferStepNameTest, LineErrorNamesTheStepByItsDisplayName)
{
    // Requests: word 16 (1), then a receive reads the configuration block; a
    // send reads the reference words (6), marks word 8 (write and verify: 2)
    // and writes the head words.
    const struct {
        const char* name;
        bool send;
        int answers;
        const char* step;
    } cases[] = {
        { "receive: configuration block", false, 1, "Konfiguration" },
        { "send: reference words", true, 1, "Referenzwerte" },
        { "send: marking word 8", true, 7, "Konfiguration" },
        { "send: head words", true, 13, "Kopfdaten" },
    };
    const std::string head = "Fehler an der seriellen Schnittstelle!\nVorgang: ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        answered = 0;
        answers = c.answers;
        EXPECT_FALSE(Run(c.send));
        ASSERT_FALSE(ui.Messages().empty());
        const std::string first = ui.Messages().front().text;
        EXPECT_EQ(first.substr(0, first.find('\n', head.size())), head + c.step);
    }
}

} // namespace
