#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "comm/transfer/COrTransStep.h"

class COrvaObj;

// Moves the container's objects with a device window, one per unit, in the
// container's order, so that a cancel is honoured between objects. Objects
// with block size 0 and the configuration code are left out.
class COrTransObjStep : public COrTransStep {
public:
    COrTransObjStep(CSetupTransfer* owner, int total);
    bool Execute() override;

protected:
    virtual bool Skip(const std::string& name, const COrvaObj& obj) const;
    // Moves one object; false ends the transfer.
    virtual bool Transfer(COrvaObj* obj) = 0;

private:
    void SkipToNext();

    std::vector<std::pair<std::string, COrvaObj*>> m_entries;
    std::size_t m_nPos = 0;
};
