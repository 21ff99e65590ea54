#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace rc {

class Camera;

// A batch tool for a scene of its own: it switches the listed objects on one at a time, renders the main
// camera off screen at `width` × `height` for each, and writes the image as a 24-bit RGB PNG to
// "{data folder}/screenshots/screen[_prefix]_{name}[_postfix]_{width}x{height}.png". A file left there by an
// earlier batch is replaced; within one batch every picture gets a file of its own, and an object whose file
// name an earlier object of the batch already took ends the batch with an error instead of overwriting it.
// Every object is left switched off. A file that cannot be written ends the batch. Before the first shot it
// asks the engine's render system for a real renderer (RenderSystem::RequestRenderer).
//
// Names go into a file name, so a character that could lead out of the folder or that no file name may hold
// (path separators, control characters, "..") is replaced by "_". A name too long for the file system is
// shortened: the postfix, then the prefix, down to their first 16 bytes, then the object's name if it still
// must, and "~" with 8 hex digits of a hash of the uncut words goes before the size, so that different long
// names stay different. Either change is logged once per object.
class ScreenshotMaker : public Component {
public:
    std::vector<Ref<SceneObject>> items;  // to photograph, in order; each switched off in the scene
    int width = 1280;
    int height = 800;
    std::string prefix;
    std::string postfix;

    static void Settings(SettingList<ScreenshotMaker>& s);

    void Start() override;

    // The path of the current object's file.
    std::string ScreenShotName() const;

    int currentItemIndex() const { return currentItemIndex_; }
    // The batch has ended: every object photographed, or a failure stopped it.
    bool finished() const { return finished_; }

    // `word` made fit for a file name; `changed` says whether anything had to be replaced.
    static std::string SafeFileWord(std::string_view word, bool& changed);

private:
    // The three words of the current object's name, already made safe, and whether any needed changes.
    struct NameParts {
        std::string prefix, name, postfix;
        std::string mark;  // set when words were cut: tells apart names that were cut alike
        bool changed = false;
    };
    NameParts CurrentNameParts() const;
    std::string FolderPath() const;
    Routine takeshot();
    void Finish(const std::string& why);

    Ref<Camera> Mcamera;
    int currentItemIndex_ = 0;
    bool finished_ = false;
    std::map<std::string, std::string> written_;  // this batch's files, by path, with the object's name
};

}  // namespace rc
