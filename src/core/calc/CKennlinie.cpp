/*
 * Builds the chart data of the customer table editor from the editor's arrays and the working
 * copy. After the table check passes, a calculator is set up on the working copy's configuration
 * and runs the computation with record 0 on the given table. The configuration itself is only
 * read, since the calculator's result stays in its own working copy. Axis ranges and the two point
 * series are then taken from that result, with temperatures turned into the display unit by
 * ToDisplay.
 */
#include "calc/CKennlinie.h"

#include "base/Services.h"
#include "calc/CEingangRechner.h"
#include "calc/CKundLinTabelle.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CKundLinMani.h"
#include "model/TempUnits.h"

namespace {

double ToDisplay(double celsius, bool inF)
{
    return inF ? units::ToFahrenheit(celsius) : celsius;
}

} // namespace

bool CKennlinie::Build(CServices& services, const CKundLinTabelle& arrays, const CKundLinMani& working)
{
    // Row 0 means the check found no faulty row.
    if (arrays.Check().row != 0 || arrays.CountValues() == 0)
        return false;
    CKonfigParamData* konfig = working.GetKonfigParam();
    const CKundLinData* table = working.GetKundLin();
    if (!konfig || !table)
        return false;

    CEingangRechner calc(*konfig, services);
    calc.LoadFromObject();
    if (!calc.ComputeSetup(0, table))
        return false;
    CKonfigParamData result;
    result.Assign(calc.GetWorkingCopy());

    const bool resistance = result.IsResistanceInput();
    const bool inF = result.IsFahrenheit();
    auto text = [&services](unsigned id) { return services.LoadResString(id); };

    m_seriesName[0] = text(21853);
    m_seriesName[1] = text(21854);
    m_axis[0] = { text(21855), text(21856), text(resistance ? 21851 : 21852), 1,
        result.GetInputRangeStart() * 0.001, result.GetInputRangeEnd() * 0.001 };
    m_axis[1] = { text(21857), text(21858), text(inF ? 21850 : 21849), 1,
        ToDisplay(table->GetRangeStart(), inF), ToDisplay(table->GetRangeEnd(), inF) };
    const bool falling = result.IsFallingOutput();
    // The output axis runs from 4 to 20, or from 20 to 4 for a falling output.
    m_axis[2] = { text(21859), text(21860), text(21861), 2, falling ? 20.0 : 4.0, falling ? 4.0 : 20.0 };

    m_points[0].clear();
    // The table's points end at the first value at the empty mark.
    for (int i = 0; i < CKundLinData::kPoints && table->GetValue(i) < CKundLinData::kEmpty; ++i)
        m_points[0].emplace_back(table->GetValue(i), ToDisplay(table->GetTemperature(i), inF));
    m_points[1].clear();
    const CSensorLinearisierung& lin = calc.GetLinearisation();
    // The second series holds every node of the computed characteristic.
    for (int i = 0; i < CLinearisierungBasis::kNodes; ++i)
        m_points[1].emplace_back(lin.GetNodeValue(i), ToDisplay(lin.GetNodeTemperature(i), inF));
    return true;
}
