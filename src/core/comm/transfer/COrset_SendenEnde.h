#pragma once

#include "comm/transfer/COrTransStep.h"

// Tells the user that the send (or the calibration file) has completed.
class COrset_SendenEnde : public COrTransStep {
public:
    explicit COrset_SendenEnde(CSetupTransfer* owner);
    const char* GetName() const override { return "COrset_SendenEnde"; }
    bool Execute() override;
};
