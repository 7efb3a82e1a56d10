#pragma once

#include <string>

#include "base/Services.h"
#include "model/TransferController.h"

// The calibration file a document writes after every save while it is
// switched on: the send steps with the protocol in file mode, no port.
class CDocTransfer : public TransferController {
public:
    explicit CDocTransfer(CServices& services);

    bool MakeKal3File(CObjContainer& objects, const std::string& path) override;

private:
    CServices& m_services;
};
