#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/InputScript.h"

namespace rc {

class Component;
class ComponentType;
class Engine;
class LogCapture;
class SceneObject;

// Plays an input script's lines into a running engine at their times: input, acting on the scene
// (set, call, enable, disable, destroy, instantiate) and the checks of expect and wait until, whose failures
// it reports as "FILE:LINE: expected ..., saw ..." lines in the transcript.
class ScriptRunner {
public:
    ScriptRunner(const InputScript& script, std::ostream& out);
    ~ScriptRunner();

    // Runs the lines that are due before the next frame; false when one of them failed the run (an error
    // was logged, or an expectation failed).
    bool BeforeFrame(Engine& engine);
    // Checks the expectations that are due once more against the last frame, and counts those that never
    // got to run (or a wait that still waits) as failed; false when any expectation failed.
    bool Finish(const Engine& engine);
    // With any expectation in the script, writes the summary line "N passed, N failed" (in a JSON
    // transcript {"summary":{"passed":N,"failed":N}}, and a failure as {"expectFailed":{...}}).
    void PrintSummary() const;

    int passed() const { return passed_; }
    int failed() const { return failed_; }

    // What an expectation reads of a component: a registered setting's or read-only property's text. CanRead
    // answers for a class before any scene runs; Normalise gives a value's text as Read would show it
    // (nullopt: not a value).
    static bool CanRead(const ComponentType& type, std::string_view member);
    static std::optional<std::string> Read(const Component& component, std::string_view member);
    static std::optional<std::string> Normalise(const ComponentType& type, std::string_view member,
                                                std::string_view text);
    // What an expectation reads of an object itself, as the pseudo class "Object" (PATH.Object.member):
    // name, path, tag, layer, active (= activeInHierarchy), activeSelf, activeInHierarchy.
    static constexpr std::string_view kObjectFacts = "Object";
    static bool IsObjectFact(std::string_view member);
    static std::optional<std::string> ReadObjectFact(const SceneObject& object, std::string_view member);
    static std::optional<std::string> NormaliseObjectFact(std::string_view member, std::string_view text,
                                                          bool numeric);

private:
    bool Run(Engine& engine, const ScriptLine& line);
    // Whether the condition holds now; `seen` gets what was found.
    bool Holds(const Engine& engine, const ScriptCondition& condition, std::string& seen) const;
    void Fail(const ScriptLine& line, const std::string& expected, const std::string& seen);
    std::string Where(const ScriptLine& line) const;

    const InputScript& script_;
    std::ostream& out_;
    std::unique_ptr<LogCapture> log_;  // only for a script whose conditions read the log
    std::size_t next_ = 0;
    double delay_ = 0;  // how much later than written the lines run, after waits that held late
    std::optional<double> waitingSince_;
    int passed_ = 0, failed_ = 0;
};

}  // namespace rc
