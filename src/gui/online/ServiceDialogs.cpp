/*
 * Builds the small modal dialogs the device service procedures step through. Two helpers give each
 * one its OK button, optionally Cancel, and an abort button that ends the dialog with 3 through
 * done(). CValuePromptDlg keeps its value only after a valid parse; CCountdownDlg counts down on a
 * repeating timer and then accepts; CServiceResultDlg shows one or two deviations; CLiveReadingDlg
 * reads on a single-shot timer that restarts only after each successful read.
 */
#include "online/ServiceDialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/Interaction.h"
#include "base/StrictNumber.h"
#include "online/CGeraeteService.h"
#include "online/OnlineText.h"

using online::Txt;

namespace {

enum : unsigned {
    IDS_COUNT_1 = 21735,
    IDS_COUNT_2 = 21736,
    IDS_OK = 22417,
    IDS_CANCEL = 22418,
    IDS_ABORT = 22426,
    IDS_START = 22427,
    IDS_STOP = 22428,
    IDS_DEVIATION = 22429,
    IDS_NOT_A_NUMBER = 22430,
    IDS_ADJUST = 22431,
    IDS_CORRECTION = 22432,
    IDS_CLOSE = 22407,
};

// accepted is connected to QDialog::accept, which is virtual, so a dialog's own accept override
// still runs.
QDialogButtonBox* Buttons(CServices& s, QDialog* dlg, bool cancel)
{
    auto* box = new QDialogButtonBox(dlg);
    QPushButton* ok = box->addButton(Txt(s, IDS_OK), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    if (cancel)
        box->addButton(Txt(s, IDS_CANCEL), QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return box;
}

QPushButton* AbortButton(CServices& s, QDialog* dlg, QDialogButtonBox* box)
{
    QPushButton* abort = box->addButton(Txt(s, IDS_ABORT), QDialogButtonBox::DestructiveRole);
    // done(3) bypasses accept and reject, so an abort neither parses the field nor runs any
    // override.
    QObject::connect(abort, &QPushButton::clicked, dlg, [dlg] { dlg->done(3); });
    return abort;
}

} // namespace

CValuePromptDlg::CValuePromptDlg(CServices& services, const QString& title, const QString& text1,
    const QString& text2, double value, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
    , m_value(value)
{
    setWindowTitle(title);
    auto* grid = new QGridLayout(this);
    auto* t1 = new QLabel(text1, this);
    t1->setWordWrap(true);
    auto* t2 = new QLabel(text2, this);
    // The value starts with three decimals, e.g. 20.5 shows as "20.500".
    m_field = new QLineEdit(QString::number(value, 'f', 3), this);
    m_field->setAccessibleName(text2);
    t2->setBuddy(m_field);
    m_adjustLabel = new QLabel(Txt(services, IDS_ADJUST), this);
    m_plus = new QPushButton(QStringLiteral("+"), this);
    m_minus = new QPushButton(QStringLiteral("-"), this);
    m_plus->setAccessibleName(m_adjustLabel->text() + QStringLiteral(" +"));
    m_minus->setAccessibleName(m_adjustLabel->text() + QStringLiteral(" -"));
    // Not auto-default, so Enter in the field goes to OK rather than a step button.
    m_plus->setAutoDefault(false);
    m_minus->setAutoDefault(false);
    connect(m_plus, &QPushButton::clicked, this, [this] {
        // Without a step function a click does nothing; the buttons stay hidden until
        // EnableAdjustment.
        if (m_step)
            m_step(1);
    });
    connect(m_minus, &QPushButton::clicked, this, [this] {
        if (m_step)
            m_step(-1);
    });
    m_adjustLabel->hide();
    m_plus->hide();
    m_minus->hide();
    grid->addWidget(t1, 0, 0, 1, 4);
    grid->addWidget(t2, 1, 0);
    grid->addWidget(m_field, 1, 1);
    grid->addWidget(m_adjustLabel, 2, 0);
    grid->addWidget(m_plus, 2, 1);
    grid->addWidget(m_minus, 2, 2);
    auto* box = Buttons(services, this, true);
    AbortButton(services, this, box);
    grid->addWidget(box, 3, 0, 1, 4);
}

void CValuePromptDlg::EnableAdjustment(std::function<void(int)> step)
{
    m_step = std::move(step);
    m_adjustLabel->show();
    m_plus->show();
    m_minus->show();
}

void CValuePromptDlg::accept()
{
    double v = 0;
    const bool ok = StrictNumber::Parse(m_field->text().toStdString(), v);
    // On text that is not a number the dialog stays open and m_value keeps its previous value.
    if (!ok) {
        m_services.ui.MessageBox(m_services.LoadResString(IDS_NOT_A_NUMBER), MB_OK | MB_ICONEXCLAMATION);
        m_field->setFocus();
        return;
    }
    m_value = v;
    QDialog::accept();
}

CCountdownDlg::CCountdownDlg(
    CServices& services, const QString& title, const QString& text, int count, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
    , m_n(count)
{
    setWindowTitle(title);
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    m_count = new QLabel(this);
    QFont bold = m_count->font();
    bold.setPixelSize(16);
    bold.setBold(true);
    m_count->setFont(bold);
    m_count->hide();
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_count, 1, 0);
    auto* box = new QDialogButtonBox(this);
    m_ok = box->addButton(Txt(services, IDS_START), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    AbortButton(services, this, box);
    connect(box, &QDialogButtonBox::accepted, this, &CCountdownDlg::accept);
    grid->addWidget(box, 2, 0);
    // The timer repeats once a second until OnTick stops it.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &CCountdownDlg::OnTick);
}

void CCountdownDlg::accept()
{
    // A second OK while counting is ignored.
    if (m_bRunning)
        return;
    m_bRunning = true;
    m_ok->setEnabled(false);
    m_count->show();
    // The first number shows at once instead of a second later.
    OnTick();
    m_timer.start();
}

void CCountdownDlg::OnTick()
{
    // With count 5 the display shows 5 at once, then 4, 3, 2, 1 and 0 a second apart; the next
    // tick finds -1 and accepts, about six seconds after OK.
    if (m_n < 0) {
        m_timer.stop();
        // The base accept, since the override returns while running.
        QDialog::accept();
        return;
    }
    m_count->setText(Txt(m_services, IDS_COUNT_1) + QStringLiteral(" ") + QString::number(m_n)
        + QStringLiteral(" ") + Txt(m_services, IDS_COUNT_2));
    --m_n;
}

CServiceResultDlg::CServiceResultDlg(
    CServices& services, const QString& title, const QString& value, const QString& second, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(Txt(services, IDS_DEVIATION), this);
    m_value = new QLabel(value, this);
    m_value->setAccessibleName(label->text());
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_value, 0, 1);
    int row = 1;
    // The correction row appears only for a nonempty second value.
    if (!second.isEmpty()) {
        auto* l2 = new QLabel(Txt(services, IDS_CORRECTION), this);
        auto* v2 = new QLabel(second, this);
        v2->setAccessibleName(l2->text());
        grid->addWidget(l2, row, 0);
        grid->addWidget(v2, row++, 1);
    }
    grid->addWidget(Buttons(services, this, true), row, 0, 1, 2);
}

QString CServiceResultDlg::ValueText() const
{
    return m_value->text();
}

CLiveReadingDlg::CLiveReadingDlg(CServices& services, const QString& title, const QString& initial,
    const QString& unit, Reader read, unsigned failText, unsigned failCaption, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
    , m_read(std::move(read))
    , m_unit(unit)
    , m_failText(failText)
    , m_failCaption(failCaption)
{
    setWindowTitle(title);
    auto* grid = new QGridLayout(this);
    m_value = new QLabel(initial, this);
    m_value->setFont(online::BigFont(24));
    m_value->setAccessibleName(title);
    grid->addWidget(m_value, 0, 0, 1, 3);
    m_start = new QPushButton(Txt(services, IDS_START), this);
    m_stop = new QPushButton(Txt(services, IDS_STOP), this);
    m_close = new QPushButton(Txt(services, IDS_CLOSE), this);
    m_stop->hide();
    grid->addWidget(m_start, 1, 0);
    grid->addWidget(m_stop, 1, 1);
    grid->addWidget(m_close, 1, 2);
    connect(m_start, &QPushButton::clicked, this, &CLiveReadingDlg::Start);
    connect(m_stop, &QPushButton::clicked, this, &CLiveReadingDlg::Stop);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // Single-shot: OnTick restarts it after each good read, so reads never overlap and the 500 ms
    // count from the end of the previous one.
    m_timer.setSingleShot(true);
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &CLiveReadingDlg::OnTick);
}

QString CLiveReadingDlg::ValueText() const
{
    return m_value->text();
}

void CLiveReadingDlg::Start()
{
    // Close is disabled while reading; only Stop ends the reading.
    m_close->setEnabled(false);
    m_start->hide();
    m_stop->show();
    m_timer.start();
}

void CLiveReadingDlg::Stop()
{
    m_timer.stop();
    m_close->setEnabled(true);
    m_start->show();
    m_stop->hide();
}

void CLiveReadingDlg::OnTick()
{
    // Stop is disabled during the read so it cannot run in the middle of one.
    m_stop->setEnabled(false);
    uint32_t v = 0;
    // A failed read shows its captioned message and stops; the timer is not restarted.
    if (!m_read(v)) {
        m_services.ui.CaptionedMessageBox(m_services.LoadResString(m_failCaption),
            m_services.LoadResString(m_failText), MB_OK | MB_ICONEXCLAMATION);
        m_stop->setEnabled(true);
        Stop();
        return;
    }
    // FormatReading turns the raw value and the unit into the shown text.
    m_value->setText(QString::fromStdString(CGeraeteService::FormatReading(v, m_unit.toStdString())));
    m_stop->setEnabled(true);
    m_timer.start();
}
