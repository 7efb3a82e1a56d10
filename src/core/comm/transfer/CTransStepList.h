#pragma once

#include <memory>
#include <vector>

#include "comm/transfer/COrTransStep.h"

class CSetupTransfer;

// The steps of one transfer in order; owns them and runs them one unit at a time.
class CTransStepList {
public:
    explicit CTransStepList(CSetupTransfer* owner);

    void Add(std::unique_ptr<COrTransStep> step);
    // Sums the steps' totals; called once after the steps are added.
    void ComputeTotal();
    int GetTotal() const { return m_nTotal; }
    // Bytes of the finished steps plus those of the current one.
    int GetDone() const;
    bool IsFinished() const { return m_bFinished; }
    // Index of the step running now (the count of finished steps).
    std::size_t GetIndex() const { return m_nIndex; }
    // Steps that ran at least one unit (finished ones and the current one).
    std::size_t GetStarted() const { return m_nIndex + (m_bCurrentStarted ? 1 : 0); }
    // In the send list the steps before this one only read the transmitter,
    // and from kSendWritten on every word has been written.
    static constexpr std::size_t kFirstSendWrite = 2;
    static constexpr std::size_t kSendWritten = 4;
    // Runs one unit of the current step; false when the list has ended,
    // by failure or because every step has finished.
    bool ExecuteNext();

    std::size_t GetCount() const { return m_steps.size(); }
    const COrTransStep* GetAt(std::size_t i) const { return m_steps[i].get(); }

    // The receive and send lists of a container's transfer.
    static std::unique_ptr<CTransStepList> MakeReceiveList(CSetupTransfer* owner);
    static std::unique_ptr<CTransStepList> MakeSendList(CSetupTransfer* owner);

private:
    std::vector<std::unique_ptr<COrTransStep>> m_steps;
    std::size_t m_nIndex = 0;
    bool m_bFinished = false;
    bool m_bCurrentStarted = false;
    int m_nTotal = 0;
    int m_nDone = 0;
};
