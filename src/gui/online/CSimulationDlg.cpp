/*
 * Builds the output simulation window and drives the transmitter's current through a
 * CAusgangsSimulation that works on the dialog's own device session. A radio choice or the Set
 * button goes through Apply or accept to SetCurrent, which records the current in m_fDriven only
 * when the device took it. The session is wired back into the dialog: its restore hook runs
 * Finish, its end closes the window, and a lost line disables the choices until Reconnect resumes
 * the simulation with m_fDriven. Start must succeed before exec; Set never closes the window, only
 * reject or the session's end does.
 */
#include "online/CSimulationDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/CDeviceSession.h"
#include "base/Interaction.h"
#include "base/StrictNumber.h"
#include "online/CLostLineBar.h"
#include "online/OnlineText.h"
#include "ui/DialogEnv.h"

using online::Txt;

namespace {

enum : unsigned {
    IDS_SET_FAILED = 22033,
    IDS_TITLE = 22403,
    IDS_FREE = 22404,
    IDS_FIELD = 22405,
    IDS_SET = 22406,
    IDS_CLOSE = 22407,
    IDS_RANGE = 22408,
    IDS_MA = 21861,
    IDS_DRIVEN = 23004,
};

} // namespace

CSimulationDlg::CSimulationDlg(CServices& services, std::unique_ptr<CDeviceSession> session, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
    , m_pSession(std::move(session))
{
    // The simulation takes the session's access and device check, so the session must be moved in
    // first; the hooks below rely on m_pSimulation being set.
    m_pSimulation
        = std::make_unique<CAusgangsSimulation>(m_pSession->Access(), m_pSession->MakeDeviceCheck());
    // The session's end puts the transmitter back to measuring, whoever ends it.
    m_pSession->SetRestore([this] { Finish(); });
    // The base reject is called, not the override, so the session's end does not run Finish a
    // second time from here.
    m_pSession->SetEndedHandler([this] { QDialog::reject(); });
    m_pSession->SetLineLostHandler([this] { OnLineLost(); });

    setWindowTitle(Txt(services, IDS_TITLE));
    auto* grid = new QGridLayout(this);
    m_group = new QButtonGroup(this);
    // Each fixed label is its number, a space and the unit text.
    const QString mA = QStringLiteral(" ") + Txt(services, IDS_MA);
    const struct {
        Choice id;
        QString text;
    } choices[] = {
        { kFree, Txt(services, IDS_FREE) },
        { k3_8, QStringLiteral("3.8") + mA },
        { k4, QStringLiteral("4.0") + mA },
        { k12, QStringLiteral("12.0") + mA },
        { k20, QStringLiteral("20.0") + mA },
        { k20_5, QStringLiteral("20.5") + mA },
    };
    int row = 0;
    for (const auto& c : choices) {
        auto* radio = new QRadioButton(c.text, this);
        // The Choice values are the button ids, so checkedId() and button(id) map straight back to
        // a Choice.
        m_group->addButton(radio, c.id);
        // Each radio takes its own row across all three columns; after the loop row is 6, the row
        // of the field.
        grid->addWidget(radio, row++, 0, 1, 3);
    }
    m_fieldLabel = new QLabel(Txt(services, IDS_FIELD), this);
    m_field = new QLineEdit(this);
    m_field->setAccessibleName(m_fieldLabel->text());
    CDialogEnv::MakeNumberField(m_field);
    m_fieldLabel->setBuddy(m_field);
    m_unit = new QLabel(Txt(services, IDS_MA), this);
    grid->addWidget(m_fieldLabel, row, 0);
    grid->addWidget(m_field, row, 1);
    grid->addWidget(m_unit, row++, 2);
    // The current the transmitter drives, once simulation has set one.
    m_driven = new QLabel(this);
    m_driven->setObjectName(QStringLiteral("driven"));
    QFont bold = m_driven->font();
    bold.setBold(true);
    m_driven->setFont(bold);
    grid->addWidget(m_driven, row++, 0, 1, 3);
    m_lostBar = new CLostLineBar(services, this);
    connect(m_lostBar, &CLostLineBar::Reconnect, this, &CSimulationDlg::Reconnect);
    grid->addWidget(m_lostBar, row++, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(Txt(services, IDS_SET), QDialogButtonBox::AcceptRole);
    buttons->addButton(Txt(services, IDS_CLOSE), QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSimulationDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSimulationDlg::reject);
    grid->addWidget(buttons, row, 0, 1, 3);
    // The choice follows the buttons' state, however it changed.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            Apply(static_cast<Choice>(id));
    });

    // This must follow the connect above: checking kFree emits idToggled, and Apply(kFree) enables
    // the entry.
    m_group->button(kFree)->setChecked(true);
    // Shows 4.00 at first; Start then drives that same value.
    m_field->setText(QString::number(static_cast<double>(m_fCurrent), 'f', 2));
}

CSimulationDlg::~CSimulationDlg()
{
    // Whatever ends the dialog, the transmitter goes back to measuring.
    m_pSession->SetEndedHandler(nullptr);
    m_pSession->SetLineLostHandler(nullptr);
    m_pSession->End();
}

bool CSimulationDlg::Start()
{
    // A nonzero result is the id of the failure text; zero means simulation is on.
    if (const unsigned failed = m_pSimulation->Start()) {
        m_services.ui.MessageBox(m_services.LoadResString(failed), MB_OK);
        return false;
    }
    SetCurrent(m_fCurrent);
    return true;
}

void CSimulationDlg::SetCurrent(float mA)
{
    // On failure m_fDriven and the shown current stay as they were.
    if (!m_pSimulation->SetCurrent(mA)) {
        // A line that went is said in the window, not by a second message.
        if (!m_pSession->IsLineLost())
            m_services.ui.MessageBox(m_services.LoadResString(IDS_SET_FAILED), MB_OK);
        return;
    }
    // Reconnect drives this value again, so only a current the device took is kept.
    m_fDriven = mA;
    m_driven->setText(Txt(m_services, IDS_DRIVEN) + QStringLiteral(" ")
        + QString::number(static_cast<double>(mA), 'f', 2) + QStringLiteral(" ") + Txt(m_services, IDS_MA));
}

QString CSimulationDlg::DrivenText() const
{
    return m_driven->text();
}

void CSimulationDlg::OnLineLost()
{
    // While the line is down no driven current is shown.
    m_driven->clear();
    EnableChoices(false);
    m_lostBar->ShowLost(QString::fromStdString(m_pSession->NoConnectionText()));
}

void CSimulationDlg::Reconnect()
{
    // A failed reconnect leaves the bar and the disabled choices, so the user can try again.
    if (!m_pSession->Reconnect())
        return;
    m_lostBar->hide();
    EnableChoices(true);
    if (!m_pSimulation->Resume()) {
        m_services.ui.MessageBox(m_services.LoadResString(IDS_SET_FAILED), MB_OK);
        return;
    }
    // The last current that was set, not the field's value, so a fixed choice such as 20.5 mA is
    // kept across the lost line.
    SetCurrent(m_fDriven);
}

void CSimulationDlg::EnableChoices(bool enable)
{
    for (QAbstractButton* b : m_group->buttons())
        b->setEnabled(enable);
    // The entry comes back only with the free choice checked; with 12.0 checked the field stays
    // disabled.
    EnableEntry(enable && m_group->checkedId() == kFree);
}

void CSimulationDlg::EnableEntry(bool enable)
{
    m_field->setEnabled(enable);
    m_fieldLabel->setEnabled(enable);
    m_unit->setEnabled(enable);
    // The Set button follows the field: with a fixed choice OK has nothing to take.
    m_ok->setEnabled(enable);
}

bool CSimulationDlg::IsEntryEnabled() const
{
    return m_field->isEnabled();
}

void CSimulationDlg::Choose(Choice choice)
{
    // Checking the button applies the choice; one checked already is applied again.
    if (QAbstractButton* b = m_group->button(choice); b && !b->isChecked()) {
        b->setChecked(true);
        return;
    }
    Apply(choice);
}

void CSimulationDlg::Apply(Choice choice)
{
    const struct {
        Choice id;
        float mA;
    } fixed[] = { { k3_8, 3.8f }, { k4, 4.0f }, { k12, 12.0f }, { k20, 20.0f }, { k20_5, 20.5f } };
    if (choice == kFree) {
        EnableEntry(true);
        return;
    }
    EnableEntry(false);
    // Each id appears once in the table, so at most one SetCurrent runs.
    for (const auto& f : fixed)
        if (f.id == choice)
            SetCurrent(f.mA);
}

void CSimulationDlg::SetEntered(const QString& text)
{
    m_field->setText(text);
    accept();
}

void CSimulationDlg::accept()
{
    // OK takes the field with its range check and sets the current; the dialog stays open.
    double v = 0;
    const bool ok = StrictNumber::Parse(m_field->text().toStdString(), v);
    // The bounds allow 1e-9 so that typed 3.8 and 20.5 pass after parsing; "20.6" or text that is
    // not a number gets the range message.
    if (!ok || v < 3.8 - 1e-9 || v > 20.5 + 1e-9) {
        m_services.ui.MessageBox(m_services.LoadResString(IDS_RANGE), MB_OK | MB_ICONEXCLAMATION);
        m_field->setFocus();
        m_field->selectAll();
        return;
    }
    // Kept even when the device then refuses it; m_fDriven changes only on success.
    m_fCurrent = static_cast<float>(v);
    SetCurrent(m_fCurrent);
}

void CSimulationDlg::reject()
{
    // Simulation is switched off while the window is still up, so Finish's message appears over
    // it.
    Finish();
    QDialog::reject();
}

void CSimulationDlg::Finish()
{
    // Finish is reached from reject and from the session's restore hook; without an active
    // simulation it does nothing.
    if (!m_pSimulation || !m_pSimulation->IsActive())
        return;
    std::vector<unsigned> messages;
    std::vector<uint8_t> failed;
    // True when everything was put back; otherwise the message ids and the words that failed are
    // filled in.
    if (m_pSimulation->Close(messages, failed))
        return;
    std::string text;
    for (unsigned m : messages)
        text += m_services.LoadResString(m) + "\n";
    text += CWortSicherung::NotRestoredText(m_services, failed);
    m_services.ui.MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}
