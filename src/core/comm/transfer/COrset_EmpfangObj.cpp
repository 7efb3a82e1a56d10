/*
 * Receives each object into the document; the first failed receive restores every object from the
 * backup that BeginReceive made and stops the transfer.
 */
#include "comm/transfer/COrset_EmpfangObj.h"

#include "comm/CSetupProtokoll.h"
#include "comm/transfer/CSetupTransfer.h"
#include "model/CObjContainer.h"

COrset_EmpfangObj::COrset_EmpfangObj(CSetupTransfer* owner)
    : COrTransObjStep(owner, static_cast<int>(owner->GetObjects()->TotalBlockSize()) - 2)
{
}

bool COrset_EmpfangObj::Transfer(COrvaObj* obj)
{
    if (m_pOwner->GetProtocol()->ReceiveObject(obj))
        return true;
    m_pOwner->Restore();
    return false;
}
