/*
 * Runs the input dialog's logic on top of the setup computation of the base class. Open loads the
 * working copy, the characteristic and the cold-junction value. The Select and Switch operations
 * change the control members as the sensor list and the radios do, and each that resets values
 * ends in FillControls, so the members then hold what a one-decimal control shows. Exchange writes
 * the members into the working copy through validating setters and stops at the first refusal. Ok
 * chains Exchange, ComputeSetup, Exchange and StoreToObject.
 */
#include "calc/CEingangAustausch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/Services.h"
#include "model/CKundLinData.h"
#include "model/CSensorTable.h"
#include "model/TempUnits.h"

namespace {

// A value as its edit control shows it, read back as the user would enter it.
double Decimals(double v, int decimals)
{
    // Printing with the given number of decimals rounds the value, and reading the text back gives
    // that rounded number, e.g. Decimals(98.62, 1) prints "98.6" and returns 98.6.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return std::strtod(buf, nullptr);
}

// floor(x * 10 + 0.5): a value in the tenths the block stores.
double Tenths(double v)
{
    // Rounds half up to whole tenths, e.g. 0.74 gives floor(7.9) = 7 and 0.75 gives floor(8.0) =
    // 8.
    return std::floor(v * 10.0 + 0.5);
}

double ToFahrenheit(double c)
{
    return units::ToFahrenheit(c);
}
double ToCelsius(double f)
{
    return units::ToCelsius(f);
}

} // namespace

CEingangAustausch::CEingangAustausch(CKonfigParamData& object, CServices& services)
    : CEingangRechner(object, services)
{
}

void CEingangAustausch::Open()
{
    LoadFromObject();
    LoadCharacteristic();
    // Must follow LoadCharacteristic, because the cold-junction temperature is read through the
    // characteristic just loaded.
    m_fVergleich = m_KonfigParam.GetColdJunctionTemperature(m_nEinheit == 1, m_pLin.get());
    // The list then shows no selection. GetTableRecord still yields record 0 from the working
    // copy, so the customer table stays in use.
    if (m_KonfigParam.IsCustomerLinearization())
        m_nFuehlerTyp = -1;
    FillControls();
}

void CEingangAustausch::LoadCharacteristic()
{
    m_pLin = std::make_unique<CSensorLinearisierung>(m_services);
    // With no list selection the working copy decides (0 for a customer table); otherwise the
    // current class and sensor pick the record, and FindOrFirst falls back to the class's first
    // row.
    const int record = m_nFuehlerTyp < 0 ? GetTableRecord() : TableRecord(m_nFuehlerArt == 1, m_nFuehlerTyp);
    if (record == 0) {
        m_pLin->LoadCustomerTable(m_KonfigParam.Find<CKundLinData>());
        return;
    }
    // When the sensor table cannot be opened, no record is loaded into the new characteristic.
    if (m_pLin->OpenSensorTable())
        m_pLin->LoadSensorRecord(record);
}

bool CEingangAustausch::IsOffered(int index) const
{
    const SensorRow* row = CSensorTable::Find(m_nFuehlerArt == 1, index);
    // A row whose choice text is 0 is not listed, even though it exists in the table.
    return row && row->choiceText != 0;
}

void CEingangAustausch::ResetRangeToLimits()
{
    float lower = 0, upper = 0;
    // The limits arrive in degC: for degF they are converted and cut to three decimals, for degC
    // taken as they are; FillControls later cuts both to one decimal.
    CKonfigParamData::GetSensorLimits(m_nFuehlerTyp, m_nFuehlerArt == 1, lower, upper);
    if (m_nEinheit == 1) {
        m_fAnfang = Decimals(ToFahrenheit(lower), 3);
        m_fEnde = Decimals(ToFahrenheit(upper), 3);
    } else {
        m_fAnfang = lower;
        m_fEnde = upper;
    }
}

void CEingangAustausch::FillControls()
{
    m_fLeitung = Decimals(m_fLeitung, 1);
    m_fAnfang = Decimals(m_fAnfang, 1);
    m_fEnde = Decimals(m_fEnde, 1);
    m_fOffset = Decimals(m_fOffset, 1);
    m_fVergleich = Decimals(m_fVergleich, 1);
}

void CEingangAustausch::SelectSensor(int index)
{
    // Range and characteristic are left as they were; only the selection is cleared.
    if (!IsOffered(index)) {
        m_nFuehlerTyp = -1;
        return;
    }
    m_nFuehlerTyp = index;
    // Order matters: the limits and the record both depend on the new m_nFuehlerTyp, and
    // FillControls rounds the new limits last.
    ResetRangeToLimits();
    LoadCharacteristic();
    FillControls();
}

void CEingangAustausch::SwitchUnit(int unit)
{
    // The same unit again, or a value other than 0 and 1, changes nothing.
    if (unit == m_nEinheit || (unit != 0 && unit != 1))
        return;
    if (unit == 1) {
        m_fAnfang = ToFahrenheit(m_fAnfang);
        m_fEnde = ToFahrenheit(m_fEnde);
        // The offset is a difference and only scales: 2 degC becomes 3.6 degF, with no 32 added.
        m_fOffset = m_fOffset * 1.8;
        m_fVergleich = ToFahrenheit(m_fVergleich);
    } else {
        m_fAnfang = ToCelsius(m_fAnfang);
        m_fEnde = ToCelsius(m_fEnde);
        // 0.5555556 stands for 1 / 1.8: 3.6 degF gives 2.00000016, which FillControls shows as
        // 2.0.
        m_fOffset = m_fOffset * 0.5555556;
        m_fVergleich = ToCelsius(m_fVergleich);
    }
    m_nEinheit = unit;
    FillControls();
}

void CEingangAustausch::SwitchInputClass(int kind)
{
    if (kind == m_nFuehlerArt || (kind != 0 && kind != 1))
        return;
    m_nFuehlerArt = kind;
    m_KonfigParam.SetInputClass(kind);
    // The new class starts on its first offered sensor.
    m_nFuehlerTyp = CSensorTable::FirstOffered(kind == 1);
    if (kind == 0)
        m_fVergleich = m_nEinheit == 1 ? 32.0 : 0.0;
    ResetRangeToLimits();
    LoadCharacteristic();
    FillControls();
}

void CEingangAustausch::SwitchColdJunction(int ext)
{
    // The radios act only in the thermocouple class (0); the same value or a value other than 0
    // and 1 is ignored.
    if (m_nFuehlerArt != 0 || ext == m_bExtVergleich || (ext != 0 && ext != 1))
        return;
    m_bExtVergleich = ext;
}

void CEingangAustausch::GetMinimumSpan(std::string& text, float& value) const
{
    // With no selection (-1) or an unknown index, the class's first row supplies the span.
    const SensorRow& row = CSensorTable::FindOrFirst(m_nFuehlerArt == 1, m_nFuehlerTyp);
    text = m_services.LoadResString(row.minSpanText);
    value = row.minSpan;
}

bool CEingangAustausch::Exchange(std::string& message)
{
    CKonfigParamData& w = m_KonfigParam;
    CServices& s = m_services;
    const bool inF = m_nEinheit == 1;
    w.SetCheckFlag(1);
    // The setters run in the dialog's order and the first refusal ends the exchange with the
    // setter's own text. Start and end must each pass their own check before their order is
    // compared.
    if (!w.DdxSetFahrenheit(s, m_nEinheit, message) || !w.DdxSetInputClass(s, m_nFuehlerArt, message)
        || !w.DdxSetConnection(s, m_nAnschluss, message) || !w.DdxSetSensorIndex(s, m_nFuehlerTyp, message)
        || !w.DdxSetLeadResistance(s, m_fLeitung, message) || !w.DdxSetRangeStart(s, m_fAnfang, inF, message)
        || !w.DdxSetRangeEnd(s, m_fEnde, inF, message))
        return false;
    if (m_fAnfang > m_fEnde) {
        message = s.LoadResString(21904);
        return false;
    }
    if (!w.DdxSetFilterIndex(s, m_nFilter, message)
        || !w.DdxSetExternalColdJunction(s, m_bExtVergleich, message)
        || !w.DdxSetOffset(s, m_fOffset, inF, message)
        || !w.DdxSetColdJunctionTemperature(s, m_fVergleich, inF, m_pLin.get(), message))
        return false;
    std::string spanText;
    float span = 0;
    GetMinimumSpan(spanText, span);
    // In the tenths the block stores, so that 0.7 .. 10.7 spans 10 K exactly.
    if (std::fabs(Tenths(m_fEnde) - Tenths(m_fAnfang)) < Tenths(span)) {
        message = s.LoadResString(21775) + " " + spanText;
        return false;
    }
    return true;
}

bool CEingangAustausch::Ok(std::string& message)
{
    message.clear();
    // The first Exchange puts the members into the working copy, so that GetTableRecord and
    // ComputeSetup see them. The second one writes them again after ComputeSetup, which for a
    // customer table has set m_fAnfang and m_fEnde, and repeats the span check.
    if (!Exchange(message))
        return false;
    if (!ComputeSetup(GetTableRecord(), nullptr))
        return false;
    if (!Exchange(message))
        return false;
    return StoreToObject();
}
