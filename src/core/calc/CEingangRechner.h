#pragma once

#include <memory>

#include "calc/CSensorLinearisierung.h"
#include "model/CKonfigParamData.h"

struct CServices;
class CKundLinData;

// The setup computation of the input dialog, usable without its window: it
// copies a configuration block, turns the user's input settings into the
// device values (input range, front-end bytes, low-range bit, cold-junction
// word, 40-word linearization table) and hands the result back only on request.
class CEingangRechner {
public:
    CEingangRechner(CKonfigParamData& object, CServices& services);
    virtual ~CEingangRechner();
    CEingangRechner(const CEingangRechner&) = delete;
    CEingangRechner& operator=(const CEingangRechner&) = delete;

    // Takes a working copy of the object and loads the members below from it;
    // returns the filter index.
    int LoadFromObject();
    // 0 for the customer linearization, else the sensor table record 1..16.
    int GetTableRecord() const;
    // The computation on the working copy; with pKundLin null the document's
    // customer table is used when one is needed.
    bool ComputeSetup(int nRecord, const CKundLinData* pKundLin);
    // After a failed ComputeSetup: true when the sensor table could not be
    // read (a file failure), false when the computation refused the settings.
    bool IsSensorTableFailure() const { return m_bSensorTableFailure; }
    // The object takes the working copy.
    bool StoreToObject();

    const CKonfigParamData& GetWorkingCopy() const { return m_KonfigParam; }
    CKonfigParamData& GetWorkingCopy() { return m_KonfigParam; }
    const CSensorLinearisierung& GetLinearisation() const { return *m_pLin; }

    // Table record and value scale of a standard sensor.
    static int TableRecord(bool resistance, int sensorIndex);
    static int ValueScale(bool resistance, int sensorIndex);

    // Input settings in the display unit (the dialog's control values).
    int m_nEinheit = -1; // 0 degC, 1 degF
    int m_nFuehlerArt = -1; // 1 resistance thermometer, 0 thermocouple or voltage
    int m_nAnschluss = -1; // connection index
    int m_nFuehlerTyp = -1; // sensor index
    // Numbers as entered, in double: a float copy of 0.35 would round to 3 tenths.
    double m_fLeitung = 0.0; // lead resistance, Ohm
    double m_fAnfang = 0.0;
    double m_fEnde = 0.0;
    double m_fOffset = 0.0;
    int m_bExtVergleich = -1;
    double m_fVergleich = 0.0; // cold-junction temperature
    int m_nFilter = 0;

protected:
    CKonfigParamData& m_object;
    CServices& m_services;
    CKonfigParamData m_KonfigParam;
    std::unique_ptr<CSensorLinearisierung> m_pLin;
    bool m_bSensorTableFailure = false;
};
