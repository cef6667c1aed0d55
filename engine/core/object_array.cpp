/*
 * Holds an ordered list of retained objects and looks them up by pointer identity. Removing by
 * object first searches for its index and then removes by index, so null pointers, absent objects
 * and bad indexes all end as quiet no-ops.
 */
#include "engine/core/object_array.hpp"

namespace df {

ObjectArray* ObjectArray::create() {
    auto* a = new ObjectArray();
    a->autorelease();
    return a;
}

void ObjectArray::add(Object* o) {
    if (o)
        m_items.emplace_back(o);
}

void ObjectArray::remove(Object* o) {
    int i = indexOf(o);
    if (i >= 0)
        removeAt(i);
}

void ObjectArray::removeAt(int index) {
    if (index < 0 || index >= count())
        return;
    // Keep the element alive until it has left the vector, so its destructor sees a consistent array.
    Ref<Object> keep = m_items[std::size_t(index)];
    m_items.erase(m_items.begin() + index);
}

void ObjectArray::clear() {
    // The references drop when old leaves scope, after m_items is already empty, so a destructor
    // that looks at this array finds no half-released elements.
    std::vector<Ref<Object>> old;
    old.swap(m_items);
}

Object* ObjectArray::at(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return m_items[std::size_t(index)].get();
}

int ObjectArray::indexOf(const Object* o) const {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == o)
            return int(i);
    }
    return -1;
}

} // namespace df
