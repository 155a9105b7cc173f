// A list of callbacks a widget calls (button clicks, slider changes). Callbacks that throw are logged and
// the rest still run. A copied widget keeps the callbacks; bind to nodes with a message when the widget
// lives in a template, so the copy reaches its own nodes.
#pragma once
#include "platform/core/log.hpp"
#include <functional>
#include <string>
#include <vector>

namespace eng {

template <class... Args> class UiEvent {
public:
    using Fn = std::function<void(Args...)>;
    void addListener(Fn fn) {
        if (fn) listeners_.push_back(std::move(fn));
    }
    void removeAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    void invoke(Args... args) const {
        auto copy = listeners_; // a listener may add or clear listeners
        for (auto& fn : copy) {
            try {
                fn(args...);
            } catch (const std::exception& e) {
                Log::error(std::string("A widget callback failed: ") + e.what());
            }
        }
    }

private:
    std::vector<Fn> listeners_;
};

} // namespace eng
