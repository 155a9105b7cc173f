// The video advertising service: initialised once with a game id, it fetches videos by itself and shows
// one when ready, reporting whether it was watched to the end.
#pragma once
#include <functional>
#include <string>

namespace eng {

enum class VideoShowResult { Finished, Skipped, Failed };

// "Finished", "Skipped" or "Failed".
const char* videoShowResultName(VideoShowResult result);

class VideoAdService {
public:
    virtual ~VideoAdService() = default;
    virtual bool isInitialized() const = 0;
    virtual void initialize(const std::string& gameId) = 0;
    // A video has been fetched and can be shown now.
    virtual bool isReady() const = 0;
    virtual void show() = 0;
    // The result arrives on the main loop; Failed when nothing could be shown.
    virtual void show(std::function<void(VideoShowResult)> onResult) = 0;
};

} // namespace eng
