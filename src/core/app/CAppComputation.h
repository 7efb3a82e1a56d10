#pragma once

#include "model/SetupComputation.h"

struct CServices;

// The document's recomputations by the setup computation (CSetupBerechnung):
// the one customer-table rule and the computation of the device data after
// every change of the settings it reads and before a send.
class CAppComputation : public SetupComputation {
public:
    explicit CAppComputation(CServices& services)
        : m_services(services)
    {
    }

    bool CheckCustomerTable(const CObjContainer& objects) override;
    bool Recompute(CObjContainer& objects, bool* sensorTableFailure) override;

private:
    CServices& m_services;
};
