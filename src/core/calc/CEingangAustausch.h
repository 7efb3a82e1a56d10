#pragma once

#include <string>

#include "calc/CEingangRechner.h"

// The input dialog without its window: the members stand for the controls'
// values, the operations for what the controls do (sensor list, unit, input
// class and cold-junction radios) and for OK with its data exchange in the
// dialog's order, the minimum span check and the setup computation. The
// desktop dialog and the command line both drive it.
class CEingangAustausch : public CEingangRechner {
public:
    CEingangAustausch(CKonfigParamData& object, CServices& services);

    // Opening: working copy, characteristic of the configured sensor,
    // cold-junction temperature in the display unit.
    void Open();

    // Sensor list selection with range reset. A sensor the list does not
    // offer leaves the list without selection (-1), which OK refuses.
    void SelectSensor(int index);
    // Unit radios: 0 degC, 1 degF; range, offset and cold junction follow.
    void SwitchUnit(int unit);
    // Input class radios: 1 resistance thermometer, 0 thermocouple. Selects
    // the class's first sensor and its limits as range.
    void SwitchInputClass(int kind);
    // Cold-junction radios: 0 internal, 1 external.
    void SwitchColdJunction(int ext);

    // Saving direction of the data exchange on the working copy (check flag
    // 1). On refusal message holds the text the dialog shows.
    bool Exchange(std::string& message);
    // OK: exchange, setup computation, exchange again and StoreToObject. A
    // computation failure has shown its own messages (message stays empty).
    bool Ok(std::string& message);

    // Whether the sensor list offers this sensor for the current class.
    bool IsOffered(int index) const;
    // Minimum span of the current class and sensor: its text and value.
    void GetMinimumSpan(std::string& text, float& value) const;

private:
    void LoadCharacteristic();
    void ResetRangeToLimits();
    // Values as their one-decimal edit controls show them.
    void FillControls();
};
