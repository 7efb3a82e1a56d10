/*
 * Runs service procedures on a transmitter through a CGeraeteService built on the session's
 * access. Start reads the backup that the procedures rely on. Each procedure button yields a
 * ServiceTask, and Advance resumes it step by step, turning each ServiceRequest into a status
 * window, a timer or a modal dialog whose ServiceAnswer goes into the next Resume. OK, Cancel and
 * the session's restore callback each end through Finish, with keepCalibration true only for OK;
 * m_bEnded records that Finish has run. A lost line disables the procedures and shows the
 * reconnect bar.
 */
#include "online/CServiceDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/CDeviceSession.h"
#include "base/Interaction.h"
#include "online/CLostLineBar.h"
#include "online/OnlineText.h"
#include "online/ServiceDialogs.h"

using online::Txt;

namespace {

enum : unsigned {
    IDS_READING = 21696,
    IDS_READ_FAILED = 21697,
    IDS_TITLE = 21698,
    IDS_RESTORING = 21699,
    IDS_WRITING = 21700,
    IDS_LIVE_INPUT = 21738,
    IDS_LIVE_INPUT_FAILED = 21737,
    IDS_LIVE_AUX_FAILED = 21739,
    IDS_AUX = 21740,
    IDS_MA = 21861,
    IDS_OK = 22417,
    IDS_CANCEL = 22418,
    IDS_OUTPUT = 22419,
    IDS_INPUT = 22420,
    IDS_VOLTAGE = 22421,
    IDS_RESISTANCE = 22422,
    IDS_CHECK = 22423,
    IDS_ADJUST = 22424,
    IDS_CALIBRATE = 22425,
};

} // namespace

CServiceDlg::CServiceDlg(CServices& services, std::unique_ptr<CDeviceSession> session, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
    , m_pSession(std::move(session))
{
    m_pService
        = std::make_unique<CGeraeteService>(services, m_pSession->Access(), m_pSession->MakeDeviceCheck());
    // The restore callback finishes the service as Cancel when the session ends the dialog without
    // OK or Cancel.
    m_pSession->SetRestore([this] { RestoreOnEnd(); });
    m_pSession->SetEndedHandler([this] { QDialog::reject(); });
    m_pSession->SetLineLostHandler([this] { OnLineLost(); });

    setWindowTitle(Txt(services, IDS_TITLE));
    auto* layout = new QVBoxLayout(this);
    m_buttons = new QButtonGroup(this);
    // Builds one group box with radios numbered from 0 and procedure buttons registered in
    // m_buttons under their Button id.
    auto group = [&](unsigned title, QButtonGroup*& radios, const QStringList& choices,
                     std::initializer_list<std::pair<Button, unsigned>> buttons) {
        auto* box = new QGroupBox(Txt(services, title), this);
        auto* grid = new QGridLayout(box);
        radios = new QButtonGroup(this);
        int i = 0;
        for (const QString& c : choices) {
            auto* radio = new QRadioButton(c, box);
            radios->addButton(radio, i);
            grid->addWidget(radio, i++, 0);
        }
        // Checking the first radio means checkedId always returns 0 or 1, never -1.
        radios->button(0)->setChecked(true);
        int row = 0;
        for (const auto& [id, text] : buttons) {
            auto* b = new QPushButton(Txt(services, text), box);
            // The group title goes into the name because both groups have a button with the Check
            // text.
            b->setAccessibleName(box->title() + QStringLiteral(": ") + b->text());
            b->setAutoDefault(false);
            m_buttons->addButton(b, id);
            grid->addWidget(b, row++, 1);
        }
        layout->addWidget(box);
    };
    const QString mA = QStringLiteral(" ") + Txt(services, IDS_MA);
    group(IDS_OUTPUT, m_output, { QStringLiteral("3.8") + mA, QStringLiteral("20.5") + mA },
        { { kOutputCheck, IDS_CHECK }, { kOutputAdjust, IDS_ADJUST } });
    group(IDS_INPUT, m_input, { Txt(services, IDS_VOLTAGE), Txt(services, IDS_RESISTANCE) },
        { { kInputCheck, IDS_CHECK }, { kInputCalibrate, IDS_CALIBRATE }, { kAux, IDS_AUX } });
    // The group's int id is cast back to Button for Run.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int id) { Run(static_cast<Button>(id)); });

    auto* box = new QDialogButtonBox(this);
    m_ok = box->addButton(Txt(services, IDS_OK), QDialogButtonBox::AcceptRole);
    m_cancel = box->addButton(Txt(services, IDS_CANCEL), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, &CServiceDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CServiceDlg::reject);
    m_lostBar = new CLostLineBar(services, this);
    connect(m_lostBar, &CLostLineBar::Reconnect, this, &CServiceDlg::Reconnect);
    layout->addWidget(m_lostBar);
    layout->addWidget(box);
}

CServiceDlg::~CServiceDlg()
{
    m_pSession->SetEndedHandler(nullptr);
    m_pSession->SetLineLostHandler(nullptr);
    // The handlers are cleared before End so that ending the session does not call back into
    // reject.
    m_pSession->End();
    CloseStatus();
}

void CServiceDlg::RestoreOnEnd()
{
    // Ended without OK or Cancel (the program quits, the connection ends):
    // as Cancel, without the status window.
    m_task = ServiceTask();
    // OK or Cancel already ran Finish through End, so it is skipped here and runs at most once.
    if (!m_bEnded) {
        m_bEnded = true;
        std::vector<uint8_t> failed;
        // False means the calibration is not kept, as with Cancel; the failed words are listed in
        // the message.
        if (!m_pService->Finish(false, failed))
            m_services.ui.MessageBox(
                CWortSicherung::NotRestoredText(m_services, failed), MB_OK | MB_ICONEXCLAMATION);
    }
    CloseStatus();
}

bool CServiceDlg::Start()
{
    ShowStatus(Txt(m_services, IDS_READING));
    const bool ok = m_pService->Open();
    CloseStatus();
    // The user opened the window: the failure shows even after a script's SetSilent.
    if (!ok)
        m_services.ui.CaptionedMessageBox(m_services.LoadResString(IDS_TITLE),
            m_services.LoadResString(IDS_READ_FAILED), MB_OK | MB_ICONEXCLAMATION);
    // Without a backup no procedure may change the transmitter.
    for (QAbstractButton* b : m_buttons->buttons())
        b->setEnabled(ok);
    return ok;
}

QPushButton* CServiceDlg::ButtonById(Button id) const
{
    return qobject_cast<QPushButton*>(m_buttons->button(id));
}

void CServiceDlg::SetOutputPoint(int point)
{
    // Any nonzero point selects the second radio; zero selects the first.
    m_output->button(point ? 1 : 0)->setChecked(true);
}

void CServiceDlg::SetInputReference(int reference)
{
    m_input->button(reference ? 1 : 0)->setChecked(true);
}

QString CServiceDlg::StatusText() const
{
    return m_statusText ? m_statusText->text() : QString();
}

void CServiceDlg::EnableButtons(bool enable)
{
    // Procedures also need a backup, while OK and Cancel follow enable alone.
    const bool procedures = enable && m_pService->HasBackup();
    for (QAbstractButton* b : m_buttons->buttons())
        b->setEnabled(procedures);
    m_ok->setEnabled(enable);
    m_cancel->setEnabled(enable);
}

void CServiceDlg::OnLineLost()
{
    EnableButtons(false);
    // Cancel stays available while the line is gone, so the window can still be closed and
    // restored.
    m_cancel->setEnabled(true);
    m_lostBar->ShowLost(QString::fromStdString(m_pSession->NoConnectionText()));
}

void CServiceDlg::Reconnect()
{
    // No reconnect while a procedure runs; a failed reconnect leaves the bar showing.
    if (IsRunning() || !m_pSession->Reconnect())
        return;
    m_lostBar->hide();
    EnableButtons(true);
}

void CServiceDlg::Run(Button id)
{
    // A click while a procedure runs is ignored.
    if (IsRunning())
        return;
    // The radio choices are read at click time, each as 0 or 1.
    const int point = m_output->checkedId();
    const int reference = m_input->checkedId();
    switch (id) {
    case kOutputCheck:
    case kOutputAdjust:
        m_task = m_pService->AdjustOutput(point, id == kOutputAdjust);
        break;
    case kInputCheck:
    case kInputCalibrate:
        m_task = m_pService->CalibrateInput(reference, id == kInputCalibrate);
        break;
    case kAux:
        m_task = m_pService->ShowAuxReading();
        break;
    }
    // The buttons stay disabled until the task reports Done; an empty answer starts the task.
    EnableButtons(false);
    Advance({});
}

void CServiceDlg::Advance(ServiceAnswer answer)
{
    while (m_task.IsValid()) {
        const ServiceRequest r = m_task.Resume(answer);
        // An answer is handed to one Resume only, so later steps start with an empty one.
        answer = ServiceAnswer {};
        switch (r.kind) {
        case ServiceRequest::Kind::Done:
            m_task = ServiceTask();
            CloseStatus();
            // When the line is lost, only Cancel comes back.
            EnableButtons(!m_pSession->IsLineLost());
            if (m_pSession->IsLineLost())
                m_cancel->setEnabled(true);
            return;
        case ServiceRequest::Kind::Status:
            // Let the status window paint before the next exchange.
            ShowStatus(QString::fromStdString(r.text1));
            // A zero timer returns to the event loop before resuming with an empty answer.
            QTimer::singleShot(0, this, [this] { Advance({}); });
            return;
        case ServiceRequest::Kind::Wait:
            // Resumes after the request's r.ms delay without blocking the window.
            QTimer::singleShot(r.ms, this, [this] { Advance({}); });
            return;
        case ServiceRequest::Kind::StatusClose:
            CloseStatus();
            break;
        default:
            // Modal requests return the user's answer, which goes into the next Resume of the
            // loop.
            answer = Handle(r);
            break;
        }
    }
}

ServiceAnswer CServiceDlg::Handle(const ServiceRequest& r)
{
    ServiceAnswer a;
    using Kind = ServiceRequest::Kind;
    switch (r.kind) {
    case Kind::Prompt: {
        CValuePromptDlg prompt(m_services, Txt(m_services, r.title), QString::fromStdString(r.text1),
            QString::fromStdString(r.text2), r.value, this);
        // A negative adjustWord means the prompt offers no adjustment; otherwise each step changes
        // that output word through the service.
        if (r.adjustWord >= 0) {
            const auto word = static_cast<uint8_t>(r.adjustWord);
            prompt.EnableAdjustment([this, word](int delta) { m_pService->StepOutputWord(word, delta); });
        }
        a.result = prompt.exec();
        // Rejected becomes IDCANCEL, so the task sees the same codes as the other dialogs.
        if (a.result == QDialog::Rejected)
            a.result = IDCANCEL;
        // The entered value is taken only on OK; any other result returns the request's own value.
        a.value = a.result == IDOK ? prompt.Value() : r.value;
        break;
    }
    case Kind::Countdown: {
        CCountdownDlg countdown(
            m_services, Txt(m_services, r.title), QString::fromStdString(r.text1), 5, this);
        a.result = countdown.exec();
        if (a.result == QDialog::Rejected)
            a.result = IDCANCEL;
        break;
    }
    case Kind::CheckResult:
    case Kind::DeviationResult:
    case Kind::VerifyResult: {
        // VerifyResult shows three decimals and the other two kinds show two; only DeviationResult
        // adds a second value.
        const int decimals = r.kind == Kind::VerifyResult ? 3 : 2;
        const QString second = r.kind == Kind::DeviationResult
            ? QString::fromStdString(CGeraeteService::FormatFixed(r.value2, 2))
            : QString();
        CServiceResultDlg result(m_services, windowTitle(),
            QString::fromStdString(CGeraeteService::FormatFixed(r.value, decimals)), second, this);
        a.result = result.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
        break;
    }
    case Kind::LiveReading: {
        const uint8_t address = r.address;
        // A templateId of 219 selects the input texts and error id; any other value selects the
        // aux ones.
        const bool input = r.templateId == 219;
        CLiveReadingDlg live(
            m_services, Txt(m_services, input ? IDS_LIVE_INPUT : IDS_AUX), QString::fromStdString(r.text1),
            QString::fromStdString(r.text2),
            [this, address](uint32_t& v) { return m_pService->ReadReading(address, v); },
            input ? IDS_LIVE_INPUT_FAILED : IDS_LIVE_AUX_FAILED, input ? IDS_LIVE_INPUT : IDS_AUX, this);
        // The result is not used, so the answer stays empty.
        live.exec();
        break;
    }
    case Kind::Message:
        m_services.ui.CaptionedMessageBox(
            r.title ? m_services.LoadResString(r.title) : std::string(), r.text1, MB_OK | r.icon);
        break;
    default:
        break;
    }
    return a;
}

void CServiceDlg::ShowStatus(const QString& text)
{
    // The status dialog is created on first use and reused afterwards.
    if (!m_status) {
        m_status = std::make_unique<QDialog>(this);
        m_status->setWindowTitle(windowTitle());
        auto* layout = new QVBoxLayout(m_status.get());
        m_statusText = new QLabel(m_status.get());
        m_statusText->setMinimumWidth(300);
        layout->addWidget(m_statusText);
    }
    m_statusText->setText(text);
    m_statusText->setAccessibleName(text);
    m_status->show();
    m_status->raise();
}

void CServiceDlg::CloseStatus()
{
    if (m_status)
        m_status->hide();
}

bool CServiceDlg::End(bool keepCalibration, unsigned statusText)
{
    // A procedure still waiting for its next step is abandoned; the restore covers what it changed.
    m_task = ServiceTask();
    ShowStatus(Txt(m_services, statusText));
    std::vector<uint8_t> failed;
    const bool ok = m_pService->Finish(keepCalibration, failed);
    CloseStatus();
    // Set after Finish, so RestoreOnEnd will not run Finish a second time.
    m_bEnded = true;
    if (!ok)
        m_services.ui.MessageBox(
            CWortSicherung::NotRestoredText(m_services, failed), MB_OK | MB_ICONEXCLAMATION);
    return ok;
}

void CServiceDlg::accept()
{
    // OK keeps the calibration; the dialog closes even when Finish fails, after its message.
    End(true, IDS_WRITING);
    QDialog::accept();
}

void CServiceDlg::reject()
{
    // Cancel restores without keeping the calibration and closes after any message.
    End(false, IDS_RESTORING);
    QDialog::reject();
}
