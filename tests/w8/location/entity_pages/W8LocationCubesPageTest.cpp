/*
 * Covers adding, editing, scaling, moving, deleting and pasting cubes on their page. The fixture
 * builds cube records directly and reads corners back from the editor's state data, while names
 * and positions are checked through the page's rows. One loop runs each command on a fresh page
 * and requires exact files after undo and redo. The expected numbers show two scales at work: 500
 * stored units make 1 displayed unit, and corners are kept relative to the cube's position.
 */
#include "w8/location/entity_pages/W8LocationCubesPage.h"

#include "platform/CodePage.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/W8EntityClipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

struct CubesPage {
    explicit CubesPage(const std::string& name, int location = 0) : editor(name, location), page(editor) {
        page.SetVisible(true);
        page.UpdateContents();
    }
    std::int32_t Add(const char* name, vl::Vec3 at = {}) {
        W8LocationCubesPage::Record record = W8LocationCubesPage::NewCubeRecord(at);
        // The new record carries a default name, so the 32 name bytes are cleared before the copy.
        // The copy brings no terminator; a name must be shorter than 32 characters to leave a zero
        // behind it.
        std::memset(record.data(), 0, 32);
        std::memcpy(record.data(), name, std::strlen(name));
        return page.AddCube(record);
    }
    vl::Vec3 Corner(std::int32_t cube, const RecordField& field) {
        const CW8LevelSTS& sts = editor.GetSTS();
        return sts.GetVec3(sts.CubeOffset(cube), field);
    }
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (const W8PageRow& row : page.Rows())
            names.push_back(row.cells[0]);
        return names;
    }
    bool Replay(bool undo) { return editor.Replay(page, undo); }
    // Comes before the page because the page's constructor receives it.
    fixtures::FakeLocationEditor editor;
    W8LocationCubesPage page;
};

TEST(LocationCubesPage, ANewCubeStandsAtTheCameraFourByOneByFour) {
    CubesPage cubes("cubes-new");
    cubes.editor.camera = {500, 1000, 1500};
    W8LocationCubesPage::Record seen;
    cubes.page.SetEditCube([&](W8LocationCubesPage::Record& record, std::int32_t index) {
        // Copies the record as the dialog would first show it, and accepts only if the index is
        // -1, which stands for a cube not yet in the list.
        seen = record;
        return index == -1;
    });
    const std::int32_t cube = cubes.page.AddNewCube();
    ASSERT_GE(cube, 0);
    // The list may order cubes differently from the data, so the row is looked up by cube index.
    const W8PageRow& row = cubes.page.Rows()[std::size_t(cubes.page.FindRowByData(cube))];
    EXPECT_EQ(row.cells[0], L"<new cube>");
    // The camera (500, 1000, 1500) divided by 500 is (1, 2, 3), shown in the order x, z, y.
    EXPECT_EQ(row.cells[2], L"{1.0000, 3.0000, 2.0000}");
    EXPECT_EQ(row.cells[3].rfind(L"PC Quote", 0), 0u) << "a new cube is a quote cube";
    EXPECT_EQ(cubes.page.GetEntityScale(cube), (vl::Vec3{4, 1, 4}));
    // The scale 4, 1, 4 is centred on x and z but stands on its floor in y: 4 * 500 / 2 = 1000 to
    // either side, and 0 to 500 upwards.
    EXPECT_EQ(cubes.Corner(cube, W8StsCubeLayout::kMin), (vl::Vec3{-1000, 0, -1000}));
    EXPECT_EQ(cubes.Corner(cube, W8StsCubeLayout::kMax), (vl::Vec3{1000, 500, 1000}));
    EXPECT_EQ(cubes.page.GetTransformCaps(cube), 0x53);
}

TEST(LocationCubesPage, EveryCommandIsOneStepUndoneAndRedoneExactly) {
    const std::vector<std::pair<const char*, std::function<bool(CubesPage&)>>> commands = {
        {"add", [](CubesPage& c) { return c.Add("Area1") >= 0; }},
        {"modify",
         [](CubesPage& c) {
             c.page.SetEditCube([](W8LocationCubesPage::Record& record, std::int32_t) {
                 const std::int32_t type = 2;
                 // The record is raw bytes, so the type is written with memcpy at its field offset
                 // instead of through a cast pointer.
                 std::memcpy(record.data() + W8StsCubeLayout::kType.offset, &type, sizeof type);
                 return true;
             });
             return c.page.ModifyCube(0);
         }},
        {"delete",
         [](CubesPage& c) {
             c.editor.answers = {vl::kIdYes};
             return c.page.DeleteCube(0, true);
         }},
        {"scale",
         [](CubesPage& c) {
             c.page.SelectEntity(0, 23, -1, -1);
             c.page.BeginTransform(kTransformScale);
             c.page.ScaleSelection({10, 3, 2});
             c.page.EndTransform(kTransformScale);
             // Scale 10, 3, 2 gives x from -2500 to 2500, y from 0 to 1500 and z from -500 to 500.
             return c.Corner(0, W8StsCubeLayout::kMin) == vl::Vec3{-2500, 0, -500} &&
                    c.Corner(0, W8StsCubeLayout::kMax) == vl::Vec3{2500, 1500, 500};
         }},
        {"move",
         [](CubesPage& c) {
             c.page.SelectEntity(0, 23, -1, -1);
             const vl::Vec3 min = c.Corner(0, W8StsCubeLayout::kMin);
             c.page.BeginTransform(kTransformMove);
             c.page.MoveSelection({100, 0, 0});
             c.page.EndTransform(kTransformMove);
             // The corners are relative, so a move must leave them alone; that something did
             // change is shown by the file comparison in the loop.
             return c.Corner(0, W8StsCubeLayout::kMin) == min;
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        CubesPage cubes(std::string("cubes-step-") + name);
        // Modify, delete, scale and move need a cube 0. Adding one records a step of its own, so
        // the step count and the files are taken after it.
        if (cubes.page.Rows().empty()) {
            ASSERT_GE(cubes.Add("first"), 0);
        }
        const std::size_t steps = cubes.editor.model->Undo().GetStepCount();
        const auto before = cubes.editor.Files();
        ASSERT_TRUE(command(cubes));
        EXPECT_EQ(cubes.editor.model->Undo().GetStepCount(), steps + 1);
        const auto after = cubes.editor.Files();
        ASSERT_NE(before, after);
        ASSERT_TRUE(cubes.Replay(true));
        EXPECT_EQ(cubes.editor.Files(), before);
        EXPECT_EQ(cubes.page.Rows().size(), std::size_t(cubes.editor.GetSTS().CubeCount()));
        ASSERT_TRUE(cubes.Replay(false));
        EXPECT_EQ(cubes.editor.Files(), after);
    }
}

TEST(LocationCubesPage, PastedCubesAreNumberedOnAndLongNamesRefused) {
    CubesPage source("cubes-source", 1);
    ASSERT_GE(source.Add("Area1"), 0);
    ASSERT_GE(source.Add("Area7"), 0);
    // The other location's cubes come from the data store's copy of its state file.
    CubesPage target("cubes-target");
    ASSERT_GE(target.Add("Area1"), 0);
    GetW8EntityClipboard().Copy(target.editor.GetLocation(), 23, {target.page.FindRowByData(0)});
    // The name is taken at each paste, so the number grows: the first copy becomes Area2 and the
    // second Area3.
    target.page.PasteFromClipboard();
    target.page.PasteFromClipboard();
    const auto names = target.Names();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::wstring>(names.end() - 3, names.end()),
              (std::vector<std::wstring>{L"Area1", L"Area2", L"Area3"}));

    const std::string longName(30, 'a');
    // This name has 31 characters. Numbering a second one on to 10 would take 32, filling the
    // whole name field, so it is refused.
    ASSERT_GE(target.Add((longName + "9").c_str()), 0);
    target.editor.messages.clear();
    EXPECT_EQ(target.Add((longName + "9").c_str()), -1);
    ASSERT_EQ(target.editor.messages.size(), 1u);
    EXPECT_NE(target.editor.messages[0].find(L"not unique"), std::wstring::npos);
}

} // namespace
