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
    SetOutputOption(o->GetOutputOption());
    SetFallingOutput(o->IsFallingOutput());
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
