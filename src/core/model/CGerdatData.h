#pragma once

#include "model/CKonfigParamData.h"
#include "model/COrvaObj.h"

// Device data view: the lock bits and device flag of the type byte. Never
// created by the program; files holding it load.
class CGerdatData : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    CGerdatData();
    bool Assign(const COrvaObj& other) override;
    std::string GetDisplayName(const CServices& services) const override;
    CKonfigParamData* GetKonfig() const { return Find<CKonfigParamData>(); }
};
