// Base of nodes and components, and the weak reference that reads as empty once its target is removed.
#pragma once
#include <cstddef>
#include <memory>

namespace eng {

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    // Removal has been asked for; the object still answers lookups until the end of the frame.
    bool going() const { return going_; }
    // The object has left the scene for good.
    bool removed() const { return removed_; }

protected:
    Object() = default;
    Object(const Object&) : std::enable_shared_from_this<Object>() {}
    Object& operator=(const Object&) { return *this; }

private:
    friend class Engine;
    friend class Node;
    bool going_ = false;
    bool removed_ = false;
};

// A non-owning reference to a node or component. Never dangles: reads as empty after removal.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->weak_from_this();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return (ptr_ && !life_.expired() && !ptr_->removed()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const Object> life_;
};

} // namespace eng
