#pragma once

#include "comm/transfer/COrTransStep.h"

// Reads and checks the transmitter's configuration code before anything is written.
class COrset_SendenCheckGeraeteKonf : public COrTransStep {
public:
    explicit COrset_SendenCheckGeraeteKonf(CSetupTransfer* owner);
    const char* GetName() const override { return "COrset_SendenCheckGeraeteKonf"; }
    bool Execute() override;
};
