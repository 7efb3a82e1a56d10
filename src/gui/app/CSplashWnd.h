#pragma once

#include <QPixmap>
#include <QWidget>

#include "base/Services.h"

class LanguageModule;
class QLabel;

// The splash window over the main frame at start-up: the brand's picture with
// the product title, the version line, the type line and the legal notice.
// The application ends it (first key or mouse press, or 40 s).
class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    // The layout's fixed places assume at least this size; a smaller picture is scaled up.
    static constexpr int kMinWidth = 490;
    static constexpr int kMinHeight = 320;

    CSplashWnd(CServices& services, const LanguageModule& module, bool secondBrand, QWidget* parent);

    const QString& VersionLine() const { return m_version; }
    const QString& TypeLine() const { return m_type; }
    const QString& NoticeLine() const { return m_notice; }
    bool HasPicture() const { return !m_picture.isNull(); }

    // Brand letter after the version: "N" under the second brand.
    static QString BrandLetter(bool secondBrand);
    // The legal notice, five blanks and the brand's text.
    static QString Notice(CServices& services, bool secondBrand);
    static QString ProductTitle(bool secondBrand);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* Place(const QString& text, const QRect& where, const QString& name);

    QString m_version;
    QString m_type;
    QString m_notice;
    QPixmap m_picture;
};
