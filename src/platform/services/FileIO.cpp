/*
 * Reads and writes whole files and reports failures through the log and the return value. A write
 * checks the target, fills a temporary file beside it, flushes and closes that, and only then
 * renames it into place; a failure along the way removes the temporary file. A read checks type
 * and size before it allocates memory.
 */
#include "platform/services/FileIO.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace rc {

namespace {

namespace fs = std::filesystem;

// Closes a POSIX file descriptor when it goes out of scope.
class FileDescriptor {
public:
    // Takes ownership of the descriptor. A negative one from a failed open is accepted and not
    // closed.
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; false when close reports an error (a write that failed late).
    bool Close() {
        // Cleared before closing so that the destructor does not close the same number again,
        // which might by then belong to another file.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Must be called right after the failure, before another call changes errno.
std::string Reason() {
    return std::strerror(errno);
}

}  // namespace

bool FileIO::WriteAllBytes(const fs::path& path, std::span<const uint8_t> bytes) {
    auto fail = [&](const std::string& reason) {
        Log::Error("cannot write '" + path.string() + "': " + reason);
        return false;
    };
    if (path.empty() || !path.has_filename()) return fail("not a file path");
    // A bare name such as "a.png" has an empty parent and means the current folder.
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return fail("the folder '" + folder.string() + "' does not exist");
    if (fs::is_directory(path, ec)) return fail("a folder of that name exists");

    // Unique within the process and across processes writing to the same folder.
    static std::atomic<unsigned> counter{0};
    // Process 42 writing "shots/a.png" first uses "shots/.a.png.tmp42-0". Staying in the same
    // folder keeps the rename within one file system, where it is atomic.
    const fs::path temporary = folder / ("." + path.filename().string() + ".tmp" +
                                         std::to_string(::getpid()) + "-" + std::to_string(counter++));
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) return fail(Reason());
    auto discard = [&](const std::string& reason) {
        fs::remove(temporary, ec);
        return fail(reason);
    };
    std::size_t written = 0;
    // One write may take only part of the data: if 4 of 10 bytes are accepted, the next call
    // starts at byte 4. Empty input skips the loop and leaves an empty file.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return discard(Reason());
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (::fsync(fd.get()) != 0) return discard(Reason());
    if (!fd.Close()) return discard(Reason());
    if (::rename(temporary.c_str(), path.c_str()) != 0) return discard(Reason());
    // Make the rename itself durable.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new file is already in place, so a failure here does not change the result.
    if (dir.get() >= 0) ::fsync(dir.get());
    return true;
}

std::optional<std::vector<uint8_t>> FileIO::ReadAllBytes(const fs::path& path, std::uintmax_t maxBytes) {
    auto fail = [&](const std::string& reason) -> std::optional<std::vector<uint8_t>> {
        Log::Error("cannot read '" + path.string() + "': " + reason);
        return std::nullopt;
    };
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return fail("no such file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return fail(ec.message());
    if (size > maxBytes) return fail("the file is too large");
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    // Fails too when the file could not be opened or has shrunk since its size was taken. An empty
    // file succeeds with an empty vector.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return fail("read error");
    return bytes;
}

bool FileIO::CreateDirectory(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Judged by the outcome, because create_directories also returns false for a folder that
    // already exists.
    if (fs::is_directory(path)) return true;
    Log::Error("cannot create the folder '" + path.string() +
               "': " + (ec ? ec.message() : "a file is in the way"));
    return false;
}

bool FileIO::DirectoryExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

}  // namespace rc
