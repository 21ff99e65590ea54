#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace rc::testing {

// A stand-in for the desktop's opener: a script in `folder` that writes the number of arguments it got and
// each argument in brackets, one a line, into a FIFO that Take() reads. Reading a FIFO waits for the writer,
// so a test needs no sleeping to see what the program was started with.
class FakeOpener {
public:
    explicit FakeOpener(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        fifo_ = folder_ / "arguments";
        program_ = (folder_ / "opener").string();
        mkfifo(fifo_.c_str(), 0600);
        std::ofstream(program_) << "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' "
                                   "\"$a\"; done; } > '"
                                << fifo_.string() << "'\n";
        chmod(program_.c_str(), 0755);
        OpenFifo();
    }
    ~FakeOpener() {
        if (fd_ >= 0) close(fd_);
        std::filesystem::remove_all(folder_);
    }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    const std::string& program() const { return program_; }
    const std::filesystem::path& folder() const { return folder_; }

    // What the next run of the script wrote, once it has finished writing; nothing when no run came within
    // ten seconds (a guard against a program that never started, not a pause).
    std::optional<std::string> Take() {
        std::string text;
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0) return std::nullopt;
            char buffer[4096];
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got > 0) {
                text.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0) {
                break;  // the writer closed its end
            }
        }
        close(fd_);
        OpenFifo();  // a fresh reader waits for the next writer again
        return text;
    }

private:
    void OpenFifo() { fd_ = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK); }

    std::filesystem::path folder_;
    std::filesystem::path fifo_;
    std::string program_;
    int fd_ = -1;
};

}  // namespace rc::testing
