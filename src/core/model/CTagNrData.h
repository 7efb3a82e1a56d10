#pragma once

#include "model/CKonfigParamData.h"
#include "model/COrvaObj.h"

// Tag number view: the undo unit of the tag number dialog.
class CTagNrData : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    CTagNrData();
    bool Assign(const COrvaObj& other) override;
    std::string GetDisplayName(const CServices& services) const override;

    CKonfigParamData* GetKonfig() const { return Find<CKonfigParamData>(); }
    std::string GetTagNumber() const;
    bool SetTagNumber(const std::string& text);
};
