/*
 * Presents a CKundLinData table through a manipulator that finds the table and its configuration
 * among its children. Point temperatures are shown in the display unit, and every temperature
 * input is taken in that unit, converted to stored Celsius when the configuration asks for
 * Fahrenheit. Values and temperatures are range-checked before they reach the block. The Ddx forms
 * turn a refused input into a resource message.
 */
#include "model/CKundLinMani.h"

#include <cmath>

#include "base/Services.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/TempUnits.h"

K11_IMPLEMENT_CLASS(CKundLinMani)

namespace {
// The same value as CKundLinData::kEmpty; it serves both as the empty-point marker and as the
// answer when data is missing.
constexpr double kMarker = 111111.0;

// Truncates first, so any input from 111111.0 up to just below 111112 counts as the marker.
bool IsMarker(double v)
{
    return std::trunc(v) == kMarker;
}
double ToF(double c)
{
    return units::ToFahrenheit(c);
}
double ToC(double f)
{
    return units::ToCelsius(f);
}
} // namespace

CKundLinMani::CKundLinMani()
{
    AddRequiredClass(CKundLinData::kClass);
    AddRequiredClass(CKonfigParamData::kClass);
    CreateChildren();
    LinkPrintItem();
}

std::string CKundLinMani::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(21872);
}

// Fails when other is not a CKundLinMani or when either side has no table. The same table on both
// sides succeeds without copying.
bool CKundLinMani::CopySection(const COrvaObj& other)
{
    auto o = dynamic_cast<const CKundLinMani*>(&other);
    CKundLinData* dst = GetKundLin();
    const CKundLinData* src = o ? o->GetKundLin() : nullptr;
    if (!src || !dst)
        return false;
    return src == dst || dst->Assign(*src);
}

CKundLinData* CKundLinMani::GetKundLin() const
{
    return Find<CKundLinData>();
}
CKonfigParamData* CKundLinMani::GetKonfigParam() const
{
    return Find<CKonfigParamData>();
}

double CKundLinMani::ToFahrenheit(double c)
{
    return ToF(c);
}

double CKundLinMani::ToCelsius(double f)
{
    return ToC(f);
}

bool CKundLinMani::InFahrenheit() const
{
    CKonfigParamData* k = GetKonfigParam();
    return k && k->IsFahrenheit();
}

// Returns the marker for a missing table or an index outside 0..39. Stored values above the marker
// are also reported as the marker.
double CKundLinMani::GetValue(int i) const
{
    CKundLinData* d = GetKundLin();
    if (!d || i < 0 || i >= CKundLinData::kPoints)
        return kMarker;
    double v = d->GetValue(i);
    return v > kMarker ? kMarker : v;
}

bool CKundLinMani::SetValue(double v, int i)
{
    CKundLinData* d = GetKundLin();
    if (!d || i < 0 || i >= CKundLinData::kPoints)
        return false;
    // Values are accepted within -10.01..2000.01. A marker is stored as the exact kEmpty. Anything
    // else is refused and the block stays unchanged.
    if (v >= -10.01 && v <= 2000.01)
        d->SetValue(i, static_cast<float>(v));
    else if (IsMarker(v))
        d->SetValue(i, CKundLinData::kEmpty);
    else
        return false;
    return true;
}

double CKundLinMani::GetTemperature(int i) const
{
    CKundLinData* d = GetKundLin();
    if (!d || i < 0 || i >= CKundLinData::kPoints)
        return kMarker;
    double t = d->GetTemperature(i);
    // The marker is returned unconverted so callers can still recognise an empty point.
    if (t > kMarker)
        return kMarker;
    return InFahrenheit() ? ToF(t) : t;
}

bool CKundLinMani::SetTemperature(double t, int i)
{
    CKundLinData* d = GetKundLin();
    // The marker test comes before conversion so the marker is stored as is. Other input is
    // converted from Fahrenheit first, so the -273..3200 check is always in Celsius.
    bool marker = IsMarker(t);
    if (!marker && InFahrenheit())
        t = ToC(t);
    if (!d || i < 0 || i >= CKundLinData::kPoints)
        return false;
    if (!marker && t >= -273.0 && t <= 3200.0)
        d->SetTemperature(i, static_cast<float>(t));
    else if (marker)
        d->SetTemperature(i, CKundLinData::kEmpty);
    else
        return false;
    return true;
}

// A missing table, or a stored start outside -273..3200, reads as 0.0. The value is returned as
// stored, without unit conversion.
double CKundLinMani::GetTableStart() const
{
    CKundLinData* d = GetKundLin();
    double t = d ? d->GetRangeStart() : 0.0;
    return t >= -273.0 && t <= 3200.0 ? t : 0.0;
}

double CKundLinMani::GetTableEnd() const
{
    CKundLinData* d = GetKundLin();
    double t = d ? d->GetRangeEnd() : 0.0;
    return t >= -273.0 && t <= 3200.0 ? t : 0.0;
}

// Input is in the display unit and is converted to Celsius before the -273..3200 check. On refusal
// nothing is stored.
bool CKundLinMani::SetTableStart(double t)
{
    CKundLinData* d = GetKundLin();
    if (InFahrenheit())
        t = ToC(t);
    if (!d || !(t >= -273.0 && t <= 3200.0))
        return false;
    d->SetRangeStart(static_cast<float>(t));
    return true;
}

bool CKundLinMani::SetTableEnd(double t)
{
    CKundLinData* d = GetKundLin();
    if (InFahrenheit())
        t = ToC(t);
    if (!d || !(t >= -273.0 && t <= 3200.0))
        return false;
    d->SetRangeEnd(static_cast<float>(t));
    return true;
}

// The message names the row one-based: i = 0 appears as 1.
bool CKundLinMani::DdxSetValue(const CServices& s, double v, int i, std::string& message)
{
    if (SetValue(v, i))
        return true;
    message = s.LoadResString(21827) + " " + std::to_string(i + 1) + "!\n" + s.LoadResString(21828);
    return false;
}

bool CKundLinMani::DdxSetTemperature(const CServices& s, double t, int i, std::string& message)
{
    if (SetTemperature(t, i))
        return true;
    // Temperature messages use a separate pair of resource texts while Fahrenheit is active.
    bool f = InFahrenheit();
    message = s.LoadResString(f ? 21831 : 21829) + " " + std::to_string(i + 1) + "!\n"
        + s.LoadResString(f ? 21832 : 21830);
    return false;
}

bool CKundLinMani::DdxSetTableStart(const CServices& s, double t, std::string& message)
{
    if (SetTableStart(t))
        return true;
    message = s.LoadResString(21825);
    return false;
}

bool CKundLinMani::DdxSetTableEnd(const CServices& s, double t, std::string& message)
{
    if (SetTableEnd(t))
        return true;
    message = s.LoadResString(21826);
    return false;
}
