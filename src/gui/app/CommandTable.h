#pragma once

#include <QString>
#include <functional>
#include <map>
#include <optional>

// How a command shows in menus and on the toolbar at this moment.
struct CommandState {
    bool enabled = true;
    bool checked = false;
    // Replaces the menu text (e.g. Undo with the name of the step); unset keeps the module's.
    std::optional<QString> text;
};

// Every menu, toolbar and accelerator command of the program goes through one
// table: id -> handler and an update rule that decides whether it is enabled
// (the update handlers of the frame). A command without a handler is shown
// disabled, so menu entries whose dialog is not there yet stay visible.
// Parts of the program register their commands once the main frame exists;
// a later registration of the same id replaces the earlier one.
class CommandTable {
public:
    using Handler = std::function<void()>;
    using Update = std::function<void(CommandState&)>;

    void Register(unsigned id, Handler handler, Update update = {});
    void Unregister(unsigned id);
    bool Has(unsigned id) const { return m_commands.count(id) != 0; }

    // The command's state by its update rule; disabled without a handler.
    CommandState State(unsigned id) const;
    // Runs the handler when the command is registered and enabled.
    bool Execute(unsigned id);

private:
    struct Entry {
        Handler handler;
        Update update;
    };
    std::map<unsigned, Entry> m_commands;
};
