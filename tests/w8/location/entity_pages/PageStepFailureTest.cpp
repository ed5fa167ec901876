// Every page ends its undo steps the same way: when the step's undo images cannot be written, the edit is
// taken back, the page says so and shows the files as they are. A step that cannot even be opened (a change
// made outside any step could not be recorded first) makes no change at all.

#include "tests/fixtures/LocationEditorHarness.h"
#include "w8/levels/W8LevelWPT.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/W8LocationUndoStore.h"
#include "w8/location/entity_pages/MonstersPageController.h"
#include "w8/location/entity_pages/PhysicalWallsController.h"
#include "w8/location/entity_pages/SkyPageController.h"
#include "w8/location/entity_pages/W8LocationCubesPage.h"
#include "w8/location/entity_pages/W8LocationGeneralPage.h"
#include "w8/location/entity_pages/W8LocationLightsPage.h"
#include "w8/location/entity_pages/W8LocationObjectsPage.h"
#include "w8/location/entity_pages/WayPointsPageController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using fixtures::FakeLocationEditor;

std::vector<std::vector<std::wstring>> Cells(const std::vector<W8PageRow>& rows) {
    std::vector<std::vector<std::wstring>> cells;
    for (const W8PageRow& row : rows)
        cells.push_back(row.cells);
    return cells;
}

struct FailingStepCase {
    const char* name;
    std::function<std::unique_ptr<W8LocationPageController>(FakeLocationEditor&)> make;
    // Selects what the edit works on; runs before the files are taken as they were.
    std::function<void(W8LocationPageController&)> prepare;
    // The edit; true when the page's result says the edit was not made (commands without a result: true).
    std::function<bool(W8LocationPageController&, FakeLocationEditor&)> edit;
};

template <typename Page, typename... Args>
std::function<std::unique_ptr<W8LocationPageController>(FakeLocationEditor&)> Make(Args... args) {
    return [=](FakeLocationEditor& editor) { return std::make_unique<Page>(editor, args...); };
}

template <typename Page> Page& As(W8LocationPageController& page) {
    return static_cast<Page&>(page);
}

// Commands of several pages and files, with the cases each test adds.
std::vector<FailingStepCase> Commands(std::vector<FailingStepCase> more) {
    std::vector<FailingStepCase> cases = {
        {"cubes: add", Make<W8LocationCubesPage>(), [](W8LocationPageController&) {},
         [](W8LocationPageController& p, FakeLocationEditor&) {
             return As<W8LocationCubesPage>(p).AddCube(W8LocationCubesPage::NewCubeRecord({})) < 0;
         }},
        {"dynamic objects: delete", Make<W8LocationObjectsPage>(int(kW8KindDynamicObject)),
         [](W8LocationPageController& p) { p.SelectEntity(0, kW8KindDynamicObject, -1, -1); },
         [](W8LocationPageController& p, FakeLocationEditor& editor) {
             editor.answers = {vl::kIdYes};
             return As<W8LocationObjectsPage>(p).DeleteSelectedObjects(true) == 0;
         }},
        {"way points: add", Make<WayPointsPageController>(), [](W8LocationPageController&) {},
         [](W8LocationPageController& p, FakeLocationEditor&) {
             return As<WayPointsPageController>(p).AddWayPointRecord(W8WayPoint{}) < 0;
         }},
        {"physical walls: reverse", Make<PhysicalWallsController>(),
         [](W8LocationPageController& p) { As<PhysicalWallsController>(p).SelectFaceByIndex(0); },
         [](W8LocationPageController& p, FakeLocationEditor&) {
             return !As<PhysicalWallsController>(p).ReverseSelectedFaces();
         }},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

// A drag of the first light.
FailingStepCase LightsMove() {
    return {"lights: move", Make<W8LocationLightsPage>(),
            [](W8LocationPageController& p) { p.SelectEntity(0, 19, -1, -1); },
            [](W8LocationPageController& p, FakeLocationEditor&) {
                p.BeginTransform(kTransformMove);
                p.MoveSelection({0.5f, 0, 0});
                p.EndTransform(kTransformMove);
                return true;
            }};
}

// The case's page, shown and prepared.
std::unique_ptr<W8LocationPageController> OpenPage(const FailingStepCase& c, FakeLocationEditor& editor) {
    std::unique_ptr<W8LocationPageController> page = c.make(editor);
    page->SetVisible(true);
    page->UpdateContents();
    c.prepare(*page);
    return page;
}

TEST(LocationPages, AStepWhoseUndoDataCannotBeWrittenIsReportedAndTakenBack) {
    const std::vector<FailingStepCase> cases = Commands({
        LightsMove(),
    });
    for (const FailingStepCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLocationEditor editor(std::string("failing-step-") + std::to_string(&c - cases.data()));
        std::unique_ptr<W8LocationPageController> page = OpenPage(c, editor);
        const auto files = editor.Files();
        const auto rows = Cells(page->Rows());
        const std::size_t statuses = editor.statusTexts.size();
        editor.messages.clear();
        static_cast<W8UndoMemoryBackend&>(editor.GetUndoStore().Backend()).failWrites = 1;
        EXPECT_TRUE(c.edit(*page, editor)) << "the page's result says the edit was made";
        EXPECT_EQ(editor.Files(), files);
        EXPECT_EQ(Cells(page->Rows()), rows);
        ASSERT_FALSE(editor.messages.empty());
        EXPECT_NE(editor.messages.back().find(L"undo data could not be written"), std::wstring::npos);
        EXPECT_EQ(editor.statusTexts.size(), statuses) << "no step is named as performed";
        EXPECT_EQ(editor.GetUndoStore().GetStepCount(), 0u);
    }
}

void AddCubeAndSelect(W8LocationPageController& page) {
    auto& cubes = As<W8LocationCubesPage>(page);
    const std::int32_t cube = cubes.AddCube(W8LocationCubesPage::NewCubeRecord({}));
    ASSERT_GE(cube, 0);
    cubes.SelectEntity(cube, kW8KindCube, -1, -1);
}

// Opening a step first records a change made outside any step; when that cannot be written, the history
// puts that change back and the command must not make its own change outside the history.
TEST(LocationPages, ACommandWhoseStepCannotOpenChangesNothingAndSaysSo) {
    const std::vector<FailingStepCase> cases = Commands({
        {"cubes: modify",
         [](FakeLocationEditor& editor) {
             auto page = std::make_unique<W8LocationCubesPage>(editor);
             page->SetEditCube([](W8LocationCubesPage::Record& record, std::int32_t) {
                 W8LocationCubesPage::SetRecordExtent(record, {3, 3, 3});
                 return true;
             });
             return page;
         },
         [](W8LocationPageController& p) { AddCubeAndSelect(p); },
         [](W8LocationPageController& p, FakeLocationEditor&) {
             return !As<W8LocationCubesPage>(p).ModifyCube(0);
         }},
        {"lights: delete", Make<W8LocationLightsPage>(),
         [](W8LocationPageController& p) {
             // A light of the demo location that is not its sun.
             const std::vector<W8LocationLight>& lights = p.Editor().GetPVL().Lights();
             const auto light = std::find_if(lights.begin(), lights.end(),
                                             [](const W8LocationLight& l) { return !l.IsSunLight(); });
             ASSERT_NE(light, lights.end());
             p.SelectEntity(std::int32_t(light - lights.begin()), 19, -1, -1);
         },
         [](W8LocationPageController& p, FakeLocationEditor& editor) {
             editor.answers = {vl::kIdYes};
             return !As<W8LocationLightsPage>(p).DeleteLight(p.SelectedRows().front(), true);
         }},
        {"cubes: move", Make<W8LocationCubesPage>(), [](W8LocationPageController& p) { AddCubeAndSelect(p); },
         [](W8LocationPageController& p, FakeLocationEditor&) {
             p.BeginTransform(kTransformMove);
             p.MoveSelection({0.5f, 0, 0});
             p.EndTransform(kTransformMove);
             return true;
         }},
    });
    for (const FailingStepCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLocationEditor editor(std::string("unopened-step-") + std::to_string(&c - cases.data()));
        std::unique_ptr<W8LocationPageController> page = OpenPage(c, editor);
        const auto files = editor.Files();
        const std::size_t steps = editor.GetUndoStore().GetStepCount();
        // A change outside any step, as a page's direct edit leaves one.
        ASSERT_TRUE(
            editor.GetSTS().InsertCube(editor.GetSTS().CubeCount(), W8LocationCubesPage::NewCubeRecord({})));
        editor.messages.clear();
        static_cast<W8UndoMemoryBackend&>(editor.GetUndoStore().Backend()).failWrites = 1;
        EXPECT_TRUE(c.edit(*page, editor)) << "the page's result says the edit was made";
        EXPECT_EQ(editor.Files(), files);
        ASSERT_FALSE(editor.messages.empty());
        EXPECT_NE(editor.messages.back().find(L"undo data could not be written"), std::wstring::npos);
        EXPECT_EQ(editor.GetUndoStore().GetStepCount(), steps);
        // Once its images can be written, the same command is one step.
        c.edit(*page, editor);
        EXPECT_NE(editor.Files(), files);
        EXPECT_EQ(editor.GetUndoStore().GetStepCount(), steps + 1);
    }
}

// A paste makes each copy a step of its own: a copy whose step cannot be written is taken back and
// reported, and the paste goes on with the next copy.
TEST(LocationPages, APasteGoesOnPastACopyWhoseStepCannotBeWritten) {
    struct PasteCase {
        const char* name;
        std::function<std::unique_ptr<W8LocationPageController>(FakeLocationEditor&)> make;
        int kind;
        // The files' entity count of the kind.
        std::function<int(FakeLocationEditor&)> count;
    };
    const std::vector<PasteCase> cases = {
        {"dynamic objects", Make<W8LocationObjectsPage>(int(kW8KindDynamicObject)), kW8KindDynamicObject,
         [](FakeLocationEditor& e) { return e.GetPVL().GetObjectCount(kW8KindDynamicObject); }},
        {"monster groups", Make<MonstersPageController>(), MonstersPageController::kKind,
         [](FakeLocationEditor& e) { return e.GetSTS().GroupCount(); }},
        {"cubes", Make<W8LocationCubesPage>(), kW8KindCube,
         [](FakeLocationEditor& e) { return e.GetSTS().CubeCount(); }},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLocationEditor editor(std::string("failing-paste-") + std::to_string(&c - cases.data()));
        std::unique_ptr<W8LocationPageController> page = c.make(editor);
        page->SetVisible(true);
        page->UpdateContents();
        if (c.kind == kW8KindCube) {
            for (int k = 0; k < 2; ++k)
                ASSERT_GE(As<W8LocationCubesPage>(*page).AddCube(W8LocationCubesPage::NewCubeRecord({})), 0);
        }
        const std::size_t steps = editor.GetUndoStore().GetStepCount();
        const auto files = editor.Files();
        const int before = c.count(editor);
        ASSERT_GE(before, 2);
        editor.messages.clear();
        GetW8EntityClipboard().Copy(0, c.kind, {0, 1});
        static_cast<W8UndoMemoryBackend&>(editor.GetUndoStore().Backend()).failWrites = 1;
        page->PasteFromClipboard();
        ASSERT_EQ(editor.messages.size(), 1u);
        EXPECT_NE(editor.messages[0].find(L"undo data could not be written"), std::wstring::npos);
        EXPECT_EQ(c.count(editor), before + 1) << "the second copy is pasted";
        EXPECT_EQ(editor.GetUndoStore().GetStepCount(), steps + 1);
        ASSERT_TRUE(editor.Replay(*page, true));
        EXPECT_EQ(editor.Files(), files);
    }
}

} // namespace

// Modified follows the history: a page's command undone leaves the files as they were opened and the
// location unmodified; redone, it is modified again.
TEST(LocationPages, ACommandUndoneLeavesTheLocationUnmodified) {
    const std::vector<FailingStepCase> cases = Commands({
        LightsMove(),
        {"sky: delete a body", Make<SkyPageController>(), [](W8LocationPageController&) {},
         [](W8LocationPageController& p, FakeLocationEditor&) {
             return !As<SkyPageController>(p).DeleteEntry(SkyPageController::kCelestialBody, 0, false);
         }},
        {"sky: move an object", Make<SkyPageController>(),
         [](W8LocationPageController& p) { p.SelectEntity(0, SkyPageController::kSkyObject, -1, -1); },
         [](W8LocationPageController& p, FakeLocationEditor&) {
             p.BeginTransform(kTransformMove);
             p.MoveSelection({10, 0, 0});
             p.EndTransform(kTransformMove);
             return true;
         }},
        {"general: underwater", Make<W8LocationGeneralPage>(), [](W8LocationPageController&) {},
         [](W8LocationPageController& p, FakeLocationEditor&) {
             auto& general = As<W8LocationGeneralPage>(p);
             general.SetUnderwater(!general.IsUnderwater());
             return true;
         }},
    });
    for (const FailingStepCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLocationEditor editor(std::string("undone-command-") + std::to_string(&c - cases.data()));
        std::unique_ptr<W8LocationPageController> page = OpenPage(c, editor);
        const auto files = editor.Files();
        ASSERT_FALSE(editor.model->IsModified());
        c.edit(*page, editor);
        ASSERT_NE(editor.Files(), files) << "the edit was made";
        EXPECT_EQ(editor.GetUndoStore().GetStepCount(), 1u) << "as one step";
        EXPECT_TRUE(editor.model->IsModified());
        ASSERT_TRUE(editor.Replay(*page, true));
        EXPECT_EQ(editor.Files(), files);
        EXPECT_FALSE(editor.model->IsModified()) << "undone back to the files as opened";
        ASSERT_TRUE(editor.Replay(*page, false));
        EXPECT_TRUE(editor.model->IsModified());
    }
}
