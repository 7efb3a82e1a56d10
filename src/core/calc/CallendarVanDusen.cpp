/*
 * Evaluates the Callendar-Van Dusen resistance, adding the C term only below 0 degC.
 */
#include "calc/CallendarVanDusen.h"

double CallendarVanDusen::Resistance(double t) const
{
    double v = 1.0 + a * t + b * t * t;
    if (t < 0.0)
        v += c * (t - 100.0) * t * t * t;
    return r0 * v;
}
