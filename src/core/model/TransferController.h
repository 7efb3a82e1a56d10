#pragma once

#include <string>

class CObjContainer;

// What the document needs from the transfer on its own: the calibration file
// written after every save while "OD_TRANS_AKTIV" is 1. Transfers with the
// transmitter are run by the application (CTransferRun).
class TransferController {
public:
    virtual ~TransferController() = default;
    // The calibration file for the setup just saved at path (file mode, no port).
    virtual bool MakeKal3File(CObjContainer& objects, const std::string& path) = 0;
};
