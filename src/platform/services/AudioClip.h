#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// A decoded sound: interleaved 16-bit samples plus what the file said about them.
struct AudioClip {
    std::string name;  // the file's stem
    float length = 0;  // seconds, from the header's data size
    int channels = 0;
    int frequency = 0;      // sample frames per second
    int bitsPerSample = 0;  // as stored in the file; the samples below are always 16-bit
    std::vector<int16_t> samples;

    std::size_t SampleFrames() const;  // samples per channel
};

}  // namespace rc
