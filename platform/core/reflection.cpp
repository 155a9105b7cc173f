#include "platform/core/reflection.hpp"
#include <cstdlib>
#include <map>
#include "platform/core/log.hpp"

namespace eng {

namespace {
std::map<std::string, const ClassInfo*, std::less<>>& classes() {
    static std::map<std::string, const ClassInfo*, std::less<>> m;
    return m;
}
} // namespace

const MessageEntry* ClassInfo::findMessage(uint32_t id) const {
    // Classes handle a handful of messages: a linear scan beats hashing here.
    for (const MessageEntry& e : messages)
        if (e.id == id) return &e;
    return nullptr;
}

const FieldInfo* ClassInfo::findField(std::string_view field) const {
    for (const FieldInfo& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

void registerClass(const ClassInfo& info) { classes()[info.name] = &info; }

const ClassInfo* findClass(std::string_view name) {
    auto it = classes().find(name);
    return it == classes().end() ? nullptr : it->second;
}

std::string demangledShortName(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string full = (status == 0 && d) ? d : mangled;
    std::free(d);
    auto pos = full.rfind("::");
    return pos == std::string::npos ? full : full.substr(pos + 2);
}

Json describeNodeForReport(const Node* n) {
    if (!n) return nullptr;
    return n->path();
}

void reportBadMessageArgument(const Component& c, const MessageEntry& e, const MessageArg& arg) {
    static const char* kinds[] = {"none", "int", "float", "bool", "node", "component"};
    Log::warning("Message '" + MessageId::nameOf(e.id) + "' to '" + c.className() + "' on '" +
                 c.node().name() + "' carries a " + kinds[arg.index()] + " argument it cannot take; ignored.");
}

} // namespace eng
