/*
 * Computes the reference characteristic of each sensor-table record: resistance thermometers from
 * closed formulas, thermocouples from piecewise polynomials evaluated by Horner's rule, and types
 * L and U as a standard curve plus a spline. The constructor fits the three splines once from the
 * coarse tables, so Value may then be called any number of times. Records without a case, among
 * them the no-data record, yield false.
 */
#include "ReferenceCurves.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "calc/CallendarVanDusen.h"
#include "model/CSensorTable.h"

namespace {

// Polynomial piece c0 + c1 t + ... valid from tMin to tMax (both included).
struct Piece {
    // Closed interval; where two pieces share an end, Pieces takes the earlier one.
    double tMin;
    double tMax;
    // Coefficients from the constant term upward.
    std::initializer_list<double> c;
};

// Evaluates the polynomial from the highest coefficient down, one multiply-add per coefficient;
// for {1, 2, 3} at t = 2 it gives (3·2 + 2)·2 + 1 = 17.
double Horner(std::initializer_list<double> c, double t)
{
    double v = 0.0;
    for (auto it = std::rbegin(c); it != std::rend(c); ++it)
        v = v * t + *it;
    return v;
}

// The first piece that contains t; beyond the last piece its polynomial
// continues (types C and D above the end of their published function).
template <std::size_t N> double Pieces(const Piece (&pieces)[N], double t)
{
    // Pieces are searched in order, so a shared boundary such as 0 degC uses the lower piece's
    // polynomial.
    for (const Piece& p : pieces)
        if (t >= p.tMin && t <= p.tMax)
            return Horner(p.c, t);
    // Below the first piece its polynomial is extrapolated, above the last piece the last one. In
    // every table here each piece starts where the previous one ends, so no t falls between
    // pieces.
    return Horner(t < pieces[0].tMin ? pieces[0].c : pieces[N - 1].c, t);
}

// IEC 60751, Pt100, alpha 0.00385.
double Pt100Iec(double t)
{
    return CallendarVanDusen::Standard(100.0).Resistance(t);
}

// Old JIS C 1604-1981 Pt100, alpha 0.003916 (secondary coefficient set).
double Pt100Jis(double t)
{
    return CallendarVanDusen { 100.0, 3.9739E-3, -5.870E-7, -4.4E-12 }.Resistance(t);
}

// DIN 43760 Ni100.
double Ni100(double t)
{
    // Polynomial in t with t, t², t⁴ and t⁶ terms, scaled by R0 = 100 Ohm; t2 and t4 are formed
    // once and reused for t⁶.
    double t2 = t * t;
    double t4 = t2 * t2;
    return 100.0 * (1.0 + 5.485E-3 * t + 6.650E-6 * t2 + 2.805E-11 * t4 + -2.000E-17 * t4 * t2);
}

// NIST ITS-90 reference functions (NIST Monograph 175, IEC 60584-1).
const Piece kTypeJ[] = {
    { -210.0, 760.0,
        { 0.000000000000E+00, 0.503811878150E-01, 0.304758369300E-04, -0.856810657200E-07, 0.132281952950E-09,
            -0.170529583370E-12, 0.209480906970E-15, -0.125383953360E-18, 0.156317256970E-22 } },
    { 760.0, 1200.0,
        { 0.296456256810E+03, -0.149761277860E+01, 0.317871039240E-02, -0.318476867010E-05,
            0.157208190040E-08, -0.306913690560E-12 } },
};

const Piece kTypeT[] = {
    { -270.0, 0.0,
        { 0.000000000000E+00, 0.387481063640E-01, 0.441944343470E-04, 0.118443231050E-06, 0.200329735540E-07,
            0.901380195590E-09, 0.226511565930E-10, 0.360711542050E-12, 0.384939398830E-14,
            0.282135219250E-16, 0.142515947790E-18, 0.487686622860E-21, 0.107955392700E-23,
            0.139450270620E-26, 0.797951539270E-30 } },
    { 0.0, 400.0,
        { 0.000000000000E+00, 0.387481063640E-01, 0.332922278800E-04, 0.206182434040E-06, -0.218822568460E-08,
            0.109968809280E-10, -0.308157587720E-13, 0.454791352900E-16, -0.275129016730E-19 } },
};

const Piece kTypeK[] = {
    { -270.0, 0.0,
        { 0.000000000000E+00, 0.394501280250E-01, 0.236223735980E-04, -0.328589067840E-06,
            -0.499048287770E-08, -0.675090591730E-10, -0.574103274280E-12, -0.310888728940E-14,
            -0.104516093650E-16, -0.198892668780E-19, -0.163226974860E-22 } },
    { 0.0, 1372.0,
        { -0.176004136860E-01, 0.389212049750E-01, 0.185587700320E-04, -0.994575928740E-07,
            0.318409457190E-09, -0.560728448890E-12, 0.560750590590E-15, -0.320207200030E-18,
            0.971511471520E-22, -0.121047212750E-25 } },
};

// Type K: the polynomial pieces plus, above 0 degC, a bell-shaped exponential correction.
double TypeK(double t)
{
    double v = Pieces(kTypeK, t);
    // The exponential term belongs to the upper piece, which starts above 0 degC
    // for whole degrees (both pieces meet at 0 degC).
    if (t > 0.0) {
        // At t = a2 the exponent is zero and the full a0 is added; the term fades with distance
        // from a2.
        const double a0 = 0.118597600000E+00;
        const double a1 = -0.118343200000E-03;
        const double a2 = 0.126968600000E+03;
        v += a0 * std::exp(a1 * (t - a2) * (t - a2));
    }
    return v;
}

const Piece kTypeE[] = {
    { -270.0, 0.0,
        { 0.000000000000E+00, 0.586655087080E-01, 0.454109771240E-04, -0.779980486860E-06,
            -0.258001608430E-07, -0.594525830570E-09, -0.932140586670E-11, -0.102876055340E-12,
            -0.803701236210E-15, -0.439794973910E-17, -0.164147763550E-19, -0.396736195160E-22,
            -0.558273287210E-25, -0.346578420130E-28 } },
    { 0.0, 1000.0,
        { 0.000000000000E+00, 0.586655087100E-01, 0.450322755820E-04, 0.289084072120E-07, -0.330568966520E-09,
            0.650244032700E-12, -0.191974955040E-15, -0.125366004970E-17, 0.214892175690E-20,
            -0.143880417820E-23, 0.359608994810E-27 } },
};

const Piece kTypeN[] = {
    { -270.0, 0.0,
        { 0.000000000000E+00, 0.261591059620E-01, 0.109574842280E-04, -0.938411115540E-07,
            -0.464120397590E-10, -0.263033577160E-11, -0.226534380030E-13, -0.760893007910E-16,
            -0.934196678350E-19 } },
    { 0.0, 1300.0,
        { 0.000000000000E+00, 0.259293946010E-01, 0.157101418800E-04, 0.438256272370E-07, -0.252611697940E-09,
            0.643118193390E-12, -0.100634715190E-14, 0.997453389920E-18, -0.608632456070E-21,
            0.208492293390E-24, -0.306821961510E-28 } },
};

const Piece kTypeS[] = {
    { -50.0, 1064.18,
        { 0.000000000000E+00, 0.540313308631E-02, 0.125934289740E-04, -0.232477968689E-07, 0.322028823036E-10,
            -0.331465196389E-13, 0.255744251786E-16, -0.125068871393E-19, 0.271443176145E-23 } },
    { 1064.18, 1664.5,
        { 0.132900444085E+01, 0.334509311344E-02, 0.654805192818E-05, -0.164856259209E-08,
            0.129989605174E-13 } },
    { 1664.5, 1768.1,
        { 0.146628232636E+03, -0.258430516752E+00, 0.163693574641E-03, -0.330439046987E-07,
            -0.943223690612E-14 } },
};

const Piece kTypeR[] = {
    { -50.0, 1064.18,
        { 0.000000000000E+00, 0.528961729765E-02, 0.139166589782E-04, -0.238855693017E-07, 0.356916001063E-10,
            -0.462347666298E-13, 0.500777441034E-16, -0.373105886191E-19, 0.157716482367E-22,
            -0.281038625251E-26 } },
    { 1064.18, 1664.5,
        { 0.295157925316E+01, -0.252061251332E-02, 0.159564501865E-04, -0.764085947576E-08,
            0.205305291024E-11, -0.293359668173E-15 } },
    { 1664.5, 1768.1,
        { 0.152232118209E+03, -0.268819888545E+00, 0.171280280471E-03, -0.345895706453E-07,
            -0.934633971046E-14 } },
};

const Piece kTypeB[] = {
    { 0.0, 630.615,
        { 0.000000000000E+00, -0.246508183460E-03, 0.590404211710E-05, -0.132579316360E-08,
            0.156682919010E-11, -0.169445292400E-14, 0.629903470940E-18 } },
    { 630.615, 1820.0,
        { -0.389381686210E+01, 0.285717474700E-01, -0.848851047850E-04, 0.157852801640E-06,
            -0.168353448640E-09, 0.111097940130E-12, -0.445154310330E-16, 0.989756408210E-20,
            -0.937913302890E-24 } },
};

// W3Re-W25Re (type D): maker polynomials, 1968 scale, 0..2320 degC.
const Piece kTypeD[] = {
    { 0.0, 783.0, { 0.0, 9.5685256E-3, 2.0592621E-5, -1.8464573E-8, 7.9498033E-12, -1.4240735E-15 } },
    { 783.0, 2320.0, { 0.0, 9.9109462E-3, 1.8666488E-5, -1.4935266E-8, 5.3743821E-12, -7.9026726E-16 } },
};

// W5Re-W26Re (type C): ASTM E988-96 ITS-90 function, 0..2315 degC.
const Piece kTypeC[] = {
    { 0.0, 630.615,
        { 0.0, 1.3406032E-2, 1.1924992E-5, -7.9806354E-9, -5.0787515E-12, 1.3164197E-14, -7.9197332E-18 } },
    { 630.615, 2315.0,
        { 4.0528823E-1, 1.1509355E-2, 1.5696453E-5, -1.3704412E-8, 5.2290873E-12, -9.2082758E-16,
            4.5245112E-20 } },
};

// DIN 43710 basic values (reference junction 0 degC), 100-degC steps.
// Type L above 400 degC: the values of the German instrument literature.
const double kTableT[] = { -200, -100, 0, 100, 200, 300, 400, 500, 600, 700, 800, 900 };
// Values in mV at the temperatures of kTableT with the same index; U has only 9 entries, up to 600
// degC.
const double kTableL[] = { -8.15, -4.75, 0.00, 5.37, 10.95, 16.56, 22.16, 27.85, 33.67, 39.72, 46.22, 53.14 };
const double kTableU[] = { -5.70, -3.40, 0.00, 4.25, 9.20, 14.90, 21.00, 27.41, 34.31 };
// The counts must not exceed the lengths of the tables they index; kPointsL covers all 12
// temperatures.
constexpr std::size_t kPointsL = 12;
constexpr std::size_t kPointsU = 9;
constexpr std::size_t kPointsUT = 7; // U points where type T is defined (up to 400 degC)

} // namespace

// The splines are fitted to differences rather than raw values, so each one only carries the small
// deviation of L from J or of U from T between the 100-degree steps.
ReferenceCurves::ReferenceCurves()
{
    std::vector<double> x, dl, du, xu, yu;
    for (std::size_t i = 0; i < kPointsL; ++i) {
        x.push_back(kTableT[i]);
        // At 100 degC, for example, the stored difference is 5.37 minus J(100), so Value for
        // record 4 returns exactly 5.37 there.
        dl.push_back(kTableL[i] - Pieces(kTypeJ, kTableT[i]));
    }
    for (std::size_t i = 0; i < kPointsU; ++i) {
        xu.push_back(kTableT[i]);
        yu.push_back(kTableU[i]);
        // Only the first 7 U points, −200..400 degC, get a U − T difference, since type T stops at
        // 400 degC.
        if (i < kPointsUT)
            du.push_back(kTableU[i] - Pieces(kTypeT, kTableT[i]));
    }
    m_diffLJ.Fit(x, dl);
    m_diffUT.Fit(std::vector<double>(xu.begin(), xu.begin() + kPointsUT), du);
    // All 9 U points, so that this spline covers the range above 400 degC that m_diffUT cannot.
    m_pointsU.Fit(xu, yu);
}

// The no-data record is refused before the sensor table is asked, so it never gets a range.
bool ReferenceCurves::Range(int record, int& t1, int& t2)
{
    if (record == kNoDataRecord)
        return false;
    return CSensorTable::RecordRange(record, t1, t2);
}

// Every case returns true; only the no-data record and numbers outside 1..16 fall to the default,
// which leaves value unchanged.
bool ReferenceCurves::Value(int record, double t, double& value) const
{
    switch (record) {
    case 1:
        value = Pt100Iec(t);
        return true;
    case 2:
        value = Pt100Jis(t);
        return true;
    case 3:
        value = Ni100(t);
        return true;
    case 4:
        // Type L: type J plus the L − J spline, which passes through the table value at every
        // 100-degree step.
        value = Pieces(kTypeJ, t) + m_diffLJ(t);
        return true;
    case 5:
        value = Pieces(kTypeJ, t);
        return true;
    case 6:
        // Type U switches at 400 degC: below it T plus the U − T spline, above it the spline
        // through the raw U points. Both give 21.00 mV at 400 degC, so the value is continuous at
        // the switch.
        value = t <= 400.0 ? Pieces(kTypeT, t) + m_diffUT(t) : m_pointsU(t);
        return true;
    case 7:
        value = Pieces(kTypeT, t);
        return true;
    case 8:
        value = TypeK(t);
        return true;
    case 9:
        value = Pieces(kTypeE, t);
        return true;
    case 10:
        value = Pieces(kTypeN, t);
        return true;
    case 11:
        value = Pieces(kTypeS, t);
        return true;
    case 12:
        value = Pieces(kTypeR, t);
        return true;
    case 13:
        value = Pieces(kTypeB, t);
        return true;
    case 15:
        value = Pieces(kTypeD, t);
        return true;
    case 16:
        value = Pieces(kTypeC, t);
        return true;
    default:
        return false;
    }
}
