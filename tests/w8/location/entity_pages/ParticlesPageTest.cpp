/*
 * Drives the particle systems page against a fake location editor and checks stored records, row
 * lists and undo. Page tests build a ParticlesPage, whose edit hook takes the dialog's place, then
 * run commands on the page and read results from the editor's PVL or compare whole Files()
 * snapshots. The dialog's own conversions run through ParticleSystemForm on a plain record,
 * without a page. The file keeps a dummy record behind the real systems, so file indices reach one
 * further than the page's rows.
 */
#include "w8/location/entity_pages/ParticlesPageController.h"

#include "app/RecordLayout.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/location/W8EntityClipboard.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace L = W8ParticleSystemLayout;

// The demo courtyard has the particle system "smoke" (textured "spark.tga") before the dummy; the hall
// "embers".
struct ParticlesPage {
    // The hook accepts any record unchanged, like OK in an untouched dialog. A test that needs a
    // change or a cancel installs its own hook before running the command.
    explicit ParticlesPage(const std::string& name, int location = 0) : editor(name, location), page(editor) {
        page.SetVisible(true);
        page.UpdateContents();
        page.SetEditRecord([](ParticlesPageController::Record&, std::int32_t) { return true; });
    }
    // Takes an index into the file, not a page row, so it can also name the dummy. An index
    // without a record gives an empty string, which makes a comparison fail instead of reading
    // through null.
    std::string Name(int index) {
        const auto* record = editor.GetPVL().GetParticleSystem(index);
        return record ? RecordView(record->data(), record->size()).GetNarrow(L::kName) : std::string();
    }
    bool Replay(bool undo) { return editor.Replay(page, undo); }
    // Must stay declared before page: members are built in declaration order, and page is
    // constructed with this editor.
    fixtures::FakeLocationEditor editor;
    ParticlesPageController page;
};

// Runs each command in a fresh location, takes the files before and after it, and walks the
// history back and forth between the two snapshots.
TEST(ParticlesPage, EveryCommandIsUndoneAndRedoneExactly) {
    const std::vector<std::pair<const char*, std::function<bool(ParticlesPage&)>>> commands = {
        {"modify",
         [](ParticlesPage& p) {
             // 10000 is the highest count Apply accepts, so the edit sits right at the limit and
             // must still go through.
             p.page.SetEditRecord([](ParticlesPageController::Record& record, std::int32_t) {
                 ParticleSystemValues values = ParticleSystemForm::Read(record);
                 values.maxParticles = 10000;
                 return ParticleSystemForm::Apply(record, values);
             });
             return p.page.ModifyParticleSystem(0);
         }},
        {"delete",
         [](ParticlesPage& p) {
             // The Yes has to be queued before the call, because the delete runs through to its
             // result without returning to the test. With "smoke" gone the list is empty, while
             // the dummy must still be in the file.
             p.editor.answers = {vl::kIdYes};
             return p.page.DeleteParticleSystem(0, true) && p.page.Rows().empty() &&
                    p.editor.GetPVL().HasDummyParticle();
         }},
        {"move, turn and size",
         [](ParticlesPage& p) {
             // Three separate Begin/End pairs follow, so this command may leave more than one
             // step; the loops below allow for that.
             p.page.BeginTransform(kTransformMove);
             p.page.MoveSelection({1, 0, 1});
             p.page.EndTransform(kTransformMove);
             p.page.BeginTransform(kTransformRotate);
             p.page.RotateSelection({0, 1, 0}, 0.5f);
             p.page.EndTransform(kTransformRotate);
             p.page.BeginTransform(kTransformScale);
             p.page.ScaleSelection({2, 3, 4});
             p.page.EndTransform(kTransformScale);
             return p.page.GetEntityScale(0).y == 3;
         }},
        {"paste into the same location",
         [](ParticlesPage& p) {
             // Of the copied indices, 0 is "smoke", 1 is the dummy and 5 lies past the end. Only
             // the first may arrive, which gives two rows, and its name becomes "smoke1" because
             // "smoke" is taken.
             GetW8EntityClipboard().Copy(0, ParticlesPageController::kKind, {0, 1, 5});
             p.page.PasteFromClipboard();
             return p.page.Rows().size() == 2 && p.Name(1) == "smoke1" &&
                    p.editor.GetPVL().HasDummyParticle();
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        ParticlesPage p(std::string("particles-step-") + name);
        ASSERT_EQ(p.page.Rows().size(), 1u) << "the dummy is not listed";
        const auto before = p.editor.Files();
        // The history position to return to; the loop below undoes down to it however many steps
        // the command made.
        const std::size_t steps = p.editor.model->Undo().GetStepCount();
        ASSERT_TRUE(command(p));
        const auto after = p.editor.Files();
        // Without a real change, the comparisons after undo and redo would pass for nothing.
        ASSERT_NE(before, after);
        while (p.editor.model->Undo().GetPosition() > steps)
            ASSERT_TRUE(p.Replay(true));
        EXPECT_EQ(p.editor.Files(), before);
        while (p.editor.model->Undo().CanRedo())
            ASSERT_TRUE(p.Replay(false));
        EXPECT_EQ(p.editor.Files(), after);
    }
}

// Adds the courtyard's "smoke" to the hall, whose only listed system is "embers", so the source
// record comes from another location.
TEST(ParticlesPage, AdditionsGoBeforeTheDummyWithoutAFrameRange) {
    ParticlesPage p("particles-hall", 1);
    ASSERT_EQ(p.page.Rows().size(), 1u);
    // The temporary page and its editor are gone after this statement, so the record is copied by
    // value rather than kept as a pointer.
    ParticlesPageController::Record record =
        *ParticlesPage("particles-yard").editor.GetPVL().GetParticleSystem(0);
    // Gives the source a real frame range, 5 to 20, so that the -1 values checked later can only
    // come from the addition.
    RecordView(record.data(), record.size()).SetInt(L::kFrameFrom, 5);
    RecordView(record.data(), record.size()).SetInt(L::kFrameTo, 20);
    // Takes the place of the pick dialog: it hands out the prepared record and accepts kind 44
    // only.
    p.page.SetPickSource([&](int kind, std::int32_t, ParticlesPageController::Record& out, int& location) {
        out = record;
        location = -1;
        return kind == 44;
    });
    // "embers" holds index 0, so the new system gets 1 and pushes the dummy to 2.
    ASSERT_EQ(p.page.AddBasedOn(-1, 44), 1);
    EXPECT_EQ(p.Name(1), "smoke");
    EXPECT_EQ(p.page.Rows().size(), 2u);
    EXPECT_EQ(p.Name(2), CW8LevelPVL::kDummyParticleName) << "the dummy stays last";
    const auto* stored = p.editor.GetPVL().GetParticleSystem(1);
    EXPECT_EQ(RecordView(stored->data(), stored->size()).GetInt(L::kFrameFrom), -1);
    EXPECT_EQ(RecordView(stored->data(), stored->size()).GetInt(L::kFrameTo), -1);

    // Cancelling the dialog adds nothing.
    p.page.SetEditRecord([](ParticlesPageController::Record&, std::int32_t) { return false; });
    // The refusal comes after a source was picked, so the snapshot shows that a cancel at this
    // late point leaves no half-made record.
    const auto before = p.editor.Files();
    EXPECT_EQ(p.page.AddBasedOn(-1, 44), -1);
    EXPECT_EQ(p.editor.Files(), before);
}

// Works on a zeroed record and checks how stored numbers and the numbers shown in the dialog map
// to each other.
TEST(ParticlesPage, TheDialogsTable) {
    ParticlesPageController::Record record{};
    RecordView view(record.data(), record.size());
    view.SetInt(L::kFrameFrom, 5);
    view.SetInt(L::kFrameTo, 20);
    ParticleSystemValues values = ParticleSystemForm::Read(record);
    // Shown frames are one lower than stored ones: 5 shows as 4 and 20 as 19. Apply adds the one
    // again, which is why the stored start reads 5 once more further down.
    EXPECT_EQ(values.frameFrom, 4);
    EXPECT_EQ(values.frameTo, 19);
    values.maxParticles = 10001;
    EXPECT_FALSE(ParticleSystemForm::Apply(record, values)) << "10001 particles are refused";
    values.maxParticles = 10000;
    EXPECT_TRUE(ParticleSystemForm::Apply(record, values));
    EXPECT_EQ(view.GetInt(L::kFrameFrom), 5);

    // Stored frames 0 and -1 come back unchanged from an untouched OK; typed 0 stores 1, -1 stores -1.
    const std::pair<std::int32_t, std::int32_t> frames[] = {{0, 0}, {-1, -1}, {7, 7}};
    // StoredFrame gets the old stored value along with the shown one. That lets an untouched 0
    // come back as 0, although a 0 typed over -1 becomes 1.
    for (const auto& [stored, expected] : frames)
        EXPECT_EQ(ParticleSystemForm::StoredFrame(stored, ParticleSystemForm::ShownFrame(stored)), expected);
    EXPECT_EQ(ParticleSystemForm::StoredFrame(-1, 0), 1);
    EXPECT_EQ(ParticleSystemForm::StoredFrame(5, -1), -1);

    // Reads the values afresh so that this part starts from what the successful Apply stored.
    values = ParticleSystemForm::Read(record);
    values.shutDown = false;
    values.maxProduce = 77;
    values.renderBehind = true;
    ASSERT_TRUE(ParticleSystemForm::Apply(record, values));
    // The 77 entered above is dropped because shutDown is off; the count only has a meaning
    // together with it.
    EXPECT_EQ(ParticleSystemForm::Read(record).maxProduce, 0) << "no shut-down, no count";
    EXPECT_EQ(record[541], 0) << "rendered behind";
}

// A current value outside the two known kinds is appended as a last entry, so the list can show it
// and OK need not replace it. Its label gives the number in decimal: 0x5A5A5A5A appears as
// 1515870810.
TEST(ParticlesPage, TheBirthAreaListOffersBothKindsAndKeepsAnUnknownValue) {
    const std::wstring point = L"Single Point (determined by Position)", box = L"Box (centered at Position)";
    const struct {
        std::int32_t current;
        std::vector<std::pair<std::int32_t, std::wstring>> expected;
    } cases[] = {
        {1, {{1, point}, {2, box}}},
        {2, {{1, point}, {2, box}}},
        {0, {{1, point}, {2, box}, {0, L"Unknown (0)"}}},
        {0x5A5A5A5A, {{1, point}, {2, box}, {0x5A5A5A5A, L"Unknown (1515870810)"}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::int32_t, std::wstring>> offered;
        for (const auto& choice : ParticleSystemForm::BirthAreaChoices(c.current))
            offered.emplace_back(choice.value, choice.label);
        EXPECT_EQ(offered, c.expected) << "birth area " << c.current;
    }
}

TEST(ParticlesPage, NamesAreUniqueWithoutRegardToCase) {
    ParticlesPage p("particles-names");
    const CW8LevelPVL& pvl = p.editor.GetPVL();
    // The last argument is the index of the record being named, whose own name does not count as
    // taken. With -1 nothing is exempt, so "SMOKE" collides with "smoke"; with 0 the same name in
    // another case is allowed.
    EXPECT_FALSE(ParticleSystemForm::CheckName(pvl, L"SMOKE", -1)) << "a new record with its source's name";
    EXPECT_TRUE(ParticleSystemForm::CheckName(pvl, L"Smoke", 0));
    EXPECT_FALSE(ParticleSystemForm::CheckName(pvl, L"", 0));
    p.page.SetEditRecord([](ParticlesPageController::Record& record, std::int32_t) {
        RecordView(record.data(), record.size()).SetNarrow(L::kName, "haze");
        return true;
    });
    ASSERT_TRUE(p.page.ModifyParticleSystem(0));
    EXPECT_EQ(p.page.Rows()[0].cells[0], L"haze");
    // pvl refers to the editor's live data, so the lookup sees the rename: the old name must no
    // longer be found.
    EXPECT_EQ(pvl.FindParticleSystemByName("smoke"), -1);
}

} // namespace
