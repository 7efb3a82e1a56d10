#pragma once

#include "comm/transfer/COrTransStep.h"

class CKonfigParamData;

// Keeps the transmitter's own calibration: merges its reference words into the
// document's configuration block and recomputes the setup with them.
class COrset_SendenSaveKalKonst : public COrTransStep {
public:
    explicit COrset_SendenSaveKalKonst(CSetupTransfer* owner);
    const char* GetName() const override { return "COrset_SendenSaveKalKonst"; }
    bool Execute() override;

private:
    CKonfigParamData* m_pKonfig = nullptr;
};
