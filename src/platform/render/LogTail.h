#pragma once

#include <deque>
#include <ostream>
#include <streambuf>
#include <string>

namespace rc {

// A stream for the log's transcript that passes everything on to another stream (the terminal) and keeps
// the last lines for the inspector to show.
class LogTail final : public std::streambuf {
public:
    static constexpr std::size_t kKeptLines = 1000;

    explicit LogTail(std::ostream& passOn) : passOn_(passOn), stream_(this) {}
    std::ostream& stream() { return stream_; }
    const std::deque<std::string>& lines() const { return lines_; }

protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    void Take(char c);

    std::ostream& passOn_;
    std::ostream stream_;
    std::string partial_;
    std::deque<std::string> lines_;
};

}  // namespace rc
