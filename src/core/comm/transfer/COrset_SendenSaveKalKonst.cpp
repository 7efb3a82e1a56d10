/*
 * Keeps the transmitter's calibration across a send. It reads the transmitter's reference object,
 * copies it into the document's configuration block, clears the send-cleared flag bits and
 * recomputes the setup; any failure ends the transfer. For the calibration file the step finishes
 * without reading and without counting its 12 bytes.
 */
#include "comm/transfer/COrset_SendenSaveKalKonst.h"

#include "calc/CSetupBerechnung.h"
#include "comm/CSetupProtokoll.h"
#include "comm/transfer/CSetupTransfer.h"
#include "model/CKonfigParamData.h"
#include "model/CObjContainer.h"
#include "model/CReferenz.h"
#include "model/TransmitterWords.h"

COrset_SendenSaveKalKonst::COrset_SendenSaveKalKonst(CSetupTransfer* owner)
    : COrTransStep(owner, 12)
{
}

bool COrset_SendenSaveKalKonst::Execute()
{
    if (m_pOwner->IsKal3()) {
        m_bFinished = true;
        return true;
    }
    m_pKonfig = dynamic_cast<CKonfigParamData*>(m_pOwner->GetObjects()->FindObject(CKonfigParamData::kClass));
    if (!m_pKonfig)
        return false;
    // A fresh reference object, filled only by the receive below.
    CReferenz ref;
    m_pOwner->SetCurrentName(ref.GetDisplayName(m_pOwner->Services()));
    if (!m_pOwner->GetProtocol()->ReceiveObject(&ref))
        return false;
    m_pKonfig->CopyReference(ref);
    m_pKonfig->GetBlock()[CKonfigParamData::kOffFlags] &= static_cast<uint8_t>(~tw::kBitsClearedBySend);
    if (!CSetupBerechnung::Recompute(m_pOwner->Services(), *m_pKonfig))
        return false;
    m_nDone = 12;
    m_bFinished = true;
    return true;
}
