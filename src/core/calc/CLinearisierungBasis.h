#pragma once

// The 40 nodes on which the transmitter's linearization table is built: sensor
// values with the temperature of each, plus copies of the first and last.
class CLinearisierungBasis {
public:
    static constexpr int kNodes = 40;

    virtual ~CLinearisierungBasis() = default;

    double GetNodeValue(int i) const { return (i >= 0 && i < kNodes) ? m_dNodeValue[i] : 0.0; }
    double GetNodeTemperature(int i) const { return (i >= 0 && i < kNodes) ? m_dNodeTemp[i] : 0.0; }
    double GetFirstNodeValue() const { return m_dFirstValue; }
    double GetLastNodeValue() const { return m_dLastValue; }
    double GetFirstNodeTemperature() const { return m_dFirstTemp; }
    double GetLastNodeTemperature() const { return m_dLastTemp; }

protected:
    double m_dNodeValue[kNodes] = {};
    double m_dNodeTemp[kNodes] = {};
    double m_dFirstValue = 0.0;
    double m_dLastValue = 0.0;
    double m_dFirstTemp = 0.0;
    double m_dLastTemp = 0.0;
};
