#pragma once

#include "comm/transfer/COrTransStep.h"

// Tells the user that the receive has completed.
class COrset_EmpfangEnde : public COrTransStep {
public:
    explicit COrset_EmpfangEnde(CSetupTransfer* owner);
    const char* GetName() const override { return "COrset_EmpfangEnde"; }
    bool Execute() override;
};
