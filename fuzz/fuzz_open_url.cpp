// openUrl's address check and encoding: an address is handed on only when it is safe, and then only in
// its encoded form, which holds nothing a shell would act on.
#include "fuzz/fuzz_support.hpp"
#include "platform/core/application.hpp"
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    static std::vector<std::string> opened;
    static const bool installed = [] {
        eng::Application::setUrlOpener([](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        return true;
    }();
    (void)installed;
    opened.clear();

    const std::string_view url(reinterpret_cast<const char*>(data), size);
    const bool safe = eng::Application::isSafeUrl(url);
    fuzz::require(eng::Application::openUrl(url) == safe, "only safe addresses are opened");
    fuzz::require(opened.size() == (safe ? 1u : 0u), "a safe address reaches the opener once");
    if (!safe) return 0;

    const std::string& handed = opened[0];
    fuzz::require(handed == eng::Application::encodedUrl(url), "the opener gets the encoded address");
    fuzz::require(eng::Application::encodedUrl(handed) == handed, "encoding is stable");
    for (char c : handed) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           std::string_view("-._~:/?#[]@&=+,%").find(c) != std::string_view::npos;
        fuzz::require(plain, std::string("no shell character is handed on: ") + c);
    }
    fuzz::require(handed.compare(0, 4, url.substr(0, 4)) == 0, "the scheme is kept");
    return 0;
}
