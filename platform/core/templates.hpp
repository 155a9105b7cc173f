// Node templates registered under resource paths; built on first use and kept outside the scene.
#pragma once
#include "platform/core/node.hpp"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class TemplateLibrary {
public:
    using Builder = std::function<std::shared_ptr<Node>()>;

    void add(std::string path, Builder builder);
    void add(std::string path, std::shared_ptr<Node> tree);
    bool has(std::string_view path) const;
    // The template tree, or nullptr when nothing is registered under the path (no crash, no log).
    Node* load(std::string_view path);
    void clearBuilt();

private:
    struct Entry {
        Builder builder;
        std::shared_ptr<Node> tree;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

struct Templates {
    static Node* load(std::string_view path);
};

} // namespace eng
