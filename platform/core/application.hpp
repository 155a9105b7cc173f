// The application: its lifecycle, quitting and opening external addresses.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// Sent to every root of the scene (a broadcast) when the app goes to the background or loses focus (true)
// and when it comes back (false); Engine::setAppSuspended says what else happens then.
inline constexpr const char* kAppSuspendedMessage = "AppSuspended";

struct Application {
    // True while the app is in the background or without focus.
    static bool suspended();
    static void quit();
    // Opens an http or https address in the user's browser: the desktop's opener, found at a fixed
    // absolute path, gets the encoded address as its one argument, with no shell in between. Anything
    // else is refused with a warning. Returns whether the address was handed on.
    static bool openUrl(std::string_view url);
    static bool isSafeUrl(std::string_view url);
    // The address as it is handed on: every byte outside letters, digits, "-._~:/?#[]@&=+,%" is
    // percent-encoded (so is a "%" that does not start an escape). The opener is a shell script, and
    // quotes, "$", backquotes, ";", "|", "(", ")", "!", "*", "<", ">" and "\\" never reach it as they are.
    static std::string encodedUrl(std::string_view url);
    // The absolute path of the desktop's opener, or "" when none is installed. Never looked up through
    // PATH, which whoever starts the game controls.
    static std::string desktopOpener();
    // Replaces the launcher (tests, headless runs record instead of opening a browser).
    static void setUrlOpener(std::function<bool(const std::string&)> opener);
};

} // namespace eng
