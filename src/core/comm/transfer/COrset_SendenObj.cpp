/*
 * Sends each remaining object as it is. Besides the base class's skips it leaves out the
 * configuration block, which COrset_SendenKonfParamData writes.
 */
#include "comm/transfer/COrset_SendenObj.h"

#include "comm/CSetupProtokoll.h"
#include "comm/transfer/CSetupTransfer.h"
#include "model/CObjContainer.h"

COrset_SendenObj::COrset_SendenObj(CSetupTransfer* owner)
    : COrTransObjStep(owner, static_cast<int>(owner->GetObjects()->TotalBlockSize()) - 2 - 128)
{
}

bool COrset_SendenObj::Skip(const std::string& name, const COrvaObj& obj) const
{
    return COrTransObjStep::Skip(name, obj) || name == "CKonfigParamData";
}

bool COrset_SendenObj::Transfer(COrvaObj* obj)
{
    // A failed send ends the transfer.
    return m_pOwner->GetProtocol()->SendObject(obj);
}
