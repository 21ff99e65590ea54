/*
 * Checks how waypoint groups are joined into one numbered chain, how their markers are hidden, and
 * how a traffic registry and a closed route answer queries. SetUp puts a Traffic component in the
 * scene before a test makes any waypoints. Group builds source markers, Chain lists groups in
 * order, and CollectWaypoints then copies the markers under the chain and switches the sources
 * off. The route is measured by distance along its legs, including the one from the last point
 * back to the first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/scene/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "station/CustomWaypoints.h"
#include "station/Traffic.h"
#include "station/Waypoint.h"
#include "station/WaypointParent.h"
#include "station/WaypointRoute.h"
#include "support/EngineFixture.h"

namespace rc::testing {
namespace {

class TrafficWaypointsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        traffic = &engine->CreateObject("Traffic").AddComponent<Traffic>();
    }

    // A group of waypoint markers at the given points, each turned 30 degrees.
    SceneObject& Group(const std::string& name, const std::vector<Vector3>& points, bool inverse = false) {
        SceneObject& g = engine->CreateObject(name);
        WaypointParent& wp = g.AddComponent<WaypointParent>();
        wp.inverse = inverse;
        for (std::size_t i = 0; i < points.size(); ++i) {
            SceneObject& w = engine->CreateObject(name + std::to_string(i), &g.transform());
            w.transform().SetPosition(points[i]);
            // The turn gives the sources a rotation that differs from the identity, so a copy that
            // took it over would be noticed.
            w.transform().SetEulerAngles({0, 30, 0});
            w.AddComponent<MeshRenderer>();
            w.AddComponent<Waypoint>();
            wp.waypoints.emplace_back(w);
        }
        return g;
    }

    CustomWaypoints& Chain(const std::vector<SceneObject*>& groups) {
        SceneObject& o = engine->CreateObject("Waypoints");
        // Away from the origin, a copy's local and world positions differ: a marker at x 10 needs
        // a local x of -90 here. Mixing up the two would move the whole chain.
        o.transform().localPosition = {100, 0, 0};
        CustomWaypoints& c = o.AddComponent<CustomWaypoints>();
        for (SceneObject* g : groups) c.listWaypointParents.emplace_back(g);
        return c;
    }

    Traffic* traffic = nullptr;
};

TEST_F(TrafficWaypointsTest, GroupsChainIntoNumberedCopiesWithAnInvertedGroupTakenBackwards) {
    SceneObject& west = Group("West", {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    SceneObject& east = Group("East", {{10, 0, 0}, {10, 0, 20}}, true);
    CustomWaypoints& chain = Chain({&west, &east});
    // West runs forwards, then East from its last point to its first, so z 20 comes before z 0 at
    // x 10.
    const std::vector<Vector3> expected = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {10, 0, 20}, {10, 0, 0}};
    // The second round starts with the sources switched off by the first, and its copies must
    // still be active. No frame runs in between, so the old copies have to be gone by the time the
    // call returns.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first collection" : "collected again");
        chain.CollectWaypoints();
        ASSERT_EQ(chain.listWaypoints.size(), 5u);
        EXPECT_EQ(chain.transform().childCount(), 5);  // the last copies are gone
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const SceneObject& copy = *chain.listWaypoints[i];
            EXPECT_EQ(copy.name, std::to_string(i + 1));
            EXPECT_EQ(copy.transform().parent(), &chain.transform());
            EXPECT_EQ(copy.transform().position(), expected[i]);
            EXPECT_EQ(copy.transform().rotation(), Quaternion::Identity());  // positions, not rotations
            EXPECT_TRUE(copy.activeSelf());
        }
        for (const SceneObject* g : {&west, &east})
            for (const Ref<SceneObject>& w : g->GetComponent<WaypointParent>()->waypoints)
                EXPECT_FALSE(w->activeSelf());
    }
}

TEST_F(TrafficWaypointsTest, AGroupListedTwiceIsCopiedAgainFromItsSwitchedOffSources) {
    SceneObject& west = Group("West", {{0, 0, 0}, {0, 0, 10}});
    CustomWaypoints& chain = Chain({&west, &west});
    chain.CollectWaypoints();
    ASSERT_EQ(chain.listWaypoints.size(), 4u);
    EXPECT_TRUE(chain.listWaypoints[0]->activeSelf());
    EXPECT_TRUE(chain.listWaypoints[1]->activeSelf());
    // The first pass over the group makes copies 1 and 2 and switches the sources off. The second
    // pass copies the same sources, now inactive, and the copies inherit that state.
    EXPECT_FALSE(chain.listWaypoints[2]->activeSelf());  // copied after its source was switched off
    EXPECT_EQ(chain.listWaypoints[3]->name, "4");
}

TEST_F(TrafficWaypointsTest, MarkersHideBeforeTheirFirstFrameUnlessDebuggingKeepsThem) {
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debugging" : "not debugging");
        // Set before the markers are made and the first frame runs, since that is when they decide
        // whether to hide.
        traffic->debugModeWaypoint = debug;
        SceneObject& west = Group(debug ? "Shown" : "Hidden", {{0, 0, 0}});
        CustomWaypoints& chain = Chain({&west});
        chain.CollectWaypoints();
        Step();
        EXPECT_EQ(chain.listWaypoints[0]->GetComponent<MeshRenderer>()->enabled(), debug);
    }
}

TEST_F(TrafficWaypointsTest, TheRegistryHandsOutBotTemplatesAndRoutesAreClosedPaths) {
    EXPECT_EQ(Traffic::Instance.Get(), traffic);
    EXPECT_EQ(traffic->GetRandomBotPrefab(), nullptr);
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "no bot templates"));
    SceneObject& a = engine->CreateTemplate("BotA");
    SceneObject& b = engine->CreateTemplate("BotB");
    traffic->botsPrefabs = {a, b};
    std::set<SceneObject*> seen;
    // If both templates are equally likely, fifty draws miss one of them about once in 10^15 runs.
    for (int i = 0; i < 50; ++i) seen.insert(traffic->GetRandomBotPrefab());
    EXPECT_EQ(seen, (std::set<SceneObject*>{&a, &b}));

    WaypointRoute& route = engine->CreateObject("Route").AddComponent<WaypointRoute>();
    for (const Vector3 p : {Vector3{0, 0, 0}, Vector3{10, 0, 0}, Vector3{10, 0, 10}}) {
        SceneObject& w = engine->CreateObject("W");
        w.transform().localPosition = p;
        route.waypoints.emplace_back(w.transform());
    }
    const float diagonal = std::sqrt(200.0f);
    // Two legs of 10 and the closing leg from (10, 0, 10) back to the start, whose length is the
    // root of 200, make about 34.14.
    EXPECT_FLOAT_EQ(route.Length(), 20 + diagonal);
    EXPECT_EQ(route.PositionAt(5), (Vector3{5, 0, 0}));
    // The first leg uses up 10 of the 15, and the remaining 5 run along the second leg towards +z.
    EXPECT_EQ(route.PositionAt(15), (Vector3{10, 0, 5}));
    EXPECT_EQ(route.PositionAt(route.Length() + 5), (Vector3{5, 0, 0}));  // round and round
    // A negative distance counts back from the start, so -5 lies on the closing leg, at about
    // 29.14 from the start.
    EXPECT_EQ(route.PositionAt(-5), route.PositionAt(route.Length() - 5));
}

}  // namespace
}  // namespace rc::testing
