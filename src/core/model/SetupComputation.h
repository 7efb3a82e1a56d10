#pragma once

class CObjContainer;

// The setup computation as the document needs it, provided by the
// application (the model does not depend on the computation). Every
// operation explains a refusal to the user itself.
class SetupComputation {
public:
    virtual ~SetupComputation() = default;
    // False, after its message, when the customer linearization is selected
    // and its table holds no point: nothing may be sent then.
    virtual bool CheckCustomerTable(const CObjContainer& objects) = 0;
    // The computation of the configured sensor, stored back on success (an
    // empty customer table changes nothing): the one way the document's
    // device data are made. On failure *sensorTableFailure tells an
    // unreadable sensor table from a refusal of the settings.
    virtual bool Recompute(CObjContainer& objects, bool* sensorTableFailure) = 0;
};
