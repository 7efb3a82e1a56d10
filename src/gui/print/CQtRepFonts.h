#pragma once

#include <QFont>
#include <array>
#include <string>

#include "report/CRepCanvas.h"
#include "report/CRepFonts.h"

// The report's four fonts as Qt fonts, sized in logical units (0.01 inch) so
// that a painter scaled to those units draws them at their point size: small
// 8 pt, normal 10 pt and title 20 pt of the proportional face, fixed 10 pt of
// the fixed-pitch face. Metrics are measured once per device and kept until
// Reset.
class CQtRepFonts : public CRepFonts {
public:
    static constexpr const char* kProportionalFace = "Arial";
    static constexpr const char* kFixedFace = "Courier New";

    CQtRepFonts();

    int GetLineHeight(CRepDevice device, int font) const override;
    int GetCharWidth(CRepDevice device, int font) const override;
    void Reset() override;

    // Font 0..3 (anything else is the normal font).
    const QFont& Font(int font) const;
    // Ascent of a font in logical units: where the baseline lies below the
    // top of its line.
    double Ascent(int font) const;

    // True when every face resolves to itself or to its metric-compatible
    // substitute; otherwise missing names the first face that does not.
    static bool FacePresent(const QFont& font, const std::string& face);
    bool CheckFonts(std::string& missing) const;

private:
    struct Metrics {
        int lineHeight = 0;
        int charWidth = 0;
        double ascent = 0;
    };
    void Measure() const;
    static int Index(int font);

    std::array<QFont, 4> m_fonts;
    mutable std::array<Metrics, 4> m_metrics {};
    mutable bool m_measured = false;
};
