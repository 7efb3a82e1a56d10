#pragma once

#include <string>
#include <utility>
#include <vector>

struct CServices;
class CKundLinMani;
class CKundLinTabelle;

// What the characteristic chart of the customer table editor shows: the
// table's points and the device's 40 nodes, sensor value over temperature,
// with the output current as third axis. Temperatures are in the display unit.
class CKennlinie {
public:
    struct Achse {
        std::string title;
        std::string label; // tooltip label
        std::string unit;
        int decimals = 1;
        double from = 0.0;
        double to = 0.0;
    };
    using Punkt = std::pair<double, double>; // sensor value, temperature

    std::string m_seriesName[2];
    Achse m_axis[3]; // sensor value, temperature, output current
    std::vector<Punkt> m_points[2];

    // Runs the table check on the editor's arrays and the computation with
    // record 0 on a copy of the working copy's configuration and table; false
    // (nothing to show) when the check finds a fault, the table has no value
    // or the computation fails.
    bool Build(CServices& services, const CKundLinTabelle& arrays, const CKundLinMani& working);
};
