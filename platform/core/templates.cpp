/*
 * Keeps node trees under resource paths: a tree registered with a builder is made at the first
 * load, and later loads return that same tree.
 */
#include "platform/core/templates.hpp"
#include "platform/core/engine.hpp"

namespace eng {

void TemplateLibrary::add(std::string path, Builder builder) {
    entries_[std::move(path)] = {std::move(builder), nullptr};
}

void TemplateLibrary::add(std::string path, std::shared_ptr<Node> tree) {
    entries_[std::move(path)] = {nullptr, std::move(tree)};
}

bool TemplateLibrary::has(std::string_view path) const {
    return entries_.find(path) != entries_.end();
}

Node* TemplateLibrary::load(std::string_view path) {
    auto it = entries_.find(path);
    if (it == entries_.end()) return nullptr;
    Entry& e = it->second;
    if (!e.tree && e.builder) e.tree = e.builder();
    return e.tree.get();
}

// Trees registered ready-made stay, as no builder could make them again; a built one is made anew
// at its next load.
void TemplateLibrary::clearBuilt() {
    for (auto& [path, e] : entries_)
        if (e.builder) e.tree.reset();
}

Node* Templates::load(std::string_view path) {
    return Engine::current() ? Engine::current()->templates().load(path) : nullptr;
}

} // namespace eng
