/*
 * Runs loop checks on a transmitter, records them and puts them out as PDF, CSV, print or preview.
 * The constructor fills the fields from `CLoopCheckSettings` and lays out the table and the
 * buttons. StartRun then validates the input, asks the user, opens a device session and hands it
 * to a `CLoopCheckRun`, driving point 0. Each reading taken through TakeReading goes to the run,
 * which then drives the next point; after the last point, or on a stop, cancel or close, EndRun
 * finishes the run and saves the record. ShowRun and UpdateState redraw the table and the button
 * states after each step. `m_run` is non-null exactly while a run goes.
 */
#include "online/CLoopCheckDlg.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "app/CDeviceSession.h"
#include "app/CLoopCheckRun.h"
#include "app/OnDemand.h"
#include "app/QtInteraction.h"
#include "base/Interaction.h"
#include "base/Services.h"
#include "base/StrictNumber.h"
#include "model/MessageFormat.h"
#include "online/OnlineText.h"
#include "print/CQtRepFonts.h"
#include "print/CReportPrinter.h"
#include "report/CLoopReport.h"
#include "report/CRepPages.h"
#include "ui/DialogEnv.h"

using online::Txt;

namespace {

enum : unsigned {
    IDS_SIM_WARNING = 21593,
    IDS_TITLE = 26360,
    IDS_AS_FOUND = 26364,
    IDS_AS_LEFT = 26365,
    IDS_START_QUESTION = 26367,
    IDS_PERCENT = 26388,
    IDS_HEADERS = 26390, // 26390..26396, one per column
    IDS_POINTS = 26407,
    IDS_TOLERANCE = 26408,
    IDS_UNIT = 26409,
    IDS_UNIT_MA = 26410,
    IDS_UNIT_PERCENT = 26411,
    IDS_UNIT_PROCESS = 26412,
    IDS_TECHNICIAN = 26413,
    IDS_METER_MAKE = 26414,
    IDS_METER_SERIAL = 26415,
    IDS_METER_DUE = 26416,
    IDS_AMBIENT = 26417,
    IDS_RUN_AS_FOUND = 26418,
    IDS_TRIM = 26419,
    IDS_RUN_AS_LEFT = 26420,
    IDS_TAKE = 26421,
    IDS_PREVIEW = 26422,
    IDS_PRINT = 26423,
    IDS_PDF = 26424,
    IDS_CSV = 26425,
    IDS_CLOSE = 26426,
    IDS_DRIVEN = 26427,
    IDS_BAD_READING = 26428,
    IDS_BAD_POINTS = 26429,
    IDS_BAD_TOLERANCE = 26430,
    IDS_PDF_FILTER = 26431,
    IDS_CSV_FILTER = 26432,
    IDS_DONE = 26433,
    IDS_READING = 26434,
    IDS_SAVED = 26438,
    IDS_NO_SETUP = 26439,
};

// Fixed-point text with the given number of decimals, e.g. `Fixed(4, 3)` gives "4.000".
QString Fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

// The certificate on a printer's pages: the report laid out for the device.
class LoopPrintJob : public ondemand::PrintJob {
public:
    // Members are built in declaration order: the report first, then the fonts, then the page over
    // the fonts, then the pages over all three. Each Prepare and Print call makes a fresh
    // `CReportPrinter` over these members.
    LoopPrintJob(const CServices& services, const CLoopRecord& record)
        : m_services(services)
        , m_report(services, record)
        , m_page(m_fonts)
        , m_pages(m_report, m_page, m_fonts)
    {
    }
    int Prepare(QPagedPaintDevice& device) override
    {
        return CReportPrinter(m_services, m_report, m_fonts, m_page, m_pages).Prepare(device);
    }
    bool Print(QPagedPaintDevice& device, int fromPage, int toPage) override
    {
        return CReportPrinter(m_services, m_report, m_fonts, m_page, m_pages)
            .Print(device, m_report.GetFooter(), fromPage, toPage);
    }

private:
    const CServices& m_services;
    CLoopReport m_report;
    CQtRepFonts m_fonts;
    CRepPage m_page;
    CRepPages m_pages;
};

} // namespace

CLoopCheckDlg::CLoopCheckDlg(CServices& services, CLoopRecord record, std::string recordPath,
    SessionOpener open, std::function<void(QWidget*)> trim, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
    , m_record(std::move(record))
    , m_recordPath(std::move(recordPath))
    , m_open(std::move(open))
    , m_trim(std::move(trim))
{
    setWindowTitle(Txt(services, IDS_TITLE));
    const CDialogEnv env { services };
    auto* grid = new QGridLayout(this);

    // What is checked how, and who checks with what: from the settings.
    const CLoopCheckSettings settings = CLoopCheckSettings::Load(services.profile);
    auto* check = new QFormLayout;
    auto* who = new QFormLayout;
    // Builds a line edit holding `text`, adds it to `form` under the label, and gives it the same
    // label as its accessible name.
    const auto field = [&](QFormLayout* form, unsigned label, const std::string& text) {
        auto* edit = new QLineEdit(QString::fromStdString(text), this);
        form->addRow(env.Label(label), edit);
        edit->setAccessibleName(env.Label(label));
        return edit;
    };
    // Joins the stored points with commas, e.g. {0, 50, 100} becomes "0,50,100".
    QString points;
    for (std::size_t i = 0; i < settings.points.size(); ++i)
        points += (i ? QStringLiteral(",") : QString()) + QString::number(settings.points[i]);
    m_points = field(check, IDS_POINTS, points.toStdString());
    m_tolerance = field(check, IDS_TOLERANCE, QString::number(settings.tolerance).toStdString());
    CDialogEnv::MakeNumberField(m_tolerance);
    m_unit = new QComboBox(this);
    m_unit->addItems(
        { Txt(services, IDS_UNIT_MA), Txt(services, IDS_UNIT_PERCENT), Txt(services, IDS_UNIT_PROCESS) });
    // The combo items are added in the order mA, percent, process, so the index and the `Unit`
    // value convert directly; ReadSettings casts the index back the same way.
    m_unit->setCurrentIndex(static_cast<int>(settings.unit));
    m_unit->setAccessibleName(env.Label(IDS_UNIT));
    check->addRow(env.Label(IDS_UNIT), m_unit);
    m_technician = field(who, IDS_TECHNICIAN, settings.technician);
    m_meterMake = field(who, IDS_METER_MAKE, settings.meterMake);
    m_meterSerial = field(who, IDS_METER_SERIAL, settings.meterSerial);
    m_meterDue = field(who, IDS_METER_DUE, settings.meterDue);
    m_ambient = field(who, IDS_AMBIENT, settings.ambient);
    grid->addLayout(check, 0, 0, Qt::AlignTop);
    grid->addLayout(who, 0, 1, Qt::AlignTop);

    m_runTitle = new QLabel(this);
    QFont bold = m_runTitle->font();
    bold.setBold(true);
    m_runTitle->setFont(bold);
    grid->addWidget(m_runTitle, 1, 0, 1, 2);
    m_table = new QTableWidget(0, kColumns, this);
    QStringList headers;
    for (unsigned c = 0; c < kColumns; ++c)
        headers << Txt(services, IDS_HEADERS + c);
    m_table->setHorizontalHeaderLabels(headers);
    // The table is read-only with whole-row single selection; the selected row marks the point
    // being driven.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setAccessibleName(Txt(services, IDS_TITLE));
    grid->addWidget(m_table, 2, 0, 1, 2);
    grid->setRowStretch(2, 1);

    // The point driven now and its reading.
    m_prompt = new QLabel(this);
    m_prompt->setWordWrap(true);
    grid->addWidget(m_prompt, 3, 0, 1, 2);
    auto* entry = new QHBoxLayout;
    auto* readingLabel = new QLabel(Txt(services, IDS_READING), this);
    m_reading = new QLineEdit(this);
    CDialogEnv::MakeNumberField(m_reading);
    m_reading->setAccessibleName(env.Label(IDS_READING));
    readingLabel->setBuddy(m_reading);
    m_take = new QPushButton(Txt(services, IDS_TAKE), this);
    entry->addWidget(readingLabel);
    entry->addWidget(m_reading);
    entry->addWidget(m_take);
    entry->addStretch(1);
    grid->addLayout(entry, 4, 0, 1, 2);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(m_status, 5, 0, 1, 2);

    // Auto-default is off, so focus alone never makes one of these buttons the default;
    // UpdateState sets the default explicitly.
    const auto button = [this](unsigned text, QHBoxLayout* row) {
        auto* b = new QPushButton(Txt(m_services, text), this);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    auto* runs = new QHBoxLayout;
    m_asFound = button(IDS_RUN_AS_FOUND, runs);
    m_trimButton = button(IDS_TRIM, runs);
    m_asLeft = button(IDS_RUN_AS_LEFT, runs);
    runs->addStretch(1);
    grid->addLayout(runs, 6, 0, 1, 2);
    auto* out = new QHBoxLayout;
    m_preview = button(IDS_PREVIEW, out);
    m_print = button(IDS_PRINT, out);
    m_pdf = button(IDS_PDF, out);
    m_csv = button(IDS_CSV, out);
    out->addStretch(1);
    m_close = button(IDS_CLOSE, out);
    grid->addLayout(out, 7, 0, 1, 2);

    connect(m_asFound, &QPushButton::clicked, this, [this] { StartRun(false); });
    connect(m_asLeft, &QPushButton::clicked, this, [this] { StartRun(true); });
    connect(m_trimButton, &QPushButton::clicked, this, &CLoopCheckDlg::Trim);
    connect(m_take, &QPushButton::clicked, this, &CLoopCheckDlg::OnTake);
    connect(m_reading, &QLineEdit::returnPressed, this, &CLoopCheckDlg::OnTake);
    connect(m_preview, &QPushButton::clicked, this, &CLoopCheckDlg::Preview);
    connect(m_print, &QPushButton::clicked, this, &CLoopCheckDlg::Print);
    connect(m_pdf, &QPushButton::clicked, this, &CLoopCheckDlg::OnPdf);
    connect(m_csv, &QPushButton::clicked, this, &CLoopCheckDlg::OnCsv);
    connect(m_close, &QPushButton::clicked, this, &CLoopCheckDlg::reject);

    // With no record path, the record is never saved (see EndRun), and the user is told so from
    // the start.
    if (m_recordPath.empty())
        m_status->setText(Txt(services, IDS_NO_SETUP));
    // Applied before the first ShowRun and UpdateState fill the table and set the buttons.
    settings.ApplyTo(m_record);
    ShowRun();
    UpdateState();
    resize(sizeHint().expandedTo(QSize(760, 520)));
}

CLoopCheckDlg::~CLoopCheckDlg()
{
    // Whatever closes the window, a run still going ends and its output goes back.
    m_closing = true;
    // `m_closing` is set first, so EndRun shows no message boxes while the window is being
    // destroyed.
    if (m_run)
        EndRun(true);
}

bool CLoopCheckDlg::ReadSettings()
{
    const CDialogEnv env { m_services };
    CLoopCheckSettings settings = CLoopCheckSettings::Load(m_services.profile);
    // On a refused list, the error names the points field and nothing is stored.
    if (!CLoopRecord::ParsePoints(m_points->text().toStdString(), settings.points)) {
        env.Refuse(m_services.LoadResString(IDS_BAD_POINTS), m_points);
        return false;
    }
    double tolerance = 0;
    // The tolerance must parse as a strict number in (0, 10]: 0.25 passes, while 0, -1 and 12 are
    // refused. A NaN also fails the range test.
    if (!StrictNumber::Parse(m_tolerance->text().toStdString(), tolerance)
        || !(tolerance > 0 && tolerance <= 10)) {
        env.Refuse(m_services.LoadResString(IDS_BAD_TOLERANCE), m_tolerance);
        return false;
    }
    settings.tolerance = tolerance;
    settings.unit = static_cast<CLoopRecord::Unit>(m_unit->currentIndex());
    // The profile is written only after both fields are accepted, so refused input never reaches
    // the settings.
    settings.Save(m_services.profile);
    m_record.percents = settings.points;
    m_record.tolerance = settings.tolerance;
    m_record.unit = settings.unit;
    return true;
}

void CLoopCheckDlg::Collect()
{
    // The settings are loaded fresh, so only the five technician and meter fields change in the
    // profile and the stored points stay as they are.
    CLoopCheckSettings settings = CLoopCheckSettings::Load(m_services.profile);
    settings.technician = m_technician->text().toStdString();
    settings.meterMake = m_meterMake->text().toStdString();
    settings.meterSerial = m_meterSerial->text().toStdString();
    settings.meterDue = m_meterDue->text().toStdString();
    settings.ambient = m_ambient->text().toStdString();
    settings.Save(m_services.profile);
    m_record.technician = settings.technician;
    m_record.meterMake = settings.meterMake;
    m_record.meterSerial = settings.meterSerial;
    m_record.meterDue = settings.meterDue;
    m_record.ambient = settings.ambient;
}

bool CLoopCheckDlg::StartRun(bool asLeft)
{
    // Only one run at a time; a second start while `m_run` exists is ignored.
    if (m_run)
        return false;
    // The points of both runs are the same: they are fixed by the first.
    if (!asLeft && !ReadSettings())
        return false;
    Collect();
    // The simulation warning and the question are shown as one message with No as the default
    // button; anything but Yes aborts before a session is opened.
    if (m_services.ui.MessageBox(
            m_services.LoadResString(IDS_SIM_WARNING) + m_services.LoadResString(IDS_START_QUESTION),
            MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        != IDYES)
        return false;
    // If there is no opener, or the opener returns no session, the start fails without a message.
    std::unique_ptr<CDeviceSession> session = m_open ? m_open() : nullptr;
    if (!session)
        return false;
    // An as-left run clears only its own data. It is marked incomplete from the start when an
    // as-found run exists but was not completed. An as-found run clears both runs and the note.
    if (asLeft) {
        m_record.asLeft = {};
        m_record.incomplete = m_record.asFound.present && !m_record.asFound.complete;
    } else {
        m_record.asFound = {};
        m_record.asLeft = {};
        m_record.incomplete = false;
        m_record.note.clear();
    }
    m_showAsLeft = asLeft;
    m_run = std::make_unique<CLoopCheckRun>(m_services, std::move(session), m_record, asLeft);
    // The line went or the program ended the session: the run ends once the
    // session's call has returned.
    m_run->SetStoppedHandler([this] { QTimer::singleShot(0, this, [this] { EndRun(false); }); });
    // The message is copied before `reset`, because resetting destroys the run that holds it.
    if (!m_run->Start()) {
        const std::string message = m_run->Message();
        m_run.reset();
        m_services.ui.MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        UpdateState();
        return false;
    }
    m_status->clear();
    // `m_point` is the index of the point being driven, and the row ShowRun selects.
    m_point = 0;
    // If driving the first point fails, the run ends as not cancelled, which saves and reports it.
    if (!m_run->Drive(0)) {
        EndRun(false);
        return false;
    }
    ShowRun();
    UpdateState();
    m_reading->setFocus();
    return true;
}

void CLoopCheckDlg::OnTake()
{
    TakeReading(m_reading->text());
}

// The text is put into the entry first, so a refusal shows and selects what was given, even when
// the call does not come from the entry.
bool CLoopCheckDlg::TakeReading(const QString& text)
{
    if (!m_run)
        return false;
    m_reading->setText(text);
    double reading = 0;
    if (!StrictNumber::Parse(text.toStdString(), reading)) {
        CDialogEnv { m_services }.Refuse(m_services.LoadResString(IDS_BAD_READING), m_reading);
        m_reading->selectAll();
        return false;
    }
    m_run->Enter(m_point, reading);
    m_reading->clear();
    // With five points, the fifth reading raises `m_point` to 5 and ends the run; true is returned
    // because the reading was accepted.
    if (++m_point >= m_run->PointCount()) {
        EndRun(false);
        return true;
    }
    if (!m_run->Drive(m_point)) {
        EndRun(false);
        return false;
    }
    ShowRun();
    UpdateState();
    return true;
}

void CLoopCheckDlg::EndRun(bool cancelled)
{
    // The guard makes EndRun harmless when called again, e.g. from the deferred stop handler after
    // the last reading has already ended the run.
    if (!m_run)
        return;
    // The message is read before `reset` destroys the run. The technician fields are then
    // collected into the record before it is saved.
    m_run->Finish(cancelled);
    const std::string message = m_run->Message();
    m_run.reset();
    Collect();
    QString status;
    // An incomplete record shows its note. Otherwise the done text is formatted with the result of
    // the run being shown.
    if (m_record.incomplete)
        status = QString::fromStdString(m_record.note);
    else
        status = QString::fromStdString(FormatMessageText(m_services.LoadResString(IDS_DONE),
            CLoopRecord::ResultText(
                m_services, CLoopRecord::ResultOf(m_showAsLeft ? m_record.asLeft : m_record.asFound))));
    std::string saveMessage;
    // Without a record path, the status says so instead of saving. A failed save leaves its text
    // in `saveMessage` for the box below.
    if (m_recordPath.empty())
        status += QStringLiteral("\n") + Txt(m_services, IDS_NO_SETUP);
    else if (CLoopCheckRun::SaveRecord(m_services, m_recordPath, m_record, saveMessage))
        status += QStringLiteral("\n")
            + QString::fromStdString(FormatMessageText(m_services.LoadResString(IDS_SAVED), m_recordPath));
    m_status->setText(status);
    ShowRun();
    UpdateState();
    // The messages come after everything is settled; none while the window goes.
    if (m_closing)
        return;
    if (!message.empty())
        m_services.ui.MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    if (!saveMessage.empty())
        m_services.ui.MessageBox(saveMessage, MB_OK | MB_ICONEXCLAMATION);
}

void CLoopCheckDlg::ShowRun()
{
    // `m_showAsLeft` selects which run is displayed; StartRun sets it.
    const CLoopRecord::Run& run = m_showAsLeft ? m_record.asLeft : m_record.asFound;
    m_runTitle->setText(Txt(m_services, m_showAsLeft ? IDS_AS_LEFT : IDS_AS_FOUND));
    // This unit is appended to the header of the expected-value column.
    const QString unit = m_record.unit == CLoopRecord::Unit::kMa ? QStringLiteral("mA")
        : m_record.unit == CLoopRecord::Unit::kPercent           ? Txt(m_services, IDS_PERCENT)
                                                                 : QString::fromStdString(m_record.unitText);
    auto* header = m_table->horizontalHeaderItem(kExpected);
    if (header)
        header->setText(
            Txt(m_services, IDS_HEADERS + static_cast<unsigned>(kExpected)) + QStringLiteral(" / ") + unit);
    // A run that is not present gets planned rows: each configured percent with its expected mA,
    // and the reading columns left blank.
    std::vector<CLoopRecord::Point> points = run.points;
    if (!run.present)
        for (double p : m_record.percents)
            points.push_back(CLoopRecord::Point { p, CLoopRecord::ExpectedMa(p, m_record.falling) });
    m_table->setRowCount(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CLoopRecord::Point& p = points[i];
        const QString cells[kColumns] = {
            QString::number(p.percent),
            Fixed(p.expectedMa, 3),
            run.present ? Fixed(m_record.ExpectedReading(p), 3) : QString(),
            p.read ? QString::number(p.reading) : QString(),
            p.read ? Fixed(p.errorUa, 1) : QString(),
            p.read ? Fixed(p.errorPercent, 3) : QString(),
            p.read ? QString::fromStdString(CLoopRecord::ResultText(
                m_services, p.pass ? CLoopRecord::Result::kPass : CLoopRecord::Result::kFail))
                   : QString(),
        };
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(
                c == kResult ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            // Only failed results are coloured red.
            if (c == kResult && p.read && !p.pass)
                item->setForeground(Qt::red);
            m_table->setItem(static_cast<int>(i), c, item);
        }
    }
    // While a run goes, the driven row is selected and the prompt shows its expected mA to three
    // decimals; otherwise the selection and the prompt are cleared.
    if (m_run && m_point < points.size()) {
        m_table->selectRow(static_cast<int>(m_point));
        m_prompt->setText(QString::fromStdString(FormatMessageText(
            m_services.LoadResString(IDS_DRIVEN), Fixed(points[m_point].expectedMa, 3).toStdString())));
    } else {
        m_table->clearSelection();
        m_prompt->clear();
    }
}

void CLoopCheckDlg::UpdateState()
{
    const bool running = m_run != nullptr;
    // Points, tolerance and unit lock once an as-found run exists, because the as-left run reuses
    // the same points.
    for (QWidget* w : { static_cast<QWidget*>(m_points), static_cast<QWidget*>(m_tolerance),
             static_cast<QWidget*>(m_unit) })
        w->setEnabled(!running && !m_record.asFound.present);
    m_reading->setEnabled(running);
    m_take->setEnabled(running);
    m_asFound->setEnabled(!running);
    // Trim needs a trim callback and a finished as-found run, and is never available during a run.
    m_trimButton->setEnabled(!running && m_trim && m_record.asFound.present);
    m_asLeft->setEnabled(!running && m_record.asFound.present);
    const bool any = m_record.asFound.present || m_record.asLeft.present;
    for (QPushButton* b : { m_preview, m_print, m_pdf, m_csv })
        b->setEnabled(!running && any);
    // Enter takes the reading while a run goes; otherwise it starts the next run.
    m_take->setDefault(running);
    // The next run becomes the default button: As found before any run, As left once an as-found
    // run exists; the other one is never the default.
    QPushButton* next = m_record.asFound.present ? m_asLeft : m_asFound;
    next->setDefault(!running);
    (next == m_asLeft ? m_asFound : m_asLeft)->setDefault(false);
}

void CLoopCheckDlg::Trim()
{
    // Trim is ignored during a run or when no trim callback was given.
    if (m_run || !m_trim)
        return;
    m_trim(this);
}

QString CLoopCheckDlg::Cell(int row, int column) const
{
    const QTableWidgetItem* item = m_table->item(row, column);
    return item ? item->text() : QString();
}

int CLoopCheckDlg::Rows() const
{
    return m_table->rowCount();
}

QString CLoopCheckDlg::StatusText() const
{
    return m_status->text();
}

QString CLoopCheckDlg::PromptText() const
{
    return m_prompt->text();
}

// Replaces the last five characters, taken as ".json", with the extension, e.g. "tag.json" becomes
// "tag.pdf". An empty record path gives an empty name.
std::string CLoopCheckDlg::SavePath(const char* extension) const
{
    if (m_recordPath.empty())
        return std::string();
    const std::string json = ".json";
    return m_recordPath.substr(0, m_recordPath.size() - json.size()) + extension;
}

bool CLoopCheckDlg::SavePdf(const QString& path)
{
    Collect();
    CLoopReport report(m_services, m_record);
    QPageSize paper(QPageSize::A4);
    // A4 is used unless `ondemand::Loaded` returns a module, in which case its printer layout's
    // page size is used.
    if (ondemand::Module* module = ondemand::Loaded())
        paper = module->PrinterLayout().pageSize();
    std::string error;
    if (CReportPrinter::PrintToPdf(m_services, report, report.GetFooter(), path.toStdString(), paper, error))
        return true;
    m_services.ui.MessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool CLoopCheckDlg::SaveCsv(const QString& path)
{
    Collect();
    std::string message;
    if (CLoopCheckRun::SaveCsv(m_services, path.toStdString(), m_record, message))
        return true;
    m_services.ui.MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CLoopCheckDlg::OnPdf()
{
    // The button text, with its '&' mnemonic markers removed, becomes the file dialog title. An
    // empty path, from a cancelled dialog, saves nothing.
    const QString path = QFileDialog::getSaveFileName(this, m_pdf->text().remove(QLatin1Char('&')),
        QString::fromStdString(SavePath(".pdf")), Txt(m_services, IDS_PDF_FILTER));
    if (!path.isEmpty())
        SavePdf(path);
}

void CLoopCheckDlg::OnCsv()
{
    const QString path = QFileDialog::getSaveFileName(this, m_csv->text().remove(QLatin1Char('&')),
        QString::fromStdString(SavePath(".csv")), Txt(m_services, IDS_CSV_FILTER));
    if (!path.isEmpty())
        SaveCsv(path);
}

void CLoopCheckDlg::Preview()
{
    Collect();
    // Nothing happens when `ondemand::Load` returns no module. The print job lives on the stack
    // only for the duration of the module call.
    if (ondemand::Module* module = ondemand::Load()) {
        LoopPrintJob job(m_services, m_record);
        module->Preview(job, this);
    }
}

void CLoopCheckDlg::Print()
{
    Collect();
    if (ondemand::Module* module = ondemand::Load()) {
        LoopPrintJob job(m_services, m_record);
        module->Print(job, this);
    }
}

void CLoopCheckDlg::reject()
{
    // Closing during a run cancels it: the output goes back, the record is incomplete.
    if (m_run)
        EndRun(true);
    QDialog::reject();
}
