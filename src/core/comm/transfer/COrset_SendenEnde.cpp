#include "comm/transfer/COrset_SendenEnde.h"

#include "comm/transfer/CSetupTransfer.h"

COrset_SendenEnde::COrset_SendenEnde(CSetupTransfer* owner)
    : COrTransStep(owner, 0)
{
}

bool COrset_SendenEnde::Execute()
{
    // The calibration file reports its success itself, once it is written.
    CServices& s = m_pOwner->Services();
    if (!m_pOwner->IsKal3())
        s.ui.AppMessageBox(s.LoadResString(22102), MB_OK | MB_ICONINFORMATION);
    m_bFinished = true;
    return true;
}
