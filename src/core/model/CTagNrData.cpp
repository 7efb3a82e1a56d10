/*
 * Undo unit for the tag number dialog that holds no tag itself: every read and write goes through
 * the CKonfigParamData child that the constructor requires and creates.
 */
#include "model/CTagNrData.h"

#include "base/Services.h"

K11_IMPLEMENT_CLASS(CTagNrData)

CTagNrData::CTagNrData()
{
    AddRequiredClass(CKonfigParamData::kClass);
    CreateChildren();
    LinkPrintItem();
}

std::string CTagNrData::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(22064);
}

bool CTagNrData::Assign(const COrvaObj& other)
{
    auto o = dynamic_cast<const CTagNrData*>(&other);
    if (!o)
        return false;
    // Copying goes through the tag text, so it fails when either side lacks its configuration
    // object or the setter refuses the text.
    return SetTagNumber(o->GetTagNumber());
}

std::string CTagNrData::GetTagNumber() const
{
    CKonfigParamData* k = GetKonfig();
    // Without a configuration object the tag reads as empty and SetTagNumber returns false.
    return k ? k->GetTagNumber() : std::string();
}

bool CTagNrData::SetTagNumber(const std::string& text)
{
    CKonfigParamData* k = GetKonfig();
    return k && k->SetTagNumber(text);
}
