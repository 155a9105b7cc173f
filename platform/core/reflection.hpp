// One table per component class: its name, settings and reference fields, and message handlers.
// It drives template copying (reference remapping), run reports, file loading and message dispatch.
#pragma once
#include "platform/core/component.hpp"
#include "platform/core/node.hpp"
#include <algorithm>
#include <cstring>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace eng {

using Json = nlohmann::json;

// Originals of a copied tree mapped to their copies.
struct RemapTable {
    // Keys are the Object base addresses of the originals, so nodes and components share one
    // table. A miss means the object was not part of the copied tree.
    std::unordered_map<const Object*, Object*> map;
    Object* find(const Object* o) const {
        auto it = map.find(o);
        return it == map.end() ? nullptr : it->second;
    }
};

struct FieldInfo {
    std::string name;
    Json (*toJson)(const Component&, const FieldInfo&) = nullptr;
    bool (*fromJson)(Component&, const FieldInfo&, const Json&) = nullptr;
    void (*remap)(Component&, const FieldInfo&, const RemapTable&) = nullptr; // null: holds no references
    alignas(void*) unsigned char member[2 * sizeof(void*)];                   // the member pointer
};

struct MessageEntry;
using MessageHandler = void (*)(Component&, const MessageEntry&, const MessageArg&);

struct MessageEntry {
    uint32_t id;
    MessageHandler call;
};

struct ClassInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<MessageEntry> messages; // sorted by id
    uint32_t hooks = 0;
    // Stays null for a class without a default constructor, so check it before calling.
    std::shared_ptr<Component> (*create)() = nullptr;

    // Classes handle a handful of messages: a linear scan beats hashing here.
    const MessageEntry* findMessage(uint32_t id) const {
        for (const MessageEntry& e : messages)
            if (e.id == id) return &e;
        return nullptr;
    }
    const FieldInfo* findField(std::string_view field) const;
};

// Reads or writes a field through the class table. Writing returns false, with a warning, when the class
// has no such field or the value does not fit it.
Json fieldValue(const Component& c, std::string_view field);
bool setFieldValue(Component& c, std::string_view field, const Json& value);
// Every field of a component by name, for reports and the inspector.
Json describeComponent(const Component& c);
// Components of the named class at or below a node, depth first.
std::vector<Component*> findComponentsInChildren(const Node& root, std::string_view className);

// The registry of classes by name, for files and tools.
void registerClass(const ClassInfo& info);
const ClassInfo* findClass(std::string_view name);

std::string demangledShortName(const char* mangled);
Json describeNodeForReport(const Node* n);

template <class T> class ClassBuilder;

// The class table of T, built once from T::describe(). Defined in class_builder.hpp and emitted by
// ENG_COMPONENT_CLASS(T) in the file that writes T::describe().
template <class T> const ClassInfo& classOf();

// Base for every concrete component class: supplies its class table and copying.
// A class lists its fields and messages in `static void describe(ClassBuilder<Self>&)`.
template <class Self, class Base = Component> class ComponentOf : public Base {
public:
    // Self must be the class that is really created. A class derived from Self without its own
    // ComponentOf would report Self's table and be copied as a Self.
    const ClassInfo& classInfo() const override { return classOf<Self>(); }
    std::shared_ptr<Component> cloneComponent() const override {
        // The copy's references still point at the originals until remap() runs on its fields. Its
        // going and removed flags start false, because Object's copy constructor does not take
        // them over.
        return std::make_shared<Self>(static_cast<const Self&>(*this));
    }
    // Used when Self has no describe() of its own, leaving its table without fields and messages.
    // It hides a describe() in Base, so Base's list is not taken over by itself.
    template <class B> static void describe(ClassBuilder<B>&) {}
};

} // namespace eng
