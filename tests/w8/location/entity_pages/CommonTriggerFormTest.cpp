/*
 * Checks the form between a stored trigger record and the page that edits it. Each test builds a
 * record, lets Read turn it into page values, changes some of them and calls Apply, which either
 * writes the record or returns the reason it refuses. The three integer parameters have no fixed
 * meaning: the type, together with the message flag, decides which page values they feed. Level
 * code, name check and loot tables reach the form through a Context, passed to Read and Apply
 * alike. The last tests call static helpers that need no record.
 */
#include "w8/location/entity_pages/CommonTriggerForm.h"

#include "w8/levels/W8LocationTrigger.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>

namespace {

namespace T = W8TriggerLayout;
using Refusal = CommonTriggerForm::Refusal;

// The name matters: Apply refuses an empty one, so the tests that expect Refusal::None need a name
// that is filled and is not "taken".
W8LocationTrigger NewCommon(int shape = kTriggerSphere, bool door = false) {
    W8LocationTrigger trigger;
    EXPECT_NE(trigger.CreateNew(false, shape, door), 0u);
    trigger.SetName("gate01");
    return trigger;
}

// The lookups know one used name, "taken", and one loot table, "Chest Loot" at index 3. An unknown
// table gives -1 and an unknown index an empty name. The level code is what teleporter names are
// built from.
CommonTriggerForm::Context Context() {
    CommonTriggerForm::Context context;
    context.levelCode = "ARN";
    context.nameTaken = [](const std::string& name) { return name == "taken"; };
    context.findLootTable = [](const std::string& name) { return name == "Chest Loot" ? 3 : -1; };
    context.lootTableName = [](int index) { return index == 3 ? std::string("Chest Loot") : std::string(); };
    return context;
}

TEST(CommonTriggerForm, ParametersFollowTheTypeBothWays) {
    struct Case {
        const char* what;
        // The parameters as they stand in the record before Read.
        std::int32_t type, p1, p2, p3;
        // What the page shows, and an edit made on it.
        std::function<bool(const CommonTriggerForm&)> shown;
        std::function<void(CommonTriggerForm&)> edit;
        // The parameters expected after Apply, including those the edit did not touch.
        std::int32_t stored1, stored2, stored3;
        bool withMessages = false;
    };
    // The parameter is an integer field that holds the bits of a float here, so the distance is
    // bit-cast and not converted. On the page it is divided by 500, hence 2500.0 shows as 5.
    const std::int32_t distance = std::bit_cast<std::int32_t>(2500.0f);
    // Some cases worth tracing: for type 83 the rotation is bit 1 of the second parameter, so 1
    // becomes 3, and the chance is brought into 1 to 100. For type 40 the second parameter holds
    // the spell in its high half, and a typed 0x12345 is cut to 0x2345 so that it cannot spill
    // into spell 11. With messages on, the first two parameters hold message numbers whatever the
    // type, and only the third is left to the type's own edit.
    const Case cases[] = {
        {"a missile's distance 2500.0 shows 5 and is stored again", 82, 0, 7, distance,
         [](const CommonTriggerForm& f) { return f.edit3 == 5 && f.missile == 7; }, [](CommonTriggerForm&) {},
         0, 7, distance},
        {"missile dice are packed bonus, count, sides", 82, 0, 7, distance, nullptr,
         [](CommonTriggerForm& f) {
             // The bonus -2 takes the low 16 bits as 0xFFFE, the count 3 the next byte and the
             // sides 6 the top byte, which makes 0x0603FFFE in the first parameter.
             f.dice = {-2, 3, 6};
         },
         std::int32_t(0x0603FFFE), 7, distance},
        {"a damage die keeps a negative bonus", 36, 2, 8, -2,
         [](const CommonTriggerForm& f) {
             // Unlike the missile's packed dice, these use one parameter each: count, sides,
             // bonus. The bonus needs no packing and keeps its sign.
             return f.dice.count == 2 && f.dice.sides == 8 && f.dice.bonus == -2;
         },
         [](CommonTriggerForm&) {}, 2, 8, -2},
        {"a negative chance opens as 100", 83, 4, 1, -1,
         [](const CommonTriggerForm& f) { return f.edit3 == 100; },
         [](CommonTriggerForm& f) { f.itemRotates = true; }, 4, 3, 100},
        {"a chance of 0 is stored as 1", 83, 4, 1, 50, nullptr, [](CommonTriggerForm& f) { f.edit3 = 0; }, 4,
         1, 1},
        {"a chance of 250 is stored as 100", 83, 4, 1, 50, nullptr,
         [](CommonTriggerForm& f) { f.edit3 = 250; }, 4, 1, 100},
        {"a spell sits above the low 16 bits", 40, 5, (9 << 16) | 30, 2,
         [](const CommonTriggerForm& f) { return f.spell == 9 && f.edit2 == 30; },
         [](CommonTriggerForm& f) { f.spell = 11, f.edit2 = 0x12345; }, 5, (11 << 16) | 0x2345, 2},
        {"Infinite stores -1", 38, 5, 0, 0, [](const CommonTriggerForm& f) { return !f.infinite; },
         [](CommonTriggerForm& f) { f.infinite = true; }, -1, 0, 0},
        {"a teleporter asks with 1 and not with -1", 52, 1, 0, 0,
         [](const CommonTriggerForm& f) { return f.askTeleport; },
         [](CommonTriggerForm& f) { f.askTeleport = false; }, -1, 0, 0},
        {"birth and disposition", 81, 12, 0, 1,
         [](const CommonTriggerForm& f) { return f.monster == 12 && !f.giveBirth && f.disposition == 1; },
         [](CommonTriggerForm& f) { f.giveBirth = true, f.disposition = 2; }, 12, 1, 2},
        {"a transform into a loot", 84, 3, 4, 0,
         [](const CommonTriggerForm& f) { return f.EntityKind() == 1; },
         [](CommonTriggerForm& f) { f.transformList = 1; }, 3, 4, 1},
        {"messages take the first two parameters", 80, 12, 3, 1, nullptr,
         [](CommonTriggerForm& f) { f.messages = true, f.openMessage = 4, f.closeMessage = 5, f.edit3 = 9; },
         4, 5, 9},
        {"unchecking messages gives the parameters back to the type", 0, 4, 5, 6, nullptr,
         [](CommonTriggerForm& f) { f.messages = false, f.edit1 = 7; }, 7, 5, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        W8LocationTrigger trigger = NewCommon();
        trigger.SetI32(T::kType, c.type);
        trigger.SetI32(T::kParam1, c.p1);
        trigger.SetI32(T::kParam2, c.p2);
        trigger.SetI32(T::kParam3, c.p3);
        // This sets the whole behaviour byte, so no other behaviour flag is on in these cases.
        trigger.SetU8(T::kBehaviour, c.withMessages ? T::kBehaviourMessage : 0);
        CommonTriggerForm form = CommonTriggerForm::Read(trigger, Context());
        // Cases that test only the storing leave this function empty, and calling an empty
        // std::function would throw.
        if (c.shown) {
            EXPECT_TRUE(c.shown(form));
        }
        c.edit(form);
        ASSERT_EQ(form.Apply(trigger, Context()), Refusal::None);
        EXPECT_EQ(trigger.GetI32(T::kParam1), c.stored1);
        EXPECT_EQ(trigger.GetI32(T::kParam2), c.stored2);
        EXPECT_EQ(trigger.GetI32(T::kParam3), c.stored3);
    }
}

TEST(CommonTriggerForm, AnUneditedTriggerIsWrittenBackByteForByte) {
    for (int shape : {kTriggerSphere, kTriggerPlane}) {
        W8LocationTrigger trigger = NewCommon(shape, true);
        trigger.SetText(T::kAffectedEntities, "door,lamp1");
        trigger.SetText(T::kLootName, "Chest Loot");
        trigger.SetText(T::kItemId, "17");
        trigger.SetU8(T::kOpenSnd, 1);
        trigger.SetText(T::kOpenSound, "misc\\creak.wav");
        // The copy is taken before Read, so a change made by either Read or Apply would show. The
        // loot makes a full round trip: its name becomes index 3 and must become the same text
        // again, as must the item "17".
        const std::vector<std::uint8_t> before = trigger.Bytes();
        CommonTriggerForm form = CommonTriggerForm::Read(trigger, Context());
        EXPECT_EQ(form.loot, 3);
        EXPECT_EQ(form.requiredItem, 17);
        ASSERT_EQ(form.Apply(trigger, Context()), Refusal::None);
        EXPECT_EQ(trigger.Bytes(), before) << "shape " << shape;
    }
}

TEST(CommonTriggerForm, ASphereShowsItsSquareAndBecomesThatPlane) {
    W8LocationTrigger trigger = NewCommon();
    W8Placement sphere = trigger.GetSphere();
    sphere.vPos = {10, 0, 5};
    trigger.SetSphere(sphere);
    trigger.SetF32(T::kSphereRadius, 2);
    // The square reaches one radius from the centre along x and z: 10 plus 2 is 12 and 5 plus 2 is
    // 7. The record still holds a sphere at this point; it becomes a plane only when Apply sees
    // the sphere flag cleared.
    CommonTriggerForm form = CommonTriggerForm::Read(trigger, Context());
    // Vertex 1 as the edits show it: X 12, Y (z) 7, Z (y) 0.
    EXPECT_EQ(form.points[1].x, 12);
    EXPECT_EQ(form.points[1].z, 7);
    EXPECT_EQ(form.points[1].y, 0);
    form.sphere = false;
    ASSERT_EQ(form.Apply(trigger, Context()), Refusal::None);
    ASSERT_EQ(trigger.GetShapeType(), kTriggerPlane);
    std::array<vl::Vec3, 4> corners{};
    ASSERT_TRUE(trigger.GetPlane(corners, 21));
    // The four corners are the centre 10, 5 plus or minus the radius 2. The form's points[1] is
    // the first of them, corners[0], so the two arrays are numbered differently.
    const vl::Vec3 expected[4] = {{12, 0, 7}, {12, 0, 3}, {8, 0, 3}, {8, 0, 7}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(corners[k].x, expected[k].x);
        EXPECT_EQ(corners[k].z, expected[k].z);
    }
    EXPECT_EQ(CommonTriggerForm::ClampCoordinate(6000), 5000);
    EXPECT_EQ(CommonTriggerForm::ClampCoordinate(-6000), -5000);
}

TEST(CommonTriggerForm, OkRefusesWhatDoesNotFitAndKeepsLinksOnce) {
    struct Case {
        const char* what;
        std::function<void(CommonTriggerForm&)> edit;
        Refusal refusal;
    };
    const auto manyLinks = [](std::vector<TriggerLinkRow>& rows) {
        // The names alone come to 550 characters, ten of 27 and ten of 28, before any separator.
        // The refusal is about the length of the joined text.
        for (int k = 0; k < 20; ++k) {
            const std::string name = "a_rather_long_entity_name_" + std::to_string(k);
            rows.push_back({name, name, 0, -1});
        }
    };
    const Case cases[] = {
        {"twenty long links", [&](CommonTriggerForm& f) { manyLinks(f.affected); }, Refusal::TooManyLinks},
        {"twenty long variables", [&](CommonTriggerForm& f) { manyLinks(f.modified); },
         Refusal::TooManyVariables},
        {"an empty name", [](CommonTriggerForm& f) { f.name.clear(); }, Refusal::Name},
        {"a name another trigger has", [](CommonTriggerForm& f) { f.name = "taken"; }, Refusal::Name},
        {"the same entity twice",
         [](CommonTriggerForm& f) {
             f.affected = {
                 {"lamp1", "lamp1", 19, 0}, {"crate", "crate_trig", 17, 1}, {"lamp1", "lamp1", 19, 0}};
         },
         Refusal::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        W8LocationTrigger trigger = NewCommon();
        CommonTriggerForm form = CommonTriggerForm::Read(trigger, Context());
        c.edit(form);
        EXPECT_EQ(form.Apply(trigger, Context()), c.refusal);
        if (c.refusal == Refusal::None) {
            // The second string of a row is what gets stored, so the row shown as crate is written
            // as crate_trig. The repeated lamp1 appears once, and the result does not follow the
            // order of the rows.
            EXPECT_EQ(trigger.GetText(T::kAffectedEntities), "crate_trig,lamp1");
        }
    }
}

TEST(CommonTriggerForm, ATeleporterIsNamedByItsLocation) {
    // The first three typed characters give way to the level code and the next two are kept, with
    // gaps filled from "01". So ASC7 keeps its 7 and gets the 1, x has nothing left and gets 01,
    // and ASCexit is cut after ex.
    const std::pair<const char*, const char*> names[] = {
        {"x", "ARN01"}, {"ASC7", "ARN71"}, {"ASCexit", "ARNex"}, {"ARN02", "ARN02"}};
    for (const auto& [typed, stored] : names) {
        W8LocationTrigger trigger = NewCommon();
        CommonTriggerForm form = CommonTriggerForm::Read(trigger, Context());
        // The type is changed on the form and not in the record, so Apply must name the trigger by
        // the type being stored.
        form.type = 52;
        form.name = typed;
        ASSERT_EQ(form.Apply(trigger, Context()), Refusal::None);
        EXPECT_EQ(trigger.GetName(), stored) << typed;
    }
}

TEST(CommonTriggerForm, AnImportedSoundKeepsAPlainNameThatFits) {
    const struct {
        const wchar_t* file;
        const char* field; // null: refused
    } cases[] = {
        {L"creak.wav", "misc\\creak.wav"},
        {L"..", nullptr},
        {L"a..wav", nullptr},
        {L"sub/creak.wav", nullptr},
        {L"sub\\creak.wav", nullptr},
        {L"", nullptr},
    };
    for (const auto& c : cases) {
        // The field starts with a known text because a refusal must leave it as it was. Two dots
        // in a row are refused even inside a name, as in a..wav.
        std::string field = "kept";
        EXPECT_EQ(CommonTriggerForm::SoundFieldFor(L"misc\\", c.file, field), c.field != nullptr);
        EXPECT_EQ(field, c.field ? c.field : "kept");
    }
    // The field keeps 127 characters with the folder: at the limit and one past it.
    std::string field;
    EXPECT_TRUE(CommonTriggerForm::SoundFieldFor(L"misc\\", std::wstring(122, L'a'), field));
    EXPECT_FALSE(CommonTriggerForm::SoundFieldFor(L"misc\\", std::wstring(123, L'a'), field));
}

TEST(CommonTriggerForm, TheTypeListsOfferNamedTypesOnly) {
    const auto entries = CommonTriggerForm::TypeListEntries();
    const auto find = [&](std::int32_t type) {
        for (const auto& [t, text] : entries)
            if (t == type)
                return text;
        // The dash marks a type that is not in the list, which keeps it apart from an entry whose
        // text is empty.
        return std::wstring(L"-");
    };
    EXPECT_EQ(find(0), L"Generic");
    EXPECT_EQ(find(52), L"Teleporter");
    EXPECT_EQ(find(40), L"Effect Spell **");
    EXPECT_EQ(find(84), L"Item Transform **");
    EXPECT_EQ(find(5), L"-");
    EXPECT_EQ(find(99), L"-");
}

} // namespace
