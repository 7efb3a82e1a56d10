#pragma once

struct CServices;
class CObjContainer;
class CKonfigParamData;
class CKundLinData;

// The recomputations the setup document runs on its own objects: before a
// send, and after OK in the output dialog or the customer table editor. Each
// computes on a copy of the configuration block and stores the result into
// the document's block only on success.
class CSetupBerechnung {
public:
    // False, after texts 21623..21625, when the customer linearization is
    // selected and its table holds no point; nothing may be sent then.
    static bool CheckCustomerTable(CServices& services, const CObjContainer& objects);
    // Send (command 32785) and the step that merges the device's reference
    // values: the check above, then the computation of the configured sensor.
    // On failure *sensorTableFailure (when given) tells a sensor table that
    // could not be read from settings the check or the computation refused.
    static bool RecomputeForSend(
        CServices& services, CObjContainer& objects, bool* sensorTableFailure = nullptr);
    // The computation of the configured sensor, stored back on success.
    static bool Recompute(CServices& services, CKonfigParamData& konfig, bool* sensorTableFailure = nullptr);
    // After OK in the output dialog (32820) or the customer table editor
    // (32890): only a customer linearization is recomputed (true otherwise).
    static bool RecomputeCustomer(CServices& services, CObjContainer& objects);
};
