#pragma once

#include <string>

#include "base/Services.h"
#include "model/CGeraeteKonfig.h"
#include "model/TransferController.h"

class CDeviceConnection;
class CSetupTransfer;

// The document's transfer commands on the program's connection: connection
// checks, receive, the computation before a send, send and the calibration
// file written after a save. A fresh CSetupTransfer runs each command.
class CDocTransfer : public TransferController {
public:
    CDocTransfer(CServices& services, CDeviceConnection& connection);

    bool CheckConnection() override;
    bool ReceiveSetup(CObjContainer& objects) override;
    bool Recompute(CObjContainer& objects) override;
    bool SendSetup(CObjContainer& objects) override;
    bool MakeKal3File(CObjContainer& objects, const std::string& path) override;

    void SetExplain(CGeraeteKonfig::Explain explain) { m_explain = std::move(explain); }

private:
    // A fresh controller on the connection runs Receive or Send.
    bool Run(CObjContainer& objects, bool (CSetupTransfer::*direction)());

    CServices& m_services;
    CDeviceConnection& m_connection;
    CGeraeteKonfig::Explain m_explain;
};
