/*
 * Reduces a secret to printable text: nine characters show the last four, eight show none.
 */
#include "platform/adsdk/ConfigSecret.h"

namespace rc {

std::string ConfigSecret::Mask(std::string_view secret) {
    constexpr std::size_t kShown = 4;
    if (secret.empty()) return {};
    if (secret.size() <= 2 * kShown) return "****";
    return "****" + std::string(secret.substr(secret.size() - kShown));
}

}  // namespace rc
