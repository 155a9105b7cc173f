/*
 * Turns a source's volume, blend and position into one gain and one direction for a voice. The
 * gain comes from the linear rolloff, the direction from the source's place in the ear's own
 * frame, and both are weighted by the blend.
 */
#include "platform/audio/audio_mix.hpp"
#include <algorithm>
#include <cmath>

namespace eng {

float linearRolloff(float distance, float minDistance, float maxDistance) {
    if (!(distance > minDistance)) return 1; // also catches NaN
    // Also keeps the division sound: past this line maxDistance is above minDistance. With 1 and
    // 500, a distance of 250.5 gives 0.5.
    if (distance >= maxDistance) return 0;
    return 1 - (distance - minDistance) / (maxDistance - minDistance);
}

VoiceMix mixVoice(float volume, float spatialBlend, float maxDistance, const Vec3& sourcePosition,
                  const EarPose* ear) {
    const float blend = std::isfinite(spatialBlend) ? std::clamp(spatialBlend, 0.0f, 1.0f) : 0.0f;
    VoiceMix m;
    if (!std::isfinite(volume) || volume <= 0) return m;
    float rolloff = 0;
    Vec3 direction{0, 0, 1}; // game frame, ear-relative
    if (ear) {
        const Vec3 offset = Quat::inverse(ear->rotation) * (sourcePosition - ear->position);
        const float distance = offset.magnitude();
        rolloff = linearRolloff(distance, kAudioMinDistance, maxDistance);
        if (distance > 1e-5f) direction = offset / distance;
    }
    m.gain = std::min(1.0f, volume * (1 - blend + blend * rolloff));
    // A half-3D sound leans toward the centre: blend the real direction with straight ahead.
    Vec3 pan = direction * blend + Vec3{0, 0, 1} * (1 - blend);
    const float len = pan.magnitude();
    // A half-blended sound straight behind the ear cancels to zero length and falls back to
    // straight ahead.
    pan = len > 1e-5f ? pan / len : Vec3{0, 0, 1};
    m.alDirection = toAlFrame(pan);
    return m;
}

} // namespace eng
