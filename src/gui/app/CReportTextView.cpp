/*
 * Shows the setup's screen report as fixed-width, unwrapped, read-only text. The text is rebuilt
 * in full on each data, title or tag-number change, and the view observes the document from
 * construction until the document closes or the view is destroyed.
 */
#include "app/CReportTextView.h"

#include <QFontDatabase>

#include "model/OrSetup_482_Doc.h"
#include "report/CSetupReport.h"
#include "report/CTextReport.h"

CReportTextView::CReportTextView(CServices& services, OrSetup_482_Doc& doc, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_services(services)
    , m_doc(&doc)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_doc->AddObserver(this);
    Refresh();
}

CReportTextView::~CReportTextView()
{
    if (m_doc)
        m_doc->RemoveObserver(this);
}

void CReportTextView::Refresh()
{
    if (!m_doc)
        return;
    // A fresh report object is built each time, so the text reflects the document's current data
    // and title.
    CSetupReport report(m_services, *m_doc);
    CTextReport text(report);
    setPlainText(QString::fromStdString(text.RenderScreen()));
    setAccessibleName(QString::fromStdString(m_doc->GetTitle()));
}

void CReportTextView::OnDocumentChanged(OrSetup_482_Doc& doc, unsigned changes)
{
    if (changes & kDocClosed) {
        doc.RemoveObserver(this);
        m_doc = nullptr;
        return;
    }
    if (changes & (kDocDataChanged | kDocTitle | kDocTagNumber))
        Refresh();
}
