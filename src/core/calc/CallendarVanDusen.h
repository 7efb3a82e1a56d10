#pragma once

// Resistance of a platinum resistance thermometer by the Callendar-Van Dusen
// equation of IEC 60751:
//   t >= 0 degC:  R(t) = R0 (1 + A t + B t^2)
//   t <  0 degC:  R(t) = R0 (1 + A t + B t^2 + C (t - 100) t^3)
// The sensor table's platinum curves and the customer table's fill from a
// calibration certificate both use it.
struct CallendarVanDusen {
    // IEC 60751 coefficients (alpha 0.00385); they do not depend on R0.
    static constexpr double kStandardA = 3.9083E-3;
    static constexpr double kStandardB = -5.775E-7;
    static constexpr double kStandardC = -4.183E-12;

    double r0 = 100.0;
    double a = kStandardA;
    double b = kStandardB;
    double c = kStandardC;

    static CallendarVanDusen Standard(double r0) { return { r0, kStandardA, kStandardB, kStandardC }; }

    // Ohm at t degC.
    double Resistance(double t) const;
};
