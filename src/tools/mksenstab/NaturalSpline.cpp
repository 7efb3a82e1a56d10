/*
 * Fits a natural cubic spline: Fit checks and stores the points and solves for the second
 * derivatives, which operator() then uses to evaluate the cubic of the interval holding t. A
 * failed Fit keeps the previous fit, and operator() returns 0 while no fit has succeeded.
 */
#include "NaturalSpline.h"

bool NaturalSpline::Fit(const std::vector<double>& x, const std::vector<double>& y)
{
    const std::size_t n = x.size();
    if (n < 2 || y.size() != n)
        return false;
    for (std::size_t i = 1; i < n; ++i)
        if (!(x[i] > x[i - 1]))
            return false;
    m_x = x;
    m_y = y;
    m_m.assign(n, 0.0);
    if (n == 2)
        return true;

    // Tridiagonal system for the inner second derivatives (Thomas algorithm);
    // the natural end conditions fix m[0] = m[n-1] = 0.
    std::vector<double> diag(n, 0.0), rhs(n, 0.0), upper(n, 0.0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        double h0 = x[i] - x[i - 1];
        double h1 = x[i + 1] - x[i];
        double lower = h0 / 6.0;
        diag[i] = (h0 + h1) / 3.0;
        upper[i] = h1 / 6.0;
        rhs[i] = (y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0;
        if (i > 1) {
            double f = lower / diag[i - 1];
            diag[i] -= f * upper[i - 1];
            rhs[i] -= f * rhs[i - 1];
        }
    }
    // Back substitution from the last inner point down; the break at 1 stops the loop before the
    // unsigned index would wrap below zero. For x = {0, 1, 2}, y = {0, 1, 0}: diag 2/3 and rhs −2,
    // so m[1] = −3.
    for (std::size_t i = n - 2; i >= 1; --i) {
        m_m[i] = (rhs[i] - upper[i] * m_m[i + 1]) / diag[i];
        if (i == 1)
            break;
    }
    return true;
}

double NaturalSpline::operator()(double t) const
{
    const std::size_t n = m_x.size();
    if (n < 2)
        return 0.0;
    std::size_t k = 0;
    while (k + 2 < n && t > m_x[k + 1])
        ++k;
    double h = m_x[k + 1] - m_x[k];
    double a = (m_x[k + 1] - t) / h;
    double b = (t - m_x[k]) / h;
    return a * m_y[k] + b * m_y[k + 1]
        + ((a * a * a - a) * m_m[k] + (b * b * b - b) * m_m[k + 1]) * h * h / 6.0;
}
