#include "platform/services/Application.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"

namespace rc {

bool Application::IsOpenableUrl(std::string_view url) {
    auto startsWith = [&](std::string_view p) {
        if (url.size() <= p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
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
    StartDetached(desktopOpener, url);
}

bool Application::StartDetached(const std::string& program, const std::string& argument) {
    // Everything the children use is made before forking: between fork and exec they only make system calls.
    std::string name = program;
    std::string arg = argument;
    char* argv[] = {name.data(), arg.data(), nullptr};
    // The opener may stay running for as long as the browser does (some start it in the foreground), so it
    // is started by a short-lived child and handed to init: the game waits only for that child. A pipe that
    // closes on exec brings back exec's error, if any.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        Log::Warning("could not start " + program + " to open " + argument + ": " + std::strerror(errno));
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        const pid_t opener = fork();
        if (opener == 0) {
            execvp(argv[0], argv);
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        if (opener < 0) {
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
        }
        _exit(0);
    }
    const int forkError = errno;
    close(report[1]);
    int error = 0;
    if (child < 0) {
        error = forkError;
    } else {
        // Ends when both children have exec'd or exited: the write ends close with them.
        ssize_t got;
        do {
            got = read(report[0], &error, sizeof error);
        } while (got < 0 && errno == EINTR);
        if (got != static_cast<ssize_t>(sizeof error)) error = 0;
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    close(report[0]);
    if (error != 0) {
        Log::Warning("could not start " + program + " to open " + argument + ": " + std::strerror(error));
        return false;
    }
    return true;
}

}  // namespace rc
