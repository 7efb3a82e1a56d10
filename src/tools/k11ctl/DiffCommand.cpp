/*
 * Compares two setups and prints their differences as text or JSON. The left side is always read
 * from a file, and the right side from a second file or, with --device, received from the
 * transmitter. Both are detached documents owned by unique pointers, so they are dropped when Run
 * returns. The exit code comes from the comparison, not from the output.
 */
#include "DiffCommand.h"

#include <cstdio>

#include "CtlApp.h"
#include "app/CTransferRun.h"
#include "base/ProfileKeys.h"
#include "model/OrSetup_482_Doc.h"
#include "report/CSetupCompare.h"

namespace {
// This command's own exit codes: 1 here means different, not failed, and trouble shares the value
// 2 with kExitRefused.
constexpr int kDiffEqual = 0;
constexpr int kDiffDifferent = 1;
constexpr int kDiffTrouble = 2;
} // namespace

DiffCommand::DiffCommand(CtlApp& app)
    : m_app(app)
{
    ConsoleInteraction::InstallInterruptHandler();
}

int DiffCommand::Run()
{
    const CtlOptions& o = m_app.Options();
    CSetupAppCore& core = m_app.Core();
    auto left = core.OpenDetached(o.args[0]);
    if (!left)
        return kDiffTrouble;
    std::unique_ptr<OrSetup_482_Doc> right;
    std::string rightName;
    if (o.device) {
        // The transmitter's setup into a new document that is never saved.
        const bool given = o.com > 0 || !o.port.empty();
        // The same port choice as DeviceCommands::Connect. The receive into right starts only
        // after both the empty document and the connection succeeded.
        const int port = given ? m_app.Services().profile.GetInt(prof::kSecProtocol, prof::kKeyCom, -1) : 0;
        right = core.OpenDetached({});
        if (!right || !core.Connect(port))
            return kDiffTrouble;
        auto run = core.StartReceive(*right);
        if (!run || !run->RunToEnd())
            return kDiffTrouble;
        rightName = "device";
    } else {
        right = core.OpenDetached(o.args[1]);
        if (!right)
            return kDiffTrouble;
        rightName = o.args[1];
    }
    CSetupCompare compare(m_app.Services());
    const auto differences = compare.Compare(*left, *right, o.device);
    const std::string out
        = o.json ? CSetupCompare::ToJson(differences, o.args[0], rightName) : compare.ToText(differences);
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
    return CSetupCompare::Equal(differences) ? kDiffEqual : kDiffDifferent;
}
