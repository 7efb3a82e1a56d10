#pragma once

#include <string>

class CSetupTransfer;

// One part of a whole-setup transfer, executed in small units: the bytes it
// will move, the bytes moved so far and whether it has finished.
class COrTransStep {
public:
    explicit COrTransStep(CSetupTransfer* owner, int total = 0);
    virtual ~COrTransStep();
    COrTransStep(const COrTransStep&) = delete;
    COrTransStep& operator=(const COrTransStep&) = delete;

    virtual const char* GetName() const { return "COrTransStep"; }
    virtual int GetTotal() const { return m_nTotal; }
    virtual int GetDone() const { return m_nDone; }
    virtual bool IsFinished() const { return m_bFinished; }
    // One unit; false on failure.
    virtual bool Execute() { return true; }

protected:
    CSetupTransfer* m_pOwner;
    bool m_bFinished = false;
    int m_nTotal;
    int m_nDone = 0;
};
