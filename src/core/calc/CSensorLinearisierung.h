#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "calc/CLinearisierung.h"
#include "model/CTempConverter.h"

struct CServices;
class CKundLinData;

// Characteristic of one temperature sensor: sensor value (Ohm or milli-Volt)
// over temperature (degC), from a record of the sensor table senstab.tab or
// from the customer linearization table, with piecewise-linear lookups in both
// directions and the 40 nodes of a requested input range.
class CSensorLinearisierung : public CLinearisierung, public CTempConverter {
public:
    static constexpr const char* kFileName = "senstab.tab";
    static constexpr long kRecordSize = 10024;
    static constexpr int kMaxPoints = 2500;
    static constexpr int kCustomerPoints = 40;
    static constexpr float kEmpty = 111111.0f;

    // Cause codes of refused records (the system's own file errors use errno).
    static constexpr int kCauseShortRecord = 61; // ENODATA
    static constexpr int kCauseBadRecord = 22; // EINVAL

    explicit CSensorLinearisierung(CServices& services);
    ~CSensorLinearisierung() override;
    CSensorLinearisierung(const CSensorLinearisierung&) = delete;
    CSensorLinearisierung& operator=(const CSensorLinearisierung&) = delete;

    // Opens the sensor table once and keeps it open.
    bool OpenSensorTable();
    // Loads record n (1..16). A record that cannot be read whole, or whose
    // point count is not 2..2500, is refused with a message.
    bool LoadSensorRecord(int n);
    // Takes the leading points of the table (values below 111111.0); fewer
    // than two points are refused with texts 21890/21891.
    bool LoadCustomerTable(const CKundLinData* p);
    // The same from the raw arrays of a customer table (40 entries each).
    bool LoadCustomerPoints(const float* values, const float* temperatures);

    double TemperatureToValue(double t) const override;
    double ValueToTemperature(double v) const override;
    bool BuildNodes(double v, double w);

    bool IsLoaded() const { return m_bLoaded; }
    bool IsTableOpen() const { return m_file != nullptr; }
    int GetPointCount() const { return m_nPoints; }
    float GetNodeStep() const { return m_fStep; }
    std::string GetSensorTablePath() const;

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    void ShowFileError(unsigned textId, int cause) const;
    void Unload();

    CServices& m_services;
    std::unique_ptr<std::FILE, FileCloser> m_file;
    bool m_bLoaded = false;
    std::vector<float> m_pySt; // sensor values
    std::vector<float> m_pxSt; // their temperatures, strictly rising
    int m_nPoints = 0;
    float m_fStep = 0.0f;
};
