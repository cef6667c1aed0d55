#pragma once
// Intrusive reference counting. Factories return autoreleased objects: they are
// released at the end of the current frame unless a parent, array, action or Ref holds them.
#include <cstdint>
#include <utility>

namespace df {

class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    void retain() { ++m_refCount; }
    void release();
    // Hands one reference to the frame's autorelease pool; returns this.
    Object* autorelease();
    int refCount() const { return m_refCount; }
    // A stable id for dumps and logs (creation order).
    std::uint64_t objectId() const { return m_id; }

  private:
    int m_refCount = 1;
    std::uint64_t m_id = nextId();
    static std::uint64_t nextId();
};

// Owning handle: retains on copy/assign, releases on reset/destroy.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(T* p) : m_p(p) {
        if (m_p)
            m_p->retain();
    }
    Ref(const Ref& o) : Ref(o.m_p) {}
    Ref(Ref&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U> Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
    ~Ref() { reset(); }
    Ref& operator=(T* p) {
        if (p)
            p->retain();
        T* old = std::exchange(m_p, p);
        if (old)
            old->release();
        return *this;
    }
    Ref& operator=(const Ref& o) { return *this = o.m_p; }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            reset();
            m_p = std::exchange(o.m_p, nullptr);
        }
        return *this;
    }
    void reset() {
        if (T* old = std::exchange(m_p, nullptr))
            old->release();
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    operator T*() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

  private:
    T* m_p = nullptr;
};

} // namespace df
