/*
 * Builds the About dialog: a framed, shadowed copy of the program icon beside labels for product
 * title, version with brand letter, type number and legal notice, and an OK button. CAboutIcon
 * paints the icon at twice the style's large icon size. The dialog fixes itself at its size hint.
 */
#include "app/CAboutDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include "app/CSplashWnd.h"
#include "app/ShellTexts.h"
#include "model/CProgrammVersion.h"
#include "platform/LanguageModule.h"

namespace {
// The same resource number the main frame falls back to for the application icon.
constexpr unsigned kAppIcon = 2;

int IconSize()
{
    return QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
}
} // namespace

CAboutIcon::CAboutIcon(const QIcon& icon, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
{
    setFixedSize(sizeHint());
}

QSize CAboutIcon::sizeHint() const
{
    // Twice the icon size plus 8 pixels for the frame and the 4-pixel shadow; a 32-pixel icon
    // gives 72 by 72.
    return QSize(2 * IconSize() + 8, 2 * IconSize() + 8);
}

void CAboutIcon::paintEvent(QPaintEvent* /*event*/)
{
    // Without an icon the widget keeps its space but stays blank.
    if (m_icon.isNull())
        return;
    const int w = width();
    const int h = height();
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // The frame ends 5 pixels short of the edges, leaving a band for the shadow strips on the
    // right and at the bottom, each starting 4 pixels in.
    p.drawRect(0, 0, w - 5, h - 5);
    p.fillRect(QRect(QPoint(w - 4, 4), QPoint(w - 1, h - 1)), Qt::darkGray);
    p.fillRect(QRect(QPoint(4, h - 4), QPoint(w - 1, h - 1)), Qt::darkGray);
    const QPixmap pm = m_icon.pixmap(IconSize(), IconSize());
    // The pixmap is stretched into the frame's inside, 2 pixels in, which doubles it.
    p.drawPixmap(QRect(2, 2, w - 8, h - 8), pm);
}

CAboutDlg::CAboutDlg(CServices& services, const LanguageModule& module, bool secondBrand, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(ModuleString(services, IDS_ABOUT_CAPTION));
    const QString iconPath = module.IconPath(kAppIcon);
    // An empty path gives a null icon, which CAboutIcon leaves unpainted.
    auto* icon = new CAboutIcon(iconPath.isEmpty() ? QIcon() : QIcon(iconPath), this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setAccessibleName(CSplashWnd::ProductTitle(secondBrand));

    auto label = [this](const QString& text, const QString& name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        // Text can be selected with the mouse, so version and type can be copied.
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    QLabel* title = label(CSplashWnd::ProductTitle(secondBrand), QStringLiteral("title"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    QLabel* version = label(ModuleString(services, IDS_VERSION) + QLatin1Char(' ')
            + QLatin1String(CProgrammVersion::kVersionText) + QLatin1Char(' ')
            + CSplashWnd::BrandLetter(secondBrand),
        QStringLiteral("version"));
    QLabel* type = label(ModuleString(services, IDS_TYPE) + QLatin1Char(' ')
            + QString::fromStdString(CProgrammVersion().GetTypeNumber()),
        QStringLiteral("type"));
    QLabel* notice = label(CSplashWnd::Notice(services, secondBrand), QStringLiteral("notice"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    // The icon spans the four text rows; the button box spans both columns below them.
    grid->addWidget(icon, 0, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(title, 0, 1);
    grid->addWidget(version, 1, 1);
    grid->addWidget(type, 2, 1);
    grid->addWidget(notice, 3, 1);
    grid->addWidget(buttons, 4, 0, 1, 2);
    // Fixed at the hint after the layout is complete, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}
