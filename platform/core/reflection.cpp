/*
 * Gives access to components by class and field name. Field reads and writes look up a FieldInfo
 * in the component's class table and go through its function pointers, so this code needs no
 * knowledge of the concrete types. A separate registry maps class names to those tables, and the
 * remaining helpers turn components, nodes and bad message arguments into report or log text.
 */
#include "platform/core/reflection.hpp"
#include "platform/core/log.hpp"
#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

namespace eng {

namespace {
// Built on first use, so classes can register from static initializers in any order.
std::map<std::string, const ClassInfo*, std::less<>>& classes() {
    static std::map<std::string, const ClassInfo*, std::less<>> m;
    return m;
}
} // namespace

const FieldInfo* ClassInfo::findField(std::string_view field) const {
    for (const FieldInfo& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

// An unknown field gives a JSON null, without a warning.
Json fieldValue(const Component& c, std::string_view field) {
    const FieldInfo* f = c.classInfo().findField(field);
    return f ? f->toJson(c, *f) : Json();
}

bool setFieldValue(Component& c, std::string_view field, const Json& value) {
    const FieldInfo* f = c.classInfo().findField(field);
    if (!f) {
        Log::warning("'" + c.className() + "' has no field '" + std::string(field) + "'.");
        return false;
    }
    if (!f->fromJson(c, *f, value)) {
        Log::warning("The value " + value.dump() + " does not fit the field '" + std::string(field) +
                     "' of '" + c.className() + "'.");
        return false;
    }
    return true;
}

Json describeComponent(const Component& c) {
    Json fields = Json::object();
    for (const FieldInfo& f : c.classInfo().fields)
        fields[f.name] = f.toJson(c, f);
    return Json{{"class", c.className()}, {"enabled", c.enabled()}, {"fields", fields}};
}

std::vector<Component*> findComponentsInChildren(const Node& root, std::string_view className) {
    std::vector<Component*> out;
    // A std::function because the lambda calls itself. A node's own components come before those
    // of its children.
    std::function<void(const Node&)> walk = [&](const Node& n) {
        for (const auto& c : n.components())
            if (c && !c->removed() && c->classInfo().name == className) out.push_back(c.get());
        for (const auto& ch : n.children())
            walk(*ch);
    };
    walk(root);
    return out;
}

// Keeps only the address, so `info` must outlive the registry. Registering a name again replaces
// the earlier table.
void registerClass(const ClassInfo& info) {
    classes()[info.name] = &info;
}

const ClassInfo* findClass(std::string_view name) {
    auto it = classes().find(name);
    return it == classes().end() ? nullptr : it->second;
}

std::string demangledShortName(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Copied before the free below; if demangling fails, the mangled name is used.
    std::string full = (status == 0 && d) ? d : mangled;
    std::free(d);
    auto pos = full.rfind("::");
    // "eng::Tank" becomes "Tank"; the 2 skips the colons.
    return pos == std::string::npos ? full : full.substr(pos + 2);
}

Json describeNodeForReport(const Node* n) {
    if (!n) return nullptr;
    return n->path();
}

void reportBadMessageArgument(const Component& c, const MessageEntry& e, const MessageArg& arg) {
    // Picked by arg.index(), so the words must stay in the order of MessageArg's alternatives.
    static const char* kinds[] = {"none", "int", "float", "bool", "node", "component"};
    Log::warning("Message '" + MessageId::nameOf(e.id) + "' to '" + c.className() + "' on '" +
                 c.node().name() + "' carries a " + kinds[arg.index()] +
                 " argument it cannot take; ignored.");
}

} // namespace eng
