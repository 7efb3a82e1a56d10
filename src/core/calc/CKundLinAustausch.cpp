#include "calc/CKundLinAustausch.h"

#include "base/Services.h"
#include "model/CKundLinMani.h"

CKundLinAustausch::CKundLinAustausch(CServices& services)
    : m_services(services)
{
}

void CKundLinAustausch::Load(const CKundLinMani& object)
{
    m_table.LoadFrom(object);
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
    CKundLinTabelle::CheckResult check;
    if (m_table.StoreTo(m_services, object, check, message))
        return true;
    if (check.row != 0)
        message = CKundLinTabelle::CheckMessage(m_services, check.row) + "\n"
            + CKundLinTabelle::CheckDetail(m_services, check.code);
    return false;
}
