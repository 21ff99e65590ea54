/*
 * Start checks the data folder, the camera, the size and the list, and begins the takeshot routine
 * only when all of them pass. Each pass handles the item at currentItemIndex_, moves the index on
 * and starts another pass until the list is used up. File names are built from the same index, so
 * a name has to be asked for before the index moves. A failure that ends the batch goes through
 * Finish, which logs the reason and raises the finished flag.
 */
#include "flow/ScreenshotMaker.h"

#include <memory>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileIO.h"
#include "platform/engine/ImageConversion.h"
#include "platform/engine/Log.h"
#include "platform/engine/RenderSystem.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Texture2D.h"

namespace rc {

namespace {

// Leaves room under the usual 255-byte limit for the temporary name the file is first written to.
constexpr std::size_t kMaxFileNameBytes = 200;

// Cuts `text` to at most `bytes` bytes without splitting a UTF-8 sequence.
void CutUtf8(std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return;
    // Steps back while the first dropped byte is a continuation byte. Cutting "a" plus a
    // three-byte character to 3 bytes moves the end from 3 to 1 and leaves "a".
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
}

}  // namespace

void ScreenshotMaker::Settings(SettingList<ScreenshotMaker>& s) {
    s.Add("items", &ScreenshotMaker::items)
        .Add("width", &ScreenshotMaker::width)
        .Add("height", &ScreenshotMaker::height)
        .Add("prefix", &ScreenshotMaker::prefix)
        .Add("postfix", &ScreenshotMaker::postfix);
}

// Each byte gives exactly one byte, so the length stays the same. `changed` is only ever raised,
// never cleared, which lets one flag collect the result of several words.
std::string ScreenshotMaker::SafeFileWord(std::string_view word, bool& changed) {
    std::string out;
    out.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        const bool separator = c == '/' || c == '\\';
        const bool control = c < 0x20 || c == 0x7F;
        // Dots are replaced in pairs and a single one is kept: "a..b" becomes "a__b", and "..."
        // becomes "__." because the third has no partner left.
        const bool dots = c == '.' && i + 1 < word.size() && word[i + 1] == '.';
        if (dots) {
            out += "__";
            ++i;
            changed = true;
        } else if (separator || control) {
            out += '_';
            changed = true;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

ScreenshotMaker::NameParts ScreenshotMaker::CurrentNameParts() const {
    NameParts parts;
    // After the last picture the index equals the list's size, so the item is null and its name
    // empty.
    const SceneObject* item = currentItemIndex_ < static_cast<int>(items.size())
                                  ? items[static_cast<std::size_t>(currentItemIndex_)].Get()
                                  : nullptr;
    parts.prefix = SafeFileWord(prefix, parts.changed);
    parts.name = SafeFileWord(item ? item->name : std::string(), parts.changed);
    parts.postfix = SafeFileWord(postfix, parts.changed);
    // Counts all bytes except the three words. At 1280x800 without prefix and postfix this is 20,
    // which leaves 180 for the object's name.
    const std::size_t fixed = std::string("screen_").size() + (parts.prefix.empty() ? 0 : 1) +
                              (parts.postfix.empty() ? 0 : 1) + 1 + std::to_string(width).size() + 1 +
                              std::to_string(height).size() + std::string(".png").size();
    // The object's name gives way first, then the postfix, then the prefix.
    for (std::string* word : {&parts.name, &parts.postfix, &parts.prefix}) {
        const std::size_t total = fixed + parts.prefix.size() + parts.name.size() + parts.postfix.size();
        if (total <= kMaxFileNameBytes) break;
        const std::size_t over = total - kMaxFileNameBytes;
        // A 190-byte name in that case is 10 over and is cut to 180. A word no longer than the
        // excess is emptied, and the next one gives up the rest.
        CutUtf8(*word, word->size() > over ? word->size() - over : 0);
        parts.changed = true;
    }
    return parts;
}

std::string ScreenshotMaker::FolderPath() const {
    return engine().application.dataPath.string() + "/screenshots";
}

std::string ScreenshotMaker::ScreenShotName() const {
    const NameParts parts = CurrentNameParts();
    // Has to match the byte count in CurrentNameParts: a piece added here must be counted there
    // too, or the name can pass kMaxFileNameBytes.
    return FolderPath() + "/screen" + (parts.prefix.empty() ? "" : "_" + parts.prefix) + "_" + parts.name +
           (parts.postfix.empty() ? "" : "_" + parts.postfix) + "_" + std::to_string(width) + "x" +
           std::to_string(height) + ".png";
}

void ScreenshotMaker::Finish(const std::string& why) {
    if (!why.empty()) Log::Error("ScreenshotMaker on \"" + sceneObject().name + "\": " + why);
    finished_ = true;
}

void ScreenshotMaker::Start() {
    Mcamera = Camera::main(engine());
    if (engine().application.dataPath.empty()) return Finish("no data folder to write screenshots to");
    if (!FileIO::DirectoryExists(FolderPath()) && !FileIO::CreateDirectory(FolderPath()))
        return Finish("cannot create the folder " + FolderPath());
    if (!Mcamera) return Finish("no main camera to take screenshots with");
    // Tested before takeshot creates textures of this size and divides by the height.
    if (width < 1 || height < 1 || width > RenderTexture::kMaxSize || height > RenderTexture::kMaxSize)
        return Finish("the size " + std::to_string(width) + "x" + std::to_string(height) +
                      " is not one an image can have");
    // takeshot reads the first item without a bounds check, so an empty list must stop here.
    if (items.empty()) return Finish("there are no objects to photograph");
    // Pictures are the batch's whole output: a runtime that can start a real renderer does so now.
    RenderSystem::Of(engine()).RequestRenderer("ScreenshotMaker on \"" + sceneObject().name + "\"");
    StartRoutine("takeshot", takeshot());
}

Routine ScreenshotMaker::takeshot() {
    SceneObject* item = items[static_cast<std::size_t>(currentItemIndex_)].Get();
    if (item) {
        item->SetActive(true);
        co_await EndOfFrame();
        // The frame's end may have seen the object or the camera destroyed.
        item = items[static_cast<std::size_t>(currentItemIndex_)].Get();
    } else {
        Log::Warning("ScreenshotMaker on \"" + sceneObject().name + "\": item " +
                     std::to_string(currentItemIndex_) + " is missing; it is left out");
    }
    Camera* camera = Mcamera.Get();
    if (!camera) {
        if (item) item->SetActive(false);
        co_return Finish("the main camera is gone");
    }

    if (item) {
        auto target = std::make_shared<RenderTexture>(width, height, 24);
        Texture2D image(width, height, TextureFormat::RGB24);
        // The shot replaces the camera's target, the active texture and the aspect, so all three
        // are remembered here and put back once the pixels are read.
        const std::shared_ptr<RenderTexture> previousTarget = camera->targetTexture;
        const std::shared_ptr<RenderTexture> previousActive = RenderTexture::active(engine());
        const float previousAspect = camera->aspect();
        camera->targetTexture = target;
        camera->SetAspect(static_cast<float>(width) / static_cast<float>(height));
        camera->Render();
        // ReadPixels is given no source, so the target is made the active texture first.
        RenderTexture::SetActive(engine(), target);
        image.ReadPixels(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), 0, 0);
        camera->targetTexture = previousTarget;
        RenderTexture::SetActive(engine(), previousActive);
        // A camera that followed its target's shape before the shot goes on doing so.
        camera->ResetAspect();
        // A value that differs after the reset had been set explicitly, so it is set again. The
        // old target must already be back, since the aspect may follow it.
        if (camera->aspect() != previousAspect) camera->SetAspect(previousAspect);

        const NameParts parts = CurrentNameParts();
        if (parts.changed)
            Log::Warning(
                "ScreenshotMaker on \"" + sceneObject().name + "\": the file name for \"" + item->name +
                "\" was made safe (path separators, control characters and \"..\" replaced, overlong "
                "words cut)");
        const std::string path = ScreenShotName();
        const std::vector<uint8_t> png = ImageConversion::EncodeToPNG(image);
        // An empty encoding counts as a failed write. The object is switched off on this way out
        // too.
        if (png.empty() || !FileIO::WriteAllBytes(path, png)) {
            item->SetActive(false);
            co_return Finish("the screenshot could not be written to " + path + "; the batch ends here");
        }
        Log::Info("Took screenshot to: " + path);
        item->SetActive(false);
    }
    // A missing item also arrives here, so it costs one pass and the batch goes on.
    currentItemIndex_ += 1;
    // With three items the pass that raises the index to 3 is the last one.
    if (currentItemIndex_ != static_cast<int>(items.size()))
        StartRoutine("takeshot", takeshot());
    else
        finished_ = true;
}

}  // namespace rc
