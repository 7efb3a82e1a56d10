/*
 * Walks a list of the container's entries that is fixed at construction. Each Execute moves one
 * object through the subclass's Transfer and adds that object's block size to the done count.
 */
#include "comm/transfer/COrTransObjStep.h"

#include "comm/transfer/CSetupTransfer.h"
#include "model/CObjContainer.h"

COrTransObjStep::COrTransObjStep(CSetupTransfer* owner, int total)
    : COrTransStep(owner, total)
    , m_entries(owner->GetObjects()->Entries())
{
}

bool COrTransObjStep::Skip(const std::string& name, const COrvaObj& obj) const
{
    return obj.GetBlockSize() == 0 || name == "CGeraeteKonfig";
}

void COrTransObjStep::SkipToNext()
{
    while (m_nPos < m_entries.size() && Skip(m_entries[m_nPos].first, *m_entries[m_nPos].second))
        ++m_nPos;
}

bool COrTransObjStep::Execute()
{
    // An empty or fully skipped list finishes at once, without any transfer.
    SkipToNext();
    if (m_nPos >= m_entries.size()) {
        m_bFinished = true;
        return true;
    }
    const auto& obj = m_entries[m_nPos].second;
    m_pOwner->SetCurrentName(obj->GetDisplayName(m_pOwner->Services()));
    // On failure the position stays put, so the failed object is not counted.
    if (!Transfer(obj))
        return false;
    m_nDone += obj->GetBlockSize();
    ++m_nPos;
    // Skipping ahead here marks the step finished in the same unit as its last object, so no empty
    // extra call is needed.
    SkipToNext();
    m_bFinished = m_nPos >= m_entries.size();
    return true;
}
