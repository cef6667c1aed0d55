/*
 * Routes each finger's events to the registered handlers in priority order and remembers which of
 * them claimed which finger. A Began event is offered down the sorted list, while later phases
 * reach only entries whose claimed list holds that touch id. Callbacks may add, remove or clear
 * handlers in the middle of a dispatch, so entries are then marked dead instead of erased, and are
 * found again by their order number, not by a kept pointer. The outermost dispatch sweeps out the
 * dead ones.
 */
#include "engine/core/touch.hpp"
#include "engine/core/object.hpp"
#include <algorithm>

namespace df {

void TouchDispatcher::addTargetedHandler(TouchHandler* handler, int priority, bool swallows) {
    if (!handler)
        return;
    // Registering again moves the handler to the front of its priority, as a new registration.
    removeHandler(handler);
    // The order number is never reused, so it both identifies the entry and breaks priority ties.
    // An entry added during a dispatch is not in that dispatch's key list and first hears the next
    // event.
    m_entries.push_back(Entry{handler, priority, swallows, m_nextOrder++, true, {}});
}

void TouchDispatcher::removeHandler(TouchHandler* handler) {
    for (Entry& e : m_entries) {
        if (e.handler == handler && e.alive) {
            e.alive = false;
            // Claims go too, so a handler that registers again does not get the rest of a touch it
            // claimed before.
            e.claimed.clear();
        }
    }
    if (m_dispatching == 0) {
        std::erase_if(m_entries, [](const Entry& e) { return !e.alive; });
    }
}

bool TouchDispatcher::hasHandler(const TouchHandler* handler) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.alive && e.handler == handler; });
}

std::vector<long> TouchDispatcher::orderedKeys() const {
    std::vector<std::size_t> idx;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].alive)
            idx.push_back(i);
    }
    // Priorities 0, 0 and -1 with orders 3, 5 and 7 come out as 7, 5, 3.
    std::sort(idx.begin(), idx.end(), [&](std::size_t x, std::size_t y) {
        const Entry& a = m_entries[x];
        const Entry& b = m_entries[y];
        if (a.priority != b.priority)
            return a.priority < b.priority;
        return a.order > b.order;
    });
    std::vector<long> keys;
    keys.reserve(idx.size());
    for (std::size_t i : idx)
        keys.push_back(m_entries[i].order);
    return keys;
}

TouchDispatcher::Entry* TouchDispatcher::findLive(long order) {
    for (Entry& e : m_entries) {
        if (e.order == order && e.alive)
            return &e;
    }
    return nullptr;
}

void TouchDispatcher::dispatch(TouchPhase phase, Touch touch) {
    // Remember where each finger went down.
    auto active =
        std::find_if(m_active.begin(), m_active.end(), [&](const Active& a) { return a.id == touch.id; });
    if (phase == TouchPhase::Began) {
        if (active != m_active.end())
            m_active.erase(active);
        m_active.push_back(Active{touch.id, touch.location});
        touch.startLocation = touch.location;
    } else if (active != m_active.end()) {
        touch.startLocation = active->start;
    } else {
        touch.startLocation = touch.location;
    }

    ++m_dispatching;
    for (long key : orderedKeys()) {
        Entry* e = findLive(key);
        if (!e)
            continue; // removed by an earlier handler
        TouchHandler* h = e->handler;
        // A handler that is also an object stays alive until its callback has returned.
        Ref<Object> keep(dynamic_cast<Object*>(h));
        if (phase == TouchPhase::Began) {
            // Copied before the callback, which may register a handler and reallocate m_entries,
            // leaving e dangling.
            const bool swallows = e->swallows;
            Touch t = touch;
            if (h->onTouchBegan(t)) {
                // A handler that removed itself in its callback has no entry to hold the claim,
                // yet its true result still swallows the touch.
                if (Entry* again = findLive(key))
                    again->claimed.push_back(touch.id);
                if (swallows)
                    break;
            }
        } else {
            auto it = std::find(e->claimed.begin(), e->claimed.end(), touch.id);
            if (it == e->claimed.end())
                continue;
            const bool swallows = e->swallows;
            // The claim is dropped before the callback, since neither e nor the iterator can be
            // relied on afterwards.
            if (phase != TouchPhase::Moved)
                e->claimed.erase(it);
            Touch t = touch;
            if (phase == TouchPhase::Moved)
                h->onTouchMoved(t);
            else if (phase == TouchPhase::Ended)
                h->onTouchEnded(t);
            else
                h->onTouchCancelled(t);
            if (swallows)
                break;
        }
    }
    --m_dispatching;
    if (m_dispatching == 0) {
        std::erase_if(m_entries, [](const Entry& e) { return !e.alive; });
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        std::erase_if(m_active, [&](const Active& a) { return a.id == touch.id; });
    }
}

void TouchDispatcher::clear() {
    // A running dispatch then finds no live entry for its remaining keys and erases them all when
    // it ends.
    if (m_dispatching) {
        for (Entry& e : m_entries)
            e.alive = false;
    } else {
        m_entries.clear();
    }
    m_active.clear();
}

} // namespace df
