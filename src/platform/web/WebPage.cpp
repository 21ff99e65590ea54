/*
 * Reaches from C++ into the browser page to read the address's query, open links in a new tab and
 * show or hide a notice. Small script functions do the browser work and the class's methods wrap
 * them. The query crosses as one text of alternating key and value lines, which the C++ side
 * splits again.
 */
#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <cctype>
#include <cstdlib>

// clang-format off
EM_JS(char*, rc_web_page_query, (), {
    var out = "";
    function clean(text) { return String(text).split("\n").join(" ").split(String.fromCharCode(0)).join(" "); }
    new URLSearchParams(window.location.search).forEach(function(value, key) {
        // Line breaks and NULs inside a key or value become spaces, since either would break the
        // framing: "?a=1&b=2" crosses as a, 1, b, 2, each ended by a line break.
        out += clean(key) + "\n" + clean(value) + "\n";
    });
    return allocateUTF8(out);
});

EM_JS(void, rc_web_page_open, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});

EM_JS(void, rc_web_page_notice, (const char* text), {
    var line = UTF8ToString(text);
    var notice = document.getElementById("notice");
    if (notice) {
        notice.textContent = line;
        notice.style.display = line ? "block" : "none";
    }
});
// clang-format on

namespace rc {

std::vector<std::pair<std::string, std::string>> WebPage::QueryParameters() {
    char* text = rc_web_page_query();
    std::vector<std::pair<std::string, std::string>> out;
    std::string all = text ? text : "";
    // The script allocated this text on the C heap, so it is freed here, once it has been copied.
    std::free(text);
    std::size_t at = 0;
    while (at < all.size()) {
        const std::size_t keyEnd = all.find('\n', at);
        if (keyEnd == std::string::npos) break;
        const std::size_t valueEnd = all.find('\n', keyEnd + 1);
        if (valueEnd == std::string::npos) break;
        out.emplace_back(all.substr(at, keyEnd - at), all.substr(keyEnd + 1, valueEnd - keyEnd - 1));
        at = valueEnd + 1;
    }
    return out;
}

bool WebPage::IsWebLink(const std::string& url) {
    const auto starts = [&](const char* scheme) {
        const std::string s = scheme;
        if (url.size() <= s.size()) return false;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

bool WebPage::OpenLink(const std::string& url) {
    if (!IsWebLink(url)) return false;
    rc_web_page_open(url.c_str());
    return true;
}

void WebPage::ShowNotice(const std::string& text) {
    rc_web_page_notice(text.c_str());
}

double WebPage::NowMs() {
    return emscripten_get_now();
}

}  // namespace rc
