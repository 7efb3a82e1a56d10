/*
 * Shows the failed table check as a warning: the row's message from CKundLinTabelle::CheckMessage
 * beside a warning icon, and the check code's text from CheckDetail as the single item of a list
 * under the buttons. The list starts hidden. The checkable button toggles it and stays checked
 * while it shows. The accessors read back both texts and whether the list is shown.
 */
#include "ui/CKundLinFehlerDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "calc/CKundLinTabelle.h"
#include "ui/TextIds.h"

CKundLinFehlerDlg::CKundLinFehlerDlg(const CDialogEnv& env, int row, int code, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(env.Text(ids::kTableError));
    m_c1573 = new QLabel(QString::fromStdString(CKundLinTabelle::CheckMessage(env.services, row)), this);
    m_c1573->setObjectName(QStringLiteral("c1573"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    m_details = new QListWidget(this);
    m_details->setObjectName(QStringLiteral("details"));
    m_details->addItem(QString::fromStdString(CKundLinTabelle::CheckDetail(env.services, code)));
    // Limits the list to about two rows high plus a small margin. sizeHintForRow(0) is the height
    // of its one item.
    m_details->setMaximumHeight(m_details->sizeHintForRow(0) * 2 + 8);
    m_c2130 = new QPushButton(env.Text(ids::kDetails), this);
    m_c2130->setObjectName(QStringLiteral("c2130"));
    m_c2130->setCheckable(true);
    connect(m_c2130, &QPushButton::clicked, this, &CKundLinFehlerDlg::ToggleDetails);
    auto* ok = new QPushButton(env.Text(ids::kOk), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* textRow = new QHBoxLayout;
    textRow->addWidget(icon, 0, Qt::AlignTop);
    textRow->addWidget(m_c1573, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(m_c2130);
    auto* top = new QVBoxLayout(this);
    top->addLayout(textRow);
    top->addLayout(buttons);
    top->addWidget(m_details);
    // Ties the window size to the layout's size hint, so hiding or showing the list shrinks or
    // grows the dialog.
    top->setSizeConstraint(QLayout::SetFixedSize);
    m_details->hide();
}

void CKundLinFehlerDlg::ToggleDetails()
{
    // The button's check state follows the list, so a call from code and a click end in the same
    // state.
    m_details->setVisible(!m_details->isVisible());
    m_c2130->setChecked(m_details->isVisible());
}

bool CKundLinFehlerDlg::DetailsShown() const
{
    // Uses isHidden rather than isVisible, so the answer is right even before the dialog itself is
    // shown.
    return !m_details->isHidden();
}

QString CKundLinFehlerDlg::MainText() const
{
    return m_c1573->text();
}

QString CKundLinFehlerDlg::DetailText() const
{
    return m_details->item(0)->text();
}
