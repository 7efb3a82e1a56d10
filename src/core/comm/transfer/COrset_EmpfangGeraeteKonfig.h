#pragma once

#include "comm/transfer/COrTransStep.h"

// Reads the transmitter's configuration code, checks it and copies it into the document.
class COrset_EmpfangGeraeteKonfig : public COrTransStep {
public:
    explicit COrset_EmpfangGeraeteKonfig(CSetupTransfer* owner);
    const char* GetName() const override { return "COrset_EmpfangGeraeteKonfig"; }
    bool Execute() override;
};
