/*
 * Builds trigger blocks as raw bytes, gives them to W8LocationTrigger and checks how it measures,
 * reads, edits and describes them. The block's own bytes decide its layout: a kind byte, a
 * behaviour byte and optional shape and door parts set its length, so many checks compare an
 * edited block's size with what MeasureBlock finds in the bytes. Edits need a trigger that holds
 * its own bytes, made through ParseCopy or one of the create methods. A trigger parsed in place
 * only looks into the caller's buffer and refuses a change of layout.
 */
#include "w8/levels/W8LocationTrigger.h"

#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "tests/fixtures/W8LocationViewFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Bytes = std::vector<std::uint8_t>;
using fixtures::CommonTriggerSpec;
namespace L = W8TriggerLayout;

// Fills in both the sphere and the plane, so the shape code alone decides which of them reaches
// the block. The sphere sits at (5, 6, 7), and the plane is a 4 by 4 square at y = 0 around (2, 0,
// 2); the position checks below depend on these numbers.
CommonTriggerSpec Shaped(std::uint8_t shape, bool unused01, std::uint8_t doorLike) {
    CommonTriggerSpec s;
    s.name = "trap";
    // With bit 0 of the behaviour byte clear, the block carries a shape code. Were it set, the
    // shape argument would have no effect on the layout.
    s.behaviour = 0;
    s.shapeType = shape;
    s.unused01 = unused01;
    s.doorLike = doorLike;
    s.sphere = {5, 6, 7, 0, 0, 1, 0};
    s.plane = {{{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}};
    return s;
}

// Expects the whole block to be consumed, so a fixture with stray bytes at its end shows up here.
// The trigger keeps its own copy, which lets callers pass a temporary block and edit the result.
// EXPECT is used because ASSERT cannot leave a function that returns a value.
W8LocationTrigger Owned(const Bytes& bytes) {
    W8LocationTrigger t;
    EXPECT_EQ(t.ParseCopy(bytes.data(), bytes.size()), bytes.size());
    return t;
}

TEST(W8LocationTriggerTest, BlockSizesOfEveryLayout) {
    CommonTriggerSpec noShape;
    CommonTriggerSpec doorNoShape;
    doorNoShape.doorLike = 1;
    CommonTriggerSpec otherDoorKind;
    otherDoorKind.doorLike = 1;
    otherDoorKind.doorKind = 2; // no door part follows
    // The sizes add up from parts: 1746 without a shape, 2 more for a shape code, then 28 for a
    // sphere or 48 for a plane. The unused01 part adds 133 bytes, and a door-like trigger adds one
    // kind byte plus a door part of 153. Thus a plane with both is 1746 + 2 + 48 + 133 + 1 + 153 =
    // 2083.
    const std::pair<Bytes, std::size_t> cases[] = {
        {fixtures::W8SoundTriggerBlock({}), 370},
        {fixtures::W8CommonTriggerBlock(noShape), 1746},
        {fixtures::W8CommonTriggerBlock(Shaped(1, false, 0)), 1776},
        {fixtures::W8CommonTriggerBlock(Shaped(2, false, 0)), 1796},
        {fixtures::W8CommonTriggerBlock(Shaped(2, true, 1)), 2083},
        {fixtures::W8CommonTriggerBlock(doorNoShape), 1900},
        {fixtures::W8CommonTriggerBlock(otherDoorKind), 1747},
        {fixtures::W8CommonTriggerBlock(Shaped(7, false, 0)), 1748}, // unknown shape: no shape part
    };
    // The cut lengths step 0, 97, 194 and so on up to 1649 and 1746, then go byte by byte, so the
    // borders between the optional parts are each tried.
    for (const auto& [bytes, size] : cases) {
        // Checks the fixture itself first; if its size were off, the comparisons after it would
        // prove nothing about the parser.
        ASSERT_EQ(bytes.size(), size);
        EXPECT_EQ(W8LocationTrigger::MeasureBlock(bytes.data(), bytes.size()), size);
        Bytes padded = bytes;
        padded.push_back(0xEE); // the next record's byte is not taken
        W8LocationTrigger view;
        // Passing true parses in place, so padded has to outlive view. The result is the block's
        // own length, which is how a caller finds the next record.
        EXPECT_EQ(view.Parse(padded.data(), padded.size(), true), size);
        EXPECT_EQ(view.Bytes(), bytes);
        // Every shorter length is refused without reading past it.
        for (std::size_t cut = 0; cut < size; cut += (cut < 1740 ? 97 : 1))
            EXPECT_EQ(W8LocationTrigger::MeasureBlock(bytes.data(), cut), 0u) << size << " cut at " << cut;
    }
    Bytes unknown = fixtures::W8SoundTriggerBlock({});
    // Byte 1 holds the trigger kind. The length is left at 370 to show that the kind alone makes
    // the block fail.
    unknown[1] = 9;
    // This 2083-byte block fails in two places below. Cut to 1000 bytes it ends inside the fixed
    // part; without its last byte it reaches the door part at 1930 and has 2082 - 1930 = 152 bytes
    // left for it.
    const Bytes door = fixtures::W8CommonTriggerBlock(Shaped(2, true, 1));
    const struct {
        Bytes bytes;
        const wchar_t* message;
    } damaged[] = {
        {unknown, L"trigger block (370 bytes left): unknown trigger kind 9"},
        {Bytes(door.begin(), door.begin() + 1000),
         L"the common trigger at byte 0 needs 1745 bytes, but only 1000 remain"},
        {Bytes(door.begin(), door.end() - 1),
         L"the door part at byte 1930 needs 153 bytes, but only 152 remain"},
    };
    for (const auto& c : damaged) {
        std::wstring error;
        EXPECT_EQ(W8LocationTrigger::MeasureBlock(c.bytes.data(), c.bytes.size(), &error), 0u);
        // Searches for the text instead of comparing it whole, so the error may have other words
        // around it. The copy to a narrow string is only for the failure output.
        EXPECT_NE(error.find(c.message), std::wstring::npos) << std::string(error.begin(), error.end());
    }
}

TEST(W8LocationTriggerTest, NewBlocksHaveTheirDefaults) {
    // Each row gives the no-shape flag, shape and door flag passed to CreateNew, then the expected
    // size and shape code. A plane with a door takes 1796 + 1 + 153 = 1950 bytes, as new blocks
    // have no unused01 part.
    const std::tuple<bool, int, bool, std::size_t, int> cases[] = {
        {true, 0, false, 1746, kTriggerNoShape}, {false, 1, false, 1776, kTriggerSphere},
        {false, 2, false, 1796, kTriggerPlane},  {false, 2, true, 1950, kTriggerPlane},
        {true, 0, true, 1900, kTriggerNoShape},
    };
    for (const auto& [noShape, shape, door, size, code] : cases) {
        W8LocationTrigger t;
        EXPECT_EQ(t.CreateNew(noShape, shape, door), size);
        EXPECT_EQ(W8LocationTrigger::MeasureBlock(t.Data(), t.Size()), size);
        EXPECT_EQ(t.GetShapeType(), code);
        EXPECT_EQ(t.GetI32(L::kParam1), -1);
        EXPECT_FLOAT_EQ(t.GetF32(L::kSphereRadius), 5.0f);
        // Bit 0 of the behaviour byte has to mirror the no-shape flag, because MeasureBlock reads
        // the layout back from the bytes.
        EXPECT_EQ(t.GetU8(L::kBehaviour) & 1, noShape ? 1 : 0);
        EXPECT_EQ(t.IsDoorLike(), door);
        if (door) {
            // The field is loaded as unsigned, so the cast is needed for 0xFFFF to compare equal
            // to -1.
            EXPECT_EQ(std::int16_t(vl::LoadU16(t.DoorPart() + 10)), -1);
        }
        EXPECT_EQ(t.GetEntityKind(), 21);
        EXPECT_EQ(t.GetImageIndex(), 16);
    }
    W8LocationTrigger sound;
    EXPECT_EQ(sound.CreateNewSound(), 370u);
    EXPECT_EQ(sound.GetI32(L::kSndVolumeMin), 60);
    EXPECT_EQ(sound.GetI32(L::kSndVolumeMax), 60);
    EXPECT_FLOAT_EQ(sound.GetRadius(), 10.0f);
    EXPECT_EQ(sound.GetName(), "");
    EXPECT_EQ(sound.GetShapeType(), kTriggerSoundSphere);
    // A sound trigger keeps its shape in a flag byte, so writing that byte is enough to turn the
    // sphere into a box. SetShape is not used for this and refuses sound triggers.
    sound.SetU8(L::kSndRectangle, 1);
    EXPECT_EQ(sound.GetShapeType(), kTriggerSoundBox);
    EXPECT_EQ(sound.GetEntityKind(), 40);
    EXPECT_EQ(sound.GetType(), -1);
    // A trigger that was neither parsed nor created still answers, with an image index different
    // from the 16 of a common trigger.
    EXPECT_EQ(W8LocationTrigger().GetImageIndex(), 42);
}

// A change of shape resizes the block behind the fixed part and updates the behaviour byte with
// it. If the two drifted apart, the next reader would measure a wrong length and lose its place in
// the records that follow.
TEST(W8LocationTriggerTest, SetShapeKeepsTheFixedPartAndAgreesWithTheBehaviourByte) {
    W8LocationTrigger t;
    t.CreateNew(false, 1, false);
    t.SetName("lever");
    t.SetI32(L::kType, 45);
    t.SetI32(L::kParam2, 77);
    // The centre is not zero on purpose: the plane corners are later expected to be zero, which
    // proves that old sphere bytes are not taken over as corners.
    t.SetSphere({{1, 2, 3}, 0, {}});
    ASSERT_TRUE(t.SetShape(false, 2, false));
    EXPECT_EQ(t.Size(), 1796u);
    EXPECT_EQ(t.GetName(), "lever");
    EXPECT_EQ(t.GetType(), 45);
    EXPECT_EQ(t.GetI32(L::kParam2), 77);
    std::array<vl::Vec3, 4> corners;
    ASSERT_TRUE(t.GetPlane(corners, 21));
    for (const vl::Vec3& c : corners)
        EXPECT_EQ(c, (vl::Vec3{0, 0, 0}));

    // To and from "no shape", with the message bit set: the layout bit follows, the message bit stays.
    t.SetU8(L::kBehaviour, std::uint8_t(t.GetU8(L::kBehaviour) | L::kBehaviourMessage));
    ASSERT_TRUE(t.SetShape(true, 0, true));
    EXPECT_EQ(t.GetU8(L::kBehaviour), L::kBehaviourNoShape | L::kBehaviourMessage);
    EXPECT_EQ(t.Size(), 1900u);
    // Measures again from the bytes alone, which works only if the behaviour byte and the parts
    // actually present agree.
    EXPECT_EQ(W8LocationTrigger::MeasureBlock(t.Data(), t.Size()), t.Size());
    ASSERT_TRUE(t.SetShape(false, 1, false));
    EXPECT_EQ(t.GetU8(L::kBehaviour), L::kBehaviourMessage);
    EXPECT_EQ(t.Size(), 1776u);
    EXPECT_EQ(W8LocationTrigger::MeasureBlock(t.Data(), t.Size()), t.Size());
    EXPECT_EQ(t.GetShapeType(), kTriggerSphere);

    // Nothing to change: the same block.
    const Bytes before = t.Bytes();
    EXPECT_TRUE(t.SetShape(false, 1, false));
    EXPECT_EQ(t.Bytes(), before);

    // Not for sound triggers, nor for views into someone else's bytes.
    W8LocationTrigger sound;
    sound.CreateNewSound();
    EXPECT_FALSE(sound.SetShape(true, 0, false));
    Bytes raw = fixtures::W8CommonTriggerBlock({});
    W8LocationTrigger inPlace;
    inPlace.Parse(raw.data(), raw.size(), true);
    // Going from no shape to a sphere would lengthen the block from 1746 to 1776 bytes, which a
    // view of borrowed bytes cannot do.
    EXPECT_FALSE(inPlace.SetShape(false, 1, false));
}

TEST(W8LocationTriggerTest, PositionsMovesAndTurns) {
    W8LocationTrigger plane = Owned(fixtures::W8CommonTriggerBlock(Shaped(2, false, 0)));
    EXPECT_EQ(plane.GetPosition(), (vl::Vec3{2, 0, 2}));
    // The text puts y last: the point (2, 0, 2) prints its zero at the end.
    EXPECT_EQ(plane.FormatPosition(), L"{2.0000, 2.0000, 0.0000}");
    EXPECT_FALSE(plane.SetRadius(3));
    plane.Move(1, 1, 1);
    EXPECT_EQ(plane.GetPosition(), (vl::Vec3{3, 1, 3}));
    // The plane turns about its own centre, so the centre must stay at (3, 1, 3). Pi as a float is
    // not exact, hence the tolerances.
    ASSERT_TRUE(plane.Rotate({0, 1, 0}, float(M_PI)));
    const vl::Vec3 centre = plane.GetPosition();
    EXPECT_NEAR(centre.x, 3, 1e-4);
    EXPECT_NEAR(centre.z, 3, 1e-4);
    std::array<vl::Vec3, 4> corners;
    plane.GetPlane(corners, 21);
    EXPECT_NEAR(corners[0].x, 5, 1e-4); // (1, 1, 1) turned half round (3, 1, 3)
    EXPECT_NEAR(corners[0].z, 5, 1e-4);

    W8LocationTrigger sphere = Owned(fixtures::W8CommonTriggerBlock(Shaped(1, false, 0)));
    EXPECT_EQ(sphere.GetPosition(), (vl::Vec3{5, 6, 7}));
    EXPECT_TRUE(sphere.SetRadius(8));
    EXPECT_EQ(sphere.GetScale(), (vl::Vec3{8, 8, 8}));
    sphere.MoveTo(0, 0, 0);
    EXPECT_EQ(sphere.GetPosition(), (vl::Vec3{0, 0, 0}));

    W8LocationTrigger none = Owned(fixtures::W8CommonTriggerBlock({}));
    // With no shape there is nothing to move: the call is harmless and the position stays zero,
    // while Rotate reports the same case by returning false.
    none.Move(5, 5, 5);
    EXPECT_EQ(none.GetPosition(), (vl::Vec3{0, 0, 0}));
    EXPECT_FALSE(none.Rotate({0, 1, 0}, 1.0f));

    fixtures::SoundTriggerSpec box;
    box.rectangle = true;
    box.position = {1, 2, 3};
    W8LocationTrigger sound = Owned(fixtures::W8SoundTriggerBlock(box));
    EXPECT_EQ(sound.GetScale(), (vl::Vec3{1, 1, 1}));
    sound.Move(1, 0, 0);
    EXPECT_EQ(sound.GetPosition(), (vl::Vec3{2, 2, 3}));
    // After the move the vector at kSndRotation equals the new position, (1 + 1, 2, 3), so an edit
    // of the one has to take the other into account.
    EXPECT_EQ(sound.GetVec3(L::kSndRotation), (vl::Vec3{2, 2, 3}));
}

// The invoked name is read from the trigger's own name. It needs a leading underscore, and an npc
// or RPC tag after it is dropped; "_voc_", a lone underscore and a name without the underscore
// invoke nobody.
TEST(W8LocationTriggerTest, NpcInvocation) {
    const std::pair<std::string, std::string> names[] = {{"_npc_Bram", "Bram"}, {"_RPC_Bram", "Bram"},
                                                         {"_Bram", "Bram"},     {"_voc_", ""},
                                                         {"Bram", ""},          {"_", ""}};
    for (const auto& [name, npc] : names) {
        CommonTriggerSpec s;
        s.name = name;
        W8LocationTrigger t = Owned(fixtures::W8CommonTriggerBlock(s));
        EXPECT_EQ(t.GetInvokedNpcName(), npc) << name;
        const int found = t.GetInvokedNpc([](const std::string& n) { return n == "Bram" ? 3 : -1; });
        EXPECT_EQ(found, npc == "Bram" ? 3 : -1) << name;
    }
    CommonTriggerSpec s;
    s.name = "_npc_Bram";
    W8LocationTrigger t = Owned(fixtures::W8CommonTriggerBlock(s));
    // A null name switches the invocation off by overwriting the underscore with 'A'. The rest of
    // the text stays, but the name no longer qualifies.
    t.SetInvokedNpc(nullptr, vl::kCodePageUtf8);
    EXPECT_EQ(t.GetName(), "Anpc_Bram");
    const std::wstring other = L"Ysolde";
    t.SetInvokedNpc(&other, vl::kCodePageUtf8);
    EXPECT_EQ(t.GetName(), "_Ysolde");
    // The name's limit is its converted length: 40 two-byte characters keep 32 whole ones.
    const std::wstring wide(40, L'\u00e9');
    t.SetInvokedNpc(&wide, vl::kCodePageUtf8);
    EXPECT_EQ(t.GetName(), "_" + vl::WideToUtf8(std::wstring(32, L'\u00e9')));
}

TEST(W8LocationTriggerTest, NameListsAndTeleportTargets) {
    CommonTriggerSpec s;
    s.affectedEntities = "door_b,door_a";
    s.expectedVariables = "door_a";
    W8LocationTrigger t = Owned(fixtures::W8CommonTriggerBlock(s));
    const std::string oldName = "door_a", newName = "gate";
    // The mask picks which list is edited, and the result tells whether anything changed. The
    // repeated call below therefore returns false, as door_a is already gone.
    EXPECT_TRUE(t.ReplaceNames(&oldName, &newName, kTriggerAffectedEntities));
    EXPECT_EQ(t.GetText(L::kAffectedEntities), "door_b,gate");
    EXPECT_EQ(t.GetText(L::kExpectedVariables), "door_a"); // not selected
    EXPECT_FALSE(t.ReplaceNames(&oldName, &newName, kTriggerAffectedEntities));
    // A null new name removes the entry instead of renaming it.
    EXPECT_TRUE(t.ReplaceNames(&oldName, nullptr, kTriggerExpectedVariables));
    EXPECT_EQ(t.GetText(L::kExpectedVariables), "");

    // A result that would not fit 255 characters leaves the list as it was.
    CommonTriggerSpec full;
    // The list is 120 + 1 + 120 + 2 = 243 characters long. Replacing "x" with twenty letters would
    // make it 262, past the limit.
    full.affectedEntities = std::string(120, 'a') + "," + std::string(120, 'b') + ",x";
    W8LocationTrigger f = Owned(fixtures::W8CommonTriggerBlock(full));
    const std::string x = "x", longName = std::string(20, 'z');
    f.ReplaceNames(&x, &longName, kTriggerAffectedEntities);
    EXPECT_EQ(f.GetText(L::kAffectedEntities), full.affectedEntities);

    // The result is a set, so the repeated "b" collapses, and the empty entry between the commas
    // is dropped.
    EXPECT_EQ(ParseNameList("b,a,,b", 256), (std::set<std::string>{"a", "b"}));

    CommonTriggerSpec teleport;
    teleport.type = 52;
    teleport.name = "ARN_exit";
    teleport.affectedEntities = "arnGate";
    W8LocationTrigger tp = Owned(fixtures::W8CommonTriggerBlock(teleport));
    // The prefix is matched without regard to case, so "arnGate" is renamed too, and the new
    // prefix is written as given.
    tp.RenameTeleportTarget("ARN", "BAY");
    EXPECT_EQ(tp.GetName(), "BAY_exit");
    EXPECT_EQ(tp.GetText(L::kAffectedEntities), "BAYGate");
    teleport.name = "zz";
    teleport.affectedEntities = "OTHgate";
    W8LocationTrigger other = Owned(fixtures::W8CommonTriggerBlock(teleport));
    // The two fields follow different rules. The name becomes the new prefix even though "zz" did
    // not start with the old one, while the list entry with another prefix is left alone.
    other.RenameTeleportTarget("ARN", "BAY");
    EXPECT_EQ(other.GetName(), "BAY");
    EXPECT_EQ(other.GetText(L::kAffectedEntities), "OTHgate");
}

// Digits at the end of the name are counted up with their leading zeros kept, and a name without
// digits gets a 1. The last case already has 127 characters and would need 128 for "10", so the
// call fails and leaves the name unchanged.
TEST(W8LocationTriggerTest, IncrementNameNumber) {
    const std::tuple<std::string, std::string, bool> cases[] = {
        {"door9", "door10", true},
        {"gate", "gate1", true},
        {"x007", "x008", true},
        {std::string(126, 'a') + "9", std::string(126, 'a') + "9", false}};
    for (const auto& [name, next, ok] : cases) {
        CommonTriggerSpec s;
        s.name = name;
        W8LocationTrigger t = Owned(fixtures::W8CommonTriggerBlock(s));
        EXPECT_EQ(t.IncrementNameNumber(), ok) << name;
        EXPECT_EQ(t.GetName(), next);
    }
}

TEST(W8LocationTriggerTest, TypeTextsAndDescriptions) {
    TriggerDescriptionContext context;
    // Echoes kind and index, so each expected text shows which entity kind was looked up: "E4:5"
    // is index 5 of kind 4.
    context.entityName = [](int index, int kind) {
        return L"E" + std::to_wstring(kind) + L":" + std::to_wstring(index);
    };
    context.findLootTable = [](const std::string& name) { return name == "Crypt Hoard" ? 2 : -1; };
    context.lootTableName = [](int index) { return L"Hoard " + std::to_wstring(index); };
    struct Case {
        std::int32_t type;
        std::array<std::int32_t, 3> params;
        std::string loot;
        std::uint8_t behaviour;
        std::wstring description;
    };
    // For type 84 the third parameter chooses between loot (1) and item (0), and for type 83 it is
    // a percentage in which -1 reads as 100. Type 90 has no text of its own: a loot name gives the
    // treasure text, and behaviour 3 gives "Message" when the first parameter is 1 but nothing
    // when it is -1.
    const Case cases[] = {
        {84, {12, 5, 1}, "", 1, L"E1:12 >> [Loot] E4:5"},
        {84, {12, 5, 0}, "", 1, L"E1:12 >> [Item] E1:5"},
        {83, {12, 0, -1}, "", 1, L"E1:12, 100%"},
        {83, {12, 0, 40}, "", 1, L"E1:12, 40%"},
        {81, {3, 9, 1}, "", 1, L"E2:3, 9, Hostile"},
        {90, {-1, -1, -1}, "Crypt Hoard", 1, L"Treasure: Hoard 2"},
        {90, {1, -1, -1}, "", 3, L"Message"},
        {90, {-1, -1, -1}, "", 3, L""},
    };
    for (const Case& c : cases) {
        CommonTriggerSpec s;
        s.type = c.type;
        s.params = c.params;
        s.lootName = c.loot;
        s.behaviour = c.behaviour;
        W8LocationTrigger t = Owned(fixtures::W8CommonTriggerBlock(s));
        EXPECT_EQ(t.GetDescription(context), c.description) << c.type;
    }
    CommonTriggerSpec s;
    s.type = 90;
    // A type without a known text still shows its number, so it can be told apart from others.
    EXPECT_EQ(Owned(fixtures::W8CommonTriggerBlock(s)).GetTypeText(), L"z?Unknown 90");
    s.type = 52;
    EXPECT_EQ(Owned(fixtures::W8CommonTriggerBlock(s)).GetTypeText(), L"Teleporter");
    s.type = 80;
    EXPECT_EQ(Owned(fixtures::W8CommonTriggerBlock(s)).GetTypeText(), L"Monster Spawn");
    EXPECT_EQ(Owned(fixtures::W8SoundTriggerBlock({})).GetTypeText(), L"Ambient Sound");
    EXPECT_TRUE(TriggerTypeUsesParams(40));
    EXPECT_TRUE(TriggerTypeUsesParams(84));
    EXPECT_FALSE(TriggerTypeUsesParams(85));
}

} // namespace
