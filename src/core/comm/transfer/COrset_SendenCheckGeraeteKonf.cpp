/*
 * Before any write of a send, reads and checks the transmitter's configuration code through the
 * owner. For the calibration file nothing is read, and the step finishes with nothing done.
 */
#include "comm/transfer/COrset_SendenCheckGeraeteKonf.h"

#include "comm/transfer/CSetupTransfer.h"

COrset_SendenCheckGeraeteKonf::COrset_SendenCheckGeraeteKonf(CSetupTransfer* owner)
    : COrTransStep(owner, 2)
{
}

bool COrset_SendenCheckGeraeteKonf::Execute()
{
    if (!m_pOwner->IsKal3()) {
        if (!m_pOwner->ReadDeviceKonfig())
            return false;
        m_nDone = 2;
    }
    m_bFinished = true;
    return true;
}
