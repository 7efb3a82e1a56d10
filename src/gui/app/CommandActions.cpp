/*
 * Turns the language module's menu, toolbar and accelerator tables into QActions for one window.
 * Action makes one action per command id on first use, tags it with the id and caches it. Menus,
 * toolbars and key shortcuts therefore share one action. Triggering it runs the command through
 * the CommandTable, then UpdateAll refreshes every enabled, checked and text state. BuildMenu
 * rebuilds the menu bar and notes the recent-file placeholders and the window menu, then shows the
 * last recent list again. SetRecentFiles replaces the numbered entries in front of each
 * placeholder.
 */
#include "app/CommandActions.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

#include "app/CommandIds.h"
#include "app/CommandTable.h"
#include "platform/LanguageModule.h"

namespace {
const char* const kIdProperty = "k11CommandId";
} // namespace

CommandActions::CommandActions(const LanguageModule& module, CommandTable& commands, QWidget* window)
    : QObject(window)
    , m_module(module)
    , m_commands(commands)
    , m_window(window)
{
}

unsigned CommandActions::IdOf(const QAction& action)
{
    // An action not made here carries no id property, so this yields 0.
    return action.property(kIdProperty).toUInt();
}

QString CommandActions::StatusText(unsigned id) const
{
    const std::string* s = m_module.Strings().Find(id);
    if (!s)
        return {};
    const QString text = QString::fromStdString(*s);
    // A module string holds the status text on its first line and the tool tip after it. "Opens a
    // file\nOpen" gives status "Opens a file" and tip "Open"; a text without a newline serves as
    // both.
    return text.section(QLatin1Char('\n'), 0, 0);
}

QString CommandActions::ToolTip(unsigned id) const
{
    const std::string* s = m_module.Strings().Find(id);
    if (!s)
        return {};
    const QString text = QString::fromStdString(*s);
    // Field 1 onwards, so any further lines stay in the tip.
    return text.contains(QLatin1Char('\n')) ? text.section(QLatin1Char('\n'), 1) : text;
}

QAction* CommandActions::Find(unsigned id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QAction* CommandActions::Action(unsigned id)
{
    if (QAction* a = Find(id))
        return a;
    auto* action = new QAction(m_window);
    action->setProperty(kIdProperty, id);
    action->setStatusTip(StatusText(id));
    const QString tip = ToolTip(id);
    action->setToolTip(tip);
    // Until a menu names it, the tool tip is its text (screen readers read it).
    action->setText(tip);
    const QString picture = m_module.ButtonPath(id);
    if (!picture.isEmpty())
        action->setIcon(QIcon(picture));
    // The window holds every action, so its keys work whatever the menu shows.
    m_window->addAction(action);
    // UpdateAll runs after each command so that any state it changed shows at once in menus and
    // toolbars.
    connect(action, &QAction::triggered, this, [this, id] {
        m_commands.Execute(id);
        UpdateAll();
    });
    m_actions[id] = action;
    return action;
}

void CommandActions::AddEntries(QMenu& menu, const std::vector<MenuEntry>& entries)
{
    for (const MenuEntry& e : entries) {
        switch (e.kind) {
        case MenuEntry::Separator:
            menu.addSeparator();
            break;
        case MenuEntry::Popup: {
            QMenu* sub = menu.addMenu(QString::fromStdString(e.text));
            AddEntries(*sub, e.entries);
            break;
        }
        case MenuEntry::Command: {
            // The hidden command gets no entry and no action from the menu.
            if (e.command == kHiddenMenuCommand)
                break;
            if (e.command == kRecentFirst) {
                auto* placeholder = new QAction(QString::fromStdString(e.text), &menu);
                placeholder->setEnabled(false);
                menu.addAction(placeholder);
                m_recentPlaceholders.push_back(placeholder);
                break;
            }
            // The cascade command marks the menu that lists the document windows.
            if (e.command == static_cast<unsigned>(cmd::ID_WINDOW_CASCADE))
                m_windowMenu = &menu;
            QAction* a = Action(e.command);
            // "text\tkeys": Qt's menus show the part after the tab as the key hint.
            a->setText(QString::fromStdString(e.text));
            menu.addAction(a);
            break;
        }
        }
    }
}

bool CommandActions::BuildMenu(unsigned id, QMenuBar& bar)
{
    auto it = m_module.Menus().find(id);
    if (it == m_module.Menus().end())
        return false;
    m_bar = &bar;
    // These lists point into the old menus, so they are reset before the bar is rebuilt.
    m_recentPlaceholders.clear();
    m_recentEntries.clear();
    m_windowMenu = nullptr;
    bar.clear();
    for (const MenuEntry& top : it->second) {
        if (top.kind == MenuEntry::Popup) {
            QMenu* menu = bar.addMenu(QString::fromStdString(top.text));
            AddEntries(*menu, top.entries);
            // States are refreshed just before a menu opens.
            connect(menu, &QMenu::aboutToShow, this, &CommandActions::UpdateAll);
        } else if (top.kind == MenuEntry::Command && top.command != kHiddenMenuCommand) {
            QAction* a = Action(top.command);
            a->setText(QString::fromStdString(top.text));
            bar.addAction(a);
        }
    }
    // Fills the new placeholders with the list kept from the last SetRecentFiles call.
    SetRecentFiles(m_recentShown);
    UpdateAll();
    return true;
}

bool CommandActions::BuildToolbar(unsigned id, QToolBar& toolbar)
{
    auto it = m_module.Toolbars().find(id);
    if (it == m_module.Toolbars().end())
        return false;
    toolbar.clear();
    for (const ToolbarButton& b : it->second) {
        // A button with command 0 stands for a separator.
        if (b.command == 0)
            toolbar.addSeparator();
        else
            toolbar.addAction(Action(b.command));
    }
    UpdateAll();
    return true;
}

void CommandActions::ApplyAccelerators(unsigned id)
{
    auto it = m_module.Accelerators().find(id);
    if (it == m_module.Accelerators().end())
        return;
    // Collects every key sequence of a command first, so that one setShortcuts call gives it all
    // of them.
    std::map<unsigned, QList<QKeySequence>> keys;
    for (const Accelerator& a : it->second)
        keys[a.command].append(QKeySequence(QString::fromStdString(a.keys), QKeySequence::PortableText));
    for (auto& [command, sequences] : keys)
        Action(command)->setShortcuts(sequences);
}

void CommandActions::Update(QAction& action)
{
    const unsigned id = IdOf(action);
    const CommandState state = m_commands.State(id);
    action.setEnabled(state.enabled);
    // A command becomes checkable only once its state is checked, and then stays checkable. A
    // never-checked command keeps a plain menu item.
    if (state.checked != action.isChecked() || action.isCheckable()) {
        action.setCheckable(true);
        action.setChecked(state.checked);
    }
    if (state.text)
        action.setText(*state.text);
}

void CommandActions::UpdateAll()
{
    for (auto& [id, action] : m_actions)
        Update(*action);
    // Recent entries are not in m_actions, so they are updated separately.
    for (QAction* a : m_recentEntries)
        Update(*a);
}

void CommandActions::SetRecentFiles(const std::vector<QString>& shown)
{
    m_recentShown = shown;
    // Deleting an action removes it from the menu it sits in.
    for (QAction* a : m_recentEntries)
        delete a;
    m_recentEntries.clear();
    for (QAction* placeholder : m_recentPlaceholders) {
        auto* menu = qobject_cast<QMenu*>(placeholder->parent());
        placeholder->setVisible(shown.empty());
        if (!menu)
            continue;
        // At most kRecentCount entries, with ids kRecentFirst + i. With three files the labels are
        // "&1 …" to "&3 …", so the digit is the mnemonic.
        for (std::size_t i = 0; i < shown.size() && i < static_cast<std::size_t>(kRecentCount); ++i) {
            auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown[i]), menu);
            a->setProperty(kIdProperty, kRecentFirst + static_cast<unsigned>(i));
            // Every entry shows the status text of the first recent id.
            a->setStatusTip(StatusText(kRecentFirst));
            const unsigned id = kRecentFirst + static_cast<unsigned>(i);
            connect(a, &QAction::triggered, this, [this, id] {
                m_commands.Execute(id);
                UpdateAll();
            });
            // Inserting before the placeholder keeps the entries in list order above it.
            menu->insertAction(placeholder, a);
            m_recentEntries.push_back(a);
        }
    }
}
