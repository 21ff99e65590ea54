#include "platform/render/LogTail.h"

namespace rc {

void LogTail::Take(char c) {
    if (c != '\n') {
        partial_ += c;
        return;
    }
    passOn_.flush();  // whole lines reach the terminal (or a file being followed) as they are written
    lines_.push_back(std::move(partial_));
    partial_.clear();
    if (lines_.size() > kKeptLines) lines_.pop_front();
}

int LogTail::overflow(int c) {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    passOn_.put(static_cast<char>(c));
    Take(static_cast<char>(c));
    return c;
}

std::streamsize LogTail::xsputn(const char* s, std::streamsize n) {
    for (std::streamsize i = 0; i < n; ++i) {
        passOn_.put(s[i]);
        Take(s[i]);
    }
    return n;
}

}  // namespace rc
