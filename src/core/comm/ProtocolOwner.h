#pragma once

#include <cstdint>
#include <string>

// What the setup protocol reports to the object that drives a transfer:
// progress within the current block and, in file mode, the frame lines.
class ProtocolOwner {
public:
    virtual ~ProtocolOwner() = default;
    // Bytes of the current block transferred so far.
    virtual void Progress(uint16_t done) = 0;
    // Appends one text line to the owner's output file; false when it fails.
    virtual bool WriteFileLine(const std::string& line) = 0;
};
