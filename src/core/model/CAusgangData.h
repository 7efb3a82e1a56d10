#pragma once

#include "model/CKonfigParamData.h"
#include "model/COrvaObj.h"

// Output view of a setup: output option and falling output, bits 5 and 6 of
// the flags byte. The undo unit of the output dialog, with the linearization
// table the falling bit inverts.
class CAusgangData : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    CAusgangData();
    bool Assign(const COrvaObj& other) override;
    std::string GetDisplayName(const CServices& services) const override;

    CKonfigParamData* GetKonfig() const { return Find<CKonfigParamData>(); }
    int GetOutputOption() const;
    bool SetOutputOption(int option);
    bool IsFallingOutput() const;
    bool SetFallingOutput(int falling);
};
