/*
 * Device data view over the configuration child: the constructor declares that child as required
 * and creates it, and Assign carries over only the two lock bits and device flag 5, through the
 * block's setters.
 */
#include "model/CGerdatData.h"

#include "base/Services.h"

K11_IMPLEMENT_CLASS(CGerdatData)

CGerdatData::CGerdatData()
{
    AddRequiredClass(CKonfigParamData::kClass);
    CreateChildren();
    LinkPrintItem();
}

std::string CGerdatData::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(21810);
}

bool CGerdatData::Assign(const COrvaObj& other)
{
    auto o = dynamic_cast<const CGerdatData*>(&other);
    if (!o)
        return false;
    CKonfigParamData* src = o->GetKonfig();
    CKonfigParamData* dst = GetKonfig();
    // Fails when either side has no configuration block, leaving this one unchanged.
    if (!src || !dst)
        return false;
    dst->SetSetupLocked(src->IsSetupLocked());
    dst->SetCalibrationLocked(src->IsCalibrationLocked());
    dst->SetDeviceFlag5(src->GetDeviceFlag5());
    return true;
}
