/*
 * Shows message 22096 as information and finishes in its only unit; with a total of 0 it adds
 * nothing to the progress.
 */
#include "comm/transfer/COrset_EmpfangEnde.h"

#include "comm/transfer/CSetupTransfer.h"

COrset_EmpfangEnde::COrset_EmpfangEnde(CSetupTransfer* owner)
    : COrTransStep(owner, 0)
{
}

bool COrset_EmpfangEnde::Execute()
{
    CServices& s = m_pOwner->Services();
    s.ui.AppMessageBox(s.LoadResString(22096), MB_OK | MB_ICONINFORMATION);
    m_bFinished = true;
    return true;
}
