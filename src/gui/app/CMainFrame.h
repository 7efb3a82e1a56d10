#pragma once

#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>

#include "app/CommandTable.h"

class CommandActions;
class QAction;
class LanguageModule;
class QLabel;
class QMimeData;
class QMdiArea;
class QToolBar;
struct CServices;

// The multi-document main window: menu bar, one toolbar, the document
// windows in a QMdiArea and the status bar with the message pane, the port
// pane and the access pane. Menus, toolbar and keys come from the language module:
// resources 1004 while no document is open, 1003 while one is.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    static constexpr unsigned kNoDocumentResource = 1004;
    static constexpr unsigned kDocumentResource = 1003;

    // firstResource: the menus and toolbar built first; a start that opens a
    // document at once builds the document state's only.
    CMainFrame(const LanguageModule& module, CServices& services, QWidget* parent = nullptr,
        unsigned firstResource = kNoDocumentResource);
    ~CMainFrame() override;

    CommandTable& Commands() { return m_commands; }
    CommandActions& Actions() { return *m_actions; }
    QMdiArea* MdiArea() const { return m_mdi; }
    QToolBar* ToolBar() const { return m_toolbar; }
    QLabel* AccessPane() const { return m_accessPane; }
    // The COM port the settings choose and its state; the advice as tool tip.
    QLabel* PortPane() const { return m_portPane; }
    void SetPortText(const QString& text, const QString& advice);
    // Resource id of the menu and toolbar shown now.
    unsigned MenuResource() const { return m_menuResource; }

    // Menu, toolbar and keys of the no-document state (nothing is built
    // again when they are shown already).
    void SetNoDocumentUI();
    // Menu, toolbar and keys of the document state.
    void SetDocumentToolbar();
    void SetAccessText(const QString& text);
    // Enabled and checked state of every command by its update rule.
    void UpdateCommands();

    // Stored placement ("Settings"/"WindowPos"), then shown with showCmd;
    // without a valid placement the window is shown with showCmd as it is.
    void RestorePlacement(int showCmd);
    void SavePlacement();

    // Asked before the window closes (documents asking to save, a running
    // transfer); false keeps it open.
    void SetCloseHandler(std::function<bool()> handler) { m_closeHandler = std::move(handler); }
    // Files dropped on the window (".736" only).
    void SetDropHandler(std::function<void(const QString&)> handler) { m_dropHandler = std::move(handler); }

    // The document windows listed in the window menu (a separator, then
    // "&1 title" ... in the order they were opened, the active one checked);
    // refreshed whenever that menu opens.
    void FillWindowList();
    const QList<QAction*>& WindowListActions() const { return m_windowList; }
    // Cascade that keeps the windows at a useful size: each as large as the
    // area allows after the offsets, but at least two thirds of it.
    void Cascade();

    static bool IsSetupFile(const QString& path);
    // Opens the ".736" files among the dropped ones; false when there were none.
    bool HandleDrop(const QMimeData& mime);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ShowResource(unsigned id);

    const LanguageModule& m_module;
    CServices& m_services;
    CommandTable m_commands;
    std::unique_ptr<CommandActions> m_actions;
    QMdiArea* m_mdi;
    QToolBar* m_toolbar;
    QLabel* m_accessPane;
    QLabel* m_portPane;
    unsigned m_menuResource = 0;
    std::function<bool()> m_closeHandler;
    std::function<void(const QString&)> m_dropHandler;
    QList<QAction*> m_windowList;
};
