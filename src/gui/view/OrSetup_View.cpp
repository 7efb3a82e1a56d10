/*
 * Shows a setup document's report as scrollable lines and lets the user open editors, drag
 * sections onto other setups and print. The document calls OnDocumentChanged, OnUpdate lays the
 * report out and sets m_lineCount, and UpdateScrollSizes turns that into scroll ranges in report
 * units. paintEvent, PointToLine and GetVisibleLines convert between pixels and these units with
 * ScaleX and ScaleY. A press records the object's class, a move past the drag distance starts a
 * QDrag carrying SetupObjectMime, and the receiving view's DropObject copies the section after
 * asking. Printing shares the report, fonts, page and pagination objects with the screen.
 */
#include "view/OrSetup_View.h"

#include <QAccessible>
#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/OnDemand.h"
#include "base/Interaction.h"
#include "base/Profile.h"
#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "model/CDateiInfo.h"
#include "model/COrvaObj.h"
#include "model/CProgrammVersion.h"
#include "model/OrSetup_482_Doc.h"
#include "platform/LanguageModule.h"
#include "print/CQtRepCanvas.h"
#include "print/CReportPrinter.h"
#include "report/CRepContext.h"
#include "report/CTextReport.h"
#include "view/OrSetup_ViewAccessible.h"

namespace {
// Wraps a section name or document title in double quotes for the drop messages.
QString Quoted(const std::string& text)
{
    return QStringLiteral("\"") + QString::fromStdString(text) + QStringLiteral("\"");
}

// Restores the view's cursor when the work is done, however it ends.
class BusyScope {
public:
    // The wait cursor is set here and removed in the destructor, even when the guarded call leaves
    // by an exception.
    explicit BusyScope(OrSetup_View& view)
        : m_view(view)
    {
        m_view.SetBusy(true);
    }
    ~BusyScope() { m_view.SetBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    OrSetup_View& m_view;
};
} // namespace

SetupObjectMime::SetupObjectMime(OrSetup_View* source, const CClassDescriptor& cls)
    : m_source(source)
    , m_class(cls)
{
    // The data is the process id, a newline and the class name. The source view itself is
    // reachable only through this object's m_source, which a receiver gets by casting the mime
    // object in the same process.
    setData(QString::fromLatin1(kFormat),
        QByteArray::number(QCoreApplication::applicationPid()) + '\n' + QByteArray(cls.name));
}

// m_page is built from m_fonts, and m_pages from m_report, m_page and m_fonts, so these members
// must stay declared in that order in the class.
OrSetup_View::OrSetup_View(CServices& services, OrSetup_482_Doc& document, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_services(services)
    , m_document(document)
    , m_report(services, document)
    , m_page(m_fonts, PrinterPaper(services))
    , m_pages(m_report, m_page, m_fonts)
{
    OrSetup_ViewAccessible::Install();
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QString::fromStdString(document.GetTitle()));
    // The view registers before the first layout, so no change after construction is missed;
    // OnUpdate then sets the initial line count and scroll ranges.
    m_document.AddObserver(this);
    OnUpdate();
}

OrSetup_View::~OrSetup_View()
{
    // After kDocClosed the view has already unregistered itself and must not touch the document
    // again.
    if (m_hasDocument)
        m_document.RemoveObserver(this);
}

void OrSetup_View::OnDocumentChanged(OrSetup_482_Doc& doc, unsigned changes)
{
    // A closed document empties the view; with m_hasDocument false, OnUpdate, PrintOn,
    // CreateDragData and DropObject leave the document alone.
    if (changes & kDocClosed) {
        doc.RemoveObserver(this);
        m_hasDocument = false;
        m_lineCount = 0;
        UpdateScrollSizes();
        return;
    }
    // Data and tag number changes need a new layout; a title change alone only renames the view
    // for assistive technology.
    if (changes & (kDocDataChanged | kDocTagNumber))
        OnUpdate();
    else if (changes & kDocTitle)
        setAccessibleName(QString::fromStdString(doc.GetTitle()));
}

std::string OrSetup_View::Text(unsigned id) const
{
    return m_services.LoadResString(id);
}

// Pixels per report unit, with 100 units spanning one logical inch: at 96 dpi the scale is 0.96.
double OrSetup_View::ScaleX() const
{
    return viewport()->logicalDpiX() / 100.0;
}

double OrSetup_View::ScaleY() const
{
    return viewport()->logicalDpiY() / 100.0;
}

int OrSetup_View::GetLineHeight() const
{
    return m_fonts.GetLineHeight(CRepDevice::Screen, kRepFontNormal);
}

void OrSetup_View::OnUpdate()
{
    if (!m_hasDocument)
        return;
    // The false argument is the screen layout; the result is the number of report lines.
    m_lineCount = m_report.LayoutReport(false);
    m_laidOut = true;
    // The text cache for assistive technology is rebuilt on its next use.
    m_accessibleValid = false;
    setAccessibleName(QString::fromStdString(m_document.GetTitle()));
    UpdateScrollSizes();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent ev(this, 0, QString(), QString());
        QAccessible::updateAccessibility(&ev);
    }
}

bool OrSetup_View::CheckFonts()
{
    std::string missing;
    const bool present = m_fonts.CheckFonts(missing);
    // Only the first call per view can warn; every later call just returns the result.
    if (!present && !m_fontsChecked)
        m_services.ui.AppMessageBox(
            Text(21648) + " " + CQtRepFonts::kProportionalFace + " " + Text(21649) + "\n" + Text(21650),
            MB_ICONEXCLAMATION);
    m_fontsChecked = true;
    return present;
}

void OrSetup_View::UpdateScrollSizes()
{
    const int h = GetLineHeight();
    const int w = m_fonts.GetCharWidth(CRepDevice::Screen, kRepFontNormal);
    // The scrollable width is half again the page's content width: 1800 units give 2700, and a
    // 960-pixel viewport at 96 dpi (1000 units) gives a horizontal range of 0 to 1700.
    const int totalWidth = m_page.GetContentRect().Width() * 3 / 2;
    const int totalHeight = h * m_lineCount;
    const int pageWidth = static_cast<int>(viewport()->width() / ScaleX());
    const int pageHeight = static_cast<int>(viewport()->height() / ScaleY());
    // Ranges and steps are in report units. max(0, …) keeps a short report from getting a negative
    // range, and a page step of at least 1 avoids a zero step in a tiny viewport.
    verticalScrollBar()->setRange(0, std::max(0, totalHeight - pageHeight));
    verticalScrollBar()->setPageStep(std::max(1, pageHeight));
    verticalScrollBar()->setSingleStep(h);
    horizontalScrollBar()->setRange(0, std::max(0, totalWidth - pageWidth));
    horizontalScrollBar()->setPageStep(std::max(1, pageWidth));
    horizontalScrollBar()->setSingleStep(w);
    viewport()->update();
}

int OrSetup_View::PointToLine(const QPoint& point) const
{
    const int h = GetLineHeight();
    const double y = point.y() / ScaleY() + verticalScrollBar()->value();
    const int line = std::abs(static_cast<int>(y / h));
    // The line is limited to the last one; with no lines the limit is 0, so callers check
    // m_lineCount first.
    return std::clamp(line, 0, std::max(0, m_lineCount - 1));
}

void OrSetup_View::GetVisibleLines(const QRect& clip, int& first, int& last) const
{
    const int h = GetLineHeight();
    const int top = static_cast<int>(clip.top() / ScaleY()) + verticalScrollBar()->value();
    const int height = static_cast<int>(std::ceil(clip.height() / ScaleY()));
    const int maxLine = std::max(0, m_lineCount - 1);
    // A clip from y 0, 480 pixels high at 96 dpi, is 500 units; with scroll value 200 and line
    // height 20, first = 10 and last = 10 + 25 + 1 = 36, limited to the last line. The + 1 covers
    // a line only partly shown at the bottom.
    first = std::min(std::abs(top / h), maxLine);
    last = std::min(first + height / h + 1, maxLine);
}

void OrSetup_View::DrawLines(QPainter& painter, int y, int first, int last, bool printing)
{
    CQtRepCanvas canvas(painter, m_fonts, printing);
    CRepContext ctx(canvas, y, first, last, m_fonts, m_page, &m_pages);
    m_report.DrawReport(ctx);
}

void OrSetup_View::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // The whole clip is whitened first, so an empty report paints as a blank page.
    painter.fillRect(event->rect(), Qt::white);
    if (m_lineCount <= 0)
        return;
    int first = 0;
    int last = 0;
    GetVisibleLines(event->rect(), first, last);
    // The painter is switched to report units from the viewport's dpi, so the following
    // translation can use the scroll values directly.
    CQtRepCanvas::PrepareLogical(painter, viewport()->logicalDpiX(), viewport()->logicalDpiY());
    // One character's width of white space on the left.
    painter.translate(
        m_fonts.GetCharWidth(CRepDevice::Screen, kRepFontNormal) - horizontalScrollBar()->value(),
        -verticalScrollBar()->value());
    DrawLines(painter, -(GetLineHeight() * first), first, last, false);
}

void OrSetup_View::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    // The whole viewport is repainted instead of shifting pixels, because paintEvent reads the
    // scroll values itself.
    viewport()->update();
}

void OrSetup_View::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new size changes the page steps and ranges.
    UpdateScrollSizes();
}

void OrSetup_View::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // The font check waits for the first show; m_fontsChecked keeps it to once.
    if (!m_fontsChecked)
        CheckFonts();
}

void OrSetup_View::changeEvent(QEvent* event)
{
    // New system fonts or screen settings: measure again on next use.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
        // Cached measures and page breaks are dropped; the line height may change, so the scroll
        // sizes are computed again.
        m_fonts.Reset();
        m_pages.Reset();
        UpdateScrollSizes();
    }
    QAbstractScrollArea::changeEvent(event);
}

void OrSetup_View::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* v = verticalScrollBar();
    QScrollBar* hz = horizontalScrollBar();
    // The step sizes come from UpdateScrollSizes: arrow keys move one line height or one character
    // width, page keys one viewport. Other keys go to the base class unaccepted.
    switch (event->key()) {
    case Qt::Key_PageUp:
        v->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        v->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_Home:
        v->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case Qt::Key_End:
        v->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    case Qt::Key_Up:
        v->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Left:
        hz->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        hz->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

COrvaObj* OrSetup_View::ObjectAt(const QPoint& point) const
{
    if (m_lineCount <= 0)
        return nullptr;
    return m_report.Items().OwnerAt(PointToLine(point));
}

unsigned OrSetup_View::EditCommandAt(const QPoint& point) const
{
    if (m_lineCount <= 0)
        return 0;
    return m_report.Items().GetEditCommandAt(PointToLine(point));
}

void OrSetup_View::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // A double-click must not begin a drag from the earlier press.
    m_dragClass = nullptr;
    const unsigned command = EditCommandAt(event->position().toPoint());
    // 0 means the line has no editor.
    if (command == 0)
        return;
    // Posted, so that the editor opens after the mouse event is done.
    QTimer::singleShot(0, this, [this, command] { emit commandRequested(command); });
}

std::unique_ptr<SetupObjectMime> OrSetup_View::CreateDragData(const QPoint& point)
{
    if (!m_hasDocument)
        return nullptr;
    COrvaObj* obj = ObjectAt(point);
    if (!obj || obj == &m_document.GetDateiInfo())
        return nullptr;
    return std::make_unique<SetupObjectMime>(this, obj->GetClassDescriptor());
}

QCursor OrSetup_View::DragCursor(unsigned id) const
{
    if (m_module) {
        // The module's picture is preferred, with its hot spot at the top left. Otherwise
        // kCursorNoDrop gives the forbidden cursor, kCursorOtherView the copy cursor, and any
        // other id the closed hand.
        const QPixmap pixmap(m_module->ResourcePath(QStringLiteral("images/cursor_%1.png").arg(id)));
        if (!pixmap.isNull())
            return QCursor(pixmap, 0, 0);
    }
    switch (id) {
    case kCursorNoDrop:
        return QCursor(Qt::ForbiddenCursor);
    case kCursorOtherView:
        return QCursor(Qt::DragCopyCursor);
    default:
        return QCursor(Qt::ClosedHandCursor);
    }
}

void OrSetup_View::mousePressEvent(QMouseEvent* event)
{
    // Any press, of any button, cancels an earlier drag candidate.
    m_dragClass = nullptr;
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_pressPos = event->position().toPoint();
    COrvaObj* obj = ObjectAt(m_pressPos);
    // The file information is never draggable; CreateDragData repeats this check, because the
    // object under the press point is looked up again when the drag starts.
    if (!obj || obj == &m_document.GetDateiInfo())
        return;
    m_dragClass = &obj->GetClassDescriptor();
    viewport()->setCursor(DragCursor(kCursorOwnView));
}

void OrSetup_View::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragClass || !(event->buttons() & Qt::LeftButton))
        return;
    // With a drag distance of 10, moving 6 right and 5 down (11) starts the drag, while 4 and 5
    // (9) does not.
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    StartDrag();
}

void OrSetup_View::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragClass) {
        m_dragClass = nullptr;
        // Reapplies the wait cursor or none, replacing the drag cursor set at the press.
        SetBusy(m_busy);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void OrSetup_View::StartDrag()
{
    auto data = CreateDragData(m_pressPos);
    // Cleared before exec, so moves during the drag loop cannot start another drag.
    m_dragClass = nullptr;
    if (!data)
        return;
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the mime data.
    drag->setMimeData(data.release());
    // Over this view the drop is accepted as a move (and does nothing), over
    // another setup's view as a copy; elsewhere nothing can be dropped.
    drag->setDragCursor(DragCursor(kCursorOwnView).pixmap(), Qt::MoveAction);
    drag->setDragCursor(DragCursor(kCursorOtherView).pixmap(), Qt::CopyAction);
    drag->setDragCursor(DragCursor(kCursorNoDrop).pixmap(), Qt::IgnoreAction);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    // Restores the cursor after the drag loop ends, dropped or not.
    SetBusy(m_busy);
}

bool OrSetup_View::AcceptDrag(QDropEvent* event)
{
    const auto* mime = qobject_cast<const SetupObjectMime*>(event->mimeData());
    // The cast fails for data from another process or program. Source is null once the source view
    // has been destroyed, because m_source is a QPointer.
    if (!mime || !mime->Source()
        || !event->mimeData()->hasFormat(QString::fromLatin1(SetupObjectMime::kFormat))) {
        event->ignore();
        return false;
    }
    // Move over the own view and copy over another one, matching the cursors chosen in StartDrag.
    event->setDropAction(mime->Source() == this ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    return true;
}

void OrSetup_View::dragEnterEvent(QDragEnterEvent* event)
{
    AcceptDrag(event);
}

void OrSetup_View::dragMoveEvent(QDragMoveEvent* event)
{
    AcceptDrag(event);
}

void OrSetup_View::dropEvent(QDropEvent* event)
{
    if (!AcceptDrag(event))
        return;
    const auto* mime = qobject_cast<const SetupObjectMime*>(event->mimeData());
    // A drop on the own view is accepted but changes nothing.
    if (mime->Source() != this)
        DropObject(*mime->Source(), mime->Class());
}

bool OrSetup_View::DropObject(OrSetup_View& source, const CClassDescriptor& cls)
{
    // Two views of the same document are refused as well, not only the same view.
    if (&source == this || &source.GetDocument() == &m_document || !m_hasDocument || !source.HasDocument())
        return false;
    OrSetup_482_Doc& from = source.GetDocument();
    COrvaObj* dragged = from.FindObject(cls);
    COrvaObj* target = m_document.FindObject(cls);
    // Both documents need an object of the class, and the file information is never copied.
    if (!dragged || !target || dragged == &from.GetDateiInfo())
        return false;
    const CProgrammVersion* targetVersion = target->GetVersion();
    const CProgrammVersion* draggedVersion = dragged->GetVersion();
    // When the target section has a version, the dragged one must have an equal version; a target
    // without a version accepts any.
    if (targetVersion && (!draggedVersion || !draggedVersion->IsEqual(*targetVersion))) {
        const QString text = QString::fromStdString(Text(21663)) + " "
            + Quoted(target->GetDisplayName(m_services)) + " " + QString::fromStdString(Text(21664)) + " "
            + Quoted(from.GetTitle()) + "\n" + QString::fromStdString(Text(21665)) + " "
            + Quoted(m_document.GetTitle()) + " " + QString::fromStdString(Text(21666));
        m_services.ui.AppMessageBox(text.toStdString(), MB_ICONEXCLAMATION);
        return false;
    }
    const QString question = QString::fromStdString(Text(21659)) + " "
        + Quoted(dragged->GetDisplayName(m_services)) + " " + QString::fromStdString(Text(21660)) + " "
        + Quoted(from.GetTitle()) + "\n" + QString::fromStdString(Text(21661)) + " "
        + Quoted(m_document.GetTitle()) + " " + QString::fromStdString(Text(21662));
    // Only an explicit Yes copies; any other answer returns false.
    if (m_services.ui.AppMessageBox(question.toStdString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // Only the section's data, as the question says; one undo step for the
    // class, the device data recomputed, views told, document modified.
    return m_document.CopySection(*dragged);
}

void OrSetup_View::SetBusy(bool busy)
{
    // m_busy is kept so that a mouse release and a finished drag can restore the right cursor.
    m_busy = busy;
    if (busy)
        viewport()->setCursor(Qt::WaitCursor);
    else
        viewport()->unsetCursor();
}

const std::vector<QString>& OrSetup_View::AccessibleLines()
{
    if (!m_accessibleValid) {
        CTextReport text(m_report);
        const QString all = QString::fromStdString(text.RenderScreen());
        m_accessibleLines.clear();
        for (const QString& line : all.split(QLatin1Char('\n')))
            m_accessibleLines.push_back(line);
        // The rendered text ends with a newline, so "a\nb\n" splits into "a", "b" and an empty
        // line; dropping that last piece leaves two lines.
        if (!m_accessibleLines.empty() && m_accessibleLines.back().isEmpty())
            m_accessibleLines.pop_back();
        m_accessibleValid = true;
    }
    return m_accessibleLines;
}

namespace {

// A view's report as the on-demand printing module prints it.
class ViewPrintJob : public ondemand::PrintJob {
public:
    explicit ViewPrintJob(OrSetup_View& view)
        : m_view(view)
    {
    }
    // Prepare returns the page count and Print prints a page range, both on the view. The job
    // lives only on the stack of OnFilePrint or OnFilePrintPreview, so it never outlives the view.
    int Prepare(QPagedPaintDevice& device) override { return m_view.PreparePrint(device); }
    bool Print(QPagedPaintDevice& device, int fromPage, int toPage) override
    {
        return m_view.PrintOn(device, fromPage, toPage);
    }

private:
    OrSetup_View& m_view;
};

} // namespace

int OrSetup_View::PreparePrint(QPagedPaintDevice& device)
{
    BusyScope busy(*this);
    const int count = CReportPrinter(m_services, m_report, m_fonts, m_page, m_pages).Prepare(device);
    // The report is shared with the printer, so the screen layout, line count and scroll sizes are
    // made again afterwards; PrintOn does the same.
    OnUpdate();
    return count;
}

bool OrSetup_View::PrintOn(QPagedPaintDevice& device, int fromPage, int toPage)
{
    if (!m_hasDocument)
        return false;
    BusyScope busy(*this);
    CReportPrinter out(m_services, m_report, m_fonts, m_page, m_pages);
    const bool ok = out.Print(device, m_report.GetFooter(), fromPage, toPage);
    OnUpdate();
    return ok;
}

void OrSetup_View::OnFilePrint()
{
    // Without a document or a loadable print module, nothing happens.
    ondemand::Module* module = m_hasDocument ? ondemand::Load() : nullptr;
    if (!module)
        return;
    ViewPrintJob job(*this);
    module->Print(job, this);
}

void OrSetup_View::OnFilePrintPreview()
{
    if (ondemand::Module* module = ondemand::Load()) {
        ViewPrintJob job(*this);
        module->Preview(job, this);
    }
}

CRepPaper OrSetup_View::PrinterPaper(CServices& services)
{
    // A loaded print module's printer layout takes precedence over the kept settings.
    if (ondemand::Module* module = ondemand::Loaded())
        return CReportPrinter::PaperOf(module->PrinterLayout());
    CRepPaper kept;
    const std::string text = services.profile.GetString(prof::kSecSettings, prof::kKeyPrinterPaper, "");
    // All six numbers must be read, and the width, height and both print sizes must be positive.
    // Fewer numbers or a height of 0 fall back to the default paper, while the offsets may be 0 or
    // negative.
    if (std::sscanf(text.c_str(), "%d %d %d %d %d %d", &kept.width, &kept.height, &kept.offsetX,
            &kept.offsetY, &kept.printWidth, &kept.printHeight)
            == 6
        && kept.width > 0 && kept.height > 0 && kept.printWidth > 0 && kept.printHeight > 0)
        return kept;
    return {};
}

void OrSetup_View::SetPrinterPaper(const CRepPaper& paper)
{
    // 96 characters hold six formatted ints with their spaces.
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d", paper.width, paper.height, paper.offsetX,
        paper.offsetY, paper.printWidth, paper.printHeight);
    // The settings are written only when the kept text differs.
    if (m_services.profile.GetString(prof::kSecSettings, prof::kKeyPrinterPaper, "") != text)
        m_services.profile.WriteString(prof::kSecSettings, prof::kKeyPrinterPaper, text);
    // The same paper needs no new page layout or repaint.
    if (m_page.GetPaper() == paper)
        return;
    m_page.SetPaper(paper);
    m_pages.Reset();
    UpdateScrollSizes();
    viewport()->update();
}
