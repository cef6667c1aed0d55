/*
 * Keeps the running actions in one list, in the order they were added, and steps them once per
 * pass. Entries are marked dead first and erased only when no pass is under way, because stepAll
 * walks the list by index while callbacks may add, remove or clear actions. Removal by action or
 * by target calls stop(); forgetTarget and clear just drop the entries.
 */
#include "engine/core/action.hpp"
#include "engine/core/node.hpp"
#include <algorithm>

namespace df {

void ActionManager::add(Action* action, Node* target) {
    if (!action || !target)
        return;
    m_entries.push_back(Entry{Ref<Action>(action), target, true});
}

void ActionManager::remove(Action* action) {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].alive && m_entries[i].action.get() == action) {
            Ref<Action> keep = m_entries[i].action;
            m_entries[i].alive = false;
            keep->stop();
            if (!m_stepping)
                m_entries.erase(m_entries.begin() + long(i));
            return;
        }
    }
}

void ActionManager::removeAllFor(Node* target) {
    // Collected first and stopped after the walk, since a stop() that adds or removes actions
    // would change the list being iterated.
    std::vector<Ref<Action>> stopped;
    for (Entry& e : m_entries) {
        if (e.alive && e.target == target) {
            e.alive = false;
            stopped.push_back(e.action);
        }
    }
    if (!m_stepping)
        std::erase_if(m_entries, [](const Entry& e) { return !e.alive; });
    for (auto& a : stopped)
        a->stop();
}

void ActionManager::forgetTarget(Node* target) {
    for (Entry& e : m_entries) {
        if (e.target == target)
            e.alive = false;
    }
    if (!m_stepping)
        std::erase_if(m_entries, [](const Entry& e) { return !e.alive; });
}

int ActionManager::countFor(const Node* target) const {
    int n = 0;
    for (const Entry& e : m_entries) {
        if (e.alive && e.target == target)
            ++n;
    }
    return n;
}

void ActionManager::stepAll(const bool* stop) {
    const bool outer = !m_stepping;
    m_stepping = true;
    // Actions added by a callback land past this count and wait for a later pass.
    const std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (stop && *stop)
            break;
        if (!m_entries[i].alive)
            continue;
        Node* target = m_entries[i].target;
        if (!target->isRunning())
            continue;
        // Held across the step: a callback may remove this action or free its node.
        Ref<Action> action = m_entries[i].action;
        Ref<Node> keep(target);
        action->step();
        // If the step removed its own action, stop() has already been called, so the alive test
        // prevents a second call.
        if (m_entries[i].alive && action->isDone()) {
            m_entries[i].alive = false;
            action->stop();
        }
    }
    // A nested pass must not erase, or the outer loop's indices would shift.
    if (outer) {
        m_stepping = false;
        std::erase_if(m_entries, [](const Entry& e) { return !e.alive; });
    }
}

void ActionManager::clear() {
    if (m_stepping) {
        for (Entry& e : m_entries)
            e.alive = false;
        return;
    }
    std::vector<Entry> old;
    old.swap(m_entries);
}

} // namespace df
