#pragma once

#include <vector>

// Natural cubic spline through points with rising abscissae; used to
// interpolate published tables that exist only in coarse steps.
class NaturalSpline {
public:
    // False when fewer than 2 points are given or the abscissae do not rise.
    bool Fit(const std::vector<double>& x, const std::vector<double>& y);
    // Value at t; outside the points the end cubics continue.
    double operator()(double t) const;

private:
    std::vector<double> m_x;
    std::vector<double> m_y;
    std::vector<double> m_m; // second derivatives at the points
};
