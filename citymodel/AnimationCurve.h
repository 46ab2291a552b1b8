#pragma once
// The city package's curves are the engine's: keys with Hermite tangents, as height profiles
// along roads use them.

#include "platform/anim/AnimationCurve.h"

namespace Metrofab {

using engine::AnimationCurve;
using engine::Keyframe;

}  // namespace Metrofab
