/*
 * Exercises the page for dynamic objects and halos: adding, editing, transforming, copying,
 * exporting and importing objects, together with the data that hangs on them. An object lives in
 * the PVL, the faces of a planar trigger in the OCT and the lock of a trigger in the STS, so one
 * command may have to change three files and undo has to restore them together. The ObjectsPage
 * fixture joins a fake editor to the page, and its Object method reads an object back from those
 * files so that checks do not rest on the rows alone. Dialogs are callbacks and queued answers,
 * set before the command that needs them.
 */
#include "w8/location/entity_pages/W8LocationObjectsPage.h"

#include "platform/AtomicFile.h"
#include "platform/GamePath.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8LocationViewFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "tests/w8/location/entity_pages/PlanarFaceBoxes.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/entity_pages/LocationObjectLoad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The demo courtyard (location 0) has two dynamic objects, a door of two frames whose trigger the STS
// locks and a crate of one frame, and one halo; the hall (location 1) has none of either.
struct ObjectsPage {
    explicit ObjectsPage(const std::string& name, int location = 0, int kind = kW8KindDynamicObject)
        : editor(name, location), page(editor, kind) {
        page.SetVisible(true);
        page.UpdateContents();
    }
    bool Replay(bool undo) { return editor.Replay(page, undo); }
    // Loads the object anew from the level data on each call. The STS is passed along so that the
    // lock is included, and a value taken before an edit can be compared with one taken after it.
    W8LocationObject Object(std::int32_t index) {
        W8LocationObject object;
        LoadLocationObject(page.GetEntityKind(), index, editor.GetPVL(), &editor.GetOCT(), &editor.GetSTS(),
                           false, object);
        return object;
    }
    std::wstring Folder() const { return vl::PathText(std::filesystem::path(editor.game)); }
    fixtures::FakeLocationEditor editor;
    W8LocationObjectsPage page;
};

// A dynamic object whose trigger is a plane of 1 x 1 standing at x 4, z 4.
W8LocationObject PlanarObject(const std::string& name) {
    fixtures::PvlTriggerSpec plane;
    plane.name = name + "_trigger";
    plane.shape = 2;
    plane.type = 51;
    plane.position = {4, 0, 4};
    const Bytes block = fixtures::PvlObjectBytes(
        {9, false, name, {4, 0, 4}, 0, {}, fixtures::PvlCommonTriggerBytes(plane), false});
    W8LocationObject object;
    object.ParseCopy(block.data(), block.size(), false);
    return object;
}

// The faces of object index's planar trigger lie on its plane.
void ExpectFacesOnPlane(ObjectsPage& o, std::int32_t index) {
    // The OCT knows these faces by the trigger's place among the planar triggers, not by object
    // index, so the index has to be translated first.
    fixtures::ExpectFacesOnPlane(o.editor.GetOCT(), o.editor.GetPVL().GetObjectPlanarTriggerOrdinal(index),
                                 o.Object(index).Trigger());
}

// Runs each command on a location of its own, undoes it completely and redoes it, comparing the
// file contents at both ends.
TEST(LocationObjectsPage, EveryCommandIsOneStepUndoneAndRedoneExactly) {
    const std::vector<std::pair<const char*, std::function<bool(ObjectsPage&)>>> commands = {
        {"add a copy picked in this location",
         [](ObjectsPage& o) {
             // Stands in for the dialog that picks the source: object 1 of location 0, the crate.
             // The edit dialog then sees index -1, as the copy has no place in the list yet.
             o.page.SetPickObject([](std::int32_t, int& location, std::int32_t& index) {
                 location = 0, index = 1;
                 return true;
             });
             o.page.SetEditObject([](W8LocationObject& object, std::int32_t index) {
                 return index == -1 && object.SetNameBytes("crate2");
             });
             return o.page.AddNewObject(-1) == 2 && o.page.Rows()[2].cells[0] == L"crate2";
         }},
        {"add an object with a planar trigger",
         [](ObjectsPage& o) {
             const std::int32_t faces = o.editor.GetOCT().PhysFaceCount();
             return o.page.AddObject(PlanarObject("gate"), false) == 2 &&
                    o.editor.GetOCT().PhysFaceCount() == faces + 2 && o.page.Rows()[2].cells[4] == L"Planar";
         }},
        {"modify: rename the door and take its lock away",
         [](ObjectsPage& o) {
             o.page.SetEditObject([](W8LocationObject& object, std::int32_t index) {
                 object.SetLockBlock(nullptr);
                 return index == 0 && object.SetNameBytes("gate");
             });
             return o.page.ModifyObject(0) && o.page.Rows()[0].cells[0] == L"gate" &&
                    o.editor.GetSTS().FindObjectRecord("door_trigger") == 0;
         }},
        {"delete the locked door",
         [](ObjectsPage& o) {
             o.editor.answers = {vl::kIdYes};
             // Nothing is selected explicitly here: the page starts with its first row selected,
             // so it is the door that goes.
             return o.page.DeleteSelectedObjects(true) == 1 && o.page.Rows().size() == 1 &&
                    o.editor.GetSTS().FindObjectRecord("door_trigger") == 0;
         }},
        {"move two objects on all frames",
         [](ObjectsPage& o) {
             o.page.OnListSelectionChanged({0, 1});
             const vl::Vec3 before = o.page.GetEntityPosition(1);
             // The moves must lie between Begin and End, which mark out the change to be recorded.
             // Two moves in a row show that they add up within one such pair.
             o.page.BeginTransform(kTransformMove);
             o.page.MoveSelection({500, 0, 0});
             o.page.MoveSelection({500, 0, 0});
             o.page.EndTransform(kTransformMove);
             return o.page.GetEntityPosition(1).x > before.x;
         }},
        {"turn two objects about the first",
         [](ObjectsPage& o) {
             o.page.OnListSelectionChanged({0, 1});
             const vl::Vec3 crate = o.page.GetEntityPosition(1);
             o.page.BeginTransform(kTransformRotate);
             o.page.RotateSelection({0, 1, 0}, 3.14159265f);
             o.page.EndTransform(kTransformRotate);
             const vl::Vec3 door = o.page.GetEntityPosition(0), turned = o.page.GetEntityPosition(1);
             // Half a turn about the door puts the crate on the door's other side.
             return std::abs((turned.x - door.x) + (crate.x - door.x)) < 2.0f &&
                    std::abs((turned.z - door.z) + (crate.z - door.z)) < 2.0f;
         }},
        {"scale",
         [](ObjectsPage& o) {
             o.page.BeginTransform(kTransformScale);
             o.page.ScaleSelection({2, 2, 2});
             o.page.EndTransform(kTransformScale);
             // No check is needed here because the loop below fails if the files did not change.
             return true;
         }},
        {"paste the door into its own location",
         [](ObjectsPage& o) {
             GetW8EntityClipboard().Copy(0, kW8KindDynamicObject, {0});
             o.page.PasteFromClipboard();
             // Names already taken get a number at the end. The trigger is renamed too, because
             // the lock is looked up by trigger name and two doors must not share one.
             return o.page.Rows().size() == 3 && o.page.Rows()[2].cells[0] == L"door1" &&
                    o.page.Rows()[2].cells[2] == L"door_trigger1";
         }},
        {"paste both objects, each as a step of its own",
         [](ObjectsPage& o) {
             const std::size_t steps = o.editor.model->Undo().GetStepCount();
             GetW8EntityClipboard().Copy(0, kW8KindDynamicObject, {0, 1});
             o.page.PasteFromClipboard();
             return o.page.Rows().size() == 4 && o.page.Rows()[2].cells[0] == L"door1" &&
                    o.page.Rows()[3].cells[0] == L"crate1" &&
                    o.editor.model->Undo().GetStepCount() == steps + 2 && o.editor.messages.empty();
         }},
        {"paste with a copy the source no longer holds: it is named, the others are pasted",
         [](ObjectsPage& o) {
             const std::size_t steps = o.editor.model->Undo().GetStepCount();
             // The missing index stands in the middle, so the paste has to carry on after the
             // failure: two objects, two steps and one message.
             GetW8EntityClipboard().Copy(0, kW8KindDynamicObject, {0, 7, 1});
             o.page.PasteFromClipboard();
             return o.page.Rows().size() == 4 && o.editor.model->Undo().GetStepCount() == steps + 2 &&
                    o.editor.messages.size() == 1 &&
                    o.editor.messages[0].find(L"with ID 7 does not exist") != std::wstring::npos;
         }},
        {"paste of an index past the list does not read the object pasted before it",
         [](ObjectsPage& o) {
             // The location starts with objects 0 and 1. Pasting object 0 adds a third at index 2,
             // so an index check made after that would accept 2 and copy the fresh object. The
             // source list has to be judged as it was before the paste.
             GetW8EntityClipboard().Copy(0, kW8KindDynamicObject, {0, 2});
             o.page.PasteFromClipboard();
             return o.page.Rows().size() == 3 && o.editor.messages.size() == 1 &&
                    o.editor.messages[0].find(L"with ID 2 does not exist") != std::wstring::npos;
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        ObjectsPage objects(std::string("objects-step-") + name);
        ASSERT_EQ(objects.page.Rows().size(), 2u);
        const auto before = objects.editor.Files();
        const std::size_t steps = objects.editor.model->Undo().GetStepCount();
        ASSERT_TRUE(command(objects));
        // At least one step, not exactly one, since pasting two objects records two.
        EXPECT_GE(objects.editor.model->Undo().GetStepCount(), steps + 1);
        const auto after = objects.editor.Files();
        ASSERT_NE(before, after);
        // Goes back to the position before the command, however many steps it took, so the
        // comparison with the starting files is fair.
        while (objects.editor.model->Undo().GetPosition() > steps)
            ASSERT_TRUE(objects.Replay(true));
        EXPECT_EQ(objects.editor.Files(), before);
        while (objects.editor.model->Undo().CanRedo())
            ASSERT_TRUE(objects.Replay(false));
        EXPECT_EQ(objects.editor.Files(), after);
    }
}

TEST(LocationObjectsPage, PlanarTriggerFacesStayOnThePlane) {
    ObjectsPage o("objects-planar");
    ASSERT_EQ(o.page.AddObject(PlanarObject("gate"), false), 2);
    ExpectFacesOnPlane(o, 2);
    o.page.OnListSelectionChanged({2});
    // Read before the move, to prove that the plane really moved; faces and plane that both stayed
    // put would also agree with each other.
    const vl::Vec3 was = o.Object(2).Trigger().GetPosition();
    o.page.BeginTransform(kTransformMove);
    o.page.MoveSelection({1500, 250, -500});
    o.page.EndTransform(kTransformMove);
    ExpectFacesOnPlane(o, 2);
    EXPECT_NE(o.Object(2).Trigger().GetPosition().x, was.x) << "the plane moved with the object";

    // Deleting takes both faces; undoing puts them back where they were.
    const std::int32_t count = o.editor.GetOCT().PhysFaceCount();
    o.editor.answers = {vl::kIdYes};
    ASSERT_EQ(o.page.DeleteSelectedObjects(true), 1);
    EXPECT_EQ(o.editor.GetOCT().PhysFaceCount(), count - 2);
    // Removing the faces must be announced to the page that lists them. The final number is 0 here
    // and 1 after the edit further down.
    EXPECT_NE(std::find(o.editor.calls.begin(), o.editor.calls.end(), "notify 17 18 0"),
              o.editor.calls.end());
    ASSERT_TRUE(o.Replay(true));
    EXPECT_EQ(o.editor.GetOCT().PhysFaceCount(), count);
    ExpectFacesOnPlane(o, 2);

    // Taking the trigger away removes the faces and tells the physical walls page.
    o.page.SetEditObject([](W8LocationObject& object, std::int32_t) { return object.SetTrigger({}); });
    ASSERT_TRUE(o.page.ModifyObject(2));
    EXPECT_EQ(o.editor.GetOCT().PhysFaceCount(), count - 2);
    EXPECT_NE(std::find(o.editor.calls.begin(), o.editor.calls.end(), "notify 17 18 1"),
              o.editor.calls.end());
}

TEST(LocationObjectsPage, FramesFollowTheSelection) {
    ObjectsPage o("objects-frames");
    o.page.OnListSelectionChanged({0});
    // The frame count and controls are read after this call, which brings them into line with the
    // new selection.
    o.page.SyncSelection();
    EXPECT_EQ(o.page.GetFrameCount(), 2);
    EXPECT_TRUE(o.page.AreFrameControlsEnabled());
    EXPECT_EQ(o.page.FrameText(), L"All (2)");
    // Stepping stops at both ends instead of wrapping round: above frame 2 it stays at 2, and
    // below frame 1 lies the setting for all frames, where it stays.
    const std::vector<std::pair<int, std::wstring>> steps = {{1, L"1"},  {1, L"2"},        {1, L"2"},
                                                             {-1, L"1"}, {-1, L"All (2)"}, {-1, L"All (2)"}};
    for (const auto& [delta, text] : steps) {
        o.page.StepFrame(delta);
        EXPECT_EQ(o.page.FrameText(), text);
    }
    // A move on frame 2 leaves frame 1 where it was.
    o.page.StepFrame(1);
    o.page.StepFrame(1);
    const W8Transform first = o.Object(0).GetFrameTransform(0);
    const W8Transform second = o.Object(0).GetFrameTransform(1);
    o.page.BeginTransform(kTransformMove);
    o.page.MoveSelection({500, 0, 0});
    o.page.EndTransform(kTransformMove);
    // Frame 1 must keep exactly the same value, so no rounding margin is allowed.
    EXPECT_EQ(o.Object(0).GetFrameTransform(0).vShift.x, first.vShift.x);
    EXPECT_NE(o.Object(0).GetFrameTransform(1).vShift.x, second.vShift.x);
    EXPECT_EQ(o.page.GetCurrentFrame(), 1) << "the view keeps showing that frame";

    // With the one-frame crate selected too, the controls are off.
    o.page.OnListSelectionChanged({0, 1});
    o.page.SyncSelection();
    EXPECT_EQ(o.page.GetFrameCount(), 1);
    EXPECT_FALSE(o.page.AreFrameControlsEnabled());
    // Index -1 means all frames, so the frame chosen earlier is dropped when the selection can no
    // longer be stepped.
    EXPECT_EQ(o.page.GetCurrentFrame(), -1);

    ObjectsPage halos("objects-halo-caps", 0, kW8KindHalo);
    ASSERT_EQ(halos.page.Rows().size(), 1u);
    EXPECT_EQ(halos.page.Rows()[0].cells.size(), 4u);
    // Halos allow fewer operations than dynamic objects: the bits of 0x4B are all contained in
    // 0x3CF, which has others besides.
    EXPECT_EQ(halos.page.GetTransformCaps(0), 0x4B);
    EXPECT_EQ(o.page.GetTransformCaps(0), 0x3CF);
}

TEST(LocationObjectsPage, ObjectFilesCarryTheLockAndRefuseDamage) {
    ObjectsPage o("objects-files");
    const std::filesystem::path folder = std::filesystem::path(o.editor.game) / "exports";
    std::filesystem::create_directories(folder);
    std::wstring why;
    const std::wstring door = vl::PathText(folder / "door.vlobj"),
                       crate = vl::PathText(folder / "crate.vlobj");
    ASSERT_TRUE(o.page.ExportObject(0, door, why)) << std::string(why.begin(), why.end());
    ASSERT_TRUE(o.page.ExportObject(1, crate, why));
    Bytes doorFile, crateFile;
    ASSERT_TRUE(vl::ReadWholeFile(folder / "door.vlobj", doorFile));
    ASSERT_TRUE(vl::ReadWholeFile(folder / "crate.vlobj", crateFile));
    // The export leaves out materials the object does not use, so they are removed here too before
    // the sizes are compared.
    W8LocationObject stored = o.Object(0);
    stored.RemoveUnusedMaterials();
    // The crate's file is 12 bytes longer than its object: 4 in front and 8 behind. The door's is
    // 173 longer, so its lock takes up the other 161.
    EXPECT_EQ(doorFile.size(), stored.Size() + 173);
    W8LocationObject plain = o.Object(1);
    plain.RemoveUnusedMaterials();
    EXPECT_EQ(crateFile.size(), plain.Size() + 12);
    // The folder in this path was never created, so the export has to report failure instead of
    // making it.
    EXPECT_FALSE(o.page.ExportObject(0, vl::PathText(folder / "missing" / "door.vlobj"), why));

    // Re-imported under a new name, the door brings its lock back into the STS.
    o.page.SetEditObject([](W8LocationObject& object, std::int32_t) {
        W8LocationTrigger trigger = object.Trigger();
        trigger.SetName("door_trigger2");
        return object.SetNameBytes("door2") && object.SetTrigger(trigger);
    });
    ASSERT_EQ(o.page.ImportObject(door), 2);
    EXPECT_NE(o.editor.GetSTS().FindObjectRecord("door_trigger2"), 0u);
    EXPECT_TRUE(o.Object(2).LockBlock().has_value());

    // Damaged files: a message naming the file, nothing added.
    const std::size_t block = stored.Size();
    Bytes halo = doorFile;
    // The object block begins after 4 bytes, so this alters its byte 2. The page for dynamic
    // objects has to refuse the halo that results.
    halo[4 + 2] = 1;
    Bytes evil = fixtures::W8ObjectFile(
        [] {
            fixtures::ObjectBlockSpec s;
            // The texture name climbs out of its folder, which is reason enough to refuse the
            // whole object.
            s.pao = fixtures::W8ObjectPao("..\\evil.tga");
            return fixtures::W8ObjectBlock(s);
        }(),
        0, {});
    std::vector<std::pair<std::string, Bytes>> bad = {{"halo", halo}, {"evil", evil}};
    // The cuts fall in the leading 4 bytes, inside the object, one byte before its end, twice
    // within the 8 bytes after it, and 100 bytes into the lock. Each part of the file is therefore
    // broken off at least once.
    for (std::size_t cut : {std::size_t(2), std::size_t(4 + 30), 4 + block - 1, 4 + block + 2, 4 + block + 6,
                            4 + block + 8 + 100})
        bad.emplace_back("cut" + std::to_string(cut),
                         Bytes(doorFile.begin(), doorFile.begin() + std::ptrdiff_t(cut)));
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = folder / (name + ".vlobj");
        fixtures::WriteFile(path.string(), bytes);
        // Cleared for each file, so that exactly one message can be demanded below.
        o.editor.messages.clear();
        const std::size_t steps = o.editor.model->Undo().GetStepCount();
        // The edit callback set earlier would still accept the object, so the refusal must come
        // from reading the file.
        EXPECT_EQ(o.page.ImportObject(vl::PathText(path)), -1);
        ASSERT_EQ(o.editor.messages.size(), 1u);
        EXPECT_NE(o.editor.messages[0].find(vl::PathText(path)), std::wstring::npos);
        EXPECT_EQ(o.editor.model->Undo().GetStepCount(), steps);
    }
}

TEST(LocationObjectsPage, PathConditionsAreCreatedOnceAndRemindOfThePathfindingDatabase) {
    ObjectsPage o("objects-path-condition");
    o.editor.messages.clear();
    ASSERT_FALSE(o.page.HasPathCondition(1));
    EXPECT_FALSE(o.page.SetPathCondition(1, false)) << "nothing to delete";
    ASSERT_TRUE(o.page.SetPathCondition(1, true));
    EXPECT_FALSE(o.page.SetPathCondition(1, true)) << "one per object";
    EXPECT_EQ(o.page.Rows()[1].cells[7], L"yes");
    // One message after two attempts to create: the refused second one must stay silent.
    ASSERT_EQ(o.editor.messages.size(), 1u);
    EXPECT_NE(o.editor.messages[0].find(L"Generate Pathfinding Database"), std::wstring::npos);
    ASSERT_TRUE(o.page.SetPathCondition(1, false));
    EXPECT_EQ(o.page.Rows()[1].cells[7], L"");
    // Four calls were made, but the two refused ones record nothing; only the creation and the
    // deletion count.
    EXPECT_EQ(o.editor.model->Undo().GetStepCount(), 2u);
}

TEST(LocationObjectsPage, PastingFromAnotherLocationCopiesObjectsAndWarnsOnce) {
    ObjectsPage hall("objects-paste", 1);
    ASSERT_TRUE(hall.page.Rows().empty());
    // The courtyard holds objects 0 and 1, so 9 must be reported while the other two are pasted.
    GetW8EntityClipboard().Copy(0, kW8KindDynamicObject, {0, 1, 9});
    hall.editor.messages.clear();
    hall.page.PasteFromClipboard();
    ASSERT_EQ(hall.page.Rows().size(), 2u);
    // The hall had no objects, so the door keeps its name here, unlike a paste into its own
    // location, where it becomes door1.
    EXPECT_EQ(hall.page.Rows()[0].cells[0], L"door");
    EXPECT_NE(hall.editor.GetSTS().FindObjectRecord("door_trigger"), 0u) << "the lock came along";
    ASSERT_EQ(hall.editor.messages.size(), 1u) << "index 9 is missing in the source";
    EXPECT_NE(hall.editor.messages[0].find(L"ID 9"), std::wstring::npos);
}

} // namespace
