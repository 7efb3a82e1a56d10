#include "comm/transfer/COrset_SendenEnde.h"

#include "comm/transfer/CSetupTransfer.h"

COrset_SendenEnde::COrset_SendenEnde(CSetupTransfer* owner)
    : COrTransStep(owner, 0)
{
}

bool COrset_SendenEnde::Execute()
{
    CServices& s = m_pOwner->Services();
    std::string text = m_pOwner->IsKal3() ? "Kal3-File wurde erfolgreich erzeugt.\n" : s.LoadResString(22102);
    s.ui.AppMessageBox(text, MB_OK | MB_ICONINFORMATION);
    m_bFinished = true;
    return true;
}
