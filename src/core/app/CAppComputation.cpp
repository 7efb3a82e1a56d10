/*
 * Forwards both rules to CSetupBerechnung with the shared services. Recompute first clears the
 * sensor-table flag, and it returns false when the container holds no configuration object.
 */
#include "app/CAppComputation.h"

#include "calc/CSetupBerechnung.h"
#include "model/CKonfigParamData.h"
#include "model/CObjContainer.h"

bool CAppComputation::CheckCustomerTable(const CObjContainer& objects)
{
    return CSetupBerechnung::CheckCustomerTable(m_services, objects);
}

bool CAppComputation::Recompute(CObjContainer& objects, bool* sensorTableFailure)
{
    if (sensorTableFailure)
        *sensorTableFailure = false;
    auto konfig = dynamic_cast<CKonfigParamData*>(objects.FindObject(CKonfigParamData::kClass));
    return konfig && CSetupBerechnung::Recompute(m_services, *konfig, sensorTableFailure);
}
