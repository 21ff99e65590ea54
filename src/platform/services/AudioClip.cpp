/*
 * Counts frames as samples divided by channels, or 0 without channels.
 */
#include "platform/services/AudioClip.h"

namespace rc {

std::size_t AudioClip::SampleFrames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
}

}  // namespace rc
