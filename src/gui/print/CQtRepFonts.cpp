#include "print/CQtRepFonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <cmath>

namespace {
// Character heights of the four fonts in 0.01 inch: 8, 10, 20 and 10 point,
// rounded as the report has always sized them.
constexpr std::array<int, 4> kHeights { 11, 14, 28, 14 };

QFont MakeFont(const char* face, int height, QFont::StyleHint hint)
{
    QFont f(QString::fromLatin1(face));
    f.setStyleHint(hint);
    f.setPixelSize(height);
    f.setWeight(QFont::Normal);
    // Unhinted metrics are the same on the screen and on paper.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

// Average character width as the classic font tables define it: lower-case
// letters and the blank weighted by their frequency in English text. Faces
// that are metric-compatible give the same value, whatever their own table says.
double AverageCharWidth(const QFontMetricsF& fm)
{
    static constexpr int kWeights[26] = { 64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56, 56, 17, 4,
        49, 56, 71, 31, 10, 18, 3, 18, 2 };
    double sum = 166 * fm.horizontalAdvance(QLatin1Char(' '));
    for (int i = 0; i < 26; ++i)
        sum += kWeights[i] * fm.horizontalAdvance(QLatin1Char(static_cast<char>('a' + i)));
    return sum / 1000.0;
}

std::string Substitute(const std::string& face)
{
    if (face == CQtRepFonts::kProportionalFace)
        return "Liberation Sans";
    if (face == CQtRepFonts::kFixedFace)
        return "Liberation Mono";
    return {};
}
} // namespace

CQtRepFonts::CQtRepFonts()
{
    for (int i = 0; i < 4; ++i) {
        const bool fixed = i == kRepFontFixed;
        m_fonts[i] = MakeFont(fixed ? kFixedFace : kProportionalFace, kHeights[i],
            fixed ? QFont::TypeWriter : QFont::SansSerif);
    }
}

int CQtRepFonts::Index(int font)
{
    return font >= 0 && font <= 3 ? font : kRepFontNormal;
}

const QFont& CQtRepFonts::Font(int font) const
{
    return m_fonts[Index(font)];
}

void CQtRepFonts::Measure() const
{
    if (m_measured)
        return;
    for (int i = 0; i < 4; ++i) {
        const QFontMetricsF fm(m_fonts[i]);
        m_metrics[i].lineHeight = std::max(1, static_cast<int>(std::lround(fm.height() + fm.leading())));
        m_metrics[i].charWidth = std::max(1, static_cast<int>(std::lround(AverageCharWidth(fm))));
        m_metrics[i].ascent = fm.ascent();
    }
    m_measured = true;
}

int CQtRepFonts::GetLineHeight(CRepDevice /*device*/, int font) const
{
    // Fonts sized in logical units measure the same on every device.
    Measure();
    return m_metrics[font == kRepFontSmall || font == kRepFontTitle ? font : kRepFontNormal].lineHeight;
}

int CQtRepFonts::GetCharWidth(CRepDevice /*device*/, int font) const
{
    Measure();
    return m_metrics[font == kRepFontSmall || font == kRepFontTitle ? font : kRepFontNormal].charWidth;
}

double CQtRepFonts::Ascent(int font) const
{
    Measure();
    return m_metrics[Index(font)].ascent;
}

void CQtRepFonts::Reset()
{
    m_measured = false;
}

bool CQtRepFonts::FacePresent(const QFont& font, const std::string& face)
{
    const std::string resolved = QFontInfo(font).family().toStdString();
    return resolved == face || resolved == Substitute(face);
}

bool CQtRepFonts::CheckFonts(std::string& missing) const
{
    for (int i = 0; i < 4; ++i) {
        const char* face = i == kRepFontFixed ? kFixedFace : kProportionalFace;
        if (!FacePresent(m_fonts[i], face)) {
            missing = face;
            return false;
        }
    }
    missing.clear();
    return true;
}
