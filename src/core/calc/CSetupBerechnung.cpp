/*
 * Runs the setup recomputations on a document's objects. It finds the configuration block in the
 * container and checks that a selected customer linearization has a table with at least one point.
 * It then drives a CEingangRechner through load, compute and store.
 */
#include "calc/CSetupBerechnung.h"

#include "base/Services.h"
#include "calc/CEingangRechner.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CObjContainer.h"

namespace {

CKonfigParamData* Konfig(const CObjContainer& objects)
{
    return dynamic_cast<CKonfigParamData*>(objects.FindObject(CKonfigParamData::kClass));
}

} // namespace

bool CSetupBerechnung::CheckCustomerTable(CServices& services, const CObjContainer& objects)
{
    const CKonfigParamData* konfig = Konfig(objects);
    if (!konfig || !konfig->IsCustomerLinearization())
        return true;
    auto table = dynamic_cast<const CKundLinData*>(objects.FindObject(CKundLinData::kClass));
    // A present table whose first value is not the kEmpty marker holds at least one point.
    if (table && table->GetValue(0) != CKundLinData::kEmpty)
        return true;
    services.ui.AppMessageBox(
        services.LoadResString(21623) + services.LoadResString(21624) + services.LoadResString(21625), MB_OK);
    return false;
}

bool CSetupBerechnung::Recompute(CServices& services, CKonfigParamData& konfig, bool* sensorTableFailure)
{
    CEingangRechner calc(konfig, services);
    calc.LoadFromObject();
    // The configured table record is used here, while RecomputeCustomer passes record 0.
    const bool ok = calc.ComputeSetup(calc.GetTableRecord(), nullptr);
    if (sensorTableFailure)
        *sensorTableFailure = !ok && calc.IsSensorTableFailure();
    // The result is stored only when the computation succeeded.
    return ok && calc.StoreToObject();
}

bool CSetupBerechnung::RecomputeForSend(CServices& services, CObjContainer& objects, bool* sensorTableFailure)
{
    if (sensorTableFailure)
        *sensorTableFailure = false;
    if (!CheckCustomerTable(services, objects))
        return false;
    CKonfigParamData* konfig = Konfig(objects);
    // A container without a configuration block passes the check but gives false here.
    return konfig && Recompute(services, *konfig, sensorTableFailure);
}

bool CSetupBerechnung::RecomputeCustomer(CServices& services, CObjContainer& objects)
{
    CKonfigParamData* konfig = Konfig(objects);
    if (!konfig || !konfig->IsCustomerLinearization())
        return true;
    CEingangRechner calc(*konfig, services);
    calc.LoadFromObject();
    if (!calc.ComputeSetup(0, nullptr))
        return false;
    return calc.StoreToObject();
}
