#pragma once

#include "comm/transfer/COrTransStep.h"

// Rebuilds the customer linearization table from a received configuration block whose input uses it.
class COrset_EmpfangSetKundLin : public COrTransStep {
public:
    explicit COrset_EmpfangSetKundLin(CSetupTransfer* owner);
    const char* GetName() const override { return "COrset_EmpfangSetKundLin"; }
    bool Execute() override;
};
