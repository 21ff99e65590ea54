/*
 * Draws four Dear ImGui windows that watch and change the running game. The constructor hooks
 * ImGui into the window, and Draw, called once per frame, rebuilds and renders everything while
 * the inspector is open. A click in the hierarchy sets selected_, which the selection window
 * resolves again on each draw. Edits go straight to the live objects, so objects and components
 * are listed as Ref copies and checked before use.
 */
#include "platform/desktop/Inspector.h"

#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <cstdio>

#include "platform/render/FontAtlas.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/LogTail.h"
#include "platform/scene/Component.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Setting.h"

namespace rc {

// The window must have its OpenGL context current and its own callbacks installed, as
// GameWindow::Create leaves it; callbacks set later would replace ImGui's.
Inspector::Inspector(GLFWwindow* window, Engine& engine, GlRenderBackend& renderer, const LogTail& log)
    : engine_(engine), renderer_(renderer), log_(log) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini in the working folder
    // The game's own font when it can be read; Dear ImGui's built-in one otherwise.
    const std::string font = FontAtlas::DefaultFontFile().string();
    // Probed first because AddFontFromFileTTF asserts on a file it cannot open.
    if (std::FILE* f = std::fopen(font.c_str(), "rb")) {
        std::fclose(f);
        io.Fonts->AddFontFromFileTTF(font.c_str(), 15.0f);
    }
    ImGui::StyleColorsDark();
    // The backend chains to the window's own input callbacks, which stay in place.
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

Inspector::~Inspector() {
    // The backends go first because they still need the ImGui context, and the OpenGL context must
    // still be current.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
}

bool Inspector::wantsPointer() const {
    // ImGui refreshes this flag in NewFrame, which runs only while open; without the open_ test a
    // closed inspector could keep holding the pointer through a stale value.
    return open_ && ImGui::GetIO().WantCaptureMouse;
}

bool Inspector::wantsKeyboard() const {
    return open_ && ImGui::GetIO().WantCaptureKeyboard;
}

void Inspector::Draw(double frameSeconds) {
    // Runs even while closed, so the figure is ready on opening. The first frame seeds the average
    // and later ones weigh 5 percent: after a steady 16 ms, one frame of 116 ms gives 15.2 + 5.8 =
    // 21 ms.
    averageFrame_ = averageFrame_ == 0 ? frameSeconds : averageFrame_ * 0.95 + frameSeconds * 0.05;
    if (!open_) return;
    // Both backends must start their frame before ImGui::NewFrame, and the windows must be built
    // between that call and Render.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    DrawHierarchy();
    DrawSelection();
    DrawLog();
    DrawStats();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Inspector::DrawNode(SceneObject& object) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (object.transform().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.Get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    if (!object.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
    const bool expanded = ImGui::TreeNodeEx(static_cast<void*>(&object), flags, "%s", object.name.c_str());
    if (!object.activeInHierarchy()) ImGui::PopStyleColor();
    // Asks about the item drawn last, so nothing may be drawn between it and the node. A click
    // that folds or unfolds the node does not select it.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = Ref<SceneObject>(object);
    if (!expanded) return;
    // Children are copied first: editing a setting may change the hierarchy.
    std::vector<Ref<SceneObject>> children;
    for (Transform* child : object.transform().children()) children.emplace_back(child->sceneObject());
    for (const Ref<SceneObject>& c : children)
        if (SceneObject* o = c.Get()) DrawNode(*o);
    // Leaves get here too: ImGui reports a leaf as open, so it needs its pop as well.
    ImGui::TreePop();
}

void Inspector::DrawHierarchy() {
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(280, 420), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Hierarchy")) {
        ImGui::Text("Scene: %s", engine_.activeSceneName().c_str());
        ImGui::Separator();
        std::vector<Ref<SceneObject>> roots;
        for (SceneObject* o : engine_.RootObjects()) roots.emplace_back(*o);
        for (const Ref<SceneObject>& r : roots)
            if (SceneObject* o = r.Get()) DrawNode(*o);
    }
    // ImGui requires End even when Begin returns false for a collapsed window.
    ImGui::End();
}

void Inspector::DrawSelection() {
    ImGui::SetNextWindowPos(ImVec2(300, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 420), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Inspector")) {
        SceneObject* o = selected_.Get();
        if (!o) {
            ImGui::TextDisabled("Select an object in the hierarchy.");
        } else {
            bool active = o->activeSelf();
            if (ImGui::Checkbox("##active", &active)) o->SetActive(active);
            ImGui::SameLine();
            ImGui::Text("%s  (tag %s, layer %d)", o->name.c_str(), o->tag.c_str(), o->layer);
            int index = 0;
            std::vector<Ref<Component>> components;
            for (const auto& c : o->Components()) components.emplace_back(c.get());
            for (const Ref<Component>& ref : components) {
                Component* c = ref.Get();
                if (!c) continue;
                // Labels such as "enabled" repeat in each component, so the index keeps their IDs
                // apart. It is raised here, so the first component has ID 0 but setting keys like
                // "1/speed".
                ImGui::PushID(index++);
                const bool shown =
                    ImGui::CollapsingHeader(c->Type().name.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
                if (shown) {
                    bool enabled = c->enabled();
                    if (ImGui::Checkbox("enabled", &enabled)) c->SetEnabled(enabled);
                    for (const auto& s : c->Type().settings) {
                        const std::string key = std::to_string(index) + "/" + s->Name();
                        const std::string value = s->Get(*c);
                        if (!s->Writable()) {
                            ImGui::Text("%s = %s", s->Name().c_str(), value.c_str());
                            continue;
                        }
                        char buffer[512];
                        std::snprintf(buffer, sizeof buffer, "%s", value.c_str());
                        // True only on Enter. The buffer is refilled from the setting on each
                        // draw, but ImGui keeps the typed text itself while the field is active,
                        // so unfinished input survives.
                        if (ImGui::InputText(s->Name().c_str(), buffer, sizeof buffer,
                                             ImGuiInputTextFlags_EnterReturnsTrue)) {
                            // A refused text leaves the value unchanged; the reason stays in
                            // refused_ and is shown until an edit under the same key succeeds.
                            if (s->Set(*c, buffer))
                                refused_.erase(key);
                            else
                                refused_[key] =
                                    std::string("\"") + buffer + "\" is not a value for " + s->Name();
                        }
                        if (auto it = refused_.find(key); it != refused_.end())
                            ImGui::TextColored(ImVec4(1, 0.4f, 0.4f, 1), "%s", it->second.c_str());
                    }
                }
                ImGui::PopID();
            }
        }
    }
    ImGui::End();
}

void Inspector::DrawLog() {
    ImGui::SetNextWindowPos(ImVec2(10, 440), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(670, 200), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Log")) {
        for (const std::string& line : log_.lines()) {
            const bool error = line.find("] error: ") != std::string::npos;
            const bool warning = line.find("] warning: ") != std::string::npos;
            if (error || warning)
                ImGui::TextColored(error ? ImVec4(1, 0.4f, 0.4f, 1) : ImVec4(1, 0.85f, 0.3f, 1), "%s",
                                   line.c_str());
            else
                ImGui::TextUnformatted(line.c_str());
        }
        // Follows new lines only when the view is already within 1 pixel of the bottom: with a
        // maximum of 500, position 499 follows and 300 stays put.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1) ImGui::SetScrollHereY(1.0f);
    }
    ImGui::End();
}

void Inspector::DrawStats() {
    ImGui::SetNextWindowPos(ImVec2(690, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(260, 170), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Frame")) {
        ImGui::Text("frame %lld, %.2f ms (%.0f fps)", engine_.time.frameCount, averageFrame_ * 1000,
                    averageFrame_ > 0 ? 1 / averageFrame_ : 0);
        ImGui::Text("game time %.2f s, real %.2f s", engine_.time.time, engine_.time.unscaledTime);
        ImGui::Text("draw calls %lld, triangles %lld", renderer_.stats.drawCalls, renderer_.stats.triangles);
        float scale = engine_.time.timeScale;
        // The slider works on a copy that is written back only when moved. The pause button sets
        // the scale to 0, and x1 returns to 1, not to the earlier scale.
        if (ImGui::SliderFloat("time scale", &scale, 0, 4)) engine_.time.timeScale = scale;
        if (ImGui::Button("pause")) engine_.time.timeScale = 0;
        ImGui::SameLine();
        if (ImGui::Button("x1")) engine_.time.timeScale = 1;
    }
    ImGui::End();
}

}  // namespace rc
