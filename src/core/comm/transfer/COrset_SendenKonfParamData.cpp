/*
 * Writes the configuration block in three slices between an opening and a closing lead and filter
 * word, adding every byte written to the done count of its total of 118. Execute finds the block,
 * puts 0xFF into its filter byte, runs WriteAll and restores the byte whether or not the writes
 * succeed. Only after success is the lead and filter word written with its real value. The owner's
 * current name follows the part in progress, for error messages.
 */
#include "comm/transfer/COrset_SendenKonfParamData.h"

#include "comm/CSetupProtokoll.h"
#include "comm/transfer/CSetupTransfer.h"
#include "model/CKonfigParamData.h"
#include "model/CObjContainer.h"
#include "model/CTeilData.h"
#include "model/TransmitterWords.h"

namespace {

// Message numbers that name the three parts in error messages.
enum : unsigned { IDS_PART_HEAD = 22097, IDS_PART_OFFSET = 22098, IDS_PART_REST = 22099 };

} // namespace

COrset_SendenKonfParamData::COrset_SendenKonfParamData(CSetupTransfer* owner)
    : COrTransStep(owner, 118)
{
}

// A protocol fault names the part in progress, not the slice it is written through.
bool COrset_SendenKonfParamData::WriteWords(uint8_t address, const uint8_t* bytes, uint16_t count)
{
    if (!m_pOwner->GetProtocol()->SendBlock(m_pOwner->GetCurrentName(), address, { bytes, bytes + count }))
        return false;
    m_nDone += count;
    return true;
}

bool COrset_SendenKonfParamData::WriteAll()
{
    CServices& s = m_pOwner->Services();
    CKonfigParamData::Block& block = m_pKonfig->GetBlock();
    // First write: the real lead byte with 0xFF as filter, which marks the block as incomplete.
    const uint8_t marked[2] = { block[CKonfigParamData::kOffLead], 0xFF };
    if (!WriteWords(tw::kWordLeadFilter, marked, 2))
        return false;
    m_pOwner->SetCurrentName(s.LoadResString(IDS_PART_HEAD));
    // The block's filter byte is 0xFF during these slices, so none of them writes its real value.
    if (!WriteWords(0, block.data(), static_cast<uint16_t>(tw::ByteOf(tw::kSendHeadLast + 1))))
        return false;
    m_pOwner->SetCurrentName(s.LoadResString(IDS_PART_OFFSET));
    if (!WriteWords(tw::kWordOffset, block.data() + tw::ByteOf(tw::kWordOffset), 2))
        return false;
    m_pOwner->SetCurrentName(s.LoadResString(IDS_PART_REST));
    return WriteWords(tw::kSendRestFirst, block.data() + tw::ByteOf(tw::kSendRestFirst),
        static_cast<uint16_t>(CKonfigParamData::kSize - tw::ByteOf(tw::kSendRestFirst)));
}

bool COrset_SendenKonfParamData::Execute()
{
    m_pKonfig = dynamic_cast<CKonfigParamData*>(m_pOwner->GetObjects()->FindObject(CKonfigParamData::kClass));
    if (!m_pKonfig)
        return false;
    m_pOwner->SetCurrentName(m_pKonfig->GetDisplayName(m_pOwner->Services()));
    CKonfigParamData::Block& block = m_pKonfig->GetBlock();
    // The filter byte stays 0xFF until every other word is written.
    const uint8_t filter = block[CKonfigParamData::kOffFilter];
    block[CKonfigParamData::kOffFilter] = 0xFF;
    bool ok = WriteAll();
    // Restored on failure too, so the document keeps its real filter value.
    block[CKonfigParamData::kOffFilter] = filter;
    if (ok) {
        const uint8_t real[2] = { block[CKonfigParamData::kOffLead], filter };
        ok = WriteWords(tw::kWordLeadFilter, real, 2);
    }
    if (!ok)
        return false;
    m_bFinished = true;
    return true;
}
