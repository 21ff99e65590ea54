/*
 * Checks a height-map terrain as seen by ray casts, by falling bodies and by callers that read its
 * samples. The fixture holds on to the map of the terrain it made last; tests write heights into
 * that shared map and expect the next cast or step to follow. Some results are compared with
 * heights worked out by hand, others with Bullet's own ray tests on the same collider. Blocks of
 * heights are rows along z with values along x, given as fractions from 0 to 1, while single
 * samples and hits are in units of length.
 */
#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PhysicsTestScene.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"

namespace rc {
namespace {

using Block = std::vector<std::vector<float>>;

class TerrainTest : public testing::PhysicsFixture {
protected:
    // A 33 × 33 map over 64 × 10 × 64, its corner at (-5, 2, 7).
    SceneObject& MakeTerrain(const std::string& name = "Terrain") {
        SceneObject& o = engine->CreateObject(name);
        o.transform().localPosition = kCorner;
        // Each call replaces the map, so after two terrains are made the member refers to the
        // second one's. With 33 samples over 64 units there are 32 cells, each 2 units wide.
        data = std::make_shared<TerrainData>(33, Vector3(64, 10, 64));
        o.AddComponent<Terrain>([&](Terrain& t) { t.terrainData = data; });
        o.AddComponent<TerrainCollider>();
        return o;
    }
    // Heights from a fixed seed, with their full range of slopes.
    void Roughen(uint32_t seed) {
        // The engine's number sequence is fixed by the standard, but the distribution's results
        // may differ between libraries. Tests on this ground should therefore compare two answers,
        // not rely on particular heights.
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> h(0.0f, 1.0f);
        Block block(33, std::vector<float>(33));
        for (auto& row : block)
            for (float& v : row) v = h(random);
        ASSERT_TRUE(data->SetHeights(0, 0, block));
    }
    float RayDownAt(float x, float z) {
        RaycastHit hit;
        // A miss comes back as NaN, which has to be tested with isnan. It also fails a nearness
        // check, so an unexpected miss cannot pass as a height.
        if (!world().Raycast(Ray({x, 100, z}, {0, -1, 0}), Mathf::kInfinity, Layers::kDefaultRaycastMask,
                             &hit))
            return NAN;
        return hit.point.y;
    }

    static constexpr Vector3 kCorner{-5, 2, 7};
    std::shared_ptr<TerrainData> data;
};

TEST_F(TerrainTest, AVerticalRayOnASlopeHitsTheInterpolatedHeight) {
    MakeTerrain();
    // A plane rising 0.5 of the range along x and 0.25 along z.
    Block plane(33, std::vector<float>(33));
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x) plane[z][x] = 0.5f * x / 32.0f + 0.25f * z / 32.0f;
    ASSERT_TRUE(data->SetHeights(0, 0, plane));
    for (auto [u, v] :
         {std::pair(0.1f, 0.2f), std::pair(0.5f, 0.5f), std::pair(0.93f, 0.07f), std::pair(1.0f, 1.0f)}) {
        const float x = kCorner.x + u * 64, z = kCorner.z + v * 64;
        // At u = v = 0.5 this is 2 + 10 * (0.25 + 0.125) = 5.75.
        const float expected = kCorner.y + 10 * (0.5f * u + 0.25f * v);
        EXPECT_NEAR(RayDownAt(x, z), expected, 1e-4f) << u << ", " << v;
        // The sampled height is measured from the terrain's base, so the corner's own height is
        // taken off.
        EXPECT_NEAR(engine->Find("Terrain")->GetComponent<Terrain>()->SampleHeight({x, 0, z}),
                    expected - kCorner.y, 1e-4f);
    }
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast(Ray({kCorner.x + 30, 50, kCorner.z + 30}, {0, -1, 0}), Mathf::kInfinity,
                                Layers::kDefaultRaycastMask, &hit));
    // The ground rises 5 units over 64 along x and 2.5 over 64 along z; the normal of such a plane
    // is (-slope x, 1, -slope z), scaled to length one.
    const Vector3 expectedNormal = Vector3(-5.0f / 64, 1, -2.5f / 64).Normalized();
    EXPECT_NEAR(hit.normal.x, expectedNormal.x, 1e-5f);
    EXPECT_NEAR(hit.normal.z, expectedNormal.z, 1e-5f);
    EXPECT_EQ(hit.collider->sceneObject().name, "Terrain");
    // Off the map, and from below, the terrain is not hit.
    EXPECT_TRUE(std::isnan(RayDownAt(kCorner.x - 1, kCorner.z + 1)));
    EXPECT_FALSE(world().Raycast(Ray({kCorner.x + 1, -50, kCorner.z + 1}, {0, 1, 0})));
}

TEST_F(TerrainTest, EachCellIsSplitAlongTheDiagonalFromItsLowerRightToItsUpperLeftCorner) {
    MakeTerrain();
    // Cell (4, 4) with its (5, 4) and (4, 5) corners raised: the surface is a ridge along that diagonal.
    ASSERT_TRUE(data->SetHeights(5, 4, Block{{1}}));
    ASSERT_TRUE(data->SetHeights(4, 5, Block{{1}}));
    const Vector3 scale = data->heightmapScale();
    // The middle of the cell lies on the ridge between the two raised corners, at the full 10.
    // Split along the other diagonal, the surface would be at 0 there, between the two low
    // corners.
    EXPECT_NEAR(RayDownAt(kCorner.x + 4.5f * scale.x, kCorner.z + 4.5f * scale.z), kCorner.y + 10, 1e-4f);
    // A quarter into the cell on both axes is halfway from the low corner to the ridge, hence 5.
    // The next check does the same from the opposite corner, through the map itself and without
    // the base height.
    EXPECT_NEAR(RayDownAt(kCorner.x + 4.25f * scale.x, kCorner.z + 4.25f * scale.z), kCorner.y + 5, 1e-4f);
    EXPECT_NEAR(data->GetInterpolatedHeight(4.75f / 32, 4.75f / 32), 5, 1e-4f);
}

TEST_F(TerrainTest, RayHitsMatchBulletsOwnRayTestOnTheColliderField) {
    MakeTerrain();
    Roughen(7);
    world().SyncTransforms();
    std::mt19937 random(11);
    // Origins reach up to 5 percent beyond the map, so some rays miss. Starting heights of 13 or
    // more are above the highest possible ground, 2 + 10 = 12.
    std::uniform_real_distribution<float> across(-0.05f, 1.05f), tilt(-1.5f, 1.5f), height(13, 30);
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        const Vector3 origin{kCorner.x + across(random) * 64, height(random),
                             kCorner.z + across(random) * 64};
        // Half the rays straight down, the others slanted, some nearly flat.
        const Vector3 direction = i % 2 ? Vector3(0, -1, 0) : Vector3(tilt(random), -0.3f, tilt(random));
        const Ray ray(origin, direction);
        const float reach = 200;
        RaycastHit ours;
        const bool hitOurs = world().Raycast(ray, reach, Layers::kDefaultRaycastMask, &ours);

        const btVector3 from(origin.x, origin.y, origin.z);
        // The segment given to Bullet is as long as the reach, so Bullet's hit fraction times the
        // reach can be compared with our distance.
        const Vector3 end = ray.GetPoint(reach);
        const btVector3 to(end.x, end.y, end.z);
        btCollisionWorld::ClosestRayResultCallback bullet(from, to);
        world().bullet().rayTest(from, to, bullet);
        SCOPED_TRACE(::testing::Message() << "ray " << i);
        // Both must agree on whether there is a hit before the details are compared, since on a
        // miss neither has a valid distance or normal.
        ASSERT_EQ(hitOurs, bullet.hasHit());
        if (!hitOurs) continue;
        ++hits;
        EXPECT_NEAR(ours.distance, bullet.m_closestHitFraction * reach, 2e-3f);
        EXPECT_NEAR(ours.normal.y, bullet.m_hitNormalWorld.normalized().y(), 1e-3f);
    }
    // Guards against a run in which nearly all rays miss and the loop compares next to nothing.
    EXPECT_GT(hits, 150);
}

// The nearest triangle the height field hands over, with its normal.
class NearestTriangle final : public btTriangleRaycastCallback {
public:
    NearestTriangle(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    // Bullet takes the returned fraction as its new limit and reports only triangles nearer than
    // that, so the normal left at the end belongs to the nearest one.
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
        this->normal = normal;
        return fraction;
    }
    btVector3 normal{0, 0, 0};
};

TEST_F(TerrainTest, VerticalRaysOnCornersEdgesAndDiagonalsMatchTheHeightFieldsOwnRayTest) {
    MakeTerrain();
    Roughen(3);
    // The collider is looked up in Bullet's own object list right below, with no cast of ours
    // before it, so pending transforms are synchronised by hand.
    world().SyncTransforms();
    const btCollisionObject* field = nullptr;
    const btCollisionObjectArray& objects = world().bullet().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i]->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) field = objects[i];
    ASSERT_NE(field, nullptr);
    // The cast relies on the shape type checked in the loop above.
    const auto& shape = *static_cast<const btHeightfieldTerrainShape*>(field->getCollisionShape());
    // Grid coordinates (cells along x and z): map corners and edges, cell corners and edges, both ends and
    // the middle of a cell's diagonal, points just off it on either side, and the last row and column.
    enum Place { Inside, OnEdge, FarSide };  // on a triangle's edge either triangle's normal is right
    const struct {
        float gx, gz;
        Place place;
    } points[] = {
        {0, 0, OnEdge},         {4, 4, OnEdge},          {4.5f, 4, OnEdge},       {4, 4.5f, OnEdge},
        {4.25f, 4.75f, OnEdge}, {4.5f, 4.5f, OnEdge},    {5, 4, OnEdge},          {4, 5, OnEdge},
        {0, 17.5f, OnEdge},     {4.5f, 4.49f, Inside},   {4.5f, 4.51f, Inside},   {4.1f, 4.2f, Inside},
        {4.8f, 4.9f, Inside},   {31.5f, 12.25f, Inside}, {12.25f, 31.5f, Inside}, {31.9f, 31.8f, Inside},
        {0.3f, 31.2f, Inside},  {4.5f, 4.5005f, Inside}, {4.4995f, 4.5f, Inside}, {32, 32, FarSide},
        {32, 0, FarSide},       {0, 32, FarSide},        {32, 17.5f, FarSide},    {9.25f, 32, FarSide},
    };
    const Vector3 scale = data->heightmapScale();
    for (const auto& p : points) {
        SCOPED_TRACE(::testing::Message() << "grid point " << p.gx << ", " << p.gz);
        const float x = kCorner.x + p.gx * scale.x, z = kCorner.z + p.gz * scale.z;
        RaycastHit ours;
        ASSERT_TRUE(world().Raycast(Ray({x, 30, z}, {0, -1, 0}), 100, Layers::kDefaultRaycastMask, &ours));
        // A vertical ray cannot change x or z, so the hit must return them exactly, without
        // rounding from the walk over the grid.
        EXPECT_EQ(ours.point.x, x);
        EXPECT_EQ(ours.point.z, z);
        EXPECT_FLOAT_EQ(ours.distance, 30 - ours.point.y);
        if (p.place == FarSide) {
            // Bullet's walk leaves out the map's far edges; there the surface runs straight between the two
            // samples on the edge.
            const int x0 = static_cast<int>(p.gx), z0 = static_cast<int>(p.gz);
            const float along = (p.gx - x0) + (p.gz - z0);
            const float h0 = data->GetHeight(x0, z0);
            const float h1 = data->GetHeight(x0 + (p.gx > x0), z0 + (p.gz > z0));
            EXPECT_NEAR(ours.point.y, kCorner.y + h0 + (h1 - h0) * along, 1e-5f * 10);
            continue;
        }
        const btVector3 from(x, 30, z), to(x, -70, z);
        // The shape knows nothing of where its object stands, so the ray is first brought into the
        // object's local space.
        const btVector3 localFrom = field->getWorldTransform().invXform(from);
        const btVector3 localTo = field->getWorldTransform().invXform(to);
        NearestTriangle theirs(localFrom, localTo);
        shape.performRaycast(&theirs, localFrom, localTo);
        // The fraction starts at 1 and only a hit lowers it.
        ASSERT_LT(theirs.m_hitFraction, 1);
        // The ray runs from y = 30 to y = -70, so a fraction of 0.2 would mean a height of 10.
        EXPECT_NEAR(ours.point.y, from.y() + (to.y() - from.y()) * theirs.m_hitFraction, 1e-5f * 10);
        if (p.place == OnEdge) continue;
        // The normal was found in local space and has to be turned back into world space before it
        // is compared.
        const btVector3 normal = field->getWorldTransform().getBasis() * theirs.normal.normalized();
        EXPECT_NEAR(ours.normal.x, normal.x(), 1e-5f);
        EXPECT_NEAR(ours.normal.y, normal.y(), 1e-5f);
        EXPECT_NEAR(ours.normal.z, normal.z(), 1e-5f);
    }
    // Just off the map there is nothing to hit.
    EXPECT_TRUE(std::isnan(RayDownAt(kCorner.x + 64.01f, kCorner.z + 3)));
    EXPECT_TRUE(std::isnan(RayDownAt(kCorner.x + 3, kCorner.z - 0.01f)));
}

TEST_F(TerrainTest, AVerticalRayFindsTheTerrainUnderAParentAndLetsLayersAndNearerCollidersDecide) {
    SceneObject& terrain = MakeTerrain();
    ASSERT_TRUE(data->SetHeights(0, 0, Block(33, std::vector<float>(33, 0.5f))));  // the surface 5 m up
    const int kTerrainLayer = 8, kBoxLayer = 9;
    terrain.layer = kTerrainLayer;
    SceneObject& holder = engine->CreateObject("Holder");
    holder.transform().localPosition = {100, 3, -40};
    // Passing false keeps the local position, so the terrain's corner moves to (95, 5, -33) and
    // its surface to y = 5 + 5 = 10.
    terrain.transform().SetParent(&holder.transform(), false);
    SceneObject& box = Box("Box", {100 + kCorner.x + 20, 30, -40 + kCorner.z + 20}, {2, 2, 2});
    box.layer = kBoxLayer;
    const Vector3 overBox{100 + kCorner.x + 20, 50, -40 + kCorner.z + 20};
    const Vector3 overGround{100 + kCorner.x + 40, 50, -40 + kCorner.z + 40};
    // Rays start at y = 50. The ground at 10 is therefore 40 away and a reach of 39 falls short,
    // while the top of the box is at 30 + 1 = 31. The last row aims where the terrain would be if
    // the parent's offset were ignored.
    const struct {
        const char* what;
        Vector3 origin;
        int mask;
        float reach;
        const char* hit;  // nullptr: nothing
        float height;
    } cases[] = {
        {"the ground under its parent", overGround, ~0, 100, "Terrain", 3 + kCorner.y + 5},
        {"the box above the ground", overBox, ~0, 100, "Box", 31},
        {"the ground under the box, the box masked out", overBox, 1 << kTerrainLayer, 100, "Terrain",
         3 + kCorner.y + 5},
        {"the ground masked out", overGround, 1 << kBoxLayer, 100, nullptr, 0},
        {"the ground out of reach", overGround, ~0, 39, nullptr, 0},
        {"off the terrain where it would be without its parent",
         {kCorner.x + 40, 50, kCorner.z + 40},
         ~0,
         100,
         nullptr,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool found = world().Raycast(Ray(c.origin, {0, -1, 0}), c.reach, c.mask, &hit);
        ASSERT_EQ(found, c.hit != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->sceneObject().name, c.hit);
        EXPECT_NEAR(hit.point.y, c.height, 1e-4f);
        EXPECT_NEAR(hit.distance, c.origin.y - c.height, 1e-4f);
    }
}

TEST_F(TerrainTest, WrittenHeightsChangeTheNextRayHitAndTheCollider) {
    SceneObject& terrain = MakeTerrain();
    const float x = kCorner.x + 10 * 2, z = kCorner.z + 12 * 2;  // sample (10, 12)
    EXPECT_NEAR(RayDownAt(x, z), kCorner.y, 1e-4f);
    // The block covers samples 9 to 11 along x and 11 to 13 along z, with the tested sample in the
    // middle. A value of 0.6 is 6 units of height.
    ASSERT_TRUE(data->SetHeights(9, 11, Block(3, std::vector<float>(3, 0.6f))));
    EXPECT_NEAR(RayDownAt(x, z), kCorner.y + 6, 1e-4f);
    EXPECT_EQ(data->GetHeights(9, 11, 3, 3), Block(3, std::vector<float>(3, 0.6f)));

    // A body dropped onto the patch lands on it.
    SceneObject& ball = Ball("Ball", {x, kCorner.y + 10, z}, 0.5f);
    StepFixed(100);
    // The patch is flat for 4 by 4 units, so the ball rests one radius above it, at 6 + 0.5.
    EXPECT_NEAR(ball.transform().position().y, kCorner.y + 6.5f, 0.05f);
    // Moving the terrain moves its surface.
    terrain.transform().localPosition = terrain.transform().localPosition + Vector3(0, 3, 0);
    // The surface is now 9 above the corner, over the ball's top at about 7, so the ray meets the
    // terrain before the ball.
    EXPECT_NEAR(RayDownAt(x, z), kCorner.y + 9, 1e-4f);
}

TEST_F(TerrainTest, BlocksOutsideTheMapOrRaggedAreRefusedAndChangeNothing) {
    MakeTerrain();
    Roughen(3);
    const Block before = data->GetHeights(0, 0, 33, 33);
    struct Case {
        const char* what;
        int x, z;
        Block block;
    };
    // The limits count the whole block, not just its start: 31 + 3 columns and 32 + 2 rows both
    // come to 34, one more than the map's 33 samples.
    const std::vector<Case> cases = {
        {"left of the map", -1, 0, Block(2, std::vector<float>(2, 0.5f))},
        {"below the map", 0, -1, Block(2, std::vector<float>(2, 0.5f))},
        {"past the right edge", 31, 0, Block(2, std::vector<float>(3, 0.5f))},
        {"past the far edge", 0, 32, Block(2, std::vector<float>(1, 0.5f))},
        {"ragged rows", 0, 0, Block{{0.5f, 0.5f}, {0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, so that exactly one error per refused block can be checked.
        log.Clear();
        EXPECT_FALSE(data->SetHeights(c.x, c.z, c.block));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        // A refused block must not be written in part, not even the samples that do lie inside the
        // map.
        EXPECT_EQ(data->GetHeights(0, 0, 33, 33), before);
    }
    log.Clear();
    // Reads are refused in the same way: 30 + 4 passes the edge, and a width of 0 is an error too.
    // Both return an empty block.
    EXPECT_TRUE(data->GetHeights(30, 30, 4, 4).empty());
    EXPECT_TRUE(data->GetHeights(0, 0, 0, 3).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    // The whole map and its last sample are inside.
    EXPECT_EQ(data->GetHeights(32, 32, 1, 1).size(), 1u);
}

TEST_F(TerrainTest, WrittenValuesAreClampedToTheHeightRange) {
    MakeTerrain();
    // One row of four samples: values below and above the range go to 0 and 1, and NaN, which no
    // comparison would clamp, becomes 0 with a warning.
    ASSERT_TRUE(data->SetHeights(0, 0, Block{{-0.5f, 1.5f, NAN, 0.25f}}));
    EXPECT_EQ(data->GetHeights(0, 0, 4, 1), (Block{{0.0f, 1.0f, 0.0f, 0.25f}}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "SetHeights: NaN heights were written as 0"));
    EXPECT_FLOAT_EQ(data->GetHeight(1, 0), 10.0f);
    EXPECT_FLOAT_EQ(data->GetHeight(-3, 0), 0.0f);  // clamped index
}

TEST_F(TerrainTest, ConvertsBetweenWorldAndHeightmapCoordinates) {
    Terrain& terrain = *MakeTerrain().GetComponent<Terrain>();
    // Samples are 2 units apart, so 16 and 48 units from the corner are samples 8 and 24. The y of
    // the result holds the index along z.
    const Vector2 sample = terrain.WorldToHeightmap({kCorner.x + 16, 0, kCorner.z + 48});
    EXPECT_FLOAT_EQ(sample.x, 8);
    EXPECT_FLOAT_EQ(sample.y, 24);
    ASSERT_TRUE(data->SetHeights(8, 24, Block{{0.5f}}));
    const Vector3 world = terrain.HeightmapToWorld(8, 24);
    EXPECT_FLOAT_EQ(world.x, kCorner.x + 16);
    EXPECT_FLOAT_EQ(world.y, kCorner.y + 5);
    EXPECT_FLOAT_EQ(world.z, kCorner.z + 48);
    EXPECT_EQ(data->heightmapScale(), Vector3(2, 10, 2));
}

TEST_F(TerrainTest, ResolutionsAreTwoToAPowerPlusOne) {
    // 100 lies between the valid sizes 65 and 129 and becomes 129, which is 2^7 + 1.
    TerrainData map(100, {10, 10, 10});
    EXPECT_EQ(map.heightmapResolution(), 129);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "terrain height map resolution 100 is not 2^n + 1 from 33 to 4097; using 129"));
    map.SetHeightmapResolution(513);
    EXPECT_EQ(map.heightmapResolution(), 513);
    EXPECT_EQ(map.GetHeights(0, 0, 513, 513).size(), 513u);
}

TEST_F(TerrainTest, TheActiveTerrainIsTheLastEnabledOne) {
    // The active terrain is static and shared between tests, so this also checks that no earlier
    // test left one behind.
    EXPECT_EQ(Terrain::activeTerrain(), nullptr);
    SceneObject& first = MakeTerrain("First");
    SceneObject& second = MakeTerrain("Second");
    EXPECT_EQ(Terrain::activeTerrain(), second.GetComponent<Terrain>());
    second.SetActive(false);
    EXPECT_EQ(Terrain::activeTerrain(), first.GetComponent<Terrain>());
    engine->DestroyImmediate(first);
    // The second terrain still exists but is inactive, so it does not take over when the first is
    // destroyed.
    EXPECT_EQ(Terrain::activeTerrain(), nullptr);
}

TEST_F(TerrainTest, ACopiedTerrainSharesItsMap) {
    SceneObject& original = MakeTerrain();
    SceneObject& copy = engine->Instantiate(original);
    EXPECT_EQ(copy.GetComponent<Terrain>()->terrainData, data);
    // Takes the copy away from the original, whose map ends at x = 59, so that the ray can only
    // meet the copy.
    copy.transform().localPosition = {200, 0, 200};
    // Written through the fixture's own pointer; the copy must show it without being told.
    ASSERT_TRUE(data->SetHeights(0, 0, Block{{1}}));
    // 0.01 into the first cell of 2 × 2 units along each axis.
    EXPECT_NEAR(RayDownAt(200.01f, 200.01f), 10 * (1 - 0.005f - 0.005f), 1e-4f);
}

}  // namespace
}  // namespace rc
