#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <vector>

#include "base/ModuleText.h"

class CommandTable;
class LanguageModule;
class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// The QActions of the module's commands, one per command id, shared by the
// menu bar, the toolbar and the accelerators. Each action runs its command
// through the command table; UpdateAll applies the table's update rules.
class CommandActions : public QObject {
    Q_OBJECT
public:
    // The entry in menus that the recent-file list replaces, and how many files it lists.
    static constexpr unsigned kRecentFirst = 57616;
    static constexpr int kRecentCount = 4;
    // Never shown in a menu (its toolbar button stays).
    static constexpr unsigned kHiddenMenuCommand = 32890;

    CommandActions(const LanguageModule& module, CommandTable& commands, QWidget* window);

    // The action of a command, created on first use (text, tips and picture
    // from the module).
    QAction* Action(unsigned id);
    QAction* Find(unsigned id) const;

    // Replaces the menu bar's contents by menu resource id; false when the
    // module has no such menu.
    bool BuildMenu(unsigned id, QMenuBar& bar);
    bool BuildToolbar(unsigned id, QToolBar& toolbar);
    // Accelerator table id: the keys of each command (also for commands not in the current menu).
    void ApplyAccelerators(unsigned id);

    // Enabled, checked and text of every action from the command table.
    void UpdateAll();
    void Update(QAction& action);

    // Inserts the recent-file entries ("&1 name" ...) in place of the
    // placeholder entry; an empty list shows the placeholder disabled.
    void SetRecentFiles(const std::vector<QString>& shown);
    // The menu currently built, for tests.
    QMenuBar* MenuBar() const { return m_bar; }
    // The popup holding the window arrangement commands in the menu
    // currently built (the frame lists the open documents there); null when
    // the menu has none.
    QMenu* WindowMenu() const { return m_windowMenu; }

    static unsigned IdOf(const QAction& action);

private:
    void AddEntries(QMenu& menu, const std::vector<MenuEntry>& entries);
    QString StatusText(unsigned id) const;
    QString ToolTip(unsigned id) const;

    const LanguageModule& m_module;
    CommandTable& m_commands;
    QWidget* m_window;
    std::map<unsigned, QAction*> m_actions;
    QMenuBar* m_bar = nullptr;
    QMenu* m_windowMenu = nullptr;
    // Placeholders of the recent-file list in the current menu.
    std::vector<QAction*> m_recentPlaceholders;
    std::vector<QAction*> m_recentEntries;
    std::vector<QString> m_recentShown;
};
