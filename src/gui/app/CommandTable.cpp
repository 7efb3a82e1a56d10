/*
 * Keeps one entry per command id in a map; State turns the entry's update rule into enabled,
 * checked and text, and Execute runs the handler only when State reports it enabled.
 */
#include "app/CommandTable.h"

void CommandTable::Register(unsigned id, Handler handler, Update update)
{
    m_commands[id] = Entry { std::move(handler), std::move(update) };
}

void CommandTable::Unregister(unsigned id)
{
    m_commands.erase(id);
}

CommandState CommandTable::State(unsigned id) const
{
    CommandState state;
    auto it = m_commands.find(id);
    // An id registered with an empty handler counts as disabled like an unknown id, and its update
    // rule is not consulted.
    if (it == m_commands.end() || !it->second.handler) {
        state.enabled = false;
        return state;
    }
    if (it->second.update)
        it->second.update(state);
    return state;
}

bool CommandTable::Execute(unsigned id)
{
    if (!State(id).enabled)
        return false;
    // The handler may replace its own entry (or close the frame): run a copy.
    Handler handler = m_commands[id].handler;
    handler();
    return true;
}
