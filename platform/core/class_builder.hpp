// The builder behind every component's describe(): field conversions to and from JSON, reference
// remapping for template copies, message-argument conversion and direct-call message thunks.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/math/color.hpp"
#include "platform/math/quat.hpp"
#include "platform/math/rect.hpp"
#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <typeinfo>

namespace eng {

// ----- field conversion -----

template <class M> struct FieldTraits;

// Leaves both directions to the JSON library. A type mismatch makes get throw before the
// assignment, so a refused value leaves the field as it was. A fractional number is accepted for
// an int and cut, so 2.7 gives 2.
template <class M> struct FieldTraitsBasic {
    static Json toJson(const M& v) { return Json(v); }
    static bool fromJson(M& v, const Json& j) {
        try {
            v = j.get<M>();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    static constexpr bool kHasRefs = false;
    static void remap(M&, const RemapTable&) {}
};
template <> struct FieldTraits<int> : FieldTraitsBasic<int> {};
template <> struct FieldTraits<float> : FieldTraitsBasic<float> {};
template <> struct FieldTraits<bool> : FieldTraitsBasic<bool> {};
template <> struct FieldTraits<std::string> : FieldTraitsBasic<std::string> {};

// For types laid out as N floats in a row; the JSON form is an array in memory order. M must start
// with those floats and have no padding between them, since data() reads the object as a float
// array.
template <class M, int N> struct FieldTraitsFloats {
    static float* data(M& v) { return reinterpret_cast<float*>(&v); }
    static Json toJson(const M& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i)
            a.push_back(data(const_cast<M&>(v))[i]);
        return a;
    }
    static bool fromJson(M& v, const Json& j) {
        if (!j.is_array() || static_cast<int>(j.size()) != N) return false;
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number()) return false;
            data(v)[i] = j[i].get<float>();
        }
        return true;
    }
    static constexpr bool kHasRefs = false;
    static void remap(M&, const RemapTable&) {}
};
template <> struct FieldTraits<Vec2> : FieldTraitsFloats<Vec2, 2> {};
template <> struct FieldTraits<Vec3> : FieldTraitsFloats<Vec3, 3> {};
template <> struct FieldTraits<Quat> : FieldTraitsFloats<Quat, 4> {};
template <> struct FieldTraits<Color> : FieldTraitsFloats<Color, 4> {};
template <> struct FieldTraits<Rect> : FieldTraitsFloats<Rect, 4> {};

// References are written as a description for reports and cannot be set from JSON. They change
// through remap instead, when a template is copied.
template <class T> struct FieldTraits<Ref<T>> {
    static Json toJson(const Ref<T>& r) {
        if constexpr (std::is_base_of_v<Node, T>) {
            return describeNodeForReport(r.get());
        } else {
            T* c = r.get();
            if (!c) return nullptr;
            return Json{{"component", c->className()}, {"node", describeNodeForReport(c->nodePtr())}};
        }
    }
    static bool fromJson(Ref<T>&, const Json&) { return false; }
    static constexpr bool kHasRefs = true;
    static void remap(Ref<T>& r, const RemapTable& t) {
        // A target without an entry in the table keeps its reference. The unchecked cast needs the
        // table to pair an object with one of a fitting class.
        if (Object* o = t.find(r.get())) r = Ref<T>(static_cast<T*>(o));
    }
};

template <class E> struct FieldTraits<std::vector<E>> {
    static Json toJson(const std::vector<E>& v) {
        Json a = Json::array();
        for (const E& e : v)
            a.push_back(FieldTraits<E>::toJson(e));
        return a;
    }
    static bool fromJson(std::vector<E>& v, const Json& j) {
        if (!j.is_array()) return false;
        // Filled aside and moved in at the end, so one bad element leaves the field's old contents
        // whole.
        std::vector<E> out(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!FieldTraits<E>::fromJson(out[i], j[i])) return false;
        v = std::move(out);
        return true;
    }
    // Taken from the element type, so a list of references, or a list of such lists, is remapped
    // too.
    static constexpr bool kHasRefs = FieldTraits<E>::kHasRefs;
    static void remap(std::vector<E>& v, const RemapTable& t) {
        for (E& e : v)
            FieldTraits<E>::remap(e, t);
    }
};

// ----- message argument conversion -----

template <class A> bool convertArg(const MessageArg& arg, A& out) {
    // Only the conversions listed here are accepted: 2.9 sent to an int handler arrives as 2 and
    // true as 1, while a bool sent to a float handler, or a parameter type without a branch,
    // yields false.
    if constexpr (std::is_same_v<A, int>) {
        if (auto* p = std::get_if<int>(&arg)) return out = *p, true;
        if (auto* p = std::get_if<float>(&arg)) return out = static_cast<int>(*p), true;
        if (auto* p = std::get_if<bool>(&arg)) return out = *p ? 1 : 0, true;
    } else if constexpr (std::is_same_v<A, float>) {
        if (auto* p = std::get_if<float>(&arg)) return out = *p, true;
        if (auto* p = std::get_if<int>(&arg)) return out = static_cast<float>(*p), true;
    } else if constexpr (std::is_same_v<A, bool>) {
        if (auto* p = std::get_if<bool>(&arg)) return out = *p, true;
        if (auto* p = std::get_if<int>(&arg)) return out = *p != 0, true;
    } else if constexpr (std::is_pointer_v<A> && std::is_base_of_v<Node, std::remove_pointer_t<A>>) {
        if (auto* p = std::get_if<Node*>(&arg)) return out = *p, true;
        if (std::holds_alternative<std::monostate>(arg)) return out = nullptr, true;
    } else if constexpr (std::is_pointer_v<A> && std::is_base_of_v<Component, std::remove_pointer_t<A>>) {
        if (auto* p = std::get_if<Component*>(&arg)) {
            out = dynamic_cast<A>(*p);
            // A null component is a valid argument. One of another class also comes out of the
            // cast as null, but is refused because the pointer sent was not null.
            return out != nullptr || *p == nullptr;
        }
        if (std::holds_alternative<std::monostate>(arg)) return out = nullptr, true;
    }
    return false;
}

void reportBadMessageArgument(const Component& c, const MessageEntry& e, const MessageArg& arg);

// ----- class builder -----

template <class T> class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // C is the class that declares the member, which may be a base of T, so inherited fields can
    // be listed. The member pointer is kept as raw bytes, and the lambdas, which know its type,
    // read it back through memberOf.
    template <class M, class C> ClassBuilder& field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        using Ptr = M C::*;
        // Member pointers can differ in size with the class's inheritance, so the fit is checked
        // for each field at compile time.
        static_assert(sizeof(Ptr) <= sizeof(FieldInfo::member));
        FieldInfo f{};
        f.name = name;
        std::memcpy(f.member, &member, sizeof(Ptr));
        f.toJson = [](const Component& c, const FieldInfo& fi) {
            return FieldTraits<M>::toJson(static_cast<const T&>(c).*memberOf<Ptr>(fi));
        };
        f.fromJson = [](Component& c, const FieldInfo& fi, const Json& j) {
            return FieldTraits<M>::fromJson(static_cast<T&>(c).*memberOf<Ptr>(fi), j);
        };
        if constexpr (FieldTraits<M>::kHasRefs)
            f.remap = [](Component& c, const FieldInfo& fi, const RemapTable& t) {
                FieldTraits<M>::remap(static_cast<T&>(c).*memberOf<Ptr>(fi), t);
            };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Registers a message handler: `c.message<&Self::Set_Tank_ID>("Set_Tank_ID")`. The method is a
    // template argument, so dispatch calls it directly instead of through a member pointer.
    template <auto Method> ClassBuilder& message(const char* name) {
        using Traits = MethodTraits<decltype(Method)>;
        static_assert(std::is_base_of_v<typename Traits::Class, T>);
        MessageEntry e{};
        e.id = MessageId(name).value;
        e.call = &thunk<Method>;
        // Keeps the table sorted by id. With ids 5 and 9 present, 7 goes between them, and a
        // second 9 goes in front of the first.
        auto it = std::lower_bound(info_.messages.begin(), info_.messages.end(), e.id,
                                   [](const MessageEntry& a, uint32_t id) { return a.id < id; });
        info_.messages.insert(it, e);
        return *this;
    }

private:
    template <class P> static P memberOf(const FieldInfo& f) {
        P p;
        // P must be the very type field() stored, since only the bytes are copied.
        std::memcpy(&p, f.member, sizeof(P));
        return p;
    }
    // Left undefined, so a handler that returns a value, is const or takes two arguments does not
    // compile.
    template <class M> struct MethodTraits;
    template <class C> struct MethodTraits<void (C::*)()> {
        using Class = C;
        static constexpr bool kHasArg = false;
    };
    template <class C, class A> struct MethodTraits<void (C::*)(A)> {
        using Class = C;
        using Arg = std::decay_t<A>;
        static constexpr bool kHasArg = true;
    };
    template <auto Method> static void thunk(Component& c, const MessageEntry& e, const MessageArg& arg) {
        using Traits = MethodTraits<decltype(Method)>;
        if constexpr (Traits::kHasArg) {
            typename Traits::Arg value{};
            // An argument that does not convert is reported and the handler is not called.
            if (!convertArg(arg, value)) return reportBadMessageArgument(c, e, arg);
            (static_cast<T&>(c).*Method)(value);
        } else {
            (void)e;
            (void)arg;
            (static_cast<T&>(c).*Method)();
        }
    }
    ClassInfo& info_;
};

// The address of an inherited hook has the type void (Component::*)(), while a hook overridden in
// T, or in a class between, carries that class in its type. The comparison therefore finds
// overrides at compile time, without an object.
template <class T> uint32_t overriddenHooks() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onFixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onGui), void (Component::*)()>) m |= kHookGui;
    return m;
}

// The table is built once, on the first call, and later calls return the same object.
template <class T> const ClassInfo& classOf() {
    static const ClassInfo info = [] {
        ClassInfo i;
        i.name = demangledShortName(typeid(T).name());
        i.hooks = overriddenHooks<T>();
        if constexpr (std::is_default_constructible_v<T>)
            i.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
        ClassBuilder<T> b(i);
        T::describe(b);
        // Comes after describe, so that the fields and handlers are in the table when it is
        // registered.
        registerClass(i);
        return i;
    }();
    return info;
}

} // namespace eng

// Emits the class table of a component class; write it once, after the class's describe().
#define ENG_COMPONENT_CLASS(T) template const ::eng::ClassInfo& ::eng::classOf<T>()
