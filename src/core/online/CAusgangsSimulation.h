#pragma once

#include <cstdint>
#include <vector>

#include "model/TransmitterWords.h"
#include "online/CWortSicherung.h"

class CWertZugriff;

// The output simulation without its window: switches the transmitter into
// simulation mode (word 0 bit 4), drives the output code at word 7 and puts
// both words back when it ends.
class CAusgangsSimulation {
public:
    static constexpr float kMinMa = tw::kMinMa;
    static constexpr float kMaxMa = tw::kMaxMa;

    CAusgangsSimulation(CWertZugriff& access, DeviceCheck check);
    // Ending without Close restores as Close does.
    ~CAusgangsSimulation();
    CAusgangsSimulation(const CAusgangsSimulation&) = delete;
    CAusgangsSimulation& operator=(const CAusgangsSimulation&) = delete;

    // Output code 0..65520 for a current in mA (3.8..20.5): tw::CurrentToCode.
    static uint16_t CurrentToCode(float mA) { return tw::CurrentToCode(mA); }

    // Reads words 7 and 0 and switches simulation on. 0 on success, else the
    // number of the message to show (22034, 22035, 22036); after a failed
    // switch the words read are written back.
    unsigned Start();
    bool IsActive() const { return m_bActive; }
    // Switches simulation on again after the line came back (the transmitter
    // may have restarted meanwhile); the words saved at Start stay the ones
    // Close puts back.
    bool Resume();
    // Writes the code of the current to word 7 after the device check; false:
    // message 22033.
    bool SetCurrent(float mA);
    // Switches simulation off and writes word 7 back (device check first).
    // The numbers of the messages to show go to `messages` (22037 for word 0,
    // 22038 for word 7), the words not restored to `failed`.
    bool Close(std::vector<unsigned>& messages, std::vector<uint8_t>& failed);

    uint16_t GetSavedStatus() const { return m_wSavedStatus; }
    uint16_t GetSavedOutput() const { return m_wSavedOutput; }

private:
    CWertZugriff& m_access;
    DeviceCheck m_check;
    bool m_bActive = false;
    uint16_t m_wSavedOutput = 0;
    uint16_t m_wSavedStatus = 0;
};
