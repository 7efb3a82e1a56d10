#include "model/CEingangData.h"

#include "base/Services.h"

K11_IMPLEMENT_CLASS(CEingangData)

CEingangData::CEingangData()
{
    // The class is registered before CreateChildren so that the configuration child exists when
    // the print items are linked.
    AddRequiredClass(CKonfigParamData::kClass);
    CreateChildren();
    LinkPrintItem();
}

std::string CEingangData::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(21808);
}

CKonfigParamData* CEingangData::GetKonfig() const
{
    // Looked up again on every call instead of trusting the cache; m_pKonfig is mutable so const
    // accessors can refresh it.
    m_pKonfig = Find<CKonfigParamData>();
    return m_pKonfig;
}

bool CEingangData::Assign(const COrvaObj& other)
{
    auto o = dynamic_cast<const CEingangData*>(&other);
    if (!o)
        return false;
    SetCheckFlag(1);
    CKonfigParamData* src = o->GetKonfig();
    CKonfigParamData* dst = GetKonfig();
    // Both missing or the same block count as success with nothing to copy; only one missing is a
    // failure.
    if (!src || !dst || src == dst)
        return src == dst;
    // The bits as they are, not through the setters: these derive values of
    // their own (the cold-junction word of a resistance input, the range
    // against the sensor limits), and an undo must restore the bytes exactly.
    dst->CopyFields(*src, CKonfigParamData::InputFieldMask());
    return true;
}

bool CEingangData::IsResistanceInput() const
{
    // The && evaluates m_pKonfig only after GetKonfig has just set it non-null; every forwarder
    // below relies on this order.
    return GetKonfig() && m_pKonfig->IsResistanceInput();
}
bool CEingangData::SetInputClass(int kind)
{
    return GetKonfig() && m_pKonfig->SetInputClass(kind);
}
bool CEingangData::IsExternalColdJunction() const
{
    return GetKonfig() && m_pKonfig->IsExternalColdJunction();
}
bool CEingangData::SetExternalColdJunction(int ext)
{
    return GetKonfig() && m_pKonfig->SetExternalColdJunction(ext);
}
int CEingangData::GetSensorIndex() const
{
    // A missing block reads as sensor index 0, the same value a real first sensor gives.
    return GetKonfig() ? m_pKonfig->GetSensorIndex() : 0;
}
bool CEingangData::SetSensorIndex(int index)
{
    return GetKonfig() && m_pKonfig->SetSensorIndex(index);
}
bool CEingangData::IsLowRange() const
{
    return GetKonfig() && m_pKonfig->IsLowRange();
}
bool CEingangData::SetLowRange(int low)
{
    return GetKonfig() && m_pKonfig->SetLowRange(low);
}

CKonfigParamData::Table CEingangData::GetTable() const
{
    // Without a block this is a default-constructed, empty table.
    return GetKonfig() ? m_pKonfig->GetTable() : CKonfigParamData::Table {};
}

bool CEingangData::SetTable(const CKonfigParamData::Table& table)
{
    if (!GetKonfig())
        return false;
    // CKonfigParamData::SetTable reports nothing, so the only failure here is a missing block.
    m_pKonfig->SetTable(table);
    return true;
}

int CEingangData::GetConnection() const
{
    return GetKonfig() ? m_pKonfig->GetConnection() : 0;
}
bool CEingangData::SetConnection(int index)
{
    return GetKonfig() && m_pKonfig->SetConnection(index);
}

std::string CEingangData::GetLimitText(const CServices& services, bool inF) const
{
    return GetKonfig() ? m_pKonfig->GetLimitText(services, inF) : std::string("???");
}

std::string CEingangData::GetLimitText(
    const CServices& services, int index, bool inResistance, bool inF) const
{
    // Needs no configuration block: the limits come from the sensor index alone through the static
    // overload.
    return CKonfigParamData::GetLimitText(services, index, inResistance, inF);
}

double CEingangData::GetRangeStart(bool inF) const
{
    return GetKonfig() ? m_pKonfig->GetRangeStart(inF) : 0.0;
}
bool CEingangData::SetRangeStart(double value, bool inF)
{
    return GetKonfig() && m_pKonfig->SetRangeStart(value, inF);
}
double CEingangData::GetRangeEnd(bool inF) const
{
    return GetKonfig() ? m_pKonfig->GetRangeEnd(inF) : 0.0;
}
bool CEingangData::SetRangeEnd(double value, bool inF)
{
    return GetKonfig() && m_pKonfig->SetRangeEnd(value, inF);
}
double CEingangData::GetLeadResistance() const
{
    return GetKonfig() ? m_pKonfig->GetLeadResistance() : 0.0;
}
bool CEingangData::SetLeadResistance(double ohm)
{
    return GetKonfig() && m_pKonfig->SetLeadResistance(ohm);
}
bool CEingangData::IsFahrenheit() const
{
    return GetKonfig() && m_pKonfig->IsFahrenheit();
}
bool CEingangData::SetFahrenheit(int f)
{
    return GetKonfig() && m_pKonfig->SetFahrenheit(f);
}
double CEingangData::GetFilterTime() const
{
    return GetKonfig() ? m_pKonfig->GetFilterTime() : 0.0;
}
bool CEingangData::SetFilterTime(double t)
{
    return GetKonfig() && m_pKonfig->SetFilterTime(t);
}
std::string CEingangData::GetFilterText() const
{
    return GetKonfig() ? m_pKonfig->GetFilterText() : std::string();
}
double CEingangData::GetOffset(bool inF) const
{
    return GetKonfig() ? m_pKonfig->GetOffset(inF) : 0.0;
}
bool CEingangData::SetOffset(double value, bool inF)
{
    return GetKonfig() && m_pKonfig->SetOffset(value, inF);
}
double CEingangData::GetColdJunctionVoltage() const
{
    return GetKonfig() ? m_pKonfig->GetColdJunctionVoltage() : 0.0;
}
bool CEingangData::SetColdJunctionVoltage(double mv)
{
    return GetKonfig() && m_pKonfig->SetColdJunctionVoltage(mv);
}

// The converter is passed through unchanged.
double CEingangData::GetColdJunctionTemperature(bool inF, const CTempConverter* lin) const
{
    return GetKonfig() ? m_pKonfig->GetColdJunctionTemperature(inF, lin) : 0.0;
}

bool CEingangData::IsCustomerLinearization() const
{
    // Missing block reads as no customer linearization.
    return GetKonfig() && m_pKonfig->IsCustomerLinearization();
}
