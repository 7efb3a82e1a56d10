#pragma once

#include <cstdint>
#include <span>

// One sensor the input can use. Its sensor index is its position among the
// rows of its input class; the block stores that index as the type code,
// except for the customer linearization, which it stores as kCustomerCode.
struct SensorRow {
    int record; // record of senstab.tab; 0: the customer table
    int scale; // factor on the record's values (Pt500 is 5 x Pt100)
    float lower; // permitted range in degrees Celsius, compared as floats
    float upper;
    unsigned limitText; // text id of the limit text's name ("\"Pt100 DIN\": ")
    unsigned limitTextF; // the name in degrees Fahrenheit; 0: limitText
    unsigned choiceText; // text id in the sensor list; 0: not offered
    float minSpan; // smallest measuring span the input dialog accepts, K
    unsigned minSpanText; // text id of the span as the refusal names it ("10 K")
    int16_t coldJunction; // thermocouples: the internal cold-junction word, micro-Volt

    constexpr bool IsCustomer() const { return record == 0; }
};

// The sensor rows of both input classes: what the setup computation, the
// block's limits, the input dialog's list and checks, and the sensor table's
// generator read about a sensor.
class CSensorTable {
public:
    static constexpr uint8_t kCustomerCode = 0xF;

    static std::span<const SensorRow> Rows(bool resistance);
    // The row of a sensor index; null outside the class's rows.
    static const SensorRow* Find(bool resistance, int index);
    // The row of index, or the class's first row for an index outside.
    static const SensorRow& FindOrFirst(bool resistance, int index);
    // The first sensor the list offers, chosen when the input class changes.
    static int FirstOffered(bool resistance);
    // The sensor index of the customer linearization.
    static int CustomerIndex(bool resistance);
    // Sensor index of a type code of the block: kCustomerCode is the
    // customer linearization, a code outside the rows reads as 0.
    static int IndexOfCode(bool resistance, int code);
    // Type code the block stores for a sensor index.
    static uint8_t CodeOfIndex(bool resistance, int index);

    // Number of records of the sensor table.
    static int RecordCount();
    // Whole degrees a record must cover: every degree within the limits of
    // the rows that use it. False for a record no row uses.
    static bool RecordRange(int record, int& t1, int& t2);
};
