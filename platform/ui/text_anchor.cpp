/*
 * Turns a text anchor into the two fractions that place text across and up its box, so UpperLeft
 * gives (0, 1) and LowerRight, which reaches both default cases, gives (1, 0).
 */
#include "platform/ui/text_anchor.hpp"

namespace eng {

float anchorX(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
        return 0;
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
        return 0.5f;
    default:
        return 1;
    }
}

float anchorY(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
        return 1;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
        return 0.5f;
    default:
        return 0;
    }
}

} // namespace eng
