#pragma once

#include <cstdint>

#include "FakeSerialBackend.h"
#include "model/CKonfigParamData.h"

// Fills the fake transmitter with the configuration block of a new setup,
// a device identification word that passes the device check, and a tag.
inline void LoadDefaultTransmitter(FakeDevice& device)
{
    const auto& block = CKonfigParamData::DefaultBlock();
    for (int w = 0; w < 64; ++w)
        device.mem[w] = static_cast<uint16_t>(block[2 * w] | (block[2 * w + 1] << 8));
    device.mem[16] = 0x0188;
    device.mem[59] = 0x4241;
}
