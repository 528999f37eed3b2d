#pragma once

// The stage format every module is made for: a 1920 x 1080 picture at 24 frames a second.
// The pack draws at this size, the module reader accepts only it, the player letterboxes it.

namespace shici {

inline constexpr int kStageWidth = 1920;
inline constexpr int kStageHeight = 1080;
inline constexpr int kStageFps = 24;
inline constexpr double kFrameMs = 1000.0 / kStageFps;

}  // namespace shici
