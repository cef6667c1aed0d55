#pragma once
#include "engine/core/object.hpp"
#include <vector>

namespace df {

// A reference-counted array of objects: each element is retained while it is in the array.
class ObjectArray : public Object {
  public:
    static ObjectArray* create();
    void add(Object* o);
    // Removes the first occurrence; no-op when absent.
    void remove(Object* o);
    void removeAt(int index);
    void clear();
    int count() const { return int(m_items.size()); }
    // nullptr when out of range.
    Object* at(int index) const;
    template <class T> T* atAs(int index) const { return static_cast<T*>(at(index)); }
    bool contains(const Object* o) const { return indexOf(o) >= 0; }
    int indexOf(const Object* o) const;
    Object* last() const { return m_items.empty() ? nullptr : m_items.back().get(); }
    // Walks a snapshot of the elements, each held while it is visited: fn may add or remove
    // elements (of this array too) without the walk skipping or overrunning.
    template <class F> void forEach(F&& fn) const {
        std::vector<Ref<Object>> snapshot = m_items;
        for (auto& o : snapshot)
            fn(o.get());
    }

  private:
    std::vector<Ref<Object>> m_items;
};

} // namespace df
