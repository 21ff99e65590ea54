#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Routine.h"

namespace rc {

class Component;
class Time;

// One started routine: its coroutine frames, its owner and what it waits for.
struct RoutineTask {
    Ref<Component> owner;
    std::string name;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // the innermost frame to resume (nested routines)
    RoutineWait wait = RoutineWait::None;
    double resumeAt = 0;
    long long waitFrame = 0;
    unsigned long long waitPass = 0;
    std::function<bool()> predicate;
    bool running = false;
    bool finished = false;
};

// Runs timed routines: starts them (their first step runs at once), resumes them at the two points of the
// frame where waits are checked, and stops them by owner and name.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    void Start(Component& owner, std::string name, Routine routine);
    void Stop(const Component& owner, std::string_view name);
    void StopAll(const Component& owner);
    int CountRunning(const Component& owner, std::string_view name) const;
    bool Empty() const { return tasks_.empty(); }
    int errors() const { return errors_; }

    // Seconds, next-frame and predicate waits.
    void ResumeTimed() { ResumeDue(false); }
    // End-of-frame waits.
    void ResumeEndOfFrame() { ResumeDue(true); }

    // Called by the awaitables: records the wait of the routine being resumed.
    static void Suspend(std::coroutine_handle<> leaf, RoutineWait wait, double seconds,
                        std::function<bool()> pred);

private:
    void ResumeDue(bool endOfFrame);
    bool Due(RoutineTask& task, bool endOfFrame);
    void Resume(RoutineTask& task);
    void Finish(RoutineTask& task);
    void Compact();

    const Time& time_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    unsigned long long pass_ = 1;
    bool dirty_ = false;
    int errors_ = 0;
};

}  // namespace rc
