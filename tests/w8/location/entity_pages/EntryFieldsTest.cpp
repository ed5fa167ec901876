/*
 * Checks the static field descriptions that the entity pages give their dialogs: the scale between
 * stored and typed numbers, the order of the axes and the range a typed text may have. Values are
 * converted with Shown and Stored, and texts are read by ReadFloatField or ReadIntField under the
 * field's own rule. One table runs the same checks over six pages, so a page with a wrong scale or
 * limit is named by its trace.
 */
#include "w8/location/entity_pages/EntryFields.h"

#include "w8/location/entity_pages/MongensPageController.h"
#include "w8/location/entity_pages/MonsterForms.h"
#include "w8/location/entity_pages/NamedPointsPageController.h"
#include "w8/location/entity_pages/ParticlesPageController.h"
#include "w8/location/entity_pages/W8LocationCubesPage.h"
#include "w8/location/entity_pages/W8LocationItemsPage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PagePoint {
    const char* page;
    const W8EntryPoint& field;
    // Stored units for each typed unit: at 500 a typed 3 is stored as 1500, at 1 it stays 3.
    float storedPerTyped;
};

} // namespace

TEST(EntryFields, EachPageGivesItsDialogThePositionScaleAndTheLocationsLimits) {
    const PagePoint points[] = {
        {"items", W8LocationItemsPage::kPositionField, 500.0f},
        {"cubes", W8LocationCubesPage::kPositionField, 500.0f},
        {"generators", MonGenForm::kPositionField, 500.0f},
        {"monsters", MonsterForm::kPointField, 500.0f},
        {"particle systems", ParticleSystemForm::kPositionField, 1.0f},
        {"named points", NamedPointsPageController::kPositionField, 1.0f},
    };
    for (const PagePoint& p : points) {
        SCOPED_TRACE(p.page);
        // The edits show x, then the depth (z) under "Y:", then the height (y) under "Z:".
        const vl::Vec3 stored{1000.0f, -250.0f, 2500.0f};
        // The index is the row of the dialog, not the element of the vector. At scale 500 the rows
        // show 2, 5 and -0.5, numbers a float holds exactly, so EXPECT_EQ is enough.
        EXPECT_EQ(p.field.Shown(stored, 0), 1000.0f / p.storedPerTyped);
        EXPECT_EQ(p.field.Shown(stored, 1), 2500.0f / p.storedPerTyped);
        EXPECT_EQ(p.field.Shown(stored, 2), -250.0f / p.storedPerTyped);
        EXPECT_EQ(p.field.axis.Stored(3.0f), 3.0f * p.storedPerTyped);
        EXPECT_EQ(p.field.axis.Shown(p.field.axis.Stored(-4.5f)), -4.5f);
        // The limit applies to the typed number before scaling and includes both ends, so pages of
        // either scale accept the same 5000.
        EXPECT_EQ(ReadFloatField(L"5000", p.field.axis.rule), 5000.0f);
        EXPECT_EQ(ReadFloatField(L"-5000", p.field.axis.rule), -5000.0f);
        EXPECT_FALSE(ReadFloatField(L"5000.5", p.field.axis.rule));
        EXPECT_FALSE(ReadFloatField(L"-6000", p.field.axis.rule));
    }
    // A cube's size and a particle system's box are typed as RecordExtent and the record give them.
    for (const W8EntryNumber& length :
         {W8LocationCubesPage::kDimensionField, ParticleSystemForm::kBoxField}) {
        EXPECT_EQ(length.Stored(12.5f), 12.5f);
        EXPECT_FALSE(ReadFloatField(L"5001", length.rule));
    }
    // The particle system's scale and acceleration take any number.
    EXPECT_EQ(ReadFloatField(L"1e30", ParticleSystemForm::kVectorField.axis.rule), 1e30f);
}

TEST(EntryFields, WholePointsAndTheirTextKeepEachElementInItsPlace) {
    const W8EntryPoint& point = MonsterForm::kPointField;
    // Converting a whole point scales it but leaves x, y and z in place. Only the row index and
    // Text put z before y, so a typed vector must not be filled in row order.
    const vl::Vec3 typed = point.Shown(vl::Vec3{500.0f, 1000.0f, -1500.0f});
    EXPECT_EQ(typed.x, 1.0f);
    EXPECT_EQ(typed.y, 2.0f);
    EXPECT_EQ(typed.z, -3.0f);
    const vl::Vec3 stored = point.Stored(typed);
    EXPECT_EQ(stored.x, 500.0f);
    EXPECT_EQ(stored.y, 1000.0f);
    EXPECT_EQ(stored.z, -1500.0f);
    // Text takes the stored point and does the scaling itself; handing it the typed one would
    // divide by 500 twice.
    EXPECT_EQ(point.Text(stored), L"{1.0000, -3.0000, 2.0000}");
    EXPECT_EQ(ParticleSystemForm::kPositionField.Text(stored), L"{500.0000, -1500.0000, 1000.0000}");
}

TEST(EntryFields, TheGeneratorAndMonsterNumbersTakeWhatTheirBytesHold) {
    struct Case {
        const char* field;
        IntFieldRule rule;
        const wchar_t* taken;
        const wchar_t* refused;
    };
    // Each pair holds the last value that fits and the first that does not, at one end of the
    // range. The rules differ in sign even at the same width: ch2 takes -128 to 127, while bt2
    // refuses -1 and takes 255.
    const Case cases[] = {
        {"chance", MonGenForm::kChanceRule, L"255", L"256"},
        {"frequency", MonGenForm::kShortRule, L"-32768", L"32768"},
        {"ch2", MonsterForm::kCh2Rule, L"-128", L"128"},
        {"bt2", MonsterForm::kBt2Rule, L"255", L"-1"},
        {"script number", MonsterForm::kScriptNumberRule, L"-2147483648", L"2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_TRUE(ReadIntField(c.taken, c.rule));
        EXPECT_FALSE(ReadIntField(c.refused, c.rule));
    }
    EXPECT_EQ(ReadIntField(L"", MonsterForm::kScriptNumberRule), 0) << "an empty script number is 0";
}
