/*
 * Builds the splash widget. The constructor reads the version, type and notice lines from the
 * module's strings and loads the brand's picture. It fixes the window size to at least the layout
 * minimum and lays text labels over that size at fixed places. paintEvent then fills the window
 * grey and stretches the picture over all of it.
 */
#include "app/CSplashWnd.h"

#include <QLabel>
#include <QPainter>

#include "app/ShellTexts.h"
#include "base/Brand.h"
#include "model/CProgrammVersion.h"
#include "platform/LanguageModule.h"

namespace {
constexpr unsigned kPictureFirstBrand = 305;
constexpr unsigned kPictureSecondBrand = 306;
} // namespace

QString CSplashWnd::BrandLetter(bool secondBrand)
{
    return secondBrand ? QStringLiteral("N") : QStringLiteral("D");
}

QString CSplashWnd::ProductTitle(bool secondBrand)
{
    return QString::fromStdString(::ProductTitle(secondBrand));
}

QString CSplashWnd::Notice(CServices& services, bool secondBrand)
{
    return ModuleString(services, IDS_LEGAL_NOTICE) + QStringLiteral("     ")
        + ModuleString(services, secondBrand ? IDS_NOTICE_SECOND_BRAND : IDS_NOTICE_FIRST_BRAND);
}

CSplashWnd::CSplashWnd(CServices& services, const LanguageModule& module, bool secondBrand, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("splash"));
    setAccessibleName(ModuleString(services, IDS_SPLASH_NAME));
    // For example, the IDS_VERSION text, a blank, kVersionText, a blank and "D" under the first
    // brand.
    m_version = ModuleString(services, IDS_VERSION) + QLatin1Char(' ')
        + QLatin1String(CProgrammVersion::kVersionText) + QLatin1Char(' ') + BrandLetter(secondBrand);
    m_type = ModuleString(services, IDS_TYPE) + QLatin1Char(' ')
        + QString::fromStdString(CProgrammVersion().GetTypeNumber());
    m_notice = Notice(services, secondBrand);

    // An empty path leaves m_picture null, so the window keeps the minimum size and paints only
    // the grey ground.
    const QString path = module.BitmapPath(secondBrand ? kPictureSecondBrand : kPictureFirstBrand);
    if (!path.isEmpty())
        m_picture.load(path);
    // Each side takes the larger of picture and minimum: a 400×350 picture gives 490×350, and no
    // picture (0×0) gives 490×320.
    const QSize size(std::max(kMinWidth, m_picture.width()), std::max(kMinHeight, m_picture.height()));
    setFixedSize(size);

    QFont titleFont(QStringLiteral("Liberation Sans"));
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::Black);
    QLabel* title = Place(ProductTitle(secondBrand), QRect(180, 182, 310, 45), QStringLiteral("title"));
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: rgb(0, 0, 113);"));
    QLabel* program
        = Place(ModuleString(services, IDS_SPLASH_NAME), QRect(280, 30, 200, 80), QStringLiteral("program"));
    // Under the second brand the program name label exists but stays hidden.
    program->setVisible(!secondBrand);
    Place(m_type, QRect(250, 250, 230, 16), QStringLiteral("type"));
    Place(m_version, QRect(250, 270, 230, 15), QStringLiteral("version"));
    // The invalid QRect makes Place skip the geometry, because the height is known only from the
    // label's size hint. The notice is then set 10 px from each side and 15 px above the bottom
    // edge: a 320 px window with a 13 px hint puts it at y = 292.
    QLabel* notice = Place(m_notice, QRect(), QStringLiteral("notice"));
    const int h = notice->sizeHint().height();
    notice->setGeometry(10, size.height() - 15 - h, size.width() - 20, h);

    // Without a parent the window keeps the position Qt gives it.
    if (parent) {
        const QPoint centre = parent->geometry().center();
        move(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
    }
}

QLabel* CSplashWnd::Place(const QString& text, const QRect& where, const QString& name)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QStringLiteral("color: black;"));
    if (where.isValid())
        label->setGeometry(where);
    return label;
}

void CSplashWnd::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(192, 192, 192));
    // The picture is drawn into rect(), so a picture smaller than the minimum is stretched to fill
    // it.
    if (!m_picture.isNull())
        p.drawPixmap(rect(), m_picture);
}
