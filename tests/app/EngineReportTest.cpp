/*
 * Checks the text and JSON that EngineReport writes about a running engine. The tests build a
 * small scene, step the engine where something needs time to happen, and compare the report with
 * literal strings, so a change of wording or key order has to be made here too. Report collects
 * the answer to one query, PropertyAfter cuts a single value out of it, and ExpectNear compares a
 * vector that went through rotation maths. The fixture supplies the engine and a log, where
 * refused or unmatched queries leave their warnings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/adsdk/AdSandbox.h"
#include "platform/core/JsonText.h"
#include "platform/core/SettingText.h"
#include "platform/physics/Terrain.h"
#include "platform/scene/AudioMixer.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RenderSettings.h"
#include "platform/services/PreferenceStore.h"
#include "runtime/EngineReport.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

using EngineReportTest = testing::EngineFixture;

// Returns all that Inspect wrote for one query. An empty result therefore means that nothing was
// written, which the tests of unmatched paths and refused queries rely on.
std::string Report(const Engine& engine, const std::string& query,
                   TranscriptFormat f = TranscriptFormat::Text) {
    std::ostringstream out;
    EngineReport::Inspect(engine, query, out, f);
    return out.str();
}

// The value of the first "    NAME: VALUE" line after the line that starts with `after`.
std::string PropertyAfter(const std::string& text, const std::string& after, const std::string& name) {
    // The search runs from the marker to the end of the text and does not stop at the next object,
    // so ask only for properties that the marked object has.
    const std::size_t from = text.find(after);
    // A missing marker or name comes back as readable text, so that a failed comparison says what
    // was not found.
    if (from == std::string::npos) return "(no " + after + ")";
    // The line break and indent in front keep "rotation" from matching inside "localRotation", and
    // the colon leaves out settings, which are written with "=".
    const std::string key = "\n    " + name + ": ";
    const std::size_t at = text.find(key, from);
    if (at == std::string::npos) return "(no " + name + ")";
    const std::size_t start = at + key.size();
    // If the value ends the text without a line break, the count is far too large and substr cuts
    // it off at the end.
    return text.substr(start, text.find('\n', start) - start);
}

// Compares within 0.001 because angles read back from a quaternion are rarely exact. A failed
// parse leaves only this helper; the calling test goes on.
void ExpectNear(const std::string& text, Vector3 expected) {
    Vector3 v;
    ASSERT_TRUE(SettingText<Vector3>::Parse(text, v)) << text;
    EXPECT_NEAR(v.x, expected.x, 1e-3) << text;
    EXPECT_NEAR(v.y, expected.y, 1e-3) << text;
    EXPECT_NEAR(v.z, expected.z, 1e-3) << text;
}

// Two objects named "Can" share one path, and one of them is switched off, so the numbering and
// the active state can both be checked in a single report.
TEST_F(EngineReportTest, EveryObjectOnAPathIsNumberedWithItsRotationsAndProperties) {
    SceneObject& station = engine->CreateObject("Station");
    station.transform().SetLocalEulerAngles({0, 90, 0});
    SceneObject& cans = engine->CreateObject("Cans", &station.transform());
    SceneObject& can = engine->CreateObject("Can", &cans.transform());
    can.transform().SetLocalEulerAngles({0, 0, 30});
    SceneObject& other = engine->CreateObject("Can", &cans.transform());
    other.SetActive(false);
    ParticleSystem& sparks = can.AddComponent<ParticleSystem>([](ParticleSystem& p) { p.emissionRate = 60; });
    // The steps give the system time to emit, so that the aliveCount compared below is not zero.
    Step(30);
    ASSERT_TRUE(sparks.isPlaying());

    const std::string text = Report(*engine, "Cans/Can");
    // A position of 0 means that the report starts with this header, not merely that it contains
    // it.
    EXPECT_EQ(text.find("inspect Cans/Can: 2 objects\n"), 0u) << text;
    EXPECT_NE(text.find("inspect Cans/Can #1: Station/Cans/Can (tag Untagged, layer 0, active)\n"),
              std::string::npos);
    EXPECT_NE(text.find("inspect Cans/Can #2: Station/Cans/Can (tag Untagged, layer 0, inactive)\n"),
              std::string::npos);
    // The engine's Euler order applies z, then x, then y: the parent's turn about y and the can's own about
    // z read back as (0, 90, 30) in the world, which an x-y-z order would not give.
    ExpectNear(PropertyAfter(text, "#1:", "localEulerAngles"), {0, 0, 30});
    ExpectNear(PropertyAfter(text, "#1:", "eulerAngles"), {0, 90, 30});
    EXPECT_EQ(PropertyAfter(text, "#1:", "localRotation"),
              SettingText<Quaternion>::Format(Quaternion::Euler(0, 0, 30)));
    // "Cans" has no rotation of its own, so the station's rotation times the can's local one is
    // the whole chain.
    EXPECT_EQ(
        PropertyAfter(text, "#1:", "rotation"),
        SettingText<Quaternion>::Format(station.transform().rotation() * can.transform().localRotation));
    EXPECT_EQ(PropertyAfter(text, "#1:", "isPlaying"), "true");
    EXPECT_EQ(PropertyAfter(text, "#1:", "aliveCount"), std::to_string(sparks.particleCount()));
    EXPECT_NE(sparks.particleCount(), 0);
    // Settings keep their "name = value" form.
    EXPECT_NE(text.find("    emissionRate = 60\n"), std::string::npos);

    // A "#2" after the path picks the second match alone, and the header then counts one object.
    EXPECT_EQ(Report(*engine, "Cans/Can#2").find("inspect Cans/Can#2: 1 object\n"), 0u);
    // Each step of a path must be a direct child: "Can" sits under "Cans", so "Station/Can" finds
    // nothing, although "Cans/Can" was found without naming its root.
    EXPECT_EQ(Report(*engine, "Station/Can"), "");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inspect: no object is on the path \"Station/Can\""));
}

TEST_F(EngineReportTest, JsonInspectIsOneEscapedLine) {
    SceneObject& o = engine->CreateObject("Say \"hi\"\\\n");
    o.tag = "T\x01";
    const std::string line = Report(*engine, "Say \"hi\"\\\n", TranscriptFormat::Json);
    // The first line break is also the last character, so the one inside the object's name must
    // have been escaped.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    // Only the start of the line is compared; the properties after the position are left open.
    EXPECT_EQ(
        line.find("{\"inspect\":\"Say \\\"hi\\\"\\\\\\n\",\"count\":1,\"objects\":[{\"index\":1,\"path\":"
                  "\"Say \\\"hi\\\"\\\\\\n\",\"tag\":\"T\\u0001\",\"layer\":0,\"active\":true,"
                  "\"components\":[{\"type\":\"Transform\",\"enabled\":true,\"settings\":{\"localPosition\":"
                  "\"(0, 0, 0)\",\"localScale\":\"(1, 1, 1)\"},\"properties\":{\"position\":\"(0, 0, 0)\","),
        0u)
        << line;
    // Unlike the text form, JSON answers an unmatched path with a complete line and a count of 0.
    EXPECT_EQ(Report(*engine, "Nothing", TranscriptFormat::Json),
              "{\"inspect\":\"Nothing\",\"count\":0,\"objects\":[]}\n");
}

TEST_F(EngineReportTest, JsonStringsEscapeWhatJsonNeedsAndKeepEveryByte) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\t\r\b\f", "\"\\n\\t\\r\\b\\f\""},
        {std::string("\x00\x1f\x7f", 3), "\"\\u0000\\u001f\\u007f\""},
        {"caf\xc3\xa9 \xf0\x9f\x9a\x80", "\"caf\xc3\xa9 \xf0\x9f\x9a\x80\""},  // valid UTF-8 stays
        {"\xff", "\"\\u00ff\""},                                               // not UTF-8
        {"\xc3", "\"\\u00c3\""},                                               // a cut sequence
        {"\xc0\x80", "\"\\u00c0\\u0080\""},                                    // overlong
        {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},                         // a surrogate
        {"\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},              // past U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(JsonText::Quoted(c.in), c.out) << setting_text::Escaped(c.in);
    EXPECT_EQ(JsonText::Number(0.25), "0.25");
    // A float must print with its own short digits, not with the longer ones it shows once widened
    // to double (0.10000000149...).
    EXPECT_EQ(JsonText::Number(0.1f), "0.1");
    // JSON has no way to write NaN, so null takes its place.
    EXPECT_EQ(JsonText::Number(std::numeric_limits<double>::quiet_NaN()), "null");
    // The last argument is ready-made JSON that is appended as it stands, while the text before it
    // gets quoted and escaped.
    EXPECT_EQ(Log::FormatJsonLine(1.5, 90, LogLevel::Warning, "a \"b\"", "\"n\":1"),
              "{\"t\":1.50,\"f\":90,\"level\":\"warning\",\"text\":\"a \\\"b\\\"\",\"n\":1}");
}

TEST_F(EngineReportTest, TheAudioLogNamesEachClipsStartAndStopWithItsSourceAndVolume) {
    // Switched on before anything plays, so that both starts are logged.
    EngineReport::LogAudio(*engine);
    SceneObject& panel = engine->CreateObject("Panel");
    SceneObject& speaker = engine->CreateObject("Speaker", &panel.transform());
    AudioSource& source = speaker.AddComponent<AudioSource>([](AudioSource& a) { a.playOnAwake = false; });
    auto beep = std::make_shared<AudioClip>();
    beep->name = "Beep";
    // The beep is short enough to end by itself during the test; the looping hum lasts until its
    // object is destroyed. This gives one "ended" and one "stopped" line.
    beep->length = 0.1f;
    auto hum = std::make_shared<AudioClip>();
    hum->name = "Hum";
    hum->length = 1;
    source.volume = 0.8f;
    // The one-shot's own volume is multiplied by the source's: 0.5 × 0.8 gives the 0.4 in the
    // report.
    source.PlayOneShot(beep, 0.5f);
    source.clip = hum;
    source.loop = true;
    source.Play();
    Step(3);
    const std::string playing = Report(*engine, "AudioMixer");
    // The times are taken from the mixer's voices, so the expected text does not depend on the
    // length of a frame.
    EXPECT_EQ(playing,
              "inspect AudioMixer: 2 sounds play\n"
              "  #1 Panel/Speaker: \"Beep\" (one-shot, time " +
                  setting_text::FormatDouble(engine->GetSystem<AudioMixer>()->Voices()[0].elapsed) +
                  ", volume 0.4)\n"
                  "  #2 Panel/Speaker: \"Hum\" (clip, time " +
                  setting_text::FormatDouble(engine->GetSystem<AudioMixer>()->Voices()[1].elapsed) +
                  ", volume 0.8, loop)\n");
    EXPECT_EQ(PropertyAfter(Report(*engine, "Speaker"), "AudioSource", "oneShots"), "[\"Beep\"]");
    Step(10);  // the one-shot runs out
    // Destroying the parent takes the speaker with it, yet the stop line must still name the full
    // path.
    engine->Destroy(panel);
    Step();
    std::vector<std::string> audio;
    for (const LogLine& l : log.Lines())
        if (l.text.starts_with("audio: ")) audio.push_back(l.text);
    EXPECT_EQ(audio, (std::vector<std::string>{
                         "audio: start \"Beep\" on Panel/Speaker (one-shot, volume 0.4)",
                         "audio: start \"Hum\" on Panel/Speaker (clip, volume 0.8, loop)",
                         "audio: stop \"Beep\" on Panel/Speaker (one-shot, volume 0.4, ended)",
                         "audio: stop \"Hum\" on Panel/Speaker (clip, volume 0.8, loop, stopped)",
                     }));
}

TEST_F(EngineReportTest, RenderSettingsTerrainHeightsAndBanners) {
    RenderSettings& r = RenderSettings::Of(*engine);
    r.fog = true;
    r.fogColor = {0.25f, 0.5f, 0.75f, 1};
    r.fogDensity = 0.002f;
    r.fogMode = FogMode::Linear;
    EXPECT_EQ(
        Report(*engine, "RenderSettings"),
        "inspect RenderSettings\n  fog = true\n  fogColor = (0.25, 0.5, 0.75, 1)\n  fogDensity = 0.002\n"
        "  fogMode = Linear\n  fogStartDistance = 0\n  fogEndDistance = 300\n"
        "  ambientLight = (0.212, 0.227, 0.259, 1)\n  skybox = None\n");
    // Colours become arrays and the absent skybox becomes null, where the text form has brackets
    // and "None".
    EXPECT_EQ(
        Report(*engine, "RenderSettings", TranscriptFormat::Json),
        "{\"inspect\":\"RenderSettings\",\"renderSettings\":{\"fog\":true,\"fogColor\":[0.25,0.5,0.75,1],"
        "\"fogDensity\":0.002,\"fogMode\":\"Linear\",\"fogStartDistance\":0,"
        "\"fogEndDistance\":300,\"ambientLight\":[0.212,0.227,0.259,1],\"skybox\":null}}\n");

    // A ramp rising along x from 0 to 10 m over 64 m, its corner at (100, 2, 0).
    auto data = std::make_shared<TerrainData>(33, Vector3{64, 10, 64});
    // 33 samples span 64 m in 32 steps of 2 m. The rows run along z, and the heights are fractions
    // of the terrain's 10 m.
    std::vector<std::vector<float>> ramp(33, std::vector<float>(33));
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x) ramp[z][x] = x / 32.0f;
    ASSERT_TRUE(data->SetHeights(0, 0, ramp));
    SceneObject& ground = engine->CreateObject("Ground");
    ground.transform().localPosition = {100, 2, 0};
    ground.AddComponent<Terrain>([&](Terrain& t) { t.terrainData = data; });
    // x = 116 lies 16 m in from the corner at 100: 16 / 64 × 10 m gives 2.5, and the ground's own
    // y of 2 makes it 4.5.
    EXPECT_EQ(Report(*engine, "Terrain at 116 10"),
              "inspect Terrain at 116 10: 1 terrain\n  #1 Ground: height 2.5, world y 4.5\n");
    // x = 300 is 200 m in, beyond the 64 m, so the height of the far edge is used: 10, or 12 in
    // the world.
    EXPECT_EQ(
        Report(*engine, "Terrain at 300 10"),
        "inspect Terrain at 300 10: 1 terrain\n  #1 Ground: height 10, world y 12, off the map (its nearest "
        "edge)\n");

    EXPECT_EQ(Report(*engine, "AdSandbox"), "inspect AdSandbox: the ad SDK is not in use\n");
    AdSandbox& sdk = AdSandbox::Configure(*engine, {});
    sdk.SetSdkKey(std::string(AdSandbox::kSdkKeyLength, 'k'));
    sdk.InitializeSdk();
    // Initialising takes time; the assertion after these steps ends the test before the banner
    // calls if it has not finished.
    Step(120);
    ASSERT_TRUE(sdk.IsInitialized());
    sdk.CreateBanner("00000000000000b1", AdSandbox::BannerPosition::TopCenter);
    sdk.ShowBanner("00000000000000b1");
    const std::string ads = Report(*engine, "AdSandbox");
    // The report numbers the banner and does not print the id it was created with.
    EXPECT_EQ(ads,
              "inspect AdSandbox: initialised, no full-screen advert, 1 banner\n"
              "  banner #1: shown at top-center, background (0, 0, 0, 1)\n");
    EXPECT_EQ(Report(*engine, "AdSandbox", TranscriptFormat::Json),
              "{\"inspect\":\"AdSandbox\",\"present\":true,\"initialized\":true,\"fullscreenShowing\":false,"
              "\"banners\":[{\"visible\":true,\"position\":\"top-center\",\"background\":[0,0,0,1]}]}\n");
}

TEST_F(EngineReportTest, QueriesThatCanNeverBeAnsweredAreRefused) {
    // 1e39 is refused because it is beyond the range of a float, about 3.4e38. "Terrain" and
    // "Terrain atlas" are accepted: only "at" as a word of its own makes a height query.
    const struct {
        const char* query;
        bool ok;
    } cases[] = {{"Terrain at 1 2", true},
                 {"Terrain at -1.5 +2", true},
                 {"Terrain at 1", false},
                 {"Terrain at x 2", false},
                 {"Terrain at 1 2 3", false},
                 {"Terrain at nan 1", false},
                 {"Terrain at 1e39 0", false},
                 {"Terrain at", false},
                 {"", false},
                 {"Terrain", true},
                 {"Terrain atlas", true}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(EngineReport::CheckQuery(c.query, error), c.ok) << c.query;
        // The error text must be filled exactly when the query is refused, hence a fresh string
        // for each case.
        EXPECT_EQ(error.empty(), c.ok) << c.query << ": " << error;
    }
    // Inspect refuses a malformed query by itself as well: it writes nothing and logs the expected
    // form.
    EXPECT_EQ(Report(*engine, "Terrain at 1"), "");
    EXPECT_TRUE(log.Mentions(LogLevel::Warning, "expected 'Terrain at X Z' with two finite numbers"));
}

TEST_F(EngineReportTest, JsonDumpsOfTheInterfaceAndThePreferences) {
    engine->prefs().SetString("name", "a\"b");
    std::ostringstream ui, prefs;
    EngineReport::DumpUi(*engine, ui, TranscriptFormat::Json);
    EngineReport::DumpPrefs(*engine, prefs, TranscriptFormat::Json);
    // No step has run, so the frame is 0, and the empty lists are still written.
    EXPECT_EQ(ui.str(), "{\"dumpUi\":{\"frame\":0,\"widgets\":[],\"gui\":[]}}\n");
    EXPECT_EQ(prefs.str(), "{\"pref\":\"name\",\"value\":\"a\\\"b\"}\n");
}

}  // namespace
}  // namespace rc
