/*
 * Deletes an object when its last reference is released, or leaves a reference with the scene
 * manager's pool to be dropped later.
 */
#include "engine/core/object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_manager.hpp"

namespace df {

Object::~Object() = default;

std::uint64_t Object::nextId() {
    static std::uint64_t next = 0;
    return ++next;
}

void Object::release() {
    DF_ASSERT(m_refCount > 0 && "release of an object that has no reference left");
    if (--m_refCount == 0)
        delete this;
}

Object* Object::autorelease() {
    // Without a scene manager, the reference stays with the caller.
    if (SceneManager::exists()) {
        SceneManager::instance().addToAutoreleasePool(this);
    }
    return this;
}

} // namespace df
