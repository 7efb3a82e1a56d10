/*
 * Keeps the customer table as the raw bytes of its setup-file block, so it can be serialized and
 * copied whole. Every accessor reads or writes a four-byte little-endian float at a fixed offset
 * into that block. Assign copies only from another CKundLinData.
 */
#include "model/CKundLinData.h"

#include <cstring>

#include "base/Services.h"
#include "model/CArchive.h"

K11_IMPLEMENT_CLASS(CKundLinData)

std::string CKundLinData::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(21872);
}

CKundLinData::CKundLinData()
{
    SetDefaults();
}

void CKundLinData::SetDefaults()
{
    // Zeroing first leaves the unused bytes 8..23 at 0; after that the range becomes 0..100 and
    // all 40 points are marked empty.
    m_block.fill(0);
    SetRangeStart(0.0f);
    SetRangeEnd(100.0f);
    for (int i = 0; i < kPoints; ++i) {
        SetValue(i, kEmpty);
        SetTemperature(i, kEmpty);
    }
}

float CKundLinData::Float(std::size_t off) const
{
    // The bits are assembled byte by byte so the result does not depend on host byte order; memcpy
    // then reinterprets them as a float.
    uint32_t bits = static_cast<uint32_t>(m_block[off]) | (static_cast<uint32_t>(m_block[off + 1]) << 8)
        | (static_cast<uint32_t>(m_block[off + 2]) << 16) | (static_cast<uint32_t>(m_block[off + 3]) << 24);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void CKundLinData::SetFloat(std::size_t off, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i)
        m_block[off + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void CKundLinData::Serialize(CArchive& ar)
{
    COrvaObj::Serialize(ar);
    ar.SerializeBytes(m_block.data(), m_block.size());
}

bool CKundLinData::Assign(const COrvaObj& other)
{
    auto o = dynamic_cast<const CKundLinData*>(&other);
    if (!o)
        return false;
    m_block = o->m_block;
    return true;
}
