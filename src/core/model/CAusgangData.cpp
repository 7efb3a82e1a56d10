/*
 * An output view that holds no values of its own. Each accessor forwards to its CKonfigParamData
 * child, found by type, and answers 0 or false when that child is absent. Assign copies only the
 * output fields from another CAusgangData's child, so the rest of the configuration is left alone.
 */
#include "model/CAusgangData.h"

#include "base/Services.h"

K11_IMPLEMENT_CLASS(CAusgangData)

CAusgangData::CAusgangData()
{
    AddRequiredClass(CKonfigParamData::kClass);
    CreateChildren();
    LinkPrintItem();
}

std::string CAusgangData::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(21809);
}

bool CAusgangData::Assign(const COrvaObj& other)
{
    auto o = dynamic_cast<const CAusgangData*>(&other);
    if (!o)
        return false;
    CKonfigParamData* src = o->GetKonfig();
    CKonfigParamData* dst = GetKonfig();
    // Returns true when both children are the same object or both are missing, and false when only
    // one is missing.
    if (!src || !dst || src == dst)
        return src == dst;
    // With the table, which the falling bit inverts: an undone direction
    // change leaves no table of the other direction behind.
    dst->CopyFields(*src, CKonfigParamData::OutputFieldMask());
    return true;
}

int CAusgangData::GetOutputOption() const
{
    CKonfigParamData* k = GetKonfig();
    return k ? k->GetOutputOption() : 0;
}

bool CAusgangData::SetOutputOption(int option)
{
    CKonfigParamData* k = GetKonfig();
    return k && k->SetOutputOption(option);
}

bool CAusgangData::IsFallingOutput() const
{
    CKonfigParamData* k = GetKonfig();
    return k && k->IsFallingOutput();
}

bool CAusgangData::SetFallingOutput(int falling)
{
    CKonfigParamData* k = GetKonfig();
    return k && k->SetFallingOutput(falling);
}
