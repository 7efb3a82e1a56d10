#pragma once

#include <QPlainTextEdit>

#include "model/CDocObserver.h"

class OrSetup_482_Doc;
struct CServices;

// Interim document view: the setup's report as text in a read-only editor
// (the lines "k11ctl show" prints), refreshed when the document changes.
class CReportTextView : public QPlainTextEdit, private CDocObserver {
    Q_OBJECT
public:
    CReportTextView(CServices& services, OrSetup_482_Doc& doc, QWidget* parent);
    ~CReportTextView() override;

    void Refresh();

private:
    void OnDocumentChanged(OrSetup_482_Doc& doc, unsigned changes) override;

    CServices& m_services;
    OrSetup_482_Doc* m_doc;
};
