// Named messages: a name and one argument of a small closed set of kinds.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class Node;
class Component;

using MessageArg = std::variant<std::monostate, int, float, bool, Node*, Component*>;

// An interned message name; compare ids instead of strings on the dispatch path.
struct MessageId {
    uint32_t value = 0;
    MessageId() = default;
    MessageId(std::string_view name);
    MessageId(const char* name) : MessageId(std::string_view(name)) {}
    const std::string& name() const;
    static const std::string& nameOf(uint32_t id);
    bool operator==(const MessageId&) const = default;
};

} // namespace eng
