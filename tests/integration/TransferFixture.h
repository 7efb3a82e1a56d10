#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "app/CSetupAppCore.h"
#include "app/CTransferRun.h"
#include "base/MemProfile.h"
#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "comm/CSetupProtokoll.h"
#include "comm/transfer/CDeviceConnection.h"
#include "model/CArchive.h"
#include "model/CObjContainer.h"
#include "model/OrSetup_482_Doc.h"
#include "platform/SystemClock.h"
#include "platform/TermiosSerialBackend.h"

// A document of the application layer, its connection and transfer commands
// against k11sim on a pty, with the real clock. Every numbered text reads "[id]".
class TransferFixture : public ::testing::Test {
protected:
    static StringTable TestStrings()
    {
        StringTable strings;
        for (unsigned id = 21290; id < 22200; ++id)
            strings.Set(id, "[" + std::to_string(id) + "]");
        for (unsigned id = 26500; id <= 26505; ++id)
            strings.Set(id, "[" + std::to_string(id) + "]");
        strings.Set(57344, "ORVA qSENTO K11");
        return strings;
    }

    TransferFixture()
    {
        profile.WriteString(prof::kSecSettings, prof::kKeyShortDate, "dd.MM.yyyy");
        // No real device may be touched: every COM number leads nowhere at first.
        for (int i = 1; i <= 9; ++i)
            profile.WriteString(
                prof::kSecProtocol, "Port" + std::to_string(i), "/nonexistent/k11-port" + std::to_string(i));
    }

    // Starts the simulator and points COMcom at it.
    void StartSim(std::vector<std::string> args = {}, int com = 1)
    {
        ASSERT_TRUE(sim.Start(K11_BIN_DIR, std::move(args)));
        profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, com);
        profile.WriteString(prof::kSecProtocol, "Port" + std::to_string(com), sim.Link());
    }

    std::vector<unsigned> MemoryAfterStop()
    {
        connection.Disconnect();
        EXPECT_TRUE(sim.Stop());
        return sim.Memory();
    }

    std::vector<std::string> ReceivedFrames() const { return sim.ReceivedFrames(); }

    bool Shown(const std::string& text) const
    {
        for (const auto& m : ui.Messages())
            if (m.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Block and file contents of every object of the container, by class name.
    static std::vector<std::pair<std::string, std::vector<uint8_t>>> Snapshot(const CObjContainer& objects)
    {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
        for (const auto& [name, obj] : objects.Entries()) {
            CArchive block;
            obj->SerializeBlock(block);
            CArchive file;
            obj->Serialize(file);
            std::vector<uint8_t> bytes = block.Data();
            bytes.insert(bytes.end(), file.Data().begin(), file.Data().end());
            out.emplace_back(name, bytes);
        }
        return out;
    }

    SimProcess sim;
    // Receive and send as the commands run them, stepped to the end.
    bool Receive()
    {
        auto run = app.StartReceive(doc);
        return run && run->RunToEnd();
    }
    bool Send()
    {
        auto run = app.StartSend(doc);
        return run && run->RunToEnd();
    }

    MemProfile profile;
    StringTable strings = TestStrings();
    RecordingInteraction ui;
    SystemClock clock;
    CServices services { profile, strings, ui, clock, std::string(K11_BIN_DIR) + "/" };
    CSetupAppCore app { services, TermiosSerialBackend::Factory() };
    CDeviceConnection& connection = app.Connection();
    OrSetup_482_Doc& doc = *app.NewDocument();
};
