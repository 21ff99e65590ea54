#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/AnimationClip.h"
#include "platform/scene/AnimationState.h"
#include "platform/scene/Component.h"

namespace rc {

// Plays named clips on its object, one at a time: Play(name) stops the others and starts that clip from the
// beginning. Playback follows scaled time in this component's Update, so it stands still while the time
// scale is 0. A clip in wrap mode Once stops at its end and leaves the object in the clip's end pose. Events
// of the clips call operations on this object's components.
class Animation final : public Component {
public:
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    std::shared_ptr<const AnimationClip> clip;  // the default clip; playable by name even when not in `clips`
    bool playAutomatically = true;              // play the default clip when the component starts

    static void Settings(SettingList<Animation>& s);

    void Start() override;
    void Update() override;

    // The default clip; false, with a warning, when there is none.
    bool Play();
    // False, with a warning, when no clip has the name.
    bool Play(std::string_view name);
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;
    // The state of the clip with that name, or nullptr.
    AnimationState* operator[](std::string_view name);

private:
    // Keeps one state per clip name (the first clip of a name wins) as `clips` and `clip` change.
    void SyncStates();
    AnimationState* Find(std::string_view name);

    std::vector<AnimationState> states_;
    std::vector<std::string> reportedPaths_;   // child paths already warned about
    std::vector<std::string> reportedEvents_;  // event operations already warned about
};

}  // namespace rc
