#include "platform/desktop/EglContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace rc {
namespace {

TEST(EglContextTest, TheEnvironmentNamesTheApi) {
    struct Case {
        const char* value;  // nullptr: unset
        bool ok;
        EglContext::Api api;
    };
    const Case cases[] = {
        {nullptr, true, EglContext::Api::OpenGl},
        {"", true, EglContext::Api::OpenGl},
        {"gl", true, EglContext::Api::OpenGl},
        {"es", true, EglContext::Api::OpenGlEs},
        {"gles", false, {}},
        {"ES", false, {}},
    };
    for (const Case& c : cases) {
        if (c.value)
            setenv("ROCKETCITY_GL", c.value, 1);
        else
            unsetenv("ROCKETCITY_GL");
        // The other API to begin with, so that only an answer written shows the expected one.
        EglContext::Api api =
            c.api == EglContext::Api::OpenGl ? EglContext::Api::OpenGlEs : EglContext::Api::OpenGl;
        std::string error;
        const std::string name = c.value ? c.value : "(unset)";
        ASSERT_EQ(EglContext::ApiFromEnvironment(api, error), c.ok) << name;
        if (c.ok) {
            EXPECT_EQ(api, c.api) << name;
        } else {
            EXPECT_NE(error.find(std::string("'") + c.value + "'"), std::string::npos) << error;
            // A run asked for a GL it cannot name gets no context of some other one.
            EXPECT_EQ(EglContext::Create(error), nullptr) << name;
        }
    }
    unsetenv("ROCKETCITY_GL");
}

}  // namespace
}  // namespace rc
