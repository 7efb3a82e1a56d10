#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "comm/transfer/COrTransStep.h"

class COrvaObj;

// Sends the container's further objects with a device window, one per unit.
class COrset_SendenObj : public COrTransStep {
public:
    explicit COrset_SendenObj(CSetupTransfer* owner);
    const char* GetName() const override { return "COrset_SendenObj"; }
    bool Execute() override;

private:
    bool Skip(const std::pair<std::string, COrvaObj*>& entry) const;
    void SkipToNext();

    std::vector<std::pair<std::string, COrvaObj*>> m_entries;
    std::size_t m_nPos = 0;
};
