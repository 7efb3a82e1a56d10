/*
 * Runs one transfer as an ordered list of steps, each driven one unit at a time. A caller adds the
 * steps, calls ComputeTotal once, then calls ExecuteNext until it returns false. A step may need
 * many calls and only gives way to the next when it reports finished, at which point its done
 * count is folded into m_nDone. Progress is that sum plus the current step's own count. The two
 * factories build the receive list of four steps and the send list of five.
 */
#include "comm/transfer/CTransStepList.h"

#include "comm/transfer/COrset_EmpfangEnde.h"
#include "comm/transfer/COrset_EmpfangGeraeteKonfig.h"
#include "comm/transfer/COrset_EmpfangObj.h"
#include "comm/transfer/COrset_EmpfangSetKundLin.h"
#include "comm/transfer/COrset_SendenCheckGeraeteKonf.h"
#include "comm/transfer/COrset_SendenEnde.h"
#include "comm/transfer/COrset_SendenKonfParamData.h"
#include "comm/transfer/COrset_SendenObj.h"
#include "comm/transfer/COrset_SendenSaveKalKonst.h"

// The steps hold their owner; the list itself does not need it.
CTransStepList::CTransStepList(CSetupTransfer* /*owner*/) { }

void CTransStepList::Add(std::unique_ptr<COrTransStep> step)
{
    m_steps.push_back(std::move(step));
}

// Starts again from zero, so calling it again after more Adds gives the new sum rather than
// counting steps twice.
void CTransStepList::ComputeTotal()
{
    m_nTotal = 0;
    for (const auto& step : m_steps)
        m_nTotal += step->GetTotal();
}

// Example: finished steps of 10 and 20 plus a current step at 5 give 35. Once every step has
// finished the index is past the end and only m_nDone counts.
int CTransStepList::GetDone() const
{
    int done = m_nDone;
    if (m_nIndex < m_steps.size())
        done += m_steps[m_nIndex]->GetDone();
    return done;
}

// A false return alone does not say why; m_bFinished is set only on completion, so IsFinished
// tells a failed step from a finished list.
bool CTransStepList::ExecuteNext()
{
    if (m_nIndex >= m_steps.size())
        return false;
    COrTransStep& step = *m_steps[m_nIndex];
    // Set before Execute so GetStarted counts a step that fails on its first unit.
    m_bCurrentStarted = true;
    if (!step.Execute())
        return false;
    if (step.IsFinished()) {
        m_nDone += step.GetDone();
        ++m_nIndex;
        m_bCurrentStarted = false;
    }
    // The call that finishes the last step returns false even though that unit succeeded.
    if (m_nIndex < m_steps.size())
        return true;
    m_bFinished = true;
    return false;
}

std::unique_ptr<CTransStepList> CTransStepList::MakeReceiveList(CSetupTransfer* owner)
{
    auto list = std::make_unique<CTransStepList>(owner);
    list->Add(std::make_unique<COrset_EmpfangGeraeteKonfig>(owner));
    list->Add(std::make_unique<COrset_EmpfangObj>(owner));
    list->Add(std::make_unique<COrset_EmpfangSetKundLin>(owner));
    list->Add(std::make_unique<COrset_EmpfangEnde>(owner));
    list->ComputeTotal();
    return list;
}

std::unique_ptr<CTransStepList> CTransStepList::MakeSendList(CSetupTransfer* owner)
{
    auto list = std::make_unique<CTransStepList>(owner);
    // The header's kFirstSendWrite and kSendWritten are positions in this order, so moving or
    // inserting a step changes what they mean.
    list->Add(std::make_unique<COrset_SendenCheckGeraeteKonf>(owner));
    list->Add(std::make_unique<COrset_SendenSaveKalKonst>(owner));
    list->Add(std::make_unique<COrset_SendenKonfParamData>(owner));
    list->Add(std::make_unique<COrset_SendenObj>(owner));
    list->Add(std::make_unique<COrset_SendenEnde>(owner));
    list->ComputeTotal();
    return list;
}
