/*
 * Copies a configuration object into a working copy, exposes its input settings as members in the
 * display unit, and computes the device setup from the working copy in numbered steps. The steps
 * load the characteristic (a sensor table record or the customer table), check a customer table
 * against the input circuit, and widen the range for the output's extension band. They then scale
 * and correct the sensor values, build the nodes, write input range, cold junction and
 * linearization table, and check the gain. The characteristic in m_pLin is shared with derived
 * code. Changes stay on the working copy until StoreToObject hands it back.
 */
#include "calc/CEingangRechner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "model/CKundLinData.h"
#include "model/CSensorTable.h"

namespace {

// Thresholds are the single-precision values of the decimals written.
constexpr float kHighResistance = 430.01f;
constexpr double kFullScale = 65520.0;

const char* const kKal3Warning
    = "!! Achtung !!\nFür Geräte mit PT500/PT1000 darf kein KAL3-Setupfile angelegt werden!";

std::string NoDecimals(float v)
{
    char buf[32];
    // Rounds to whole numbers for the message: 79.9999f shows as "80", 2000.01f as "2000",
    // -10.0001f as "-10".
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
    return buf;
}

// floor(x + 0.5) as a 16-bit word; the integer conversion wraps like the
// device arithmetic, and a value that is not a number gives 0.
uint16_t RoundToWord(double x)
{
    double r = std::floor(x + 0.5);
    // The bound keeps the conversion to int64 within its range. Example of the wrap: -0.6 gives
    // floor(-0.1) = -1, which becomes 65535.
    if (!std::isfinite(r) || std::fabs(r) > 9.0e18)
        return 0;
    return static_cast<uint16_t>(static_cast<int64_t>(r));
}

} // namespace

CEingangRechner::CEingangRechner(CKonfigParamData& object, CServices& services)
    : m_object(object)
    , m_services(services)
    , m_pLin(std::make_unique<CSensorLinearisierung>(services))
{
}

CEingangRechner::~CEingangRechner() = default;

int CEingangRechner::LoadFromObject()
{
    m_KonfigParam.SetVersion(m_object.GetVersion());
    // From here on edits go to m_KonfigParam alone; m_object is read, not changed.
    m_KonfigParam.Assign(m_object);
    m_KonfigParam.SetProvider(m_object.GetProvider());

    const CKonfigParamData& w = m_KonfigParam;
    m_nEinheit = w.IsFahrenheit() ? 1 : 0;
    const bool inF = m_nEinheit == 1;
    m_nFuehlerArt = w.IsResistanceInput() ? 1 : 0;
    m_nAnschluss = w.GetConnection();
    m_nFuehlerTyp = w.GetSensorIndex();
    m_fLeitung = w.GetLeadResistance();
    // Range, offset and cold junction are read in the display unit chosen just above.
    m_fAnfang = w.GetRangeStart(inF);
    m_fEnde = w.GetRangeEnd(inF);
    m_fOffset = w.GetOffset(inF);
    m_bExtVergleich = w.IsExternalColdJunction() ? 1 : 0;
    m_fVergleich = w.GetColdJunctionTemperature(inF, m_pLin.get());
    m_nFilter = w.GetFilterIndex();
    return m_nFilter;
}

int CEingangRechner::TableRecord(bool resistance, int sensorIndex)
{
    return CSensorTable::FindOrFirst(resistance, sensorIndex).record;
}

int CEingangRechner::ValueScale(bool resistance, int sensorIndex)
{
    const SensorRow* row = CSensorTable::Find(resistance, sensorIndex);
    // A sensor without a table row is taken at scale 1.
    return row ? row->scale : 1;
}

int CEingangRechner::GetTableRecord() const
{
    if (m_KonfigParam.IsCustomerLinearization())
        return 0;
    return TableRecord(m_KonfigParam.IsResistanceInput(), m_KonfigParam.GetSensorIndex());
}

bool CEingangRechner::ComputeSetup(int nRecord, const CKundLinData* pKundLin)
{
    CKonfigParamData& W = m_KonfigParam;
    CSensorLinearisierung& L = *m_pLin;
    const bool resistance = W.IsResistanceInput();
    const int sensorIndex = W.GetSensorIndex();
    const int connection = W.GetConnection();
    // Start and end in degC, as float.
    float E = static_cast<float>(W.GetRangeStart(false));
    float G = static_cast<float>(W.GetRangeEnd(false));

    // 1. The characteristic.
    m_bSensorTableFailure = false;
    // Records 1 and up come from the sensor table; a failure there is flagged as a file failure
    // for IsSensorTableFailure.
    if (nRecord >= 1) {
        if (!L.OpenSensorTable() || !L.LoadSensorRecord(nRecord)) {
            m_bSensorTableFailure = true;
            return false;
        }
    } else {
        if (!pKundLin)
            pKundLin = W.Find<CKundLinData>();
        if (!L.LoadCustomerTable(pKundLin)) {
            // An empty table changes nothing; a single point cannot be
            // linearized and must not pass as a successful computation.
            return !(pKundLin && pKundLin->GetValue(0) < CSensorLinearisierung::kEmpty);
        }
        // The customer table's own range replaces the configured one, the offset is zeroed, and
        // the display members take the new range in degC.
        E = pKundLin->GetRangeStart();
        G = pKundLin->GetRangeEnd();
        W.SetCheckFlag(1);
        W.SetRangeStart(E, false);
        W.SetRangeEnd(G, false);
        W.SetOffset(0.0, false);
        W.SetCheckFlag(0);
        m_fAnfang = E;
        m_fEnde = G;

        // 2. The table must fit the input circuit.
        const double p = L.TemperatureToValue(E);
        const double s = L.TemperatureToValue(G);
        float lower, upper;
        bool fits;
        unsigned unitText;
        if (resistance) {
            unitText = 21907;
            if (s > kHighResistance) {
                lower = 79.9999f;
                upper = 2000.01f;
                fits = p >= lower && s <= upper;
            } else {
                lower = 17.9999f;
                upper = kHighResistance;
                fits = p >= lower;
            }
        } else {
            unitText = 21908;
            lower = -10.0001f;
            upper = 100.01f;
            fits = p >= lower && s <= upper;
        }
        if (!fits) {
            const CServices& sv = m_services;
            m_services.ui.MessageBox(sv.LoadResString(21909) + "\n" + sv.LoadResString(21910) + "\n"
                    + sv.LoadResString(21906) + " " + NoDecimals(lower) + ".." + NoDecimals(upper) + " "
                    + sv.LoadResString(unitText) + "\n" + sv.LoadResString(21911) + "\n"
                    + sv.LoadResString(21912),
                MB_OK);
            return false;
        }
    }

    // 3. Extend the range to 3.8..20.5 mA (20.5..3.8 mA falling) and remove the offset.
    const bool falling = W.IsFallingOutput();
    const float offset = static_cast<float>(W.GetOffset(false));
    const float span = G - E;
    const float lowExt = falling ? 0.03125f : 0.0125f;
    const float highExt = falling ? 0.0125f : 0.03125f;
    const float Ex = E - lowExt * span - offset;
    const float Gx = G + highExt * span - offset;
    double p = L.TemperatureToValue(Ex);
    double s = L.TemperatureToValue(Gx);

    // 4. The 500 and 1000 Ohm variants use the 100 Ohm record.
    const int scale = (resistance && nRecord >= 1) ? ValueScale(true, sensorIndex) : 1;
    p *= scale;
    s *= scale;

    // 5. High-resistance correction.
    if (resistance && (connection == 0 || connection == 1) && s > kHighResistance) {
        // The warning appears only when the profile key is set to a non-zero value; the correction
        // runs either way.
        if (m_services.profile.GetInt(prof::kSecIntern, prof::kKeyOdTransAktiv, 0) != 0)
            m_services.ui.AppMessageBox(kKal3Warning, MB_OK);
        auto correct = [connection](double x) {
            if (connection == 0)
                return x * 2.5056198e14 / (x * 3.50567e7 + 2.51134e14);
            return x * 24999498 / (x * 3.5 + 2.50567e7);
        };
        p = correct(p);
        s = correct(s);
        const auto& block = W.GetBlock();
        // The reference word is read low byte first from the block. At 40200 the factor is 1, and
        // other words scale both values proportionally.
        const unsigned r = block[CKonfigParamData::kOffRef1] | (block[CKonfigParamData::kOffRef1 + 1] << 8);
        p *= r / 40200.0;
        s *= r / 40200.0;
    }

    // 6. Connection-index-2 correction, chosen by s before its own correction.
    if (resistance && connection == 2) {
        // s is tested before it is corrected, so its uncorrected value picks the formula.
        if (s > kHighResistance) {
            p *= 1.0009040581534876;
            s *= 1.0009040581534876;
        } else {
            auto correct = [](double x) { return x * (x * 3.5 + 25020692) * 4.000080321612858e-8; };
            p = correct(p);
            s = correct(s);
        }
    }

    // 7. Low-range bit.
    W.SetLowRange(resistance && !(s > kHighResistance) ? 1 : 0);

    // 8. Minimum input span of a customer table.
    if (nRecord == 0) {
        // The span needed is 100 above the 430.01 threshold and 10 below it for a resistance, and
        // 5 for any other input.
        double minSpan = resistance ? (s > kHighResistance ? 100.0 : 10.0) : 5.0;
        if (s - p < minSpan) {
            const CServices& sv = m_services;
            m_services.ui.MessageBox(sv.LoadResString(21913) + "\n" + sv.LoadResString(21914) + "\n"
                    + sv.LoadResString(21915) + "\n" + sv.LoadResString(21916),
                MB_OK);
            return false;
        }
    }

    // 9./10. Nodes on the record's own scale, with the corrections kept.
    // 1.0 / 5 and 1.0 / 10 are the doubles 0.2 and 0.1 exactly.
    double v = p, w = s;
    // Undoes the scale so the nodes lie on the record's own values. At scale 5, p times 5 and then
    // times 0.2 returns p with the corrections kept.
    if (scale != 1) {
        v *= 1.0 / scale;
        w *= 1.0 / scale;
    }
    L.BuildNodes(v, w);

    // 11. Device values.
    W.UpdateFrontEnd();
    W.SetInputRange(p, s);
    // The cold-junction value goes in its display unit, with the unit flag and the nodes just
    // built.
    W.SetColdJunctionTemperature(m_fVergleich, m_nEinheit == 1, &L);

    // 12. Table over the node temperatures; 65520 is full scale.
    const double t0 = L.GetNodeTemperature(0);
    const double t39 = L.GetNodeTemperature(CLinearisierungBasis::kNodes - 1);
    CKonfigParamData::Table table {};
    for (int i = 0; i < CLinearisierungBasis::kNodes; ++i) {
        // Nodes map linearly from t0 to 0 and from t39 to 65520. A node halfway gives 32760;
        // falling mirrors it to 65520 - q, so t0 becomes 65520.
        uint16_t q = RoundToWord((L.GetNodeTemperature(i) - t0) / (t39 - t0) * kFullScale);
        table[i] = falling ? static_cast<uint16_t>(65520 - q) : q;
    }
    W.SetTable(table);

    // 13. Gain check on the steepest step of the table, rising or falling.
    int D = 0;
    for (int i = 0; i + 1 < CLinearisierungBasis::kNodes; ++i)
        D = std::max(D, std::abs(int(table[i + 1]) - int(table[i])));
    // K grows with input span and steepest step. Example: s - p = 100 and a step of 65520 give
    // 3.276e9, beyond the 32-bit range, so the settings are refused.
    const double K = (s - p) * D * 1000 * 0.5;
    if (K < -2147483648.0 || K > 2147483647.0) {
        const CServices& sv = m_services;
        m_services.ui.MessageBox(sv.LoadResString(21922) + "\n" + sv.LoadResString(21924) + "\n"
                + sv.LoadResString(21925) + "\n" + sv.LoadResString(21926),
            MB_OK);
        return false;
    }
    return true;
}

bool CEingangRechner::StoreToObject()
{
    // Returns true in every case; the object takes the whole working copy.
    m_object.Assign(m_KonfigParam);
    return true;
}
