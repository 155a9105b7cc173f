// How loud a sound is and where it sits for the ear: distance rolloff, the 2D/3D blend and the
// conversion from the game's left-handed frame (x right, y up, z forward) to OpenAL's right-handed one.
#pragma once
#include "platform/math/quat.hpp"
#include "platform/math/vec.hpp"

namespace eng {

// Within this distance a 3D sound is at full volume.
inline constexpr float kAudioMinDistance = 1.0f;

// 1 up to minDistance, falling linearly to 0 at maxDistance, 0 beyond.
float linearRolloff(float distance, float minDistance, float maxDistance);

// The same vector in OpenAL's frame: z flips, so the game's forward (+z) is OpenAL's forward (-z).
inline Vec3 toAlFrame(const Vec3& v) {
    return {v.x, v.y, -v.z};
}

struct EarPose {
    Vec3 position;
    Quat rotation = Quat::identity();
};

struct VoiceMix {
    float gain = 0;
    // Direction of the sound from the ear, in the ear's own frame converted to OpenAL (unit length;
    // straight ahead, (0, 0, -1), for 2D sounds).
    Vec3 alDirection{0, 0, -1};
};

// `volume` is everything but distance (source volume, one-shot scale, global volume). With no ear, the
// 3D part of a sound is silent and the 2D part plays as usual.
VoiceMix mixVoice(float volume, float spatialBlend, float maxDistance, const Vec3& sourcePosition,
                  const EarPose* ear);

} // namespace eng
