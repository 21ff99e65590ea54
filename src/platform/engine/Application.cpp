/*
 * Checks links and passes them to the handler, or logs them when there is none. OpenWithDesktop is
 * one such handler and does no check of its own; OpenURL has done it by then.
 */
#include "platform/engine/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

#include "platform/engine/Log.h"

extern char** environ;

namespace rc {

bool Application::IsOpenableUrl(std::string_view url) {
    auto startsWith = [&](std::string_view p) {
        if (url.size() <= p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // Unsigned, so UTF-8 bytes from 0x80 up do not count as negative and pass.
    for (unsigned char ch : url)
        if (ch <= ' ' || ch == 0x7f) return false;  // no spaces or control characters in a link
    return true;
}

void Application::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("refused to open link \"" + std::string(url) +
                     "\": only http and https links are opened");
        return;
    }
    std::string link(url);
    if (!linkHandler) {
        Log::Info("Opening link " + link);
        return;
    }
    linkHandler(link);
}

void Application::OpenWithDesktop(const std::string& url) {
    std::string program = "xdg-open";
    // posix_spawnp wants non-const pointers and a null entry at the end of the list.
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("could not start xdg-open to open " + url);
        return;
    }
    // xdg-open hands the link over and exits quickly; reap it so no zombie is left.
    int status;
    waitpid(pid, &status, 0);
}

}  // namespace rc
