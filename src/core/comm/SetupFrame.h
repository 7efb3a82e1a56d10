#pragma once

#include <array>
#include <cstdint>

// One 5-byte frame of the setup protocol: function, word address, two data
// bytes (low byte first) and the check byte (sum of the first four modulo 256).
struct SetupFrame {
    enum : uint8_t { kRead = 1, kWrite = 2 };

    std::array<uint8_t, 5> bytes {};

    uint8_t& Function() { return bytes[0]; }
    uint8_t& Address() { return bytes[1]; }
    uint8_t Function() const { return bytes[0]; }
    uint8_t Address() const { return bytes[1]; }
    uint8_t Check() const { return bytes[4]; }
    uint16_t Data() const { return static_cast<uint16_t>(bytes[2] | (bytes[3] << 8)); }
    void SetData(uint16_t w)
    {
        bytes[2] = static_cast<uint8_t>(w & 0xFF);
        bytes[3] = static_cast<uint8_t>(w >> 8);
    }
    uint8_t Sum() const { return static_cast<uint8_t>(bytes[0] + bytes[1] + bytes[2] + bytes[3]); }
    void Seal() { bytes[4] = Sum(); }
    bool SumOk() const { return bytes[4] == Sum(); }

    static SetupFrame Make(uint8_t function, uint8_t address, uint16_t data)
    {
        SetupFrame f;
        f.bytes[0] = function;
        f.bytes[1] = address;
        f.SetData(data);
        f.Seal();
        return f;
    }
};
