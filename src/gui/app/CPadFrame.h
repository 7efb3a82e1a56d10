#pragma once

#include <QMdiSubWindow>
#include <functional>

#include "model/CDocObserver.h"

class OrSetup_482_Doc;
struct CServices;

// The document window of one setup: its view, and the caption from the
// document's title with the modified marker and, for a file that cannot be
// written, the write-protection note. Closing it asks the owner
// (which asks to save and may refuse while the document is in transfer).
class CPadFrame : public QMdiSubWindow, private CDocObserver {
    Q_OBJECT
public:
    // Show command of document windows: 1 normal, 3 maximised.
    static constexpr int kShowNormal = 1;
    static constexpr int kShowMaximized = 3;

    CPadFrame(CServices& services, OrSetup_482_Doc& doc, QWidget* parent = nullptr);
    ~CPadFrame() override;

    OrSetup_482_Doc* Document() const { return m_doc; }
    QWidget* View() const { return widget(); }

    // Asked on close; false keeps the window. Without it the window closes.
    void SetCloseRequest(std::function<bool(CPadFrame&)> request) { m_closeRequest = std::move(request); }
    // Closes without asking (the document is going).
    void CloseForced();

    void UpdateCaption();

signals:
    // Maximised (3) or restored (1) by the user; minimising does not count.
    void ShowCmdChanged(int cmd);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnDocumentChanged(OrSetup_482_Doc& doc, unsigned changes) override;

    CServices& m_services;
    OrSetup_482_Doc* m_doc;
    std::function<bool(CPadFrame&)> m_closeRequest;
    bool m_forced = false;
};
