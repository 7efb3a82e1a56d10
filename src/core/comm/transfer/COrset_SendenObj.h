#pragma once

#include "comm/transfer/COrTransObjStep.h"

// Sends the container's further objects with a device window, one per unit;
// the configuration block has its own step.
class COrset_SendenObj : public COrTransObjStep {
public:
    explicit COrset_SendenObj(CSetupTransfer* owner);
    const char* GetName() const override { return "COrset_SendenObj"; }

protected:
    bool Skip(const std::string& name, const COrvaObj& obj) const override;
    bool Transfer(COrvaObj* obj) override;
};
