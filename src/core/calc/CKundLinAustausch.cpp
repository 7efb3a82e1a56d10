/*
 * Holds the editor's table as numbers plus per-row flags of unreadable cells. Load fills it from
 * the object, and SetRow parses typed texts into it. Exchange refuses the first flagged row, then
 * hands the table to StoreTo, which checks it and writes the object.
 */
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
    // An empty value clears both cells of the row, whatever the temperature text holds.
    const bool clear = value.empty();
    double* cells[2] = { &m_table.m_dValue[row - 1], &m_table.m_dTemperature[row - 1] };
    const std::string_view texts[2] = { value, temperature };
    // Each call resets the row's flags, so a corrected row loses its earlier mark.
    m_bad[row - 1] = 0;
    for (int column = 0; column < 2; ++column) {
        if (clear) {
            *cells[column] = CKundLinTabelle::kEmptyCell;
        } else if (!CKundLinTabelle::ParseCell(texts[column], *cells[column])) {
            *cells[column] = CKundLinTabelle::kEmptyCell;
            // The unreadable cell counts as empty; both cells unreadable give 3.
            m_bad[row - 1] |= static_cast<unsigned char>(1u << column);
        }
    }
    return true;
}

std::string CKundLinAustausch::CellMessage(const CKundLinMani& object, int row, int column) const
{
    const std::string where = " " + std::to_string(row) + "!\n";
    if (column == 0)
        return m_services.LoadResString(21827) + where + m_services.LoadResString(21828);
    return m_services.LoadResString(object.InFahrenheit() ? 21831 : 21829) + where
        + m_services.LoadResString(21828);
}

bool CKundLinAustausch::Exchange(CKundLinMani& object, std::string& message)
{
    for (int row = 1; row <= CKundLinTabelle::kRows; ++row) {
        if (m_bad[row - 1] != 0) {
            // Bit 0 set points to the value column, otherwise the temperature column: a mark of 2
            // gives column 1.
            message = CellMessage(object, row, (m_bad[row - 1] & 1) ? 0 : 1);
            return false;
        }
    }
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
    // A refusal without a row comes from a setter, whose message is left as it is.
    if (check.row != 0)
        message = CKundLinTabelle::CheckMessage(m_services, check.row) + "\n"
            + CKundLinTabelle::CheckDetail(m_services, check.code);
    return false;
}
