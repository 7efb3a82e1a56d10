#pragma once

#include <QAbstractScrollArea>
#include <QCursor>
#include <QMimeData>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "model/CDocObserver.h"
#include "print/CQtRepFonts.h"
#include "report/CRepPage.h"
#include "report/CRepPages.h"
#include "report/CSetupReport.h"

class COrvaObj;
class LanguageModule;
class OrSetup_482_Doc;
class OrSetup_View;
class QPagedPaintDevice;
struct CClassDescriptor;
struct CServices;

// What a setup view puts on the drag: the source view and the class of the
// dragged object. The private format only carries this process's id, so the
// object itself never leaves the program.
class SetupObjectMime : public QMimeData {
    Q_OBJECT
public:
    static constexpr const char* kFormat = "application/x-k11setup-object";

    SetupObjectMime(OrSetup_View* source, const CClassDescriptor& cls);

    OrSetup_View* Source() const { return m_source.data(); }
    const CClassDescriptor& Class() const { return m_class; }

private:
    QPointer<OrSetup_View> m_source;
    const CClassDescriptor& m_class;
};

// The view of a setup document: the report's lines, one below the other,
// painted for the visible part only. Double-click asks for the editor of the
// line's section, a section can be dragged onto another setup's view, and the
// same lines are printed page by page with frame and footer. It follows its
// document as an observer: every data change lays the lines out again.
class OrSetup_View : public QAbstractScrollArea, private CDocObserver {
    Q_OBJECT
public:
    // Drag cursors of the language module.
    static constexpr unsigned kCursorOwnView = 202;
    static constexpr unsigned kCursorNoDrop = 179;
    static constexpr unsigned kCursorOtherView = 91;

    OrSetup_View(CServices& services, OrSetup_482_Doc& document, QWidget* parent = nullptr);
    ~OrSetup_View() override;

    OrSetup_482_Doc& GetDocument() const { return m_document; }
    CSetupReport& Report() { return m_report; }
    const CQtRepFonts& Fonts() const { return m_fonts; }
    CRepPage& PageLayout() { return m_page; }
    CRepPages& Pagination() { return m_pages; }

    // The language module whose cursors the drag shows (optional).
    void SetLanguageModule(const LanguageModule* module) { m_module = module; }

    // The document changed: lays the lines out again and repaints.
    void OnUpdate();
    // False once the document has gone; the view then shows nothing.
    bool HasDocument() const { return m_hasDocument; }

    // True when the report's faces (or their substitutes) are installed;
    // otherwise the warning is shown once per view (not in silent mode).
    bool CheckFonts();
    void UpdateScrollSizes();
    int GetLineCount() const { return m_lineCount; }
    int GetLineHeight() const;
    // Report line under a point of the viewport (pixels), limited to the last line.
    int PointToLine(const QPoint& point) const;
    // Lines touched by a rectangle of the viewport (pixels).
    void GetVisibleLines(const QRect& clip, int& first, int& last) const;
    // Draws lines first..last with the first one's top at y (report coordinates).
    void DrawLines(QPainter& painter, int y, int first, int last, bool printing);
    // The parameter object shown at a point, null when none.
    COrvaObj* ObjectAt(const QPoint& point) const;
    // The edit command of the line under a point; 0 when none.
    unsigned EditCommandAt(const QPoint& point) const;

    // Wait cursor over the view while busy.
    void SetBusy(bool busy);
    bool IsBusy() const { return m_busy; }

    // Drag data for the object at a point; null for the file information
    // (which cannot be dragged) and where there is no object.
    std::unique_ptr<SetupObjectMime> CreateDragData(const QPoint& point);
    // Copies the object of cls from source's document into this view's
    // document after the version check and the user's Yes. False when nothing
    // was copied (same view, no such object, other version, No).
    bool DropObject(OrSetup_View& source, const CClassDescriptor& cls);
    QCursor DragCursor(unsigned id) const;

    // Text of the lines as the view shows them, for assistive technology.
    const std::vector<QString>& AccessibleLines();

    // Print and print preview on the program's printer (app/OnDemand.h);
    // its set-up is ViewCommands' (57606).
    void OnFilePrint();
    void OnFilePrintPreview();
    // The program printer's paper for the page layout on screen: the
    // printer's own once the on-demand library is loaded, else as the
    // settings keep it from the last time the printer was asked (A4 when
    // they hold none).
    static CRepPaper PrinterPaper(CServices& services);
    // Takes the program printer's paper (printer set-up, the printer asked
    // after the start) and keeps it in the settings; lays the pages out
    // again when it differs.
    void SetPrinterPaper(const CRepPaper& paper);
    // Lays the report out on the device's pages; the number of pages.
    int PreparePrint(QPagedPaintDevice& device);
    // Prints through the report printer on device (pages from..to, 0 = all).
    bool PrintOn(QPagedPaintDevice& device, int fromPage = 0, int toPage = 0);

signals:
    // An edit command asked for by double-click, for the command routing.
    void commandRequested(unsigned command);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void OnDocumentChanged(OrSetup_482_Doc& doc, unsigned changes) override;
    double ScaleX() const;
    double ScaleY() const;
    bool AcceptDrag(QDropEvent* event);
    void StartDrag();
    std::string Text(unsigned id) const;

    CServices& m_services;
    OrSetup_482_Doc& m_document;
    CSetupReport m_report;
    CQtRepFonts m_fonts;
    CRepPage m_page;
    CRepPages m_pages;
    const LanguageModule* m_module = nullptr;

    int m_lineCount = 0;
    bool m_hasDocument = true;
    bool m_laidOut = false;
    bool m_fontsChecked = false;
    bool m_busy = false;
    QPoint m_pressPos;
    const CClassDescriptor* m_dragClass = nullptr;
    std::vector<QString> m_accessibleLines;
    bool m_accessibleValid = false;
};
