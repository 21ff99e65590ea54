#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/AnimationClip.h"

namespace rc {

// The playback of one clip: where it stands, how fast it goes and what it does at the end. Animation keeps
// one per clip (reached by name), Animator one for its current state.
class AnimationState {
public:
    AnimationState() = default;
    explicit AnimationState(std::shared_ptr<const AnimationClip> clip);

    double time = 0;  // seconds into the clip
    float speed = 1;  // factor on the frame time; values below 0 count as 0
    WrapMode wrapMode = WrapMode::Once;

    const std::string& name() const;
    float length() const;
    const std::shared_ptr<const AnimationClip>& clip() const { return clip_; }
    bool isPlaying() const { return playing_; }

    // Back to the start of a new pass, whose events at 0 fire on the next Advance.
    void Rewind();
    // Moves on by `delta` seconds of clip time and appends the operation names of the events crossed, in
    // order. When the end is reached and playback stops there (wrap mode Once, or `stopAtEnd`), time stays
    // at the end and the time left over beyond it is returned; a looping clip starts a new pass instead.
    std::optional<double> Advance(double delta, bool stopAtEnd, std::vector<std::string>& events);

private:
    friend class Animation;

    std::shared_ptr<const AnimationClip> clip_;
    bool playing_ = false;
    bool atPassStart_ = true;
};

}  // namespace rc
