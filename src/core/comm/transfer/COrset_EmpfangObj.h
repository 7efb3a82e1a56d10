#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "comm/transfer/COrTransStep.h"

class COrvaObj;

// Receives the container's objects with a device window, one per unit, in the container's order; a failure
// restores the document's objects from the backup.
class COrset_EmpfangObj : public COrTransStep {
public:
    explicit COrset_EmpfangObj(CSetupTransfer* owner);
    const char* GetName() const override { return "COrset_EmpfangObj"; }
    bool Execute() override;

private:
    bool Skip(const std::pair<std::string, COrvaObj*>& entry) const;
    void SkipToNext();

    std::vector<std::pair<std::string, COrvaObj*>> m_entries;
    std::size_t m_nPos = 0;
};
