#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace rc {

// Whole-file reads and writes for the game's output (screenshots) and assets. Failures are logged as errors
// and answered with false or nothing.
class FileIO {
public:
    // Writes the file in full or not at all: the bytes go to a temporary file in the same folder, which is
    // flushed to disk and then renamed over `path`, so a crash leaves the old file or the new one, never half
    // of one. An existing file is replaced. The folder must exist; a missing one is an error.
    static bool WriteAllBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
    // The file's bytes; nothing when it is missing, unreadable or larger than maxBytes.
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::filesystem::path& path,
                                                            std::uintmax_t maxBytes = 256u << 20);
    // Creates the folder and any missing parents; true when it exists afterwards.
    static bool CreateDirectory(const std::filesystem::path& path);
    static bool DirectoryExists(const std::filesystem::path& path);
};

}  // namespace rc
