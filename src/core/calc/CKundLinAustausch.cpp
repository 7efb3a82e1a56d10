#include "calc/CKundLinAustausch.h"

#include "base/Services.h"
#include "model/CKundLinMani.h"

CKundLinAustausch::CKundLinAustausch(CServices& services)
    : m_services(services)
{
}

void CKundLinAustausch::Load(const CKundLinMani& object)
{
    for (int i = 0; i < CKundLinTabelle::kRows; ++i) {
        m_table.m_dValue[i] = object.GetValue(i);
        m_table.m_dTemperature[i] = object.GetTemperature(i);
    }
}

bool CKundLinAustausch::SetRow(int row, std::string_view value, std::string_view temperature)
{
    if (row < 1 || row > CKundLinTabelle::kRows)
        return false;
    const bool clear = value.empty();
    m_table.m_dValue[row - 1] = clear ? CKundLinTabelle::kEmptyCell : CKundLinTabelle::ParseCell(value);
    m_table.m_dTemperature[row - 1]
        = clear ? CKundLinTabelle::kEmptyCell : CKundLinTabelle::ParseCell(temperature);
    return true;
}

bool CKundLinAustausch::Exchange(CKundLinMani& object, std::string& message)
{
    // Reading the grid gives every empty cell the same mark.
    for (int i = 0; i < CKundLinTabelle::kRows; ++i) {
        if (m_table.m_dValue[i] > CKundLinTabelle::kEmptyLimit)
            m_table.m_dValue[i] = CKundLinTabelle::kEmptyCell;
        if (m_table.m_dTemperature[i] > CKundLinTabelle::kEmptyLimit)
            m_table.m_dTemperature[i] = CKundLinTabelle::kEmptyCell;
    }
    const CKundLinTabelle::CheckResult check = m_table.Check();
    if (check.row != 0) {
        message = CKundLinTabelle::CheckMessage(m_services, check.row) + "\n"
            + CKundLinTabelle::CheckDetail(m_services, check.code);
        return false;
    }
    for (int i = 0; i < CKundLinTabelle::kRows; ++i)
        if (!object.DdxSetValue(m_services, m_table.m_dValue[i], i, message)
            || !object.DdxSetTemperature(m_services, m_table.m_dTemperature[i], i, message))
            return false;
    if (m_table.CountValues() > 0
        && (!object.DdxSetTableStart(m_services, check.rangeStart, message)
            || !object.DdxSetTableEnd(m_services, check.rangeEnd, message)))
        return false;
    return true;
}
