/*
 * Reads the transmitter's configuration code through the owner, which also checks that it is
 * supported. Copies the code into the document's configuration object when the container has one,
 * and counts the code's block size as done.
 */
#include "comm/transfer/COrset_EmpfangGeraeteKonfig.h"

#include "comm/transfer/CSetupTransfer.h"
#include "model/CGeraeteKonfig.h"
#include "model/CObjContainer.h"

COrset_EmpfangGeraeteKonfig::COrset_EmpfangGeraeteKonfig(CSetupTransfer* owner)
    : COrTransStep(owner, 2)
{
}

bool COrset_EmpfangGeraeteKonfig::Execute()
{
    if (!m_pOwner->ReadDeviceKonfig())
        return false;
    auto doc = dynamic_cast<CGeraeteKonfig*>(m_pOwner->GetObjects()->FindObject(CGeraeteKonfig::kClass));
    if (doc)
        doc->SetCode(m_pOwner->GetDeviceKonfig()->GetCode());
    m_nDone = m_pOwner->GetDeviceKonfig()->GetBlockSize();
    m_bFinished = true;
    return true;
}
