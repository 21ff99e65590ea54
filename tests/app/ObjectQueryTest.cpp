/*
 * Builds a small hierarchy in the fixture's engine and checks which objects a path finds, in which
 * order, and how a dotted target divides into path, component and member.
 */
#include <gtest/gtest.h>

#include "runtime/ObjectQuery.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

using ObjectQueryTest = testing::EngineFixture;

// Turns results into text for the table. Siblings with one name give equal text, so this can't
// tell them apart.
std::vector<std::string> Paths(const std::vector<SceneObject*>& found) {
    std::vector<std::string> out;
    for (const SceneObject* o : found) out.push_back(ObjectQuery::PathOf(*o));
    return out;
}

TEST_F(ObjectQueryTest, PathsMatchEveryObjectInHierarchyOrderAndPickOne) {
    SceneObject& station = engine->CreateObject("Station");
    SceneObject& cans = engine->CreateObject("Cans", &station.transform());
    engine->CreateObject("Can", &cans.transform());
    SceneObject& loose = engine->CreateObject("Can");  // a root, created before the third can
    SceneObject& last = engine->CreateObject("Can", &cans.transform());
    last.SetActive(false);  // inactive objects are found too
    engine->CreateTemplate("Can");

    // A path matches the end of an object's full path, with no level skipped, so "Station/Can"
    // finds nothing. "#N" picks the Nth match, counted from 1. "Can#4" is empty because the
    // template isn't counted.
    const struct {
        const char* path;
        std::vector<std::string> paths;
    } cases[] = {
        {"Can", {"Station/Cans/Can", "Station/Cans/Can", "Can"}},
        {"Cans/Can", {"Station/Cans/Can", "Station/Cans/Can"}},
        {"Station/Cans/Can#2", {"Station/Cans/Can"}},
        {"Can#3", {"Can"}},
        {"Can#4", {}},
        {"Station/Can", {}},
        {"", {}},
        {"Missing", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Paths(ObjectQuery::Find(*engine, c.path)), c.paths) << c.path;
    // Compares addresses, since both cans under "Cans" have the same path.
    EXPECT_EQ(ObjectQuery::Find(*engine, "Can#2").at(0), &last);
    EXPECT_EQ(ObjectQuery::Find(*engine, "Can#3").at(0), &loose);
}

// The last two dots separate component and member; earlier dots stay in the path. An empty part
// makes the split fail.
TEST_F(ObjectQueryTest, TargetsSplitFromTheRight) {
    ObjectQuery::Target t;
    ASSERT_TRUE(ObjectQuery::SplitTarget("Main v1.2/Clock.TimerLabel.text", t));
    EXPECT_EQ(t.path, "Main v1.2/Clock");
    EXPECT_EQ(t.component, "TimerLabel");
    EXPECT_EQ(t.member, "text");
    for (const char* bad : {"Clock.text", "Clock", ".A.b", "Clock..text", "Clock.A.", ""})
        EXPECT_FALSE(ObjectQuery::SplitTarget(bad, t)) << bad;
}

}  // namespace
}  // namespace rc
