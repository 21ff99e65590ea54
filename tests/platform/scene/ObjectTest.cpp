/*
 * Checks the life of scene objects: handles that empty on destruction, cloning, parenting, point
 * conversion, searching, and settings read and written as text. Most tests build a small scene
 * through the engine fixture and use Part, a component with two references and a number, as the
 * thing to attach, copy or configure. The tests on moved transforms share one list, which
 * Transform::TakeMoved hands over and empties. They therefore drain it before the step they
 * measure, or entries from building the scene would be counted too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "support/EngineFixture.h"

namespace rc {
namespace {

// A probe with a reference to an object, a reference to a component of its own type, and a plain
// number whose initial value of 1 differs from each value the tests give it.
struct Part : Component {
    Ref<SceneObject> target;
    Ref<Part> sibling;
    float speed = 1;
    // The strings are the keys that FindSetting and AddOverride look up. The two references are
    // listed as well, so they can be read by name although plain text cannot set them.
    static void Settings(SettingList<Part>& s) {
        s.Add("target", &Part::target).Add("sibling", &Part::sibling).Add("speed", &Part::speed);
    }
};

using ObjectTest = testing::EngineFixture;

TEST_F(ObjectTest, RefsGoEmptyOnDestroyAndStayEmptyWhenTheSlotIsReused) {
    SceneObject& a = engine->CreateObject("a");
    Ref<SceneObject> ra(a);
    Ref<Part> rp(a.AddComponent<Part>());
    engine->Destroy(a);
    EXPECT_TRUE(ra);  // deferred to the end of the frame
    // Runs one frame, at whose end the pending destruction takes place. The component's handle
    // empties together with that of its object.
    Step();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rp);

    // New objects take the freed slots; the old handles must not see them.
    for (int i = 0; i < 8; ++i) engine->CreateObject("b").AddComponent<Part>();
    // A handle that remembered only its slot would come alive again here and point at one of the
    // "b" objects.
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rp);
    EXPECT_EQ(ra.Get(), nullptr);

    SceneObject& c = engine->CreateObject("c");
    Ref<SceneObject> rc(c);
    // Needs no Step: the handle is empty as soon as the call returns.
    engine->DestroyImmediate(c);
    EXPECT_FALSE(rc);
}

// A reference that points inside the copied tree must lead to the matching object or component in
// the copy, while one that points outside it keeps its target.
TEST_F(ObjectTest, InstantiateCopiesTheTreeAndRewiresInnerReferences) {
    SceneObject& outside = engine->CreateObject("outside");
    SceneObject& tmpl = engine->CreateTemplate("Pickup");
    SceneObject& child = engine->CreateObject("Mesh", &tmpl.transform());
    child.transform().localPosition = {0, 1, 0};
    Part& top = tmpl.AddComponent<Part>();
    Part& inner = child.AddComponent<Part>();
    // Two references stay within the template, one to an object and one to a component; the one
    // from inner leaves it.
    top.target = &child;
    top.sibling = &inner;
    inner.target = &outside;
    top.speed = 3;
    EXPECT_EQ(engine->Find("Mesh"), nullptr);  // templates stay out of the scene

    // The position given here is for the root of the copy. The child keeps its local (0, 1, 0), so
    // it ends up at (5, 1, 0) in the world.
    SceneObject& copy = engine->Instantiate(tmpl, Vector3{5, 0, 0}, Quaternion::Identity());
    EXPECT_EQ(copy.name, "Pickup(Clone)");
    Part* copyTop = copy.GetComponent<Part>();
    ASSERT_NE(copyTop, nullptr);
    Transform* copyChild = copy.transform().Find("Mesh");
    ASSERT_NE(copyChild, nullptr);
    // Compares addresses: the target has to be the copy's own Mesh, not the equally named child of
    // the template.
    EXPECT_EQ(copyTop->target.Get(), &copyChild->sceneObject());
    EXPECT_EQ(copyTop->sibling.Get(), copyChild->sceneObject().GetComponent<Part>());
    EXPECT_EQ(copyChild->sceneObject().GetComponent<Part>()->target.Get(), &outside);
    EXPECT_FLOAT_EQ(copyTop->speed, 3);
    EXPECT_FLOAT_EQ(copyChild->position().x, 5);
    EXPECT_FLOAT_EQ(copyChild->position().y, 1);
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_EQ(top.target.Get(), &child);  // the template is untouched
}

TEST_F(ObjectTest, CopyTakesTheActiveFlagOfItsSource) {
    SceneObject& w = engine->CreateObject("w");
    // The flag is set on the object itself, so the copy must carry it over instead of starting
    // active.
    w.SetActive(false);
    SceneObject& copy = engine->Instantiate(w);
    EXPECT_FALSE(copy.activeSelf());
}

TEST_F(ObjectTest, SetParentKeepsTheWorldPose) {
    SceneObject& p = engine->CreateObject("p");
    p.transform().localPosition = {10, 0, 0};
    p.transform().localRotation = Quaternion::Euler(0, 90, 0);
    p.transform().localScale = {2, 2, 2};
    SceneObject& c = engine->CreateObject("c");
    c.transform().localPosition = {10, 0, 4};
    // Without a second argument the world pose is kept, so the local pose has to be worked out
    // anew from the parent's position, turn and scale.
    c.transform().SetParent(&p.transform());
    const Vector3 w = c.transform().position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.z, 4, 1e-5);
    // Forward of the parent is world right; 2 units of local z at scale 2 are 4 world units along x.
    EXPECT_NEAR(c.transform().localPosition->z, 0, 1e-5);
    // The child lies (0, 0, 4) away from the parent in the world. After the 90 degree turn the
    // parent's local x runs along world -z, so the offset is -4 along that axis, and dividing by
    // the scale of 2 gives -2.
    EXPECT_NEAR(c.transform().localPosition->x, -2, 1e-5);

    // A cycle is refused.
    p.transform().SetParent(&c.transform());
    // The parent stays a root, and the single error in the log also shows that the legal SetParent
    // before it reported nothing.
    EXPECT_EQ(p.transform().parent(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(ObjectTest, InverseTransformPointsGivesEachPointsOwnInverseTransform) {
    // Three levels with turns, uneven scales and a flat axis (scale 0 maps to 0).
    SceneObject& a = engine->CreateObject("a");
    a.transform().localPosition = {3.5f, -1, 7};
    a.transform().localRotation = Quaternion::Euler(10, 35, -20);
    a.transform().localScale = {2, 0.5f, 3};
    SceneObject& b = engine->CreateObject("b", &a.transform());
    b.transform().localPosition = {-4, 2, 0.25f};
    b.transform().localRotation = Quaternion::Euler(-70, 5, 15);
    b.transform().localScale = {1.5f, 0, 0.75f};
    SceneObject& c = engine->CreateObject("c", &b.transform());
    c.transform().localPosition = {0.1f, 0.2f, 0.3f};
    c.transform().localRotation = Quaternion::Euler(0, -120, 45);
    c.transform().localScale = {0.3f, 4, 1};
    const std::vector<Vector3> world{{0, 0, 0}, {1, 2, 3}, {-50.5f, 7.25f, 1000}, {1e-3f, -9, 0.5f}};
    // One transform is a root and the other sits two levels down, below the flat axis, so both the
    // short and the long parent chain are covered.
    for (const Transform* t : {&a.transform(), &c.transform()}) {
        // The call overwrites the points it is given, so each transform starts from a fresh copy.
        std::vector<Vector3> points = world;
        t->InverseTransformPoints(points);
        for (size_t i = 0; i < world.size(); ++i) {
            const Vector3 one = t->InverseTransformPoint(world[i]);
            // Exact equality, with no tolerance: the batch has to give the same floats as the
            // single call. A NaN from the flat axis would fail too, as it never equals itself.
            EXPECT_EQ(points[i].x, one.x) << i;
            EXPECT_EQ(points[i].y, one.y) << i;
            EXPECT_EQ(points[i].z, one.z) << i;
        }
    }
}

// The local pose is written whole, through the field or the transform: a write in place would bypass the
// transform's stamp, so it must not compile.
template <class T>
concept PoseWritableInPlace = requires(T& t) {
    // Because t depends on T, an expression that does not compile makes the requirement false
    // instead of stopping the build.
    t.localPosition->x = 1.0f;
}
|| requires(T& t) {
    t.localScale += Vector3::One();
}
|| requires(T& t) {
    t.localRotation->w = 1.0f;
};
// The three requirements are joined by "or", so the concept holds as soon as one write compiles;
// the assertion demands that none does.
static_assert(!PoseWritableInPlace<Transform>);

TEST_F(ObjectTest, EveryWriteOfALocalPoseOrParentListsTheTransformAsMoved) {
    SceneObject& parent = engine->CreateObject("parent");
    SceneObject& other = engine->CreateObject("other");
    SceneObject& o = engine->CreateObject("o");
    o.transform().SetParent(&parent.transform());
    const Setting* position = ComponentType::Of<Transform>().FindSetting("localPosition");
    ASSERT_NE(position, nullptr);
    // The entries run in order on the one transform. The last three depend on it: its parent goes
    // from parent to other, then to none, then back, so each makes a real change. Writing the same
    // value again must count as well, since a write is not compared with the old value.
    const std::vector<std::pair<const char*, std::function<void(Transform&)>>> writes = {
        {"localPosition",
         [](Transform& t) {
             t.localPosition = Vector3{1, 2, 3};
         }},
        {"localRotation",
         [](Transform& t) {
             t.localRotation = Quaternion::Euler({0, 30, 0});
         }},
        {"localScale",
         [](Transform& t) {
             t.localScale = Vector3{2, 2, 2};
         }},
        {"the same value again", [](Transform& t) { t.localScale = t.localScale.value(); }},
        {"SetPosition",
         [](Transform& t) {
             t.SetPosition({4, 0, 0});
         }},
        {"SetRotation",
         [](Transform& t) {
             t.SetRotation(Quaternion::Euler({10, 0, 0}));
         }},
        {"SetLocalEulerAngles",
         [](Transform& t) {
             t.SetLocalEulerAngles({0, 0, 5});
         }},
        {"Translate",
         [](Transform& t) {
             t.Translate({0, 1, 0});
         }},
        {"Rotate",
         [](Transform& t) {
             t.Rotate({0, 5, 0});
         }},
        {"Rotate about an axis", [](Transform& t) { t.Rotate(Vector3::Up(), 5, Space::World); }},
        {"RotateAround", [](Transform& t) { t.RotateAround(Vector3::Zero(), Vector3::Up(), 10); }},
        {"LookAt",
         [](Transform& t) {
             t.LookAt(Vector3{0, 0, 50});
         }},
        {"the settings registry", [&](Transform& t) { EXPECT_TRUE(position->Set(t, "(7, 8, 9)")); }},
        {"SetParent keeping the local pose", [&](Transform& t) { t.SetParent(&other.transform(), false); }},
        {"SetParent to none", [](Transform& t) { t.SetParent(nullptr, false); }},
        {"SetParent back", [&](Transform& t) { t.SetParent(&parent.transform(), false); }},
    };
    std::vector<Transform*> moved;
    for (const auto& [what, write] : writes) {
        // Throws away what the set-up has listed so far, so that the check below sees this entry's
        // writes alone.
        Transform::TakeMoved(moved);
        write(o.transform());
        write(o.transform());  // listed once
        Transform::TakeMoved(moved);
        // Exactly one entry: two writes do not list the transform twice, and changing its parent
        // lists neither the old parent nor the new one.
        EXPECT_EQ(moved, std::vector<Transform*>{&o.transform()}) << what;
    }
    // Reading lists nothing.
    (void)o.transform().position();
    (void)position->Get(o.transform());
    (void)o.transform().localPosition->x;
    // The last round of the loop left the list empty, so an entry found now could only come from
    // the reads above.
    Transform::TakeMoved(moved);
    EXPECT_TRUE(moved.empty());
}

TEST_F(ObjectTest, ATransformLeavesTheMovedListWhenDestroyed) {
    SceneObject& a = engine->CreateObject("a");
    SceneObject& b = engine->CreateObject("b");
    std::vector<Transform*> moved;
    Transform::TakeMoved(moved);
    // Both are written, so the result shows that destruction removes one entry and keeps the
    // other. A stale entry would hand the caller a pointer to a destroyed transform.
    a.transform().localPosition = Vector3{1, 0, 0};
    b.transform().localPosition = Vector3{1, 0, 0};
    engine->DestroyImmediate(a);
    Transform::TakeMoved(moved);
    EXPECT_EQ(moved, std::vector<Transform*>{&b.transform()});
}

TEST_F(ObjectTest, ACopiedTransformReportsItsOwnWrites) {
    SceneObject& source = engine->CreateObject("source");
    Transform copy(source.transform());
    std::vector<Transform*> moved;
    Transform::TakeMoved(moved);
    // If the copied fields still reported to the transform they came from, these writes would list
    // the source.
    copy.localPosition = Vector3{2, 0, 0};
    copy.localRotation = Quaternion::Euler({0, 90, 0});
    copy.localScale = Vector3{3, 3, 3};
    // The copy belongs to no object yet, so nothing follows it; above all the source did not move.
    Transform::TakeMoved(moved);
    EXPECT_TRUE(moved.empty());
}

TEST_F(ObjectTest, FindSearchesActiveObjectsByNameTagAndType) {
    SceneObject& a = engine->CreateObject("Respawn");
    a.tag = "Player";
    a.AddComponent<Part>();
    SceneObject& hidden = engine->CreateObject("Hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Part>();
    EXPECT_EQ(engine->Find("Respawn"), &a);
    EXPECT_EQ(engine->Find("Hidden"), nullptr);
    EXPECT_EQ(engine->FindWithTag("Player"), &a);
    // Inactive objects are left out unless the argument is true, which brings in the Part on
    // "hidden" as the second.
    EXPECT_EQ(engine->FindObjectsOfType<Part>().size(), 1u);
    EXPECT_EQ(engine->FindObjectsOfType<Part>(true).size(), 2u);
}

TEST_F(ObjectTest, SettingsReadAndWriteByName) {
    const ComponentType& type = ComponentType::Of<Part>();
    EXPECT_EQ(type.name, "Part");
    SceneObject& o = engine->CreateObject("o");
    Part& p = o.AddComponent<Part>();
    p.target = &o;
    const Setting* speed = type.FindSetting("speed");
    ASSERT_NE(speed, nullptr);
    // Set parses the text and returns false if it does not fit the type, as "fast" does not fit a
    // float.
    EXPECT_TRUE(speed->Set(p, "2.5"));
    EXPECT_EQ(speed->Get(p), "2.5");
    EXPECT_FALSE(speed->Set(p, "fast"));
    // A reference reads as the name of its object, yet that same text is refused when written
    // back.
    EXPECT_EQ(type.FindSetting("target")->Get(p), "o");
    EXPECT_FALSE(type.FindSetting("target")->Set(p, "o"));

    std::string error;
    // An override belongs to the component type and replaces the initial value in components added
    // later. The refused "nine" must leave the 9 in force, which the last line of the test
    // confirms.
    EXPECT_TRUE(ComponentType::Of<Part>().AddOverride("speed", "9", error));
    EXPECT_FALSE(ComponentType::Of<Part>().AddOverride("speed", "nine", error));
    EXPECT_FALSE(ComponentType::Of<Part>().AddOverride("target", "o", error));
    // The string holds the message of the latest failure, so each text is checked right after the
    // call that wrote it.
    EXPECT_EQ(error, "Part.target is wired by the scene and cannot be set from text");
    EXPECT_FALSE(ComponentType::Of<Part>().AddOverride("nope", "1", error));
    EXPECT_EQ(error, "Part has no setting \"nope\"");
    EXPECT_FLOAT_EQ(engine->CreateObject("n").AddComponent<Part>().speed, 9);
}

}  // namespace
}  // namespace rc
