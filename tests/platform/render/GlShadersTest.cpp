#include "platform/render/GlShaders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/render/GlProgram.h"
#include "support/ScratchDir.h"

namespace rc {
namespace {

// Every program of the renderer, stage by stage.
struct Stage {
    const char* name;
    const char* source;
    const char* extension;  // glslangValidator tells the stage by it
};
constexpr Stage kStages[] = {
    {"surface", GlShaders::kSurfaceVertex, "vert"}, {"surface", GlShaders::kSurfaceFragment, "frag"},
    {"sky", GlShaders::kSkyVertex, "vert"},         {"sky", GlShaders::kSkyFragment, "frag"},
    {"shadow", GlShaders::kShadowVertex, "vert"},   {"shadow", GlShaders::kShadowFragment, "frag"},
    {"line", GlShaders::kLineVertex, "vert"},       {"line", GlShaders::kLineFragment, "frag"},
    {"overlay", GlShaders::kOverlayVertex, "vert"}, {"overlay", GlShaders::kOverlayFragment, "frag"},
};

// Drivers differ in what they let pass (Mesa's compiler is lenient where browsers' are not): the reference
// compiler holds both forms of every stage to the letter of GLSL 3.30 and GLSL ES 3.00.
TEST(GlShadersTest, EveryStageIsValidGlslAndGlslEs) {
#ifndef RC_GLSLANG_VALIDATOR
    GTEST_SKIP() << "glslangValidator (glslang-tools) is not installed";
#else
    const std::filesystem::path dir = testing::ScratchDir() / "shaders";
    std::filesystem::create_directories(dir);
    for (const Stage& stage : kStages) {
        for (bool es : {false, true}) {
            std::string error;
            const std::string source = GlProgram::SourceFor(stage.source, es, error);
            ASSERT_FALSE(source.empty()) << stage.name << ": " << error;
            const std::filesystem::path file =
                dir / (std::string(stage.name) + (es ? ".es." : ".") + stage.extension);
            std::ofstream(file) << source;
            const std::filesystem::path log = file.string() + ".log";
            const std::string command =
                std::string(RC_GLSLANG_VALIDATOR) + " '" + file.string() + "' > '" + log.string() + "' 2>&1";
            const int status = std::system(command.c_str());
            std::ifstream result(log);
            EXPECT_EQ(status, 0) << file.filename() << ":\n"
                                 << std::string(std::istreambuf_iterator<char>(result), {});
        }
    }
    std::filesystem::remove_all(dir);
#endif
}

TEST(GlShadersTest, AnEsFormNeedsTheDesktopHeader) {
    std::string error;
    EXPECT_EQ(GlProgram::SourceFor("#version 410 core\nvoid main() {}\n", true, error), "");
    EXPECT_NE(error.find("#version 330 core"), std::string::npos) << error;
}

}  // namespace
}  // namespace rc
