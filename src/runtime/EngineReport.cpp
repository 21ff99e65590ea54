/*
 * Reports the state of a running engine as readable lines or as JSON, and applies component
 * setting overrides given as text. Inspect checks a query and hands it to one printer, with the
 * object search as the fallback. Facts are the single-value side: SplitFact cuts a text into query
 * and member, CheckFact tests both against constant tables, NormaliseFact checks an expected value
 * against the member's kind, and ReadFact fetches the current value as text. LogAudio works
 * differently: it installs a watcher that goes on writing log lines after the call has returned.
 */
#include "runtime/EngineReport.h"

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <span>

#include "platform/adsdk/AdSandbox.h"
#include "platform/core/JsonText.h"
#include "platform/core/SettingText.h"
#include "platform/physics/Terrain.h"
#include "platform/scene/AudioMixer.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GuiState.h"
#include "platform/scene/Material.h"
#include "platform/scene/RenderSystem.h"
#include "platform/scene/UiDescribable.h"
#include "platform/services/PreferenceStore.h"
#include "runtime/ObjectQuery.h"

namespace rc {

namespace {

using setting_text::FormatFloat;

constexpr std::string_view kTerrainQuery = "Terrain at ";

// Parses "Type.field=value" and registers it as an override of that component class.
bool ApplySet(const std::string& text, std::string& error) {
    const auto dot = text.find('.');
    // The search for '=' starts at the first dot, so the value may hold further dots and equals
    // signs: "Light.range=2.5" gives the type Light, the field range and the value 2.5. In "a=b.c"
    // no '=' follows the dot, and the text is refused.
    const auto eq = text.find('=', dot == std::string::npos ? 0 : dot);
    const std::string shown = setting_text::Escaped(text);
    // dot == 0 means an empty type and eq == dot + 1 an empty field. An empty value passes this
    // test, so "Type.field=" goes on to AddOverride with an empty text.
    if (dot == std::string::npos || eq == std::string::npos || dot == 0 || eq == dot + 1) {
        error = "--set " + shown + ": expected Type.field=value";
        return false;
    }
    const std::string type = text.substr(0, dot);
    ComponentType* t = nullptr;
    // The loop does not stop at a match: if two classes had the same name, the later one in All()
    // would be taken.
    for (ComponentType* c : ComponentType::All())
        if (c->name == type) t = c;
    if (!t) {
        error = "--set " + shown + ": no component class is named " + setting_text::Escaped(type);
        return false;
    }
    std::string why;
    // AddOverride gives its reason in why; the whole setting is put in front of it so that the
    // user can tell which of several --set texts failed.
    if (!t->AddOverride(text.substr(dot + 1, eq - dot - 1), text.substr(eq + 1), why)) {
        error = "--set " + shown + ": " + why;
        return false;
    }
    return true;
}

// Both words are valid JSON literals, so the JSON printers write them without quotes.
// NormaliseFact accepts the same two spellings for a Bool fact.
std::string Bool(bool b) {
    return b ? "true" : "false";
}

std::string JsonColor(Color c) {
    return "[" + JsonText::Number(c.r) + "," + JsonText::Number(c.g) + "," + JsonText::Number(c.b) + "," +
           JsonText::Number(c.a) + "]";
}

// JSON members `"name":"value",...` of `items`, each a name and its text.
template <class Items, class Name, class Value>
std::string JsonMembers(const Items& items, Name name, Value value) {
    std::string out;
    for (const auto& item : items) {
        // A written member has at least its colon, so out is empty just before the first one and
        // no comma is put there. With no items the result is "{}".
        if (!out.empty()) out += ',';
        out += JsonText::Quoted(name(item)) + ":" + JsonText::Quoted(value(item));
    }
    return "{" + out + "}";
}

// "Terrain at X Z": the two numbers; false when the query is not of that form or they are not finite
// floats.
bool IsTerrainQuery(const std::string& query) {
    // The bare form without numbers counts as well, so that it gets the error about the expected
    // form instead of being looked up as an object path.
    return query.starts_with(kTerrainQuery) || query == "Terrain at";
}
bool ParseTerrainQuery(const std::string& query, float& x, float& z) {
    // The query must have passed IsTerrainQuery: on a text shorter than the ten characters of
    // "Terrain at", substr would throw. The cut is one short of the prefix so that the bare form
    // can be cut too. "Terrain at 12 -3.5" leaves "12 -3.5" after trimming, which splits at the
    // first space into 12 and -3.5.
    const std::string_view rest =
        setting_text::Trim(std::string_view(query).substr(kTerrainQuery.size() - 1));
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) return false;
    double dx, dz;
    if (!setting_text::ParseFloat(rest.substr(0, space), dx) ||
        !setting_text::ParseFloat(rest.substr(space + 1), dz) || !setting_text::FitsFloat(dx) ||
        !setting_text::FitsFloat(dz))
        return false;
    // Reached when both numbers have parsed and fit a float, which makes the narrowing valid. On a
    // false return the caller's x and z have not been written, so they must not be read.
    x = static_cast<float>(dx);
    z = static_cast<float>(dz);
    return true;
}

// Prints each object found with its components, their settings and their properties. When nothing
// is found, JSON still gets a record with count 0 and an empty list, while the text form leaves it
// at the warning in the log.
void InspectObjects(const Engine& engine, const std::string& query, std::ostream& out, bool json) {
    const std::vector<SceneObject*> found = ObjectQuery::Find(engine, query);
    if (found.empty()) Log::Warning("inspect: no object is on the path \"" + query + "\"");
    if (json) {
        out << "{\"inspect\":" << JsonText::Quoted(query) << ",\"count\":" << found.size()
            << ",\"objects\":[";
        for (std::size_t i = 0; i < found.size(); ++i) {
            const SceneObject& o = *found[i];
            // The index counts from 1, to agree with the "#1" of the text form.
            out << (i ? "," : "") << "{\"index\":" << i + 1
                << ",\"path\":" << JsonText::Quoted(ObjectQuery::PathOf(o))
                << ",\"tag\":" << JsonText::Quoted(o.tag) << ",\"layer\":" << o.layer
                << ",\"active\":" << Bool(o.activeInHierarchy()) << ",\"components\":[";
            bool first = true;
            for (const auto& c : o.Components()) {
                // The type holds the lists of settings and properties, and each entry reads its
                // value from the component passed to it. JsonMembers quotes those values, so
                // numbers and booleans in them arrive as JSON strings.
                const ComponentType& t = c->Type();
                out << (first ? "" : ",") << "{\"type\":" << JsonText::Quoted(t.name)
                    << ",\"enabled\":" << Bool(c->enabled()) << ",\"settings\":"
                    << JsonMembers(
                           t.settings, [](const auto& s) { return s->Name(); },
                           [&](const auto& s) { return s->Get(*c); })
                    << ",\"properties\":"
                    << JsonMembers(
                           t.properties, [](const NamedProperty& p) { return p.name; },
                           [&](const NamedProperty& p) { return p.get(*c); })
                    << "}";
                first = false;
            }
            out << "]}";
        }
        out << "]}\n";
        return;
    }
    if (found.empty()) return;
    out << "inspect " << query << ": " << found.size() << (found.size() == 1 ? " object" : " objects")
        << "\n";
    for (std::size_t i = 0; i < found.size(); ++i) {
        const SceneObject& o = *found[i];
        out << "inspect " << query << " #" << i + 1 << ": " << ObjectQuery::PathOf(o) << " (tag " << o.tag
            << ", layer " << o.layer << ", " << (o.activeInHierarchy() ? "active" : "inactive") << ")\n";
        for (const auto& c : o.Components()) {
            out << "  " << c->Type().name << (c->enabled() ? "" : " (disabled)") << "\n";
            for (const auto& s : c->Type().settings)
                out << "    " << s->Name() << " = " << s->Get(*c) << "\n";
            for (const NamedProperty& p : c->Type().properties)
                out << "    " << p.name << ": " << p.get(*c) << "\n";
        }
    }
}

std::string_view FogModeName(FogMode mode) {
    switch (mode) {
        case FogMode::Linear:
            return "Linear";
        case FogMode::Exponential:
            return "Exponential";
        case FogMode::ExponentialSquared:
            return "ExponentialSquared";
    }
    // For a value that matches no case above. The switch has no default, so a compiler that checks
    // enum switches can point out a mode that was added but not named here.
    return "?";
}

void InspectRenderSettings(const Engine& engine, std::ostream& out, bool json) {
    const RenderSystem* system = engine.GetSystem<RenderSystem>();
    // Without a render system the default settings are reported, so the output has the same
    // members either way.
    const RenderSettings r = system ? system->settings : RenderSettings{};
    // This empty name is not printed for a missing skybox: JSON writes null and the text form
    // writes None, so a material with an empty name stays distinguishable from no material.
    const std::string skybox = r.skybox ? r.skybox->name : "";
    if (json) {
        out << "{\"inspect\":\"RenderSettings\",\"renderSettings\":{\"fog\":" << Bool(r.fog)
            << ",\"fogColor\":" << JsonColor(r.fogColor)
            << ",\"fogDensity\":" << JsonText::Number(r.fogDensity)
            << ",\"fogMode\":" << JsonText::Quoted(FogModeName(r.fogMode))
            << ",\"fogStartDistance\":" << JsonText::Number(r.fogStartDistance)
            << ",\"fogEndDistance\":" << JsonText::Number(r.fogEndDistance)
            << ",\"ambientLight\":" << JsonColor(r.ambientLight)
            << ",\"skybox\":" << (r.skybox ? JsonText::Quoted(skybox) : "null") << "}}\n";
        return;
    }
    out << "inspect RenderSettings\n"
        << "  fog = " << Bool(r.fog) << "\n"
        << "  fogColor = " << SettingText<Color>::Format(r.fogColor) << "\n"
        << "  fogDensity = " << FormatFloat(r.fogDensity) << "\n"
        << "  fogMode = " << FogModeName(r.fogMode) << "\n"
        << "  fogStartDistance = " << FormatFloat(r.fogStartDistance) << "\n"
        << "  fogEndDistance = " << FormatFloat(r.fogEndDistance) << "\n"
        << "  ambientLight = " << SettingText<Color>::Format(r.ambientLight) << "\n"
        << "  skybox = " << (r.skybox ? skybox : "None") << "\n";
}

// A voice can still be listed when its source no longer exists, so the handle is asked at each
// call and a null gives "(gone)" in place of a path.
std::string SourcePath(const AudioMixer::Voice& v) {
    const AudioSource* s = v.source.Get();
    return s ? ObjectQuery::PathOf(s->sceneObject()) : "(gone)";
}

void InspectAudio(const Engine& engine, std::ostream& out, bool json) {
    const AudioMixer* mixer = engine.GetSystem<AudioMixer>();
    // Stands in for the voices when the engine has no mixer. The report is then the same as for a
    // silent mixer: an empty list in JSON, "0 sounds play" as text.
    static const std::vector<AudioMixer::Voice> kNone;
    const std::vector<AudioMixer::Voice>& voices = mixer ? mixer->Voices() : kNone;
    if (json) {
        out << "{\"inspect\":\"AudioMixer\",\"voices\":[";
        for (std::size_t i = 0; i < voices.size(); ++i) {
            const AudioMixer::Voice& v = voices[i];
            out << (i ? "," : "") << "{\"source\":" << JsonText::Quoted(SourcePath(v))
                << ",\"clip\":" << JsonText::Quoted(v.clipName()) << ",\"oneShot\":" << Bool(v.oneShot)
                << ",\"time\":" << JsonText::Number(v.elapsed)
                << ",\"volume\":" << JsonText::Number(v.volume()) << ",\"loop\":" << Bool(v.loop())
                << ",\"paused\":" << Bool(v.paused) << "}";
        }
        out << "]}\n";
        return;
    }
    out << "inspect AudioMixer: " << voices.size() << (voices.size() == 1 ? " sound plays" : " sounds play")
        << "\n";
    for (std::size_t i = 0; i < voices.size(); ++i) {
        const AudioMixer::Voice& v = voices[i];
        out << "  #" << i + 1 << " " << SourcePath(v) << ": \"" << v.clipName() << "\" ("
            << (v.oneShot ? "one-shot" : "clip") << ", time " << setting_text::FormatDouble(v.elapsed)
            << ", volume " << FormatFloat(v.volume()) << (v.loop() ? ", loop" : "")
            << (v.paused ? ", paused" : "") << ")\n";
    }
}

std::string_view BannerPositionName(AdSandbox::BannerPosition p) {
    // Any position other than TopCenter is named bottom-center, so a position added to the enum
    // would show under that name too.
    return p == AdSandbox::BannerPosition::TopCenter ? "top-center" : "bottom-center";
}

void InspectAds(const Engine& engine, std::ostream& out, bool json) {
    const AdSandbox* sdk = engine.GetSystem<AdSandbox>();
    const std::vector<AdSandbox::BannerView> banners =
        sdk ? sdk->Banners() : std::vector<AdSandbox::BannerView>{};
    if (json) {
        out << "{\"inspect\":\"AdSandbox\",\"present\":" << Bool(sdk != nullptr);
        // Without the SDK these two members are left out of the JSON rather than written as false.
        // "present" and an empty "banners" array are still there, so a reader should look at
        // "present" first.
        if (sdk)
            out << ",\"initialized\":" << Bool(sdk->IsInitialized())
                << ",\"fullscreenShowing\":" << Bool(sdk->IsFullscreenAdShowing());
        out << ",\"banners\":[";
        for (std::size_t i = 0; i < banners.size(); ++i)
            out << (i ? "," : "") << "{\"visible\":" << Bool(banners[i].visible)
                << ",\"position\":" << JsonText::Quoted(BannerPositionName(banners[i].position))
                << ",\"background\":" << JsonColor(banners[i].background) << "}";
        out << "]}\n";
        return;
    }
    if (!sdk) {
        out << "inspect AdSandbox: the ad SDK is not in use\n";
        return;
    }
    out << "inspect AdSandbox: " << (sdk->IsInitialized() ? "initialised" : "not initialised") << ", "
        << (sdk->IsFullscreenAdShowing() ? "a full-screen advert shows" : "no full-screen advert") << ", "
        << banners.size() << (banners.size() == 1 ? " banner" : " banners") << "\n";
    for (std::size_t i = 0; i < banners.size(); ++i)
        out << "  banner #" << i + 1 << ": " << (banners[i].visible ? "shown" : "hidden") << " at "
            << BannerPositionName(banners[i].position) << ", background "
            << SettingText<Color>::Format(banners[i].background) << "\n";
}

void InspectTerrain(const Engine& engine, const std::string& query, float x, float z, std::ostream& out,
                    bool json) {
    const std::vector<Terrain*> terrains = engine.FindObjectsOfType<Terrain>(true);
    if (terrains.empty()) Log::Warning("inspect " + query + ": the scene has no terrain");
    // The text form ends with the warning. JSON goes on and writes an empty "terrains" array, so
    // its reader still gets a record for the query.
    if (!json && terrains.empty()) return;
    if (json)
        out << "{\"inspect\":" << JsonText::Quoted(query) << ",\"x\":" << JsonText::Number(x)
            << ",\"z\":" << JsonText::Number(z) << ",\"terrains\":[";
    else
        out << "inspect " << query << ": " << terrains.size()
            << (terrains.size() == 1 ? " terrain" : " terrains") << "\n";
    for (std::size_t i = 0; i < terrains.size(); ++i) {
        const Terrain& t = *terrains[i];
        const Vector3 at{x, 0, z};
        const float height = t.SampleHeight(at);
        // The sampled height is relative to the terrain's own position: a terrain placed at y 10
        // with a height of 2.5 here has its surface at world y 12.5.
        const float worldY = t.GetPosition().y + height;
        const Vector2 uv = t.WorldToNormalized(at);
        // The edges count as on the map: uv (1, 0) is on it, uv (1.01, 0) is off. A height is
        // printed in both cases, and the text form says that a point off the map got the one of
        // the nearest edge.
        const bool onMap = uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1;
        // Both the component's own switch and its object's state in the hierarchy must be on. A
        // terrain that is off is still listed with its height, just marked as disabled.
        const bool live = t.enabled() && t.sceneObject().activeInHierarchy();
        const std::string path = ObjectQuery::PathOf(t.sceneObject());
        if (json) {
            out << (i ? "," : "") << "{\"path\":" << JsonText::Quoted(path)
                << ",\"height\":" << JsonText::Number(height) << ",\"worldY\":" << JsonText::Number(worldY)
                << ",\"onMap\":" << Bool(onMap) << ",\"enabled\":" << Bool(live) << "}";
        } else {
            out << "  #" << i + 1 << " " << path << ": height " << FormatFloat(height) << ", world y "
                << FormatFloat(worldY) << (onMap ? "" : ", off the map (its nearest edge)")
                << (live ? "" : ", disabled") << "\n";
        }
    }
    if (json) out << "]}\n";
}

// The widgets of `o` and of its active children, depth first.
struct Widget {
    std::string path, kind, content;
    bool enabled;
};
void CollectWidgets(const SceneObject& o, const std::string& parentPath, std::vector<Widget>& out) {
    // A root has no parent path, so its name stands alone; below it the names are joined with
    // slashes, as in Canvas, Canvas/Menu, Canvas/Menu/Play.
    const std::string path = parentPath.empty() ? o.name : parentPath + "/" + o.name;
    for (const auto& c : o.Components()) {
        // Widgets are recognised by the interface and not by a list of classes, so a new widget
        // class shows up here once it implements UiDescribable. An object with several such
        // components gives several entries with the same path.
        const auto* w = dynamic_cast<const UiDescribable*>(c.get());
        if (!w) continue;
        out.push_back({path, std::string(w->UiKind()), w->UiContent(), c->enabled() && w->UiEnabled()});
    }
    // activeSelf is enough here because the walk does not enter an inactive object, so the parents
    // are known to be active. DumpUi makes the same test for the roots.
    for (const Transform* child : o.transform().children())
        if (child->sceneObject().activeSelf()) CollectWidgets(child->sceneObject(), path, out);
}

}  // namespace

namespace {

// What a fact's value looks like. NormaliseFact chooses its check by this, and a numeric
// comparison is accepted for Number alone.
enum class FactKind { Bool, Number, Text, Colour };

struct FactMember {
    const char* name;
    FactKind kind;
};

// These tables decide what CheckFact accepts and what it lists in its error. ReadFact has its own
// branch for each name, so a member added here needs one there as well; without it, reading the
// fact ends in "no fact".
constexpr FactMember kRenderFacts[] = {{"fog", FactKind::Bool},
                                       {"fogColor", FactKind::Colour},
                                       {"fogDensity", FactKind::Number},
                                       {"fogMode", FactKind::Text},
                                       {"fogStartDistance", FactKind::Number},
                                       {"fogEndDistance", FactKind::Number},
                                       {"ambientLight", FactKind::Colour},
                                       {"skybox", FactKind::Text}};
// "banners" is a count here, although the JSON of Inspect has an array under that name. The state
// of a single banner is asked through AdSandbox.banner#N.
constexpr FactMember kAdFacts[] = {{"present", FactKind::Bool},
                                   {"initialized", FactKind::Bool},
                                   {"fullscreenShowing", FactKind::Bool},
                                   {"banners", FactKind::Number}};
constexpr FactMember kBannerFacts[] = {
    {"visible", FactKind::Bool}, {"position", FactKind::Text}, {"background", FactKind::Colour}};
// The mixer as a whole has just the number of voices as a fact; clips, times and volumes are asked
// for the objects on a path.
constexpr FactMember kMixerFacts[] = {{"voices", FactKind::Number}};
// "voices" and "clips" cover all the voices on the matching objects, while "clip", "oneShot",
// "time" and "volume" describe the first of them.
constexpr FactMember kSourceFacts[] = {{"voices", FactKind::Number}, {"clip", FactKind::Text},
                                       {"clips", FactKind::Text},    {"oneShot", FactKind::Bool},
                                       {"time", FactKind::Number},   {"volume", FactKind::Number}};
constexpr FactMember kTerrainFacts[] = {
    {"height", FactKind::Number}, {"worldY", FactKind::Number}, {"onMap", FactKind::Bool}};

constexpr std::string_view kSourceQuery = "AudioMixer on ";
constexpr std::string_view kBannerQuery = "AdSandbox.banner";

// The members a fact's query has; empty for a query that is none.
std::span<const FactMember> FactMembersOf(const std::string& query) {
    if (query == "RenderSettings") return kRenderFacts;
    if (query == "AdSandbox") return kAdFacts;
    // This is a prefix test, so "AdSandbox.bannerX" gets the banner members too. CheckFact then
    // refuses it, because BannerNumber gives 0 for it.
    if (query.starts_with(kBannerQuery)) return kBannerFacts;
    if (query == "AudioMixer") return kMixerFacts;
    if (query.starts_with(kSourceQuery)) return kSourceFacts;
    if (IsTerrainQuery(query)) return kTerrainFacts;
    return {};
}

// The banner number of "AdSandbox.banner" (1) or "AdSandbox.banner#N"; 0 when it is neither.
long long BannerNumber(const std::string& query) {
    // The query must start with kBannerQuery, which callers test first. "AdSandbox.banner#2"
    // leaves "#2" and gives 2; the rests "#0" and "2" both give 0, the first for being below 1,
    // the second for lacking the '#'.
    const std::string_view rest = std::string_view(query).substr(kBannerQuery.size());
    if (rest.empty()) return 1;
    long long n = 0;
    if (rest.front() != '#' || !setting_text::ParseInteger(rest.substr(1), n) || n < 1) return 0;
    return n;
}

const FactMember* FindFactMember(const EngineReport::Fact& fact) {
    // Null covers both an unknown query, whose list is empty, and a known query without this
    // member. The pointer leads into a constant table, so it stays valid after the call.
    for (const FactMember& m : FactMembersOf(fact.query))
        if (fact.member == m.name) return &m;
    return nullptr;
}

}  // namespace

bool EngineReport::SplitFact(std::string_view text, Fact& out) {
    for (std::string_view word :
         {"RenderSettings.", "AdSandbox.", "AudioMixer.", "AudioMixer on ", "Terrain at "})
        if (text.starts_with(word)) {
            // The last dot is the one that splits, since banner queries, numbers and object paths
            // can hold dots themselves. "Terrain at 1.5 2.height" gives "Terrain at 1.5 2" and
            // "height"; "AdSandbox.banner#2.visible" gives "AdSandbox.banner#2" and "visible".
            const std::size_t dot = text.rfind('.');
            // Possible just for the two words that hold no dot. "AudioMixer on Radio" still counts
            // as a fact, with an empty member, so that CheckFact can answer with the list of
            // members it could have had.
            if (dot == std::string_view::npos) {
                out.query = std::string(setting_text::Trim(text));
                out.member.clear();
                return true;
            }
            out.query = std::string(setting_text::Trim(text.substr(0, dot)));
            out.member = std::string(text.substr(dot + 1));
            return true;
        }
    // No known start, so the text is not a fact; out is left as it was.
    return false;
}

bool EngineReport::CheckFact(const Fact& fact, std::string& error) {
    // The checks run from the query to the member, so the error names the first part that is
    // wrong. The later ones rely on the earlier: the list of names at the end needs a query that
    // has members.
    const std::span<const FactMember> members = FactMembersOf(fact.query);
    const std::string shown = setting_text::Escaped(fact.query);
    if (members.empty()) {
        error = "\"" + shown +
                "\" is not a query with facts (RenderSettings, AdSandbox, AdSandbox.banner#N, "
                "AudioMixer, AudioMixer on PATH, Terrain at X Z)";
        return false;
    }
    if (fact.query.starts_with(kBannerQuery) && BannerNumber(fact.query) == 0) {
        error = "expected AdSandbox.banner or AdSandbox.banner#N with N from 1, not \"" + shown + "\"";
        return false;
    }
    if (fact.query.starts_with(kSourceQuery) &&
        setting_text::Trim(std::string_view(fact.query).substr(kSourceQuery.size())).empty()) {
        error = "expected 'AudioMixer on PATH' with an object path";
        return false;
    }
    // The table was found by the query's first words alone, so the two numbers still have to be
    // tested. CheckQuery writes the error itself.
    if (IsTerrainQuery(fact.query) && !CheckQuery(fact.query, error)) return false;
    if (!FindFactMember(fact)) {
        std::string names;
        // The names come from the table, so the message stays true when members are added. For a
        // banner it lists "visible, position, background".
        for (const FactMember& m : members) names += (names.empty() ? "" : ", ") + std::string(m.name);
        error = shown + " has no fact \"" + setting_text::Escaped(fact.member) + "\" (facts: " + names + ")";
        return false;
    }
    return true;
}

std::optional<std::string> EngineReport::NormaliseFact(const Fact& fact, std::string_view value,
                                                       bool numeric) {
    const FactMember* m = FindFactMember(fact);
    // An unknown fact and a numeric comparison on anything but a Number give the same empty
    // result; CheckFact is the one that explains an unknown fact.
    if (!m || (numeric && m->kind != FactKind::Number)) return std::nullopt;
    switch (m->kind) {
        case FactKind::Bool:
            if (value == "true" || value == "false") return std::string(value);
            return std::nullopt;
        case FactKind::Number: {
            double d = 0;
            // Parsing serves as a test here. The number is returned as it was written, unlike a
            // colour, which is rewritten below.
            if (!setting_text::ParseFloat(value, d)) return std::nullopt;
            return std::string(value);
        }
        case FactKind::Colour: {
            Color c;
            // Parsing and formatting again gives the text form that ReadFact returns for a colour,
            // so two accepted spellings of one colour end up as the same text.
            if (!SettingText<Color>::Parse(value, c)) return std::nullopt;
            return SettingText<Color>::Format(c);
        }
        case FactKind::Text:
            return std::string(value);
    }
    return std::nullopt;
}

// Reads one fact as it is at the moment of the call, in the same wording as the text form of
// Inspect. An empty result comes with a reason in why. A member that its branch does not handle
// falls through to the "no fact" at the end.
std::optional<std::string> EngineReport::ReadFact(const Engine& engine, const Fact& fact, std::string& why) {
    const std::string& q = fact.query;
    const std::string& m = fact.member;
    if (q == "RenderSettings") {
        const RenderSystem* system = engine.GetSystem<RenderSystem>();
        const RenderSettings r = system ? system->settings : RenderSettings{};
        if (m == "fog") return Bool(r.fog);
        if (m == "fogColor") return SettingText<Color>::Format(r.fogColor);
        if (m == "fogDensity") return FormatFloat(r.fogDensity);
        if (m == "fogMode") return std::string(FogModeName(r.fogMode));
        if (m == "fogStartDistance") return FormatFloat(r.fogStartDistance);
        if (m == "fogEndDistance") return FormatFloat(r.fogEndDistance);
        if (m == "ambientLight") return SettingText<Color>::Format(r.ambientLight);
        if (m == "skybox") return r.skybox ? r.skybox->name : std::string("None");
    } else if (q == "AdSandbox" || q.starts_with(kBannerQuery)) {
        const AdSandbox* sdk = engine.GetSystem<AdSandbox>();
        // Asked before the null test, because it is the one ad fact that has an answer when the
        // SDK is absent.
        if (m == "present") return Bool(sdk != nullptr);
        if (!sdk) {
            why = "the ad SDK is not in use";
            return std::nullopt;
        }
        const std::vector<AdSandbox::BannerView> banners = sdk->Banners();
        if (q == "AdSandbox") {
            if (m == "initialized") return Bool(sdk->IsInitialized());
            if (m == "fullscreenShowing") return Bool(sdk->IsFullscreenAdShowing());
            if (m == "banners") return std::to_string(banners.size());
        } else {
            const long long n = BannerNumber(q);
            // BannerNumber gives 0 for a malformed number, so n < 1 must be refused before n - 1
            // is used as an index. With two banners, #2 reads index 1 and #3 ends in "no banner #3
            // (2 banners)".
            if (n < 1 || static_cast<std::size_t>(n) > banners.size()) {
                why = "no banner #" + std::to_string(n) + " (" + std::to_string(banners.size()) +
                      (banners.size() == 1 ? " banner)" : " banners)");
                return std::nullopt;
            }
            const AdSandbox::BannerView& b = banners[static_cast<std::size_t>(n - 1)];
            if (m == "visible") return Bool(b.visible);
            if (m == "position") return std::string(BannerPositionName(b.position));
            if (m == "background") return SettingText<Color>::Format(b.background);
        }
    } else if (q == "AudioMixer" || q.starts_with(kSourceQuery)) {
        const AudioMixer* mixer = engine.GetSystem<AudioMixer>();
        std::vector<const AudioMixer::Voice*> voices;
        // Without a mixer the list stays empty, which reads the same as silence: "voices" is 0 and
        // "clips" is None.
        if (mixer) {
            std::vector<SceneObject*> objects;
            const bool all = q == "AudioMixer";
            if (!all)
                objects = ObjectQuery::Find(
                    engine, setting_text::Trim(std::string_view(q).substr(kSourceQuery.size())));
            for (const AudioMixer::Voice& v : mixer->Voices()) {
                const AudioSource* s = v.source.Get();
                // The path may match several objects, and a voice is taken when its source sits on
                // one of them. A voice whose source is gone matches no path but still counts for
                // the whole mixer.
                if (all ||
                    (s && std::find(objects.begin(), objects.end(), &s->sceneObject()) != objects.end()))
                    voices.push_back(&v);
            }
        }
        if (m == "voices") return std::to_string(voices.size());
        // The names keep the order of the mixer's list and are not merged: two voices playing the
        // same clip give "step, step".
        if (m == "clips") {
            std::string names;
            for (const AudioMixer::Voice* v : voices)
                names += (names.empty() ? "" : ", ") + std::string(v->clipName());
            return names.empty() ? std::string("None") : names;
        }
        // In silence "clip" still has an answer, None, so that a check can expect it. The facts
        // left at this point describe a playing voice and have no value without one, so they fail
        // with a reason.
        if (voices.empty()) {
            if (m == "clip") return std::string("None");
            why = "no sound plays on " + std::string(std::string_view(q).substr(kSourceQuery.size()));
            return std::nullopt;
        }
        // When several voices play on the matching objects, the first in the mixer's order
        // answers.
        const AudioMixer::Voice& v = *voices.front();
        if (m == "clip") return std::string(v.clipName());
        if (m == "oneShot") return Bool(v.oneShot);
        if (m == "time") return setting_text::FormatDouble(v.elapsed);
        if (m == "volume") return FormatFloat(v.volume());
    } else if (float x, z; IsTerrainQuery(q) && ParseTerrainQuery(q, x, z)) {
        const std::vector<Terrain*> terrains = engine.FindObjectsOfType<Terrain>(true);
        if (terrains.empty()) {
            why = "the scene has no terrain";
            return std::nullopt;
        }
        // A fact is a single value, so the first terrain found answers; Inspect lists them all.
        const Terrain& t = *terrains.front();
        const Vector3 at{x, 0, z};
        const float height = t.SampleHeight(at);
        const Vector2 uv = t.WorldToNormalized(at);
        if (m == "height") return FormatFloat(height);
        if (m == "worldY") return FormatFloat(t.GetPosition().y + height);
        // The same test as in InspectTerrain, edges included, so the fact and the report agree.
        if (m == "onMap") return Bool(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1);
    }
    why = "no fact " + q + "." + m;
    return std::nullopt;
}

// Tests the form alone. Apart from an empty text and a terrain query with bad numbers everything
// passes, since it may be an object's path; whether such an object exists shows in the search.
bool EngineReport::CheckQuery(const std::string& query, std::string& error) {
    float x, z;
    if (IsTerrainQuery(query) && !ParseTerrainQuery(query, x, z)) {
        error =
            "expected 'Terrain at X Z' with two finite numbers, not \"" + setting_text::Escaped(query) + "\"";
        return false;
    }
    if (query.empty()) {
        error = "an object path or a query is needed";
        return false;
    }
    return true;
}

void EngineReport::Inspect(const Engine& engine, const std::string& query, std::ostream& out,
                           TranscriptFormat format) {
    const bool json = format == TranscriptFormat::Json;
    // Must come before the choice below: a terrain query with bad numbers would fail its own
    // condition there and be searched for as an object path. On an error nothing is written to
    // out, in JSON either; the reason goes to the log.
    if (std::string error; !CheckQuery(query, error)) {
        Log::Warning("inspect: " + error);
        return;
    }
    float x, z;
    // The fixed names are tried before the object search, so an object called AudioMixer cannot be
    // reached here by that bare name. Forms known to facts alone, such as "AudioMixer on PATH",
    // have no printer and go to the object search.
    if (query == "RenderSettings")
        InspectRenderSettings(engine, out, json);
    else if (query == "AudioMixer")
        InspectAudio(engine, out, json);
    else if (query == "AdSandbox")
        InspectAds(engine, out, json);
    else if (IsTerrainQuery(query) && ParseTerrainQuery(query, x, z))
        InspectTerrain(engine, query, x, z, out, json);
    else
        InspectObjects(engine, query, out, json);
}

void EngineReport::DumpUi(const Engine& engine, std::ostream& out, TranscriptFormat format) {
    std::vector<Widget> widgets;
    for (const SceneObject* root : engine.RootObjects())
        if (root->activeSelf()) CollectWidgets(*root, {}, widgets);
    // Two sources are joined into one list of lines: first the controls of the last repaint, when
    // there is a GuiState, then the lines the engine kept of its last GUI pass.
    std::vector<std::string> drawn;
    if (const GuiState* gui = GuiState::Find(engine))
        for (const GuiState::Control& c : gui->lastRepaint()) drawn.push_back(GuiState::Describe(c));
    for (const std::string& line : engine.lastGuiPass()) drawn.push_back(line);
    if (format == TranscriptFormat::Json) {
        out << "{\"dumpUi\":{\"frame\":" << engine.time.frameCount << ",\"widgets\":[";
        for (std::size_t i = 0; i < widgets.size(); ++i)
            out << (i ? "," : "") << "{\"path\":" << JsonText::Quoted(widgets[i].path)
                << ",\"kind\":" << JsonText::Quoted(widgets[i].kind)
                << ",\"content\":" << JsonText::Quoted(widgets[i].content)
                << ",\"enabled\":" << Bool(widgets[i].enabled) << "}";
        out << "],\"gui\":[";
        for (std::size_t i = 0; i < drawn.size(); ++i) out << (i ? "," : "") << JsonText::Quoted(drawn[i]);
        out << "]}}\n";
        return;
    }
    out << "dump-ui at frame " << engine.time.frameCount << "\n";
    for (const Widget& w : widgets)
        out << "  " << w.path << " [" << w.kind << "] " << w.content << (w.enabled ? " enabled" : " disabled")
            << "\n";
    // The text form says outright that a list is empty, so that nothing drawn is not mistaken for
    // output cut short. JSON shows it as an empty array.
    if (widgets.empty()) out << "  (no widgets)\n";
    for (const std::string& line : drawn) out << "  gui: " << line << "\n";
    if (drawn.empty()) out << "  gui: (nothing drawn)\n";
}

void EngineReport::DumpPrefs(Engine& engine, std::ostream& out, TranscriptFormat format) {
    for (const auto& [key, value] : engine.prefs().Entries()) {
        // JSON is written as one object per line, not as an array, so no separators are needed and
        // an empty store gives no output at all.
        if (format == TranscriptFormat::Json)
            out << "{\"pref\":" << JsonText::Quoted(key) << ",\"value\":" << JsonText::Quoted(value) << "}\n";
        else
            out << key << " = " << value << "\n";
    }
}

void EngineReport::LogAudio(Engine& engine) {
    // Where each voice started, for its stop line once its source may be gone.
    struct Started {
        std::string path;
        float volume;
    };
    // The watcher runs long after this function has returned, so the map is held by a shared
    // pointer that the lambda captures by value. Copies of the lambda then share one map, and it
    // lives as long as the last of them. Its key is the voice's id.
    auto started = std::make_shared<std::map<uint64_t, Started>>();
    AudioMixer::Of(engine).SetWatcher([started](const AudioMixer::Voice& v,
                                                std::optional<AudioMixer::StopReason> stop) {
        const bool alive = v.source.Get() != nullptr;
        // No stop reason means that the voice has just started. Its path and volume are recorded
        // now, while the source can still be asked; the lookup below then finds this entry.
        if (!stop) (*started)[v.id] = {SourcePath(v), v.volume()};
        const auto it = started->find(v.id);
        // A living source gives its present path, which may differ from the one at the start. A
        // source that is gone gives the recorded path, or "(gone)" when the voice has no record,
        // as when it began before the watcher was set.
        const std::string path = alive ? SourcePath(v) : it != started->end() ? it->second.path : "(gone)";
        // The volume follows the same order, except that without a record the voice itself is
        // asked.
        const float volume = alive || it == started->end() ? v.volume() : it->second.volume;
        std::string reason;
        if (stop) {
            switch (*stop) {
                case AudioMixer::StopReason::Ended:
                    reason = "ended";
                    break;
                case AudioMixer::StopReason::Stopped:
                    reason = "stopped";
                    break;
                case AudioMixer::StopReason::ClipChanged:
                    reason = "clip changed";
                    break;
                case AudioMixer::StopReason::SourceGone:
                    reason = "source gone";
                    break;
                case AudioMixer::StopReason::Shutdown:
                    reason = "shutdown";
                    break;
            }
            // Erased after path and volume have been copied out of the entry. This keeps the map
            // down to the voices still playing instead of growing with each sound.
            if (it != started->end()) started->erase(it);
        }
        const std::string clip(v.clipName());
        std::string text = std::string("audio: ") + (stop ? "stop" : "start") + " \"" + clip + "\" on " +
                           path + " (" + (v.oneShot ? "one-shot" : "clip") + ", volume " +
                           FormatFloat(volume);
        // A one-shot is not marked as looping, whatever loop() says. A stop line for a looping
        // clip ends in ", loop" and then the reason, as in "loop, stopped)".
        if (!v.oneShot && v.loop()) text += ", loop";
        if (stop) text += ", " + reason;
        text += ")";
        // The same event as JSON members, without braces around them, handed to the log beside the
        // readable text. The reason is added for a stop alone.
        std::string fields = std::string("\"audio\":") + (stop ? "\"stop\"" : "\"start\"") +
                             ",\"source\":" + JsonText::Quoted(path) + ",\"clip\":" + JsonText::Quoted(clip) +
                             ",\"oneShot\":" + Bool(v.oneShot) + ",\"volume\":" + JsonText::Number(volume);
        if (stop) fields += ",\"reason\":" + JsonText::Quoted(reason);
        Log::Write(LogLevel::Info, text, fields);
    });
}

bool EngineReport::ApplySets(const std::vector<std::string>& sets, std::string& error) {
    // Overrides are kept by ComponentType for all engines and outlast this call, so earlier ones
    // are cleared first. The result then depends on this list alone, and an empty list simply
    // removes them.
    ComponentType::ClearAllOverrides();
    for (const std::string& s : sets)
        if (!ApplySet(s, error)) {
            // All or nothing: one bad entry also drops those registered before it. After a failure
            // no override is in force, not even those that were set before the call.
            ComponentType::ClearAllOverrides();
            return false;
        }
    return true;
}

}  // namespace rc
