#pragma once

#include "model/CDateiInfo.h"
#include "model/CDateiInfoTextData.h"
#include "model/COrvaObj.h"

// Working copy of the file information sheet: header and comment together.
class CDateiInfoGesamtData : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    void Serialize(CArchive& ar) override;
    bool Assign(const COrvaObj& other) override;
    void LinkPrintItem() override;

    CDateiInfo m_info;
    CDateiInfoTextData m_text;
};
