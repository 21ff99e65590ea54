#include "flow/ScreenshotMaker.h"

#include <memory>

#include "platform/core/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/ImageConversion.h"
#include "platform/scene/RenderSystem.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Texture2D.h"
#include "platform/services/FileIO.h"

namespace rc {

namespace {

// Leaves room under the usual 255-byte limit for the temporary name the file is first written to.
constexpr std::size_t kMaxFileNameBytes = 200;
// A cut prefix or postfix keeps at least this much of its start before the object's name is cut at all.
constexpr std::size_t kKeptWordBytes = 16;

// Cuts `text` to at most `bytes` bytes without splitting a UTF-8 sequence.
void CutUtf8(std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return;
    // Steps back while the first dropped byte is a continuation byte. Cutting "a" plus a
    // three-byte character to 3 bytes moves the end from 3 to 1 and leaves "a".
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
}

// A short mark of the uncut words (FNV-1a, 32 bits as 8 hex digits), so that long names which are cut to
// the same bytes still give distinct files. Our own code, so the same words give the same mark everywhere.
std::string NameMark(std::string_view prefix, std::string_view name, std::string_view postfix) {
    uint64_t h = 1469598103934665603ull;
    auto add = [&h](std::string_view word) {
        for (const char c : word) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        h = (h ^ 0xFFu) * 0x100000001b3ull;  // ends the word, so ("ab", "c") and ("a", "bc") differ
    };
    add(prefix);
    add(name);
    add(postfix);
    const uint32_t folded = static_cast<uint32_t>(h ^ (h >> 32));
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i) out[static_cast<std::size_t>(7 - i)] = kHex[(folded >> (4 * i)) & 0xF];
    return out;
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
    const SceneObject* item = currentItemIndex_ < static_cast<int>(items.size())
                                  ? items[static_cast<std::size_t>(currentItemIndex_)].Get()
                                  : nullptr;
    const std::string name = item ? item->name : std::string();
    parts.prefix = SafeFileWord(prefix, parts.changed);
    parts.name = SafeFileWord(name, parts.changed);
    parts.postfix = SafeFileWord(postfix, parts.changed);
    auto length = [&] {
        return std::string("screen").size() + (parts.prefix.empty() ? 0 : 1 + parts.prefix.size()) + 1 +
               parts.name.size() + (parts.postfix.empty() ? 0 : 1 + parts.postfix.size()) +
               (parts.mark.empty() ? 0 : 1 + parts.mark.size()) + 1 + std::to_string(width).size() + 1 +
               std::to_string(height).size() + std::string(".png").size();
    };
    if (length() <= kMaxFileNameBytes) return parts;
    // Too long: the mark of the whole name keeps cut names apart, and the words give way in the order that
    // keeps the object's name longest: postfix and prefix down to their first bytes, then the name.
    parts.mark = NameMark(prefix, name, postfix);
    parts.changed = true;
    const auto cut = [&](std::string& word, std::size_t floor) {
        const std::size_t total = length();
        if (total <= kMaxFileNameBytes || word.size() <= floor) return;
        const std::size_t over = total - kMaxFileNameBytes;
        CutUtf8(word, std::max(floor, word.size() > over ? word.size() - over : 0));
    };
    cut(parts.postfix, kKeptWordBytes);
    cut(parts.prefix, kKeptWordBytes);
    cut(parts.name, 0);
    return parts;
}

std::string ScreenshotMaker::FolderPath() const {
    return engine().application.dataPath.string() + "/screenshots";
}

std::string ScreenshotMaker::ScreenShotName() const {
    const NameParts parts = CurrentNameParts();
    return FolderPath() + "/screen" + (parts.prefix.empty() ? "" : "_" + parts.prefix) + "_" + parts.name +
           (parts.postfix.empty() ? "" : "_" + parts.postfix) + (parts.mark.empty() ? "" : "~" + parts.mark) +
           "_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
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
        const std::shared_ptr<RenderTexture> previousTarget = camera->targetTexture;
        const std::shared_ptr<RenderTexture> previousActive = RenderTexture::active(engine());
        const float previousAspect = camera->aspect();
        camera->targetTexture = target;
        camera->SetAspect(static_cast<float>(width) / static_cast<float>(height));
        camera->Render();
        RenderTexture::SetActive(engine(), target);
        image.ReadPixels(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), 0, 0);
        camera->targetTexture = previousTarget;
        RenderTexture::SetActive(engine(), previousActive);
        // A camera that followed its target's shape before the shot goes on doing so.
        camera->ResetAspect();
        if (camera->aspect() != previousAspect) camera->SetAspect(previousAspect);

        const NameParts parts = CurrentNameParts();
        if (parts.changed)
            Log::Warning(
                "ScreenshotMaker on \"" + sceneObject().name + "\": the file name for \"" + item->name +
                "\" was made safe (path separators, control characters and \"..\" replaced, overlong "
                "words cut)");
        const std::string path = ScreenShotName();
        // Two objects of one batch under one file name (the same name, or names that were made safe alike)
        // would leave only the last picture; refusing is the only answer that loses nothing silently.
        if (const auto earlier = written_.find(path); earlier != written_.end()) {
            item->SetActive(false);
            co_return Finish("the file " + path + " for \"" + item->name +
                             "\" was already written in this batch for \"" + earlier->second +
                             "\"; the batch ends here rather than overwrite it");
        }
        const std::vector<uint8_t> png = ImageConversion::EncodeToPNG(image);
        if (png.empty() || !FileIO::WriteAllBytes(path, png)) {
            item->SetActive(false);
            co_return Finish("the screenshot could not be written to " + path + "; the batch ends here");
        }
        written_.emplace(path, item->name);
        Log::Info("Took screenshot to: " + path);
        item->SetActive(false);
    }
    currentItemIndex_ += 1;
    if (currentItemIndex_ != static_cast<int>(items.size()))
        StartRoutine("takeshot", takeshot());
    else
        finished_ = true;
}

}  // namespace rc
