/*
 * Serves CWertZugriff calls from the mem map. A 32-bit value is split into a low word at its
 * address and a high word at the next one. Objects are serialized and written as little-endian
 * word pairs from their start address. A reading callback can supply the long value of word 64 on
 * each read.
 */
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "comm/CWertZugriff.h"
#include "model/CArchive.h"
#include "model/COrvaObj.h"

// Transmitter words in memory behind the word accessor, with a log of the
// accesses ("r13", "w13=2296") and addresses whose reads or writes fail.
class FakeAccess : public CWertZugriff {
public:
    // nullptr goes to the base; the word and object accesses below are overridden here.
    FakeAccess()
        : CWertZugriff(nullptr)
    {
    }

    bool WriteWord(uint8_t a, uint16_t v) override
    {
        // The write is logged before the failure check, so refused writes still appear in log
        // while mem stays unchanged.
        log.push_back("w" + std::to_string(a) + "=" + std::to_string(v));
        if (failWrite.count(a))
            return false;
        mem[a] = v;
        return true;
    }
    bool ReadWord(uint8_t a, uint16_t& v) override
    {
        log.push_back("r" + std::to_string(a));
        // A failed read yields 0; operator[] adds an unset address to mem with the value 0.
        v = failRead.count(a) ? 0 : mem[a];
        return !failRead.count(a);
    }
    bool WriteLong(uint8_t a, uint32_t v) override
    {
        // && stops after a failed low word, leaving the high word unwritten.
        return WriteWord(a, static_cast<uint16_t>(v & 0xFFFF))
            && WriteWord(a + 1, static_cast<uint16_t>(v >> 16));
    }
    bool ReadLong(uint8_t a, uint32_t& v) override
    {
        // failRead is checked after reading() runs, so the callback can make its own read fail.
        if (a == 64 && reading) {
            log.push_back("r64");
            v = reading();
            return !failRead.count(64);
        }
        uint16_t lo = 0, hi = 0;
        const bool ok = ReadWord(a, lo) && ReadWord(a + 1, hi);
        v = lo | (static_cast<uint32_t>(hi) << 16);
        return ok;
    }
    bool SendObject(COrvaObj* obj) override
    {
        CArchive block;
        obj->SerializeBlock(block);
        const auto& b = block.Data();
        // Bytes b[i] and b[i+1] form one word, low byte first; a trailing odd byte is not sent,
        // and the first failed write stops the loop.
        for (std::size_t i = 0; i + 1 < b.size(); i += 2)
            if (!WriteWord(static_cast<uint8_t>(obj->GetStartAddress() + i / 2),
                    static_cast<uint16_t>(b[i] | (b[i + 1] << 8))))
                return false;
        return true;
    }

    std::map<int, uint16_t> mem;
    std::vector<std::string> log;
    std::set<int> failRead;
    std::set<int> failWrite;
    // The input reading (words 64/65) per read, when set.
    std::function<uint32_t()> reading;
};
