// The event lists of the advertisement objects: handlers added and removed by the game, called by the ad
// network on the main loop. A handler that throws is logged and the others still run.
#pragma once
#include "platform/core/log.hpp"
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

template <class... Args> class AdSignal {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for remove(); 0 when the handler is empty.
    int add(Handler h) {
        if (!h) return 0;
        handlers_.push_back({++lastId_, std::move(h)});
        return lastId_;
    }
    void remove(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    int count() const { return static_cast<int>(handlers_.size()); }

    void emit(Args... args) const {
        const auto copy = handlers_; // a handler may add or remove handlers
        for (const Entry& e : copy) {
            try {
                e.fn(args...);
            } catch (const std::exception& ex) {
                Log::error(std::string("An advertisement handler failed: ") + ex.what());
            }
        }
    }

private:
    struct Entry {
        int id;
        Handler fn;
    };
    std::vector<Entry> handlers_;
    int lastId_ = 0;
};

} // namespace eng
