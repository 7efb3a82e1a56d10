/*
 * Builds a strip that starts hidden and holds a warning icon, a word-wrapped selectable message
 * and a reconnect button whose click is passed on as the Reconnect signal. ShowLost fills in the
 * message, shows the strip and moves focus to the button. Message reports the text only while the
 * strip is shown within its parent.
 */
#include "online/CLostLineBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "online/OnlineText.h"

namespace {
enum : unsigned { IDS_RECONNECT = 23450 };
}

CLostLineBar::CLostLineBar(CServices& services, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("lostLine"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_reconnect = new QPushButton(online::Txt(services, IDS_RECONNECT), this);
    // Keeps the button from becoming the dialog's default button when ShowLost gives it focus.
    m_reconnect->setAutoDefault(false);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(m_message, 1);
    row->addWidget(m_reconnect, 0, Qt::AlignTop);
    connect(m_reconnect, &QPushButton::clicked, this, &CLostLineBar::Reconnect);
    // ShowLost is the only method here that makes the strip visible.
    hide();
}

void CLostLineBar::ShowLost(const QString& message)
{
    m_message->setText(message);
    m_message->setAccessibleName(message);
    show();
    m_reconnect->setFocus(Qt::OtherFocusReason);
}

QString CLostLineBar::Message() const
{
    // isVisibleTo checks against the parent, so the text is reported even while the parent window
    // itself is not on screen, and is empty while the strip is hidden.
    return isVisibleTo(parentWidget()) ? m_message->text() : QString();
}
