#include "platform/scene/AnimationState.h"

#include <algorithm>
#include <cmath>

namespace rc {

namespace {
constexpr double kTimeMargin = 1e-6;
// A frame may cover many passes of a very short looping clip; beyond this many the rest is skipped.
constexpr int kMaxPassesPerAdvance = 1000;
const std::string kNoName;
}  // namespace

AnimationState::AnimationState(std::shared_ptr<const AnimationClip> clip)
    : wrapMode(clip ? clip->wrapMode : WrapMode::Once), clip_(std::move(clip)) {}

const std::string& AnimationState::name() const {
    return clip_ ? clip_->name : kNoName;
}

float AnimationState::length() const {
    return clip_ ? std::max(clip_->length, 0.0f) : 0.0f;
}

void AnimationState::Rewind() {
    time = 0;
    atPassStart_ = true;
}

std::optional<double> AnimationState::Advance(double delta, bool stopAtEnd,
                                              std::vector<std::string>& events) {
    const bool stops = stopAtEnd || wrapMode == WrapMode::Once;
    const double len = length();
    bool fromStart = atPassStart_;
    atPassStart_ = false;
    double from = time;
    double to = time + std::max(delta, 0.0);
    if (len <= kTimeMargin) {
        // Without length a clip is at its end at once; only its first pass has events.
        if (clip_) clip_->CollectEvents(from, len, fromStart, events);
        time = len;
        return stops ? std::optional<double>(to - from) : std::nullopt;
    }
    for (int passes = 0;; ++passes) {
        if (to + kTimeMargin < len) {
            if (clip_) clip_->CollectEvents(from, to, fromStart, events);
            time = to;
            return std::nullopt;
        }
        if (clip_) clip_->CollectEvents(from, len, fromStart, events);
        if (stops) {
            time = len;
            return std::max(to - len, 0.0);
        }
        to = std::max(to - len, 0.0);
        if (passes >= kMaxPassesPerAdvance) to = std::fmod(to, len);
        from = 0;
        fromStart = true;
    }
}

}  // namespace rc
