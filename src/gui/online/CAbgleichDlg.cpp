/*
 * Drives output trimming of a connected device: three spin boxes set the common shift and the 4 mA
 * and 20 mA trims, and labels show the trim values and the two resulting currents. The dialog owns
 * the device session and a CAusgangsTrimm built on its access; Start() must succeed first, since
 * it reads the opening values. Every spin change goes to the trim object and all values are read
 * back. Apply and Reset write to the device, Cancel restores the opening values, OK keeps what was
 * last applied, and an end without either restores them through the session's restore hook. A lost
 * line disables editing until Reconnect() succeeds.
 */
#include "online/CAbgleichDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "app/CDeviceSession.h"
#include "base/Interaction.h"
#include "online/CLostLineBar.h"
#include "online/OnlineText.h"

using online::Txt;

namespace {

enum : unsigned {
    IDS_READ_FAILED = 21360,
    IDS_TITLE = 21361,
    IDS_CHECK_LINE = 21362,
    IDS_RESET_FAILED = 21363,
    IDS_RESET_HINT = 21364,
    IDS_APPLY_FAILED = 21365,
    IDS_APPLY_HINT = 21366,
    IDS_RESTORE_FAILED = 21367,
    IDS_RESTORE_HINT = 21368,
    IDS_TRIM4 = 22409,
    IDS_TRIM20 = 22410,
    IDS_SHIFT = 22411,
    IDS_POINT4 = 22412,
    IDS_POINT20 = 22413,
    IDS_APPLY = 22414,
    IDS_RESET = 22415,
    IDS_UA = 22416,
    IDS_MA = 21861,
    IDS_STEP_TIP = 23119,
};

// The order here matches the array slots chosen by Index().
constexpr CAusgangsTrimm::Spin kSpins[3]
    = { CAusgangsTrimm::kShift, CAusgangsTrimm::kTrim4, CAusgangsTrimm::kTrim20 };

// kShift maps to slot 0 and kTrim4 to slot 1; every other value maps to slot 2.
int Index(CAusgangsTrimm::Spin spin)
{
    return spin == CAusgangsTrimm::kShift ? 0 : spin == CAusgangsTrimm::kTrim4 ? 1 : 2;
}

} // namespace

CAbgleichDlg::CAbgleichDlg(CServices& services, std::unique_ptr<CDeviceSession> session, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
    , m_pSession(std::move(session))
{
    m_pTrim = std::make_unique<CAusgangsTrimm>(m_pSession->Access(), m_pSession->MakeDeviceCheck());
    // The session invokes these handlers, so they call back into this dialog; the destructor
    // clears the last two before ending the session.
    m_pSession->SetRestore([this] { RestoreOnEnd(); });
    m_pSession->SetEndedHandler([this] { QDialog::reject(); });
    m_pSession->SetLineLostHandler([this] { OnLineLost(); });

    setWindowTitle(Txt(services, IDS_TITLE));
    auto* grid = new QGridLayout(this);
    const QString ua = Txt(services, IDS_UA);
    const QString mA = Txt(services, IDS_MA);
    // Rows: 4 mA trim, 20 mA trim, common shift; then the two resulting currents.
    const struct {
        unsigned label;
        CAusgangsTrimm::Spin spin;
        // Slots 0..2 hold the shift, 4 mA and 20 mA trims and slots 3..4 the two currents, which
        // is the order ShowValues() writes them in.
        int shown; // index of the value label (controls 2120..2124)
    } rows[] = {
        { IDS_TRIM4, CAusgangsTrimm::kTrim4, 1 },
        { IDS_TRIM20, CAusgangsTrimm::kTrim20, 2 },
        { IDS_SHIFT, CAusgangsTrimm::kShift, 0 },
    };
    int row = 0;
    for (const auto& r : rows) {
        auto* label = new QLabel(Txt(services, r.label), this);
        auto* spin = new QSpinBox(this);
        spin->setAccessibleName(label->text());
        spin->setToolTip(Txt(services, IDS_STEP_TIP));
        label->setBuddy(spin);
        m_spin[Index(r.spin)] = spin;
        m_shown[r.shown] = new QLabel(this);
        m_shown[r.shown]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_shown[r.shown]->setAccessibleName(label->text());
        grid->addWidget(label, row, 0);
        grid->addWidget(spin, row, 1);
        grid->addWidget(m_shown[r.shown], row, 2);
        grid->addWidget(new QLabel(ua, this), row++, 3);
        const CAusgangsTrimm::Spin which = r.spin;
        // The spin kind is captured by value so that each box reports its own trim to OnSpin().
        connect(spin, &QSpinBox::valueChanged, this, [this, which](int v) { OnSpin(which, v); });
    }
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(Txt(services, i == 0 ? IDS_POINT4 : IDS_POINT20), this);
        m_shown[3 + i] = new QLabel(this);
        m_shown[3 + i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_shown[3 + i]->setAccessibleName(label->text());
        grid->addWidget(label, row, 0, 1, 2);
        grid->addWidget(m_shown[3 + i], row, 2);
        grid->addWidget(new QLabel(mA, this), row++, 3);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* apply = buttons->addButton(Txt(services, IDS_APPLY), QDialogButtonBox::ApplyRole);
    QPushButton* reset = buttons->addButton(Txt(services, IDS_RESET), QDialogButtonBox::ResetRole);
    buttons->button(QDialogButtonBox::Ok)->setText(Txt(services, 22417));
    buttons->button(QDialogButtonBox::Cancel)->setText(Txt(services, 22418));
    connect(apply, &QPushButton::clicked, this, &CAbgleichDlg::Apply);
    connect(reset, &QPushButton::clicked, this, &CAbgleichDlg::Reset);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAbgleichDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAbgleichDlg::reject);
    m_trimButtons[0] = apply;
    m_trimButtons[1] = reset;
    m_trimButtons[2] = buttons->button(QDialogButtonBox::Ok);
    m_lostBar = new CLostLineBar(services, this);
    connect(m_lostBar, &CLostLineBar::Reconnect, this, &CAbgleichDlg::Reconnect);
    grid->addWidget(m_lostBar, row++, 0, 1, 4);
    grid->addWidget(buttons, row, 0, 1, 4);
}

// The handlers are removed before End() so ending the session cannot reach reject() or
// OnLineLost() on a dialog being destroyed.
CAbgleichDlg::~CAbgleichDlg()
{
    m_pSession->SetEndedHandler(nullptr);
    m_pSession->SetLineLostHandler(nullptr);
    m_pSession->End();
}

void CAbgleichDlg::RestoreOnEnd()
{
    // Ended without OK or Cancel (the program quits, the connection ends):
    // the opening values go back.
    if (!m_bEnded && m_pTrim->IsChanged()) {
        // Set first so that the restore runs once even if the hook is invoked again.
        m_bEnded = true;
        std::vector<uint8_t> failed;
        if (!m_pTrim->Restore(failed))
            m_services.ui.MessageBox(
                CWortSicherung::NotRestoredText(m_services, failed), MB_OK | MB_ICONEXCLAMATION);
    }
}

// On failure a message is shown and false returned; no values are displayed.
bool CAbgleichDlg::Start()
{
    if (!m_pTrim->Open()) {
        m_services.ui.MessageBox(
            m_services.LoadResString(IDS_READ_FAILED) + "\n" + m_services.LoadResString(IDS_CHECK_LINE),
            MB_OK);
        return false;
    }
    ShowValues();
    return true;
}

void CAbgleichDlg::OnLineLost()
{
    EnableTrims(false);
    m_lostBar->ShowLost(QString::fromStdString(m_pSession->NoConnectionText()));
}

void CAbgleichDlg::Reconnect()
{
    if (!m_pSession->Reconnect())
        return;
    m_lostBar->hide();
    // The lost-line bar stays and editing stays off while reconnecting fails.
    EnableTrims(true);
}

void CAbgleichDlg::EnableTrims(bool enable)
{
    // Cancel is not in m_trimButtons, so the user can still leave while the line is down.
    for (QSpinBox* spin : m_spin)
        spin->setEnabled(enable);
    for (QPushButton* b : m_trimButtons)
        b->setEnabled(enable);
}

QSpinBox* CAbgleichDlg::Spin(CAusgangsTrimm::Spin spin) const
{
    return m_spin[Index(spin)];
}

QString CAbgleichDlg::Shown(int control) const
{
    // Control numbers 2120..2124 map to slots 0..4 of m_shown; any other number gives an empty
    // string.
    return control >= 2120 && control <= 2124 ? m_shown[control - 2120]->text() : QString();
}

void CAbgleichDlg::OnSpin(CAusgangsTrimm::Spin spin, int value)
{
    m_pTrim->SetPosition(spin, value);
    ShowValues();
}

void CAbgleichDlg::ShowValues()
{
    for (CAusgangsTrimm::Spin s : kSpins) {
        QSpinBox* box = m_spin[Index(s)];
        // Blocking keeps setRange() and setValue() from emitting valueChanged, which would call
        // OnSpin() and write the position back.
        const QSignalBlocker block(box);
        const CAusgangsTrimm::Range r = m_pTrim->GetRange(s);
        box->setRange(r.lo, r.hi);
        box->setValue(m_pTrim->Position(s));
    }
    const float values[5]
        = { m_pTrim->TrimUa(CAusgangsTrimm::kShift), m_pTrim->TrimUa(CAusgangsTrimm::kTrim4),
              m_pTrim->TrimUa(CAusgangsTrimm::kTrim20), m_pTrim->Current4(), m_pTrim->Current20() };
    for (int i = 0; i < 5; ++i)
        m_shown[i]->setText(QString::number(static_cast<double>(values[i]), 'f', i < 3 ? 1 : 4));
}

void CAbgleichDlg::Apply()
{
    if (!m_pTrim->Apply())
        m_services.ui.MessageBox(
            m_services.LoadResString(IDS_APPLY_FAILED) + "\n" + m_services.LoadResString(IDS_APPLY_HINT),
            MB_OK);
}

void CAbgleichDlg::Reset()
{
    if (!m_pTrim->Reset())
        m_services.ui.MessageBox(
            m_services.LoadResString(IDS_RESET_FAILED) + "\n" + m_services.LoadResString(IDS_RESET_HINT),
            MB_OK);
    // Values are read back even after a failed reset, so the display matches the trim object.
    ShowValues();
}

void CAbgleichDlg::reject()
{
    std::vector<uint8_t> failed;
    if (!m_pTrim->Restore(failed)) {
        m_services.ui.MessageBox(m_services.LoadResString(IDS_RESTORE_FAILED) + "\n"
                + m_services.LoadResString(IDS_RESTORE_HINT) + "\n"
                + CWortSicherung::NotRestoredText(m_services, failed),
            MB_OK);
        // The dialog stays open once so that the line can be checked and Cancel
        // tried again; a second failure lets the user leave.
        if (++m_nFailedRestores < 2)
            return;
    }
    // Marks the end so that the session's restore hook does not restore again.
    m_bEnded = true;
    QDialog::reject();
}

void CAbgleichDlg::accept()
{
    // OK keeps what was last applied.
    m_bEnded = true;
    QDialog::accept();
}
