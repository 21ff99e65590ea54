/*
 * Puts out-of-range and not-a-number values into UI widgets and checks what they keep. One table
 * of inputs serves four widgets, each reached through a pair of set and get functions. The other
 * tests cover a slider with bounds of its own and a fill that arrives as text through a type
 * override. The fixture's log is shared by all widgets of a test, so a count of warnings adds up
 * over them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/ui/FilledSprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

class WidgetValueTest : public testing::EngineFixture {};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Fills, alphas and the default slider all keep to 0..1; a value that is not a number leaves them alone.
TEST_F(WidgetValueTest, FractionsStayWithinZeroAndOne) {
    SceneObject& o = engine->CreateObject("Widgets");
    auto& filled = o.AddComponent<FilledSprite>();
    auto& image = o.AddComponent<Image>();
    auto& label = o.AddComponent<TextLabel>();
    auto& slider = o.AddComponent<Slider>();
    const struct {
        const char* name;
        std::function<void(float)> set;
        std::function<float()> get;
    } widgets[] = {
        {"FilledSprite.fill", [&](float v) { filled.SetFill(v); }, [&] { return filled.fill(); }},
        {"Image.fillAmount", [&](float v) { image.SetFillAmount(v); }, [&] { return image.fillAmount(); }},
        {"TextLabel.alpha", [&](float v) { label.SetAlpha(v); }, [&] { return label.alpha(); }},
        {"Slider.value", [&](float v) { slider.SetValue(v); }, [&] { return slider.value(); }},
    };
    const struct {
        float in, out;
    } values[] = {{0.3f, 0.3f}, {-0.5f, 0}, {1.7f, 1},
                  {1, 1},       {0, 0},     {-std::numeric_limits<float>::infinity(), 0}};
    for (const auto& w : widgets) {
        SCOPED_TRACE(w.name);
        for (const auto& v : values) {
            w.set(v.in);
            EXPECT_EQ(w.get(), v.out) << v.in;
        }
        // A known 0.25 goes in first, so the NaN has something to leave in place; a NaN turned
        // into 0 or 1 would show.
        w.set(0.25f);
        w.set(kNaN);
        EXPECT_EQ(w.get(), 0.25f);
    }
    // One warning for each widget's NaN makes four, so clamping a number such as 1.7 or minus
    // infinity must log nothing.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
}

TEST_F(WidgetValueTest, ASliderKeepsToItsBoundsAndWholeNumbers) {
    auto& slider = engine->CreateObject("Fuel").AddComponent<Slider>([](Slider& s) {
        s.minValue = 2;
        s.maxValue = 10;
    });
    slider.SetValue(-3);
    EXPECT_EQ(slider.value(), 2);
    slider.SetValue(6.5f);
    EXPECT_EQ(slider.value(), 6.5f);
    // The share of the way between the bounds: (6.5 - 2) / (10 - 2) = 0.5625, which a float holds
    // exactly.
    EXPECT_EQ(slider.normalizedValue(), 0.5625f);
    slider.wholeNumbers = true;
    EXPECT_EQ(slider.value(), 6);  // halves go to the even neighbour
    slider.SetValue(7.5f);
    EXPECT_EQ(slider.value(), 8);
    // Narrowed bounds hold for a value set before.
    slider.maxValue = 5;
    EXPECT_EQ(slider.value(), 5);
}

TEST_F(WidgetValueTest, AValueSetFromTextIsClampedWhenTheWidgetWakes) {
    std::string error;
    // The override goes in before AddComponent, since the new widget takes it up without a SetFill
    // call: "4" is read as 4 and ends as 1.
    ASSERT_TRUE(ComponentType::Of<FilledSprite>().AddOverride("fill", "4", error)) << error;
    auto& filled = engine->CreateObject("Indicator").AddComponent<FilledSprite>();
    EXPECT_EQ(filled.fill(), 1);
    EXPECT_EQ(filled.UiContent(), "sprite \"\" fill 1");
}

}  // namespace
}  // namespace rc
