/*
 * Drives the materials page of the location editor through a fake editor and checks the rows it
 * shows as well as the level data it writes. A test opens a demo location through the
 * MaterialsPage fixture, gives the page a command, then compares the PVL material table, the rows,
 * the logged calls and messages, or the file contents. Rows and materials are numbered separately,
 * so a material index has to pass through FindRowByData before it serves as a row. Dialogs are
 * replaced by callbacks and by answers queued in the editor, and both must be set before the
 * command that asks for them.
 */
#include "w8/location/entity_pages/W8LocationMaterialsPage.h"

#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8EntityClipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

namespace L = W8MaterialLayout;

// Holds a fake editor with the materials page on top. The constructor shows the page and fills it,
// so a test can read rows at once. Location 0 is the default; 1 opens the second demo location.
struct MaterialsPage {
    explicit MaterialsPage(const std::string& name, int location = 0) : editor(name, location), page(editor) {
        page.SetVisible(true);
        page.UpdateContents();
    }
    // Gives the material index, which is negative when no material has that name; the delete case
    // relies on that.
    std::int32_t Find(const char* name) { return editor.GetPVL().FindMaterialByName(name); }
    int RowOf(const char* name) { return page.FindRowByData(Find(name)); }
    std::size_t Count() { return editor.GetPVL().Materials().size(); }
    // A material no mesh uses, named as given.
    std::int32_t AddSpare(const char* name) {
        // The copy is a value of its own, so renaming it leaves material 1 in the table as it was.
        W8Material spare = *editor.GetPVL().GetMaterial(1);
        spare.SetText(L::kName, name);
        return page.AddMaterial(spare);
    }
    // Runs one undo or redo step. The lookup hands back this page whatever kind the step asks for,
    // so it suits only steps that belong to this page; the status text and colour are dropped.
    bool Replay(bool undo) {
        std::wstring status;
        std::uint32_t colour = 0;
        const auto pageOf = [this](int) { return &page; };
        return undo ? editor.model->UndoStep(pageOf, status, colour)
                    : editor.model->RedoStep(pageOf, status, colour);
    }
    // The clipboard is handed a location, a kind and indices rather than the materials themselves,
    // so a later paste has to look them up in the named location.
    void Copy(std::vector<std::int32_t> indices) {
        GetW8EntityClipboard().Copy(editor.GetLocation(), W8LocationMaterialsPage::kKind, std::move(indices));
    }
    // Must stay declared before the page: members are built in this order, and the page's
    // constructor takes the editor.
    fixtures::FakeLocationEditor editor;
    W8LocationMaterialsPage page;
};

TEST(LocationMaterialsPage, RowsShowTextureUseSizeAndTransparency) {
    MaterialsPage materials("materials-rows");
    ASSERT_EQ(materials.page.Rows().size(), materials.Count());
    const W8PageRow& grass = materials.page.Rows()[std::size_t(materials.RowOf("grass"))];
    // The cells are name, texture, used mark, texture size and transparency. The last one stays
    // empty for an opaque texture.
    EXPECT_EQ(grass.cells, (std::vector<std::wstring>{L"grass", L"grass.tga", L"yes", L"64/64", L""}));
    EXPECT_EQ(grass.image, 14);
    const W8PageRow& base = materials.page.Rows()[std::size_t(materials.RowOf("base"))];
    EXPECT_EQ(base.cells[2], L"") << "no mesh uses material 0";

    // A texture the location lacks leaves both texture cells empty; a transparent one says so.
    W8Material missing = *materials.editor.GetPVL().GetMaterial(1);
    // Only texture slot 0 is changed, so the two added materials differ in nothing but their
    // texture file.
    missing.SetText(L::kTextures, 0, "nowhere.tga");
    W8Material glow = missing;
    glow.SetText(L::kTextures, 0, "glow.tga");
    // AddMaterial returns a material index, not a row, which is why the checks below go through
    // FindRowByData.
    const std::int32_t a = materials.page.AddMaterial(missing);
    const std::int32_t b = materials.page.AddMaterial(glow);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(materials.page.Rows()[std::size_t(materials.page.FindRowByData(a))].cells[3], L"");
    EXPECT_EQ(materials.page.Rows()[std::size_t(materials.page.FindRowByData(b))].cells[3], L"32/32");
    EXPECT_EQ(materials.page.Rows()[std::size_t(materials.page.FindRowByData(b))].cells[4], L"yes");
}

TEST(LocationMaterialsPage, TheMenuOffersWhatTheMaterialAllows) {
    using P = W8LocationMaterialsPage;
    MaterialsPage materials("materials-menu");
    // Row -1 stands for no material under the cursor, which leaves adding as the one possible
    // command.
    EXPECT_EQ(materials.page.MenuCommands(-1), (std::vector<int>{P::kCmdAddNew}));
    EXPECT_EQ(materials.page.MenuCommands(materials.page.FindRowByData(0)), (std::vector<int>{P::kCmdAddNew}))
        << "the demo terrain does not use material 0";
    // A used material can be modified and traced to its mesh but not deleted. The unused spare
    // below is the opposite case: it gets Delete and no way to a mesh.
    EXPECT_EQ(materials.page.MenuCommands(materials.RowOf("grass")),
              (std::vector<int>{P::kCmdModify, P::kCmdAddNew, 0, P::kCmdGoToMesh}));
    ASSERT_GE(materials.AddSpare("spare"), 0);
    EXPECT_EQ(materials.page.MenuCommands(materials.RowOf("spare")),
              (std::vector<int>{P::kCmdModify, P::kCmdAddNew, P::kCmdDelete}));
    ASSERT_TRUE(materials.page.GoToFirstMesh(materials.RowOf("grass")));
    // The fake editor logs the jump as text instead of moving a view, so the newest entry shows
    // where the page wanted to go.
    EXPECT_EQ(materials.editor.calls.back(), "go to 15 0");
}

// Runs each command on a location of its own and compares complete file contents, so an undo that
// restores the name but misses another changed field fails here.
TEST(LocationMaterialsPage, EveryCommandIsOneStepUndoneAndRedoneExactly) {
    const auto rename = [](const char* name) {
        return [name](W8Material& material, std::int32_t) {
            material.SetText(L::kName, name);
            material.SetFloat(L::kAlpha, 0.25f);
            return true;
        };
    };
    // Each command returns true only if its own effect took place; the loop below checks the undo
    // side for them in one way.
    const std::vector<std::pair<const char*, std::function<bool(MaterialsPage&)>>> commands = {
        {"modify",
         [&](MaterialsPage& m) {
             m.page.SetEditMaterial(rename("moss"));
             return m.page.ModifyMaterial(m.RowOf("old wall")) && m.Find("moss") >= 0;
         }},
        {"add from the selected row",
         [&](MaterialsPage& m) {
             W8Material seen;
             // Records what the dialog is offered before renaming it. Index -1 says the material
             // is not in the table yet, and the recorded name proves that the selected row served
             // as the template.
             m.page.SetEditMaterial([&](W8Material& material, std::int32_t index) {
                 seen = material;
                 material.SetText(L::kName, "new one");
                 return index == -1;
             });
             const std::int32_t added = m.page.AddNewMaterial(m.RowOf("grass"));
             // A new material goes to the end of the table: if the count grows from 5 to 6, its
             // index is 5.
             return added == std::int32_t(m.Count()) - 1 && seen.GetText(L::kName) == "grass";
         }},
        {"delete",
         [](MaterialsPage& m) {
             // The answer must be waiting before the deletion, which asks for confirmation.
             m.editor.answers = {vl::kIdYes};
             return m.page.DeleteMaterial(m.RowOf("spare"), true) && m.Find("spare") < 0;
         }},
        {"paste in the same location",
         [](MaterialsPage& m) {
             // Taken before the paste, so it is also the index at which the first pasted material
             // must land. Two indices are copied, yet the count may grow by just one.
             const std::size_t count = m.Count();
             m.Copy({0, m.Find("old wall")});
             m.page.PasteFromClipboard();
             // Material 0 is never pasted.
             return m.Count() == count + 1 &&
                    m.editor.GetPVL().GetMaterial(std::int32_t(count))->GetText(L::kName) == "old wall";
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        MaterialsPage materials(std::string("materials-step-") +
                                std::to_string(&command - &commands[0].second));
        ASSERT_GE(materials.AddSpare("spare"), 0);
        // Counted after the spare material is added, since that addition belongs to the starting
        // state and must survive the undo.
        const std::size_t steps = materials.editor.model->Undo().GetStepCount();
        const auto before = materials.editor.Files();
        ASSERT_TRUE(command(materials));
        EXPECT_EQ(materials.editor.model->Undo().GetStepCount(), steps + 1);
        const auto after = materials.editor.Files();
        // Without a real change the undo comparison below would pass for a command that did
        // nothing.
        ASSERT_NE(before, after);
        ASSERT_TRUE(materials.Replay(true));
        EXPECT_EQ(materials.editor.Files(), before);
        // The rows must be rebuilt along with the table; a stale page would show one row too many
        // or too few after an add or delete is undone.
        EXPECT_EQ(materials.page.Rows().size(), materials.Count());
        ASSERT_TRUE(materials.Replay(false));
        EXPECT_EQ(materials.editor.Files(), after);
        EXPECT_EQ(materials.page.Rows().size(), materials.Count());
    }
}

TEST(LocationMaterialsPage, RefusedEditsChangeNothingAndRecordNoStep) {
    MaterialsPage materials("materials-refused");
    ASSERT_GE(materials.AddSpare("spare"), 0);
    const auto before = materials.editor.Files();
    const std::size_t steps = materials.editor.model->Undo().GetStepCount();
    // This dialog accepts whatever it is given, so the refusal for material 0 has to come from the
    // page itself.
    materials.page.SetEditMaterial([](W8Material&, std::int32_t) { return true; });
    // Material 0 cannot be modified; a used one cannot be deleted (string 954); No keeps it.
    EXPECT_FALSE(materials.page.ModifyMaterial(materials.page.FindRowByData(0)));
    // Yes is already queued, so it is the material's use by a mesh that stops the deletion and not
    // the user's answer.
    materials.editor.answers = {vl::kIdYes};
    EXPECT_FALSE(materials.page.DeleteMaterial(materials.RowOf("grass"), true));
    ASSERT_FALSE(materials.editor.messages.empty());
    EXPECT_NE(materials.editor.messages.back().find(L"being used by the Location's Terrain"),
              std::wstring::npos);
    materials.editor.answers = {vl::kIdNo};
    EXPECT_FALSE(materials.page.DeleteMaterial(materials.RowOf("base"), true));
    // The first material is never deleted: the page says so (string 955) through the editor.
    if (materials.editor.GetPVL().FindMeshUsingMaterial(0) < 0) {
        materials.editor.answers = {vl::kIdYes};
        EXPECT_FALSE(materials.page.DeleteMaterial(materials.page.FindRowByData(0), true));
        EXPECT_EQ(materials.editor.messages.back(), LoadResString(955));
    }
    // Cancel in the dialog.
    materials.page.SetEditMaterial([](W8Material&, std::int32_t) { return false; });
    EXPECT_FALSE(materials.page.ModifyMaterial(materials.RowOf("old wall")));
    // Adding without a selected row still opens the dialog; cancelling it gives -1 in place of a
    // new index.
    EXPECT_EQ(materials.page.AddNewMaterial(-1), -1);
    // One comparison at the end covers the whole run of refusals, as any of them that wrote
    // something would leave the files or the step count different.
    EXPECT_EQ(materials.editor.Files(), before);
    EXPECT_EQ(materials.editor.model->Undo().GetStepCount(), steps);
}

TEST(LocationMaterialsPage, UndoOfADeletionPutsTheMaterialBackAndLaterRowsKeepTheirMaterials) {
    MaterialsPage materials("materials-undo-delete");
    // Despite its name, this holds the index of the spare material. A second one is added behind
    // it so that the deletion has a later material whose row data could go wrong.
    const std::int32_t wall = materials.AddSpare("spare");
    ASSERT_GE(materials.AddSpare("after spare"), 0);
    materials.editor.answers = {vl::kIdYes};
    ASSERT_TRUE(materials.page.DeleteMaterial(materials.page.FindRowByData(wall), true));
    // The rows follow the table: each row's data names the material it shows.
    for (const W8PageRow& row : materials.page.Rows())
        EXPECT_EQ(row.cells[0],
                  vl::AnsiToWide(materials.editor.GetPVL().GetMaterial(row.data)->GetText(L::kName)));
    ASSERT_TRUE(materials.Replay(true));
    // Undo must restore the old index as well as the material, because meshes refer to materials
    // by number.
    EXPECT_EQ(materials.Find("spare"), wall);
    const std::vector<std::int32_t> selected = materials.page.SelectedData();
    // After the undo the page selects the restored material, so the user sees what came back.
    EXPECT_EQ(selected, std::vector<std::int32_t>{wall});
    for (const W8PageRow& row : materials.page.Rows())
        EXPECT_EQ(row.cells[0],
                  vl::AnsiToWide(materials.editor.GetPVL().GetMaterial(row.data)->GetText(L::kName)));
}

TEST(LocationMaterialsPage, PasteFromAnotherLocationBringsItsTextures) {
    MaterialsPage other("materials-paste-source", 1);
    const std::int32_t stone = other.Find("stone");
    ASSERT_GE(stone, 0) << "the second demo location has a stone material";
    other.Copy({stone});
    MaterialsPage materials("materials-paste-target");
    std::vector<std::uint8_t> bytes;
    // The texture must be absent from the target beforehand; otherwise finding it after the paste
    // would prove nothing.
    ASSERT_FALSE(materials.editor.store->ReadGameFile(L"arnika\\bitmaps\\stone.tga", bytes,
                                                      CW8GameStore::kLevelsArchive, kW8ReadLooseFirst));
    // The clipboard names location 1: the target reads that location's PVL from its own game.
    const std::size_t count = materials.Count();
    materials.page.PasteFromClipboard();
    ASSERT_EQ(materials.Count(), count + 1);
    EXPECT_EQ(materials.editor.GetPVL().GetMaterial(std::int32_t(count))->GetText(L::kName), "stone");
    EXPECT_TRUE(materials.editor.store->ReadGameFile(L"arnika\\bitmaps\\stone.tga", bytes,
                                                     CW8GameStore::kLevelsArchive, kW8ReadLooseFirst));
    // The size cell is filled only when the texture can be found, so 64/64 shows that the page
    // sees the copied file too.
    EXPECT_EQ(materials.page.Rows().back().cells[3], L"64/64");
}

TEST(LocationMaterialsPage, TerrainNoticesRewriteTheUsedMarks) {
    MaterialsPage materials("materials-notices");
    const std::int32_t grass = materials.Find("grass");
    const std::int32_t wall = materials.AddSpare("spare");
    // The terrain's faces switch to the spare material.
    CW8LevelPVL& pvl = materials.editor.GetPVL();
    // Lists the faces of terrain mesh 0 by number, from 0 to the face count less one, so that the
    // whole mesh changes material.
    std::vector<std::int32_t> faces(std::size_t(pvl.GetTerrainMesh(0)->FaceCount()));
    for (std::size_t i = 0; i < faces.size(); ++i)
        faces[i] = std::int32_t(i);
    // This writes to the PVL directly and bypasses the page, so the used marks stay out of date
    // until a notice arrives.
    ASSERT_TRUE(pvl.SetFacesMaterial(0, faces, wall, nullptr, materials.editor.GetOCT()));
    const auto used = [&](std::int32_t index) {
        return materials.page.Rows()[std::size_t(materials.page.FindRowByData(index))].cells[2];
    };
    materials.page.OnRelatedEntitiesChanged(33, nullptr, 0, 4);
    EXPECT_EQ(used(wall), L"") << "notices of other kinds are ignored";
    const std::set<std::int32_t> changed{wall};
    // The set names just the spare material, so this notice is enough to refresh its mark.
    materials.page.OnRelatedEntitiesChanged(15, &changed, 0, 3);
    EXPECT_EQ(used(wall), L"yes");
    // Here no set is given, and the mark of grass must be right as well. Another mesh may still
    // use grass, so the expected text is worked out from the PVL.
    materials.page.OnRelatedEntitiesChanged(15, nullptr, 0, 4);
    EXPECT_EQ(used(grass), pvl.FindMeshUsingMaterial(grass) >= 0 ? L"yes" : L"");
}

} // namespace
