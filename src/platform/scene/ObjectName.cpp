/*
 * Replaces the whole name and counts the write, even if the text is unchanged.
 */
#include "platform/scene/ObjectName.h"

namespace rc {

ObjectName& ObjectName::operator=(std::string value) {
    value_ = std::move(value);
    ++writes_;
    return *this;
}

}  // namespace rc
