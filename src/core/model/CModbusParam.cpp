/*
 * Keeps a 32-bit value and four bytes: construction sets the defaults, Serialize writes or reads
 * both after the base version reference, and Assign copies them only from another object of this
 * class.
 */
#include "model/CModbusParam.h"

#include "model/CArchive.h"

K11_IMPLEMENT_CLASS(CModbusParam)

CModbusParam::CModbusParam()
{
    SetDefaults();
}

void CModbusParam::SetDefaults()
{
    m_nValue = 0;
    m_bytes = { 255, 0, 0, 0 };
}

void CModbusParam::Serialize(CArchive& ar)
{
    COrvaObj::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteDWord(m_nValue);
    else
        m_nValue = ar.ReadDWord();
    ar.SerializeBytes(m_bytes.data(), m_bytes.size());
}

bool CModbusParam::Assign(const COrvaObj& other)
{
    auto o = dynamic_cast<const CModbusParam*>(&other);
    if (!o)
        return false;
    m_nValue = o->m_nValue;
    m_bytes = o->m_bytes;
    return true;
}
