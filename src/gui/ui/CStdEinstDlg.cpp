/*
 * Edits the program settings and the table that maps each COM number to a device path. Port rows
 * come from CPortTable plus m_assigned, the paths the user picked by adapter in this dialog;
 * PathOf combines the two, and the list, the checks and OK all use it. Picking an adapter only
 * fills m_assigned; OK first confirms a newly picked adapter, then checks availability and the
 * undo depth, and writes m_settings and the picked paths only after every check has passed. A
 * watch on the serial devices rebuilds both lists while the dialog is open.
 */
#include "ui/CStdEinstDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QVBoxLayout>

#include "app/CPortCheck.h"
#include "app/CPortTable.h"
#include "base/Services.h"
#include "comm/CComPort.h"
#include "comm/PortFaultText.h"
#include "model/CStdEinstProfil.h"
#include "platform/LanguageModule.h"
#include "platform/LinuxSerialPorts.h"
#include "platform/SerialPortWatch.h"
#include "ui/TextIds.h"

namespace {
constexpr unsigned IDS_UNDO_INVALID = 22016;
constexpr unsigned IDS_UNDO_RANGE = 22017;
constexpr unsigned IDS_PORT_UNAVAILABLE = 22018;
constexpr unsigned IDS_PORT_CHOOSE_OTHER = 22019;
constexpr unsigned IDS_TITLE = 23800;
constexpr unsigned IDS_DISPLAY = 23801;
constexpr unsigned IDS_TOOLBAR = 23802;
constexpr unsigned IDS_STATUSBAR = 23803;
constexpr unsigned IDS_PROGRAM_STYLE = 23804;
constexpr unsigned IDS_PORT = 23805;
constexpr unsigned IDS_LANGUAGE = 23808;
constexpr unsigned IDS_LANGUAGE_NEXT_START = 23809;
constexpr unsigned IDS_UNDO = 23810;
constexpr unsigned IDS_OWN_PORT = 23811;
constexpr unsigned IDS_NO_PORT = 23812;
constexpr unsigned IDS_CHECK = 24628;
constexpr unsigned IDS_NO_ADAPTERS = 24641;
constexpr unsigned IDS_ADAPTER = 24646;
constexpr unsigned IDS_PICK_ADAPTER = 24647;
constexpr unsigned IDS_CONNECTION_PICTURE = 24654;
constexpr unsigned IDS_ADAPTER_FAILS = 24655;
// The picture of the connection: transmitter, loop supply, adapter, computer.
constexpr unsigned kConnectionPicture = 310;
constexpr unsigned IDS_STORE_ANYWAY = 24656;

// The text of a label without its mnemonic, for accessible names.
QString Plain(const QString& label)
{
    // E.g. "&Port:" gives "Port".
    QString s = label;
    return s.remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
}
} // namespace

CStdEinstDlg::CStdEinstDlg(
    const CDialogEnv& env, CStdEinstData& settings, SerialBackendFactory factory, QWidget* parent)
    : QDialog(parent)
    , m_env(env)
    , m_settings(settings)
    , m_factory(std::move(factory))
{
    setWindowTitle(m_env.Label(IDS_TITLE));

    auto* display = new QGroupBox(m_env.Label(IDS_DISPLAY), this);
    m_c1520 = new QCheckBox(m_env.Label(IDS_TOOLBAR), display);
    m_c1520->setObjectName(QStringLiteral("c1520"));
    m_c1520->setChecked(settings.m_bToolBar);
    m_c1521 = new QCheckBox(m_env.Label(IDS_STATUSBAR), display);
    m_c1521->setObjectName(QStringLiteral("c1521"));
    m_c1521->setChecked(settings.m_bStatusBar);
    // Hidden, but checked from the stored style so that accept can tell whether it was changed.
    m_c2118 = new QCheckBox(m_env.Label(IDS_PROGRAM_STYLE), display);
    m_c2118->setObjectName(QStringLiteral("c2118"));
    m_c2118->setChecked(settings.m_nProgramStyle != 0);
    m_c2118->hide();
    auto* displayLayout = new QVBoxLayout(display);
    displayLayout->addWidget(m_c1520);
    displayLayout->addWidget(m_c1521);
    displayLayout->addWidget(m_c2118);

    m_c1522 = new QComboBox(this);
    m_c1522->setObjectName(QStringLiteral("c1522"));
    m_c1522->setAccessibleName(Plain(m_env.Label(IDS_PORT)));
    m_c1522->setPlaceholderText(m_env.Label(IDS_NO_PORT));
    // Runs before m_adapters exists; ShowAdapterOfPort returns early while it is null.
    FillPorts();

    m_c1557 = new QComboBox(this);
    m_c1557->setObjectName(QStringLiteral("c1557"));
    m_c1557->setAccessibleName(Plain(m_env.Label(IDS_LANGUAGE)));
    for (const std::string& name : settings.m_astrLanguageNames)
        m_c1557->addItem(QString::fromStdString(name));
    // A stored language index beyond the list shows no selection.
    m_c1557->setCurrentIndex(settings.m_nLanguage < m_c1557->count() ? settings.m_nLanguage : -1);
    auto* languageHint = new QLabel(m_env.Label(IDS_LANGUAGE_NEXT_START), this);
    languageHint->setWordWrap(true);

    m_c1750 = new QLineEdit(QString::number(CStdEinstProfil::GetUndoDepth(settings)), this);
    m_c1750->setObjectName(QStringLiteral("c1750"));
    m_c1750->setAccessibleName(Plain(m_env.Label(IDS_UNDO)));
    m_c1750->setMaxLength(4);
    // Lets through only digits with blanks or tabs around them; the range is checked on OK, not
    // here.
    m_c1750->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[ \\t]*\\d*[ \\t]*")), m_c1750));
    m_c1750->setToolTip(m_env.Text(ids::kTipUndoDepth));
    m_c1522->setToolTip(m_env.Text(ids::kTipPort));
    m_c1750->setMaximumWidth(m_c1750->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);

    m_check = new QPushButton(m_env.Label(IDS_CHECK), this);
    m_check->setObjectName(QStringLiteral("checkPort"));
    connect(m_check, &QPushButton::clicked, this, &CStdEinstDlg::CheckPort);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(m_c1522, 1);
    portRow->addWidget(m_check);

    m_adapters = new QComboBox(this);
    m_adapters->setObjectName(QStringLiteral("adapters"));
    m_adapters->setAccessibleName(Plain(m_env.Label(IDS_ADAPTER)));
    FillAdapters();
    connect(m_adapters, &QComboBox::activated, this, &CStdEinstDlg::AdapterPicked);
    // Port changes are connected only after both lists have been filled.
    connect(m_c1522, &QComboBox::currentIndexChanged, this, &CStdEinstDlg::ShowAdapterOfPort);
    m_watch = std::make_unique<SerialPortWatch>(LinuxSerialPorts::RootOfThisRun());
    if (m_watch->Fd() >= 0) {
        auto* notifier = new QSocketNotifier(m_watch->Fd(), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] {
            // Wait(0) does not block; the lists are rebuilt only when it reports a change,
            // adapters first so that the port rows map to the new m_present.
            if (m_watch->Wait(0)) {
                FillAdapters();
                FillPorts();
            }
        });
    }

    auto* form = new QFormLayout;
    form->addRow(m_env.Label(IDS_PORT), portRow);
    form->addRow(m_env.Label(IDS_ADAPTER), m_adapters);
    form->addRow(m_env.Label(IDS_LANGUAGE), m_c1557);
    form->addRow(QString(), languageHint);
    form->addRow(m_env.Label(IDS_UNDO), m_c1750);

    auto* top = new QVBoxLayout(this);
    top->addWidget(display);
    top->addLayout(form);
    top->addStretch();
    top->addWidget(m_env.OkCancel(this));
    m_c1520->setFocus();
}

CStdEinstDlg::~CStdEinstDlg() = default;

void CStdEinstDlg::SetOwnPort(int index)
{
    m_nOwnPort = index;
    FillPorts();
}

bool CStdEinstDlg::IsAvailable(int index) const
{
    // The connection holds its port; an adapter picked for it is another device.
    if (index >= 0 && index == m_nOwnPort && !NewlyPicked(index))
        return true;
    // Outside the table no port can be used; otherwise the path OK would store is probed, so a
    // freshly picked adapter is tested rather than the old device.
    if (index < 0 || index >= CPortTable::kPortCount)
        return false;
    return CPortTable(m_env.services.profile, m_factory).ProbePath(PathOf(index));
}

bool CStdEinstDlg::NewlyPicked(int index) const
{
    // Only a nonempty pick naming another device than the table's current path counts; picking the
    // adapter COMn already points at is no change.
    return index >= 0 && index < CPortTable::kPortCount && !m_assigned[index].empty()
        && !CPortTable::SamePort(
            m_assigned[index], CPortTable(m_env.services.profile, m_factory).Path(index));
}

bool CStdEinstDlg::ConfirmNewAdapter(int port, bool& storeAnyway)
{
    // Nothing to confirm unless a new adapter was picked for this port, and one that passes
    // CheckPath needs no question either.
    if (!NewlyPicked(port))
        return true;
    const CPortTable ports(m_env.services.profile, m_factory);
    const PortFault fault = ports.CheckPath(m_assigned[port]);
    if (fault.kind == PortFault::Kind::kNone)
        return true;
    CServices& s = m_env.services;
    const std::string name = CPortTable::Name(port);
    const std::string text = PortText::Fill(s.LoadResString(IDS_ADAPTER_FAILS), { name }) + "\n\n"
        + PortText::Fault(s, CComPort::PortName(port) + std::string(" (") + m_assigned[port] + ")", fault)
        + "\n\n" + PortText::Fill(s.LoadResString(IDS_STORE_ANYWAY), { name, ports.Path(port) });
    // Yes keeps the pick despite the fault and makes accept skip the availability check; No drops
    // the pick so the old path stays; Cancel or closing the box keeps the dialog open with the
    // port list focused.
    switch (s.ui.AppMessageBox(text, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES:
        storeAnyway = true;
        return true;
    case IDNO:
        m_assigned[port].clear();
        FillPorts();
        return true;
    default:
        m_c1522->setFocus();
        return false;
    }
}

std::string CStdEinstDlg::PathOf(int index) const
{
    // A pick made in this dialog wins over the stored table.
    if (index >= 0 && index < CPortTable::kPortCount && !m_assigned[index].empty())
        return m_assigned[index];
    return CPortTable(m_env.services.profile, m_factory).Path(index);
}

void CStdEinstDlg::FillAdapters()
{
    const QSignalBlocker block(m_adapters);
    // m_present keeps the order of the list items, so a list index is also an index into it.
    m_present = LinuxSerialPorts(LinuxSerialPorts::RootOfThisRun()).Adapters();
    m_adapters->clear();
    for (const SerialAdapter& a : m_present) {
        const std::string name = PortText::AdapterName(a);
        // The device is appended only where the name differs from it.
        m_adapters->addItem(QString::fromStdString(name == a.device ? name : name + " - " + a.device));
    }
    m_adapters->setPlaceholderText(m_env.Label(m_present.empty() ? IDS_NO_ADAPTERS : IDS_PICK_ADAPTER));
    ShowAdapterOfPort();
}

void CStdEinstDlg::ShowAdapterOfPort()
{
    if (!m_adapters)
        return;
    const QSignalBlocker block(m_adapters);
    const int port = m_c1522->currentIndex();
    // With no current port the adapter selection is cleared.
    m_adapters->setCurrentIndex(port < 0 ? -1 : CPortTable::AdapterIndex(m_present, PathOf(port)));
}

void CStdEinstDlg::AdapterPicked(int index)
{
    const int port = m_c1522->currentIndex();
    // Ignores picks with no current port or outside m_present; the pick stays in m_assigned and
    // reaches the profile only through OK.
    if (port < 0 || port >= CPortTable::kPortCount || index < 0
        || index >= static_cast<int>(m_present.size()))
        return;
    m_assigned[port] = CPortTable::StablePath(m_present[index]);
    FillPorts();
}

void CStdEinstDlg::FillPorts()
{
    // On the first fill the box is empty and the stored port index is taken; later fills keep the
    // user's current choice across the rebuild.
    const int current = m_c1522->count() > 0 ? m_c1522->currentIndex() : m_settings.m_nPortIndex;
    m_c1522->clear();
    const QSignalBlocker block(m_c1522);
    const CPortTable ports(m_env.services.profile, m_factory);
    for (int i = 0; i < CPortTable::kPortCount; ++i) {
        const QString name = QString::fromStdString(CPortTable::Name(i));
        const std::string where = PathOf(i);
        const QString path = QString::fromStdString(where);
        // Why a port cannot be used (missing, no permission, busy) shows in the list.
        const unsigned state
            = i == m_nOwnPort ? IDS_OWN_PORT : CPortTable::StateTextId(ports.CheckPath(where));
        m_c1522->addItem(QStringLiteral("%1 (%2) - %3").arg(name, path, m_env.Label(state)));
    }
    // An index outside the table leaves no row current.
    m_c1522->setCurrentIndex(current >= 0 && current < CPortTable::kPortCount ? current : -1);
    ShowAdapterOfPort();
}

void CStdEinstDlg::CheckPort()
{
    const int index = m_c1522->currentIndex();
    if (index < 0 || index >= CPortTable::kPortCount)
        return;
    CServices& s = m_env.services;
    // The program's own connection holds its port: that is no fault.
    if (index == m_nOwnPort) {
        s.ui.AppMessageBox(
            CPortTable::Name(index) + ": " + s.LoadResString(IDS_OWN_PORT), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const std::string path = PathOf(index);
    const LinuxSerialPorts system(LinuxSerialPorts::RootOfThisRun());
    const CPortCheck check(s, m_factory, system);
    // Run may take a while; the wait cursor brackets it.
    s.ui.BeginWaitCursor();
    const CPortCheck::Outcome r = check.Run(path, CPortTable::Name(index) + ": (" + path + ")");
    s.ui.EndWaitCursor();
    const unsigned type = MB_OK | (r.Passed() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
    // Nothing answers: the picture shows how the transmitter is to be connected.
    const QString picture = r.failedStep == CPortCheck::kAnswer && m_env.module
        ? m_env.module->BitmapPath(kConnectionPicture)
        : QString();
    // Without a language module, or when it gives no bitmap path, the plain report box is shown.
    if (picture.isEmpty())
        s.ui.AppMessageBox(check.Report(r), type);
    else
        s.ui.PictureMessageBox(
            check.Report(r), picture.toStdString(), s.LoadResString(IDS_CONNECTION_PICTURE), type);
    // The check may change what CheckPath finds, so the rows are rebuilt afterwards.
    FillPorts();
}

void CStdEinstDlg::accept()
{
    const int port = m_c1522->currentIndex();
    // Where a port is required the refusal below decides alone.
    bool storeAnyway = false;
    // A Cancel in the adapter prompt keeps the dialog open and stores nothing.
    if (!m_bPortRequired && !ConfirmNewAdapter(port, storeAnyway))
        return;
    // When the port is neither required nor changed, its availability is not tested; e.g. keeping
    // COM2 with its device unplugged still closes with OK.
    if ((m_bPortRequired || port != m_settings.m_nPortIndex) && !storeAnyway && !IsAvailable(port)) {
        m_env.Refuse(m_env.services.LoadResString(IDS_PORT_UNAVAILABLE)
                + m_env.services.LoadResString(IDS_PORT_CHOOSE_OTHER),
            m_c1522);
        FillPorts();
        return;
    }
    bool ok = false;
    const int depth = m_c1750->text().trimmed().toInt(&ok, 10);
    // SetUndoDepth is tried on a scratch object only to check the range; the settings receive the
    // value further down.
    CStdEinstData check;
    if (!ok || !CStdEinstProfil::SetUndoDepth(check, depth)) {
        m_env.Refuse(m_env.services.LoadResString(IDS_UNDO_INVALID) + "\n"
                + m_env.services.LoadResString(IDS_UNDO_RANGE),
            m_c1750);
        return;
    }

    m_settings.m_bToolBar = m_c1520->isChecked();
    m_settings.m_bStatusBar = m_c1521->isChecked();
    // The stored style stays as it is unless the (hidden) box was changed.
    if (m_c2118->isChecked() != (m_settings.m_nProgramStyle != 0))
        m_settings.m_nProgramStyle = m_c2118->isChecked() ? 1 : 0;
    m_settings.m_nPortIndex = port;
    if (m_c1557->currentIndex() != m_settings.m_nLanguage)
        CStdEinstProfil::SetLanguage(m_settings, m_c1557->currentIndex());
    // A stored depth outside 0..99 was shown as 10: OK stores what was shown.
    m_settings.m_nUndoDepth = depth;
    // Picked paths go to the profile here, after every check has passed; ports without a pick keep
    // their entries.
    for (int i = 0; i < CPortTable::kPortCount; ++i)
        if (!m_assigned[i].empty())
            CPortTable::Assign(m_env.services.profile, i, m_assigned[i]);
    QDialog::accept();
}
