#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calc/CKundLinTabelle.h"

struct CServices;
class CKundLinMani;

// The customer table editor's data exchange without its window: the rows are
// loaded from the table object, edited as cell texts, and stored back on OK
// after the table check and through the validating setters.
class CKundLinAustausch {
public:
    explicit CKundLinAustausch(CServices& services);

    // LoadFromObject: both columns in the display unit.
    void Load(const CKundLinMani& object);
    // The texts typed into the cells of row 1..40, read as the grid reads
    // them; an empty value clears the row. False for a row outside 1..40. A
    // cell that is not a number is kept for Exchange to refuse.
    bool SetRow(int row, std::string_view value, std::string_view temperature);

    // Saving direction: the first cell that is not a number is refused with
    // its column's message; then the table check, every row and, when the
    // table holds a value, its range. On refusal message holds the text shown.
    bool Exchange(CKundLinMani& object, std::string& message);

    const CKundLinTabelle& GetTable() const { return m_table; }

private:
    std::string CellMessage(const CKundLinMani& object, int row, int column) const;

    CServices& m_services;
    CKundLinTabelle m_table;
    // Per row: bit 0 the value cell, bit 1 the temperature cell is not a number.
    std::array<unsigned char, CKundLinTabelle::kRows> m_bad {};
};
