#pragma once

#include <string>

class CObjContainer;

// What the document needs from the transfer to and from the transmitter.
// Each operation explains its own failures to the user.
class TransferController {
public:
    virtual ~TransferController() = default;
    // Protocol available (connecting on demand), transmitter checked and ready.
    virtual bool CheckConnection() = 0;
    // Reads every parameter object of the container from the transmitter.
    virtual bool ReceiveSetup(CObjContainer& objects) = 0;
    // Computes the device values of the configured sensor and stores them back.
    virtual bool Recompute(CObjContainer& objects) = 0;
    virtual bool SendSetup(CObjContainer& objects) = 0;
    // The calibration file for the setup just saved at path (file mode, no port).
    virtual bool MakeKal3File(CObjContainer& /*objects*/, const std::string& /*path*/) { return false; }
};
