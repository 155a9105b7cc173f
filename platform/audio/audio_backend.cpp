/*
 * Gives the silent backend its voice count, with negative counts becoming zero.
 */
#include "platform/audio/audio_backend.hpp"

namespace eng {

NullAudioBackend::NullAudioBackend(int voices) : voices_(voices > 0 ? voices : 0) {}

} // namespace eng
