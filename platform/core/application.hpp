// The application: quitting and opening external addresses.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace eng {

struct Application {
    static void quit();
    // Opens an http or https address in the user's browser without a shell. Anything else is refused
    // with a warning. Returns whether the address was handed on.
    static bool openUrl(std::string_view url);
    static bool isSafeUrl(std::string_view url);
    // Replaces the launcher (tests, headless runs record instead of opening a browser).
    static void setUrlOpener(std::function<bool(const std::string&)> opener);
};

} // namespace eng
