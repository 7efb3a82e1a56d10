#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/TransmitterWords.h"
#include "online/CWortSicherung.h"
#include "online/ServiceTask.h"

struct CServices;
class CWertZugriff;

// The device service without its windows: backs up configuration words 0 to 7
// and calibration words 9 to 14 at opening, runs the output adjustment, the
// input calibration and the auxiliary reading as step-driven procedures, and
// puts the backed-up words back at the end (OK: 0 to 7; Cancel: both).
//
// Whatever ends a procedure early (an abort, a failed exchange, a value out of
// its limits) writes the calibration word it changed back as far as the line
// allows, and its failure message names the words that could not be written.
class CGeraeteService {
public:
    using Config = std::array<uint8_t, 16>;
    // The service configurations written to words 0 to 7.
    static const Config kResistanceConfig;
    static const Config kVoltageConfig;
    static const Config kHighOutputConfig;

    struct OutputPoint {
        uint8_t word;
        float target; // mA
        uint16_t start;
        uint16_t lo, hi; // exclusive limits of the new value
        const Config* config;
    };
    struct InputReference {
        uint8_t word;
        bool wide; // 32-bit (two words)
        double r; // the word's default
        double nominal;
        double checkPoint;
        double tolerance;
        double scale;
        const Config* config;
        unsigned unitText;
        unsigned texts[3];
        unsigned displayUnit;
    };
    static const OutputPoint kOutputPoints[2];
    static const InputReference kInputReferences[2];

    static constexpr uint8_t kWordReading = tw::kLongReading;
    static constexpr uint8_t kWordAuxReading = tw::kLongAuxReading;

    CGeraeteService(const CServices& services, CWertZugriff& access, DeviceCheck check);

    // Reads words 9 to 14, then 0 to 7; false when a read failed (text 21697,
    // 21698). Without the backup no procedure runs and nothing is restored.
    bool Open();
    bool HasBackup() const { return m_bBackup; }

    // The end of the dialog: OK writes words 0 to 7 back, Cancel also 9 to
    // 14. Every word is attempted; `failed` gets those not written.
    bool Finish(bool keepCalibration, std::vector<uint8_t>& failed);

    // point 0: 3.8 mA (word 13), 1: 20.5 mA (word 14).
    ServiceTask AdjustOutput(int point, bool automatic);
    // reference 0: 100 mV (words 11, 12), 1: 402 Ohm (word 9).
    ServiceTask CalibrateInput(int reference, bool automatic);
    ServiceTask ShowAuxReading();

    // The prompt's +/- buttons: the 32-bit value at word w changed by delta,
    // read and written at once; nothing is written when the read fails.
    bool StepOutputWord(uint8_t word, int delta);
    bool ReadReading(uint8_t address, uint32_t& value);
    // value x 0.001 with three decimals, then the unit text.
    static std::string FormatReading(uint32_t value, const std::string& unit);
    // "%.Nf" with a decimal point.
    static std::string FormatFixed(double value, int decimals);

    bool IsOk() const { return m_bOk; }

private:
    bool WriteConfiguration(const Config& config);
    bool ReadRef(const InputReference& ref, uint32_t& value);
    bool WriteRef(const InputReference& ref, uint32_t value);
    // Writes a word the procedure changed back to what it was, the device
    // check first; a failure is remembered for the closing message.
    bool WriteBack(const InputReference* ref, uint8_t word, uint32_t old);
    // Ten samples of the reading (word 64), each read up to three times until
    // `accept` takes it: accepted values are added to `sum`, `last` is the
    // latest read. The status window names each with text `text`; a failed
    // read ends the sampling with IsOk() false. Run from a procedure, which
    // passes its requests on.
    ServiceTask TakeSamples(unsigned text, std::function<bool(int32_t)> accept, double& sum, int32_t& last);
    ServiceRequest FailureMessage(unsigned text, unsigned caption) const;
    ServiceRequest Message(unsigned text, unsigned caption, unsigned icon) const;

    const CServices& m_services;
    CWertZugriff& m_access;
    DeviceCheck m_check;
    CWortSicherung m_backupReferenz;
    CWortSicherung m_backupKalKonf;
    bool m_bBackup = false;
    bool m_bOk = true;
    std::vector<uint8_t> m_notRestored;
};
