#include "comm/transfer/COrset_SendenObj.h"

#include "comm/CSetupProtokoll.h"
#include "comm/transfer/CSetupTransfer.h"
#include "model/CObjContainer.h"

COrset_SendenObj::COrset_SendenObj(CSetupTransfer* owner)
    : COrTransStep(owner, static_cast<int>(owner->GetObjects()->TotalBlockSize()) - 2 - 128)
    , m_entries(owner->GetObjects()->Entries())
{
}

bool COrset_SendenObj::Skip(const std::pair<std::string, COrvaObj*>& entry) const
{
    return entry.second->GetBlockSize() == 0 || entry.first == "CGeraeteKonfig"
        || entry.first == "CKonfigParamData";
}

void COrset_SendenObj::SkipToNext()
{
    while (m_nPos < m_entries.size() && Skip(m_entries[m_nPos]))
        ++m_nPos;
}

bool COrset_SendenObj::Execute()
{
    SkipToNext();
    if (m_nPos >= m_entries.size()) {
        m_bFinished = true;
        return true;
    }
    const auto& [name, obj] = m_entries[m_nPos];
    m_pOwner->SetCurrentName(name);
    if (!m_pOwner->GetProtocol()->SendObject(obj)) {
        return false;
    }
    m_nDone += obj->GetBlockSize();
    ++m_nPos;
    SkipToNext();
    m_bFinished = m_nPos >= m_entries.size();
    return true;
}
