#pragma once
#include "engine/core/geometry.hpp"
#include <vector>

namespace df {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
    int id = 0;
    Point location;      // design units, origin bottom left
    Point startLocation; // where this finger went down
};

// A node that takes targeted touches.
class TouchHandler {
  public:
    virtual ~TouchHandler() = default;
    // Return true to claim the touch: its moves and end then come to this handler.
    virtual bool onTouchBegan(Touch&) { return false; }
    virtual void onTouchMoved(Touch&) {}
    virtual void onTouchEnded(Touch&) {}
    virtual void onTouchCancelled(Touch& t) { onTouchEnded(t); }
};

// Lower priority values are asked first; among equal priorities the handler registered later is
// asked first. A swallowing handler that claims a touch hides it from the handlers after it.
class TouchDispatcher {
  public:
    void addTargetedHandler(TouchHandler* handler, int priority, bool swallows);
    // Safe during dispatch; a removed handler gets nothing more.
    void removeHandler(TouchHandler* handler);
    bool hasHandler(const TouchHandler* handler) const;
    void dispatch(TouchPhase phase, Touch touch);
    void clear();

    struct Entry {
        TouchHandler* handler;
        int priority;
        bool swallows;
        long order;
        bool alive;
        std::vector<int> claimed;
    };
    const std::vector<Entry>& entries() const { return m_entries; }

  private:
    std::vector<long> orderedKeys() const;
    Entry* findLive(long order);
    std::vector<Entry> m_entries;
    long m_nextOrder = 0;
    int m_dispatching = 0;
    struct Active {
        int id;
        Point start;
    };
    std::vector<Active> m_active;
};

} // namespace df
