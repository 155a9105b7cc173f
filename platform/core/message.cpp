/*
 * Gives each distinct message name a number from one process-wide table, so equal names can be
 * compared as equal numbers.
 */
#include "platform/core/message.hpp"
#include <deque>
#include <unordered_map>

namespace eng {

namespace {
struct MessageNames {
    // Names sit in a deque because growing it at the end leaves the references returned by name()
    // valid.
    std::unordered_map<std::string, uint32_t> ids;
    std::deque<std::string> names{""}; // id 0 is the empty name
};
MessageNames& table() {
    static MessageNames t;
    return t;
}
} // namespace

MessageId::MessageId(std::string_view name) {
    auto& t = table();
    auto it = t.ids.find(std::string(name));
    if (it != t.ids.end()) {
        value = it->second;
        return;
    }
    // The id is the index the name is about to take, so it is read before the push: the first new
    // name gets 1.
    value = static_cast<uint32_t>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), value);
}

const std::string& MessageId::name() const {
    return table().names[value];
}
const std::string& MessageId::nameOf(uint32_t id) {
    return table().names[id];
}

} // namespace eng
