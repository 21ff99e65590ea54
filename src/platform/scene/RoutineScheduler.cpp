/*
 * Drives coroutines from the frame loop. Resuming a task publishes it in a static slot; when the
 * coroutine awaits, the awaitable finds the task there and records its wait, deadline, frame and
 * pass. A later ResumeDue reads these back through Due to choose what to resume. Ending, failing
 * and being stopped all lead to Finish, which marks the entry but leaves it in the list; Compact
 * erases it when no routine is on the stack.
 */
#include "platform/scene/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"

namespace rc {

namespace {

// Waits that fall due within this margin count as due, so that sums of frame steps meet round deadlines.
constexpr double kTimeEpsilon = 1e-9;

// A null task means that no routine is being resumed. All schedulers share the one slot and it is
// not per thread, so resumes must not overlap across threads.
struct Running {
    RoutineTask* task = nullptr;
    const Time* time = nullptr;
    unsigned long long pass = 0;
};
Running& Current() {
    static Running running;
    return running;
}

}  // namespace

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Suspend(h, RoutineWait::Seconds, seconds, {});
}
void NextFrame::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Suspend(h, RoutineWait::NextFrame, 0, {});
}
void EndOfFrame::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Suspend(h, RoutineWait::EndOfFrame, 0, {});
}
// Hands over a copy of the predicate, which Due calls on later frames.
void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
    RoutineScheduler::Suspend(h, RoutineWait::Until, 0, predicate);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& t : tasks_)
        if (t->root) t->root.destroy();
}

void RoutineScheduler::Suspend(std::coroutine_handle<> leaf, RoutineWait wait, double seconds,
                               std::function<bool()> pred) {
    Running& r = Current();
    if (!r.task) {
        // Awaited outside a started routine: nothing will resume it. Report rather than hang silently.
        Log::Error("a routine waited without being started through StartRoutine; it will not resume");
        return;
    }
    RoutineTask& t = *r.task;
    // With nested routines this is the inner frame. The root is itself suspended on that one, so
    // the next resume has to enter here.
    t.leaf = leaf;
    t.wait = wait;
    t.resumeAt = r.time->time + seconds;
    t.waitFrame = r.time->frameCount;
    t.waitPass = r.pass;
    t.predicate = std::move(pred);
}

void RoutineScheduler::Start(Component& owner, std::string name, Routine routine) {
    if (!routine) return;
    auto task = std::make_unique<RoutineTask>();
    task->owner = &owner;
    task->name = std::move(name);
    task->root = routine.Release();
    task->leaf = task->root;
    // Refers to the heap object, so it stays valid when the first step starts further routines and
    // `tasks_` grows.
    RoutineTask& t = *task;
    tasks_.push_back(std::move(task));
    // Stamps the first wait later than any pass under way: during pass 7 a start makes it 8, and
    // pass 7 leaves that wait alone.
    ++pass_;
    Resume(t);
}

void RoutineScheduler::Resume(RoutineTask& task) {
    // A routine may start another, which nests this call. Restoring the slot lets the outer
    // routine's next wait land on its own task.
    Running saved = Current();
    Current() = {&task, &time_, pass_};
    task.wait = RoutineWait::None;
    task.running = true;
    task.leaf.resume();
    task.running = false;
    Current() = saved;
    if (task.root.done()) {
        // A routine that threw also counts as done, with the exception kept in its promise. It
        // must be read before Finish destroys the frame.
        if (task.root.promise().error) {
            ++errors_;
            try {
                std::rethrow_exception(task.root.promise().error);
            } catch (const std::exception& e) {
                Log::Error("routine " + task.name + " failed: " + e.what());
            } catch (...) {
                Log::Error("routine " + task.name + " failed");
            }
        }
        Finish(task);
    } else if (task.finished) {
        Finish(task);  // stopped while it ran
    }
}

void RoutineScheduler::Finish(RoutineTask& task) {
    task.finished = true;
    if (task.running) return;  // destroyed once it suspends
    if (task.root) {
        task.root.destroy();
        task.root = {};
    }
    dirty_ = true;
}

void RoutineScheduler::Stop(const Component& owner, std::string_view name) {
    // Finish erases nothing, so the indexes hold throughout the walk.
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask& t = *tasks_[i];
        if (!t.finished && t.name == name && t.owner.Get() == &owner) Finish(t);
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask& t = *tasks_[i];
        if (!t.finished && t.owner.Get() == &owner) Finish(t);
    }
}

int RoutineScheduler::CountRunning(const Component& owner, std::string_view name) const {
    return static_cast<int>(std::count_if(tasks_.begin(), tasks_.end(), [&](const auto& t) {
        return !t->finished && t->name == name && t->owner.Get() == &owner;
    }));
}

// End-of-frame waits have no frame test and can end in the frame they began. The others need a
// later frame, so even WaitForSeconds(0) skips to the next one.
bool RoutineScheduler::Due(RoutineTask& t, bool endOfFrame) {
    if (endOfFrame) return t.wait == RoutineWait::EndOfFrame;
    switch (t.wait) {
        case RoutineWait::Seconds:
            return t.waitFrame < time_.frameCount && time_.time + kTimeEpsilon >= t.resumeAt;
        case RoutineWait::NextFrame:
            return t.waitFrame < time_.frameCount;
        case RoutineWait::Until:
            try {
                return t.waitFrame < time_.frameCount && t.predicate();
            } catch (const std::exception& e) {
                ++errors_;
                Log::Error("routine " + t.name + " failed: " + e.what());
                Finish(t);
            }
            return false;
        default:
            return false;
    }
}

void RoutineScheduler::ResumeDue(bool endOfFrame) {
    const unsigned long long pass = ++pass_;
    const std::size_t n = tasks_.size();  // routines started during this pass already ran their first step
    for (std::size_t i = 0; i < n; ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.finished || t.running || t.waitPass >= pass || !Due(t, endOfFrame)) continue;
        // The owner is looked at only when the wait falls due; if its reference is empty, the
        // routine ends without another step.
        if (t.owner)
            Resume(t);
        else
            Finish(t);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    // `dirty_` stays set on this early return, so a later pass does the erasing.
    if (!dirty_ || Current().task) return;  // never reshuffle while a routine is on the stack
    std::erase_if(tasks_, [](const auto& t) { return t->finished && !t->running; });
    dirty_ = false;
}

}  // namespace rc
