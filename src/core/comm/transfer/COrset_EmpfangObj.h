#pragma once

#include "comm/transfer/COrTransObjStep.h"

// Receives the container's objects with a device window, one per unit, in the
// container's order; a failure restores the document's objects from the backup.
class COrset_EmpfangObj : public COrTransObjStep {
public:
    explicit COrset_EmpfangObj(CSetupTransfer* owner);
    const char* GetName() const override { return "COrset_EmpfangObj"; }

protected:
    bool Transfer(COrvaObj* obj) override;
};
