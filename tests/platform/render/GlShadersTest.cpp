#include "platform/render/GlShaders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/render/GlDrawPass.h"
#include "platform/render/GlProgram.h"
#include "support/ScratchDir.h"

namespace rc {
namespace {

// Every program of the renderer, stage by stage; the surface program in each of its forms.
struct Stage {
    const char* name;
    const char* source;
    const char* extension;  // glslangValidator tells the stage by it
    bool forms = false;
};
constexpr Stage kStages[] = {
    {"surface", GlShaders::kSurfaceVertex, "vert", true},
    {"surface", GlShaders::kSurfaceFragment, "frag", true},
    {"sky", GlShaders::kSkyVertex, "vert"},
    {"sky", GlShaders::kSkyFragment, "frag"},
    {"shadow", GlShaders::kShadowVertex, "vert"},
    {"shadow", GlShaders::kShadowFragment, "frag"},
    {"line", GlShaders::kLineVertex, "vert"},
    {"line", GlShaders::kLineFragment, "frag"},
    {"overlay", GlShaders::kOverlayVertex, "vert"},
    {"overlay", GlShaders::kOverlayFragment, "frag"},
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
        for (int form = 0; form < (stage.forms ? GlDrawPass::kForms : 1); ++form) {
            for (bool es : {false, true}) {
                std::string error;
                const std::string source = GlProgram::SourceFor(
                    stage.source, es, error, stage.forms ? GlDrawPass::Preamble(form) : "");
                ASSERT_FALSE(source.empty()) << stage.name << ": " << error;
                const std::filesystem::path file =
                    dir / (std::string(stage.name) + (stage.forms ? "." + std::to_string(form) : "") +
                           (es ? ".es." : ".") + stage.extension);
                std::ofstream(file) << source;
                const std::filesystem::path log = file.string() + ".log";
                const std::string command = std::string(RC_GLSLANG_VALIDATOR) + " '" + file.string() +
                                            "' > '" + log.string() + "' 2>&1";
                const int status = std::system(command.c_str());
                std::ifstream result(log);
                EXPECT_EQ(status, 0) << file.filename() << ":\n"
                                     << std::string(std::istreambuf_iterator<char>(result), {});
            }
        }
    }
    std::filesystem::remove_all(dir);
#endif
}

// The switches go after the version line (which must stay first), and the source's own lines keep their
// numbers, so that a compiler's message points at the line written.
TEST(GlShadersTest, APreambleGoesAfterTheVersionKeepingLineNumbers) {
    const std::string source = "#version 330 core\nvoid main() {}\n";
    for (bool es : {false, true}) {
        std::string error;
        const std::string out = GlProgram::SourceFor(source, es, error, "#define LIT 1\n#define FOG_MODE 2");
        EXPECT_EQ(out.rfind(es ? "#version 300 es\n" : "#version 330 core\n", 0), 0u) << out;
        const std::size_t define = out.find("#define LIT 1\n#define FOG_MODE 2\n");
        const std::size_t line = out.find("#line 2\nvoid main() {}\n");
        EXPECT_NE(define, std::string::npos) << out;
        EXPECT_NE(line, std::string::npos) << out;
        EXPECT_LT(define, line) << out;
    }
}

TEST(GlShadersTest, AnEsFormNeedsTheDesktopHeader) {
    std::string error;
    EXPECT_EQ(GlProgram::SourceFor("#version 410 core\nvoid main() {}\n", true, error), "");
    EXPECT_NE(error.find("#version 330 core"), std::string::npos) << error;
}

}  // namespace
}  // namespace rc
