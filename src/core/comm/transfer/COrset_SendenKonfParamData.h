#pragma once

#include <cstdint>
#include <vector>

#include "comm/transfer/COrTransStep.h"

class CKonfigParamData;

// Writes the configuration block so that the transmitter sees it as incomplete
// until the end: word 8 with the high byte 0xFF, words 0..8, 15 and 17..63,
// then word 8 with its real value. The calibration words 9..14 and the
// configuration code (word 16) are never written.
class COrset_SendenKonfParamData : public COrTransStep {
public:
    explicit COrset_SendenKonfParamData(CSetupTransfer* owner);
    const char* GetName() const override { return "COrset_SendenKonfParamData"; }
    bool Execute() override;

private:
    bool WriteWords(uint8_t address, const uint8_t* bytes, uint16_t count);
    bool WriteAll();

    CKonfigParamData* m_pKonfig = nullptr;
};
