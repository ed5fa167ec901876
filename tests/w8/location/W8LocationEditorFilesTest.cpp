#include "w8/location/W8LocationEditorModel.h"

#include "platform/AtomicFile.h"
#include "platform/ByteCursor.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "tests/fixtures/KilledSave.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8MeshFixtures.h"
#include "tests/fixtures/W8OctFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/levels/W8LevelLVL.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelRLK.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LevelWPT.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/location/W8LocationPageController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Files = std::vector<Bytes>;

fs::path Loose(const fixtures::FakeLocationEditor& editor, const char* extension) {
    return fs::path(editor.game) / "levels" / "arnika" / (std::string("arnika2") + extension);
}

TEST(W8LocationEditorFiles, LevelFilesAreReadWhenTheLocationOpens) {
    fixtures::FakeLocationEditor editor("OpenFiles");
    W8LocationEditorModel& model = *editor.model;
    EXPECT_FALSE(model.GetSTS().IsEmpty());
    EXPECT_TRUE(model.IsRead(0));
    EXPECT_GT(model.GetPVL().GetMeshCount(), 0);
    EXPECT_FALSE(model.OpenLocation(999));
    EXPECT_TRUE(model.OpenError().empty()) << "a location that is not there is not damaged";
    EXPECT_EQ(model.GetLocation(), 0) << "a location that cannot be opened leaves the open one";
}

TEST(W8LocationEditorFiles, SaveWritesTheChangedFilesTogether) {
    fixtures::FakeLocationEditor editor("SaveFiles");
    W8LocationEditorModel& model = *editor.model;
    // Only the STS changed: the STS is written, the others are left alone.
    ASSERT_TRUE(model.GetSTS().DeleteItem(0));
    W8LocationEditorModel::SaveResult saved = model.Save();
    ASSERT_TRUE(saved.ok);
    EXPECT_TRUE(fs::exists(Loose(editor, ".sts")));
    for (const char* other : {".pvl", ".oct", ".rlk", ".wpt"})
        EXPECT_FALSE(fs::exists(Loose(editor, other))) << other;
    EXPECT_FALSE(model.IsModified());

    // A PVL change writes the PVL and an RLK in its disabled form; a commit that fails takes back the
    // files put in place before it and names the file.
    const Bytes oldSts = fixtures::ReadFile(Loose(editor, ".sts").string());
    std::vector<std::uint8_t> removed;
    ASSERT_TRUE(model.GetSTS().DeleteMonsterGroup(0, removed));
    ASSERT_TRUE(model.GetPVL().DeleteLight(0, nullptr));
    model.GetRLK();
    fs::create_directories(Loose(editor, ".pvl") / "in the way");
    saved = model.Save();
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.failedFile.find(L".pvl"), std::wstring::npos);
    EXPECT_EQ(fixtures::ReadFile(Loose(editor, ".sts").string()), oldSts);
    EXPECT_FALSE(fs::exists(Loose(editor, ".rlk")));
    EXPECT_TRUE(model.GetSTS().IsModified()) << "the STS is still to be written";
    fs::remove_all(Loose(editor, ".pvl"));
    saved = model.Save();
    ASSERT_TRUE(saved.ok);
    EXPECT_NE(fixtures::ReadFile(Loose(editor, ".sts").string()), oldSts);
    EXPECT_TRUE(fs::exists(Loose(editor, ".pvl")));
    EXPECT_TRUE(fs::exists(Loose(editor, ".rlk")));
    EXPECT_FALSE(model.GetRLK().IsEnabled());
}

// A save killed at any step leaves, once the location is opened again, the STS and the PVL both as they
// were or both as saved, and the open says so when it had to finish or undo the save.
TEST(W8LocationEditorFiles, ASaveKilledAtAnyStepOpensWhole) {
    fixtures::KilledSave last = fixtures::KilledSave::Killed;
    for (int step = 0; last == fixtures::KilledSave::Killed; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        fixtures::FakeLocationEditor editor("KilledSave");
        W8LocationEditorModel& model = *editor.model;
        ASSERT_TRUE(model.GetSTS().DeleteItem(0));
        ASSERT_TRUE(model.GetPVL().DeleteLight(0, nullptr));
        ASSERT_TRUE(model.Save().ok);
        const Bytes oldSts = fixtures::ReadFile(Loose(editor, ".sts").string());
        const Bytes oldPvl = fixtures::ReadFile(Loose(editor, ".pvl").string());
        std::vector<std::uint8_t> removed;
        ASSERT_TRUE(model.GetSTS().DeleteMonsterGroup(0, removed));
        ASSERT_TRUE(model.GetPVL().DeleteLight(0, nullptr));
        last = fixtures::RunSaveKilledAt(step, [&model] { return model.Save().ok; });
        ASSERT_NE(last, fixtures::KilledSave::Failed);
        const auto isNew = [&] {
            return std::make_pair(fixtures::ReadFile(Loose(editor, ".sts").string()) != oldSts,
                                  fixtures::ReadFile(Loose(editor, ".pvl").string()) != oldPvl);
        };
        const auto before = isNew();
        editor.messages.clear();
        ASSERT_TRUE(model.OpenLocation(0));
        const auto after = isNew();
        EXPECT_EQ(after.first, after.second);
        const bool told =
            std::any_of(editor.messages.begin(), editor.messages.end(), [](const std::wstring& m) {
                return m.find(L"was broken off") != std::wstring::npos;
            });
        EXPECT_EQ(told, before.first != before.second);
        if (last == fixtures::KilledSave::Finished) {
            EXPECT_TRUE(after.first);
        }
        for (const auto& entry : fs::directory_iterator(Loose(editor, ".sts").parent_path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.ends_with(".vlprev") || !name.starts_with(".")) << name;
            EXPECT_FALSE(name.ends_with(".temp") || name.ends_with(".undo")) << name;
        }
    }
}

// A save whose commit fails after the STS is in, and whose STS cannot be put back either, names the STS
// as new and where its earlier contents are; the next open of the location puts the set back and says so.
TEST(W8LocationEditorFiles, AFailedCommitThatCannotBePutBackNamesEveryFileLeftNew) {
    fixtures::FakeLocationEditor editor("RestoreFails");
    W8LocationEditorModel& model = *editor.model;
    ASSERT_TRUE(model.GetSTS().DeleteItem(0));
    ASSERT_TRUE(model.GetPVL().DeleteLight(0, nullptr));
    ASSERT_TRUE(model.Save().ok);
    const Bytes oldSts = fixtures::ReadFile(Loose(editor, ".sts").string());
    const Bytes oldPvl = fixtures::ReadFile(Loose(editor, ".pvl").string());
    std::vector<std::uint8_t> removed;
    ASSERT_TRUE(model.GetSTS().DeleteMonsterGroup(0, removed));
    ASSERT_TRUE(model.GetPVL().DeleteLight(0, nullptr));
    vl::SetAtomicFileFaultForTesting([](vl::AtomicFileStep step, const fs::path& target) {
        const std::string extension = target.extension().string();
        return (step == vl::AtomicFileStep::Rename && extension == ".pvl") ||
                       (step == vl::AtomicFileStep::Restore && extension == ".sts")
                   ? EIO
                   : 0;
    });
    const W8LocationEditorModel::SaveResult saved = model.Save();
    vl::SetAtomicFileFaultForTesting({});
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.filesAsBefore);
    EXPECT_NE(saved.failedFile.find(L".pvl"), std::wstring::npos);
    const std::wstring sts = vl::PathText(Loose(editor, ".sts"));
    EXPECT_NE(saved.error.find(L"'" + sts + L"' is new; its earlier contents are kept in"),
              std::wstring::npos)
        << vl::WideToUtf8(saved.error);
    EXPECT_NE(fixtures::ReadFile(Loose(editor, ".sts").string()), oldSts);
    EXPECT_TRUE(model.GetSTS().IsModified() && model.GetPVL().IsModified()) << "both are still to be saved";

    editor.messages.clear();
    ASSERT_TRUE(model.OpenLocation(0));
    EXPECT_TRUE(std::any_of(editor.messages.begin(), editor.messages.end(), [&sts](const std::wstring& m) {
        return m.find(L"was broken off") != std::wstring::npos && m.find(sts) != std::wstring::npos;
    }));
    EXPECT_EQ(fixtures::ReadFile(Loose(editor, ".sts").string()), oldSts);
    EXPECT_EQ(fixtures::ReadFile(Loose(editor, ".pvl").string()), oldPvl);
}

// A link planted beside a level file, where a save used to keep its copy, is never written through.
TEST(W8LocationEditorFiles, ASaveWritesNothingThroughALinkBesideTheFiles) {
    fixtures::FakeLocationEditor editor("LinkBeside");
    W8LocationEditorModel& model = *editor.model;
    ASSERT_TRUE(model.GetSTS().DeleteItem(0));
    ASSERT_TRUE(model.Save().ok);
    const fs::path victim = fs::path(editor.game) / "victim.txt";
    fixtures::WriteFile(victim.string(), Bytes{'k', 'e', 'e', 'p'});
    for (const char* name : {".sts.undo", ".sts.temp"})
        fs::create_symlink(victim, Loose(editor, name));
    fs::create_symlink(victim, Loose(editor, ".sts").parent_path() / ".arnika2.sts.vlprev");
    std::vector<std::uint8_t> removed;
    ASSERT_TRUE(model.GetSTS().DeleteMonsterGroup(0, removed));
    ASSERT_TRUE(model.Save().ok);
    EXPECT_EQ(fixtures::ReadFile(victim.string()), (Bytes{'k', 'e', 'e', 'p'}));
}

// A damaged level file (cut in half) is named with its fault when the location opens, and the location is
// not opened, so nothing built from it (an empty terrain, an octree of no terrain) can be saved over it.
TEST(W8LocationEditorFiles, ADamagedFileIsNamedAndTheLocationIsNotOpened) {
    for (std::size_t file = 0; file < 6; ++file) {
        fixtures::FakeLocationEditor editor("DamagedFile");
        W8LocationEditorModel& model = *editor.model;
        CW8LevelBase* const levels[] = {&model.GetSTS(), &model.GetPVL(), &model.GetOCT(),
                                        &model.GetRLK(), &model.GetWPT(), &model.GetLVL()};
        Bytes half = editor.Files()[file];
        const std::wstring name = levels[file]->GetPath();
        SCOPED_TRACE(vl::WideToUtf8(name));
        ASSERT_GT(half.size(), 2u);
        half.resize(half.size() / 2);
        fs::path path;
        ASSERT_TRUE(editor.store->ResolveLoosePath(name, CW8GameStore::kLevelsArchive, path));
        fs::create_directories(path.parent_path());
        fixtures::WriteFile(path.string(), half);
        EXPECT_FALSE(model.OpenLocation(0));
        EXPECT_NE(model.OpenError().find(name), std::wstring::npos) << vl::WideToUtf8(model.OpenError());
        // A damaged STS is refused before anything is replaced: the location read before stays open.
        EXPECT_EQ(model.GetLocation(), file == 0 ? 0 : -1);
        EXPECT_FALSE(model.IsModified()) << "nothing to save";
        EXPECT_TRUE(model.Save().ok);
        EXPECT_EQ(fixtures::ReadFile(path.string()), half);
    }
}

// The automap filters are written after the level files: when they fail, the level files are saved,
// the result says so, and the location stays modified, so closing it asks again.
TEST(W8LocationEditorFiles, AFileSavedAfterTheLevelFilesKeepsTheLocationModified) {
    fixtures::FakeLocationEditor editor("AutomapFails");
    W8LocationEditorModel& model = *editor.model;
    ASSERT_TRUE(model.GetSTS().DeleteItem(0));
    ASSERT_TRUE(model.GetAutomapFilters().AddLayer(5.0f));
    vl::SetAtomicFileFaultForTesting([](vl::AtomicFileStep step, const fs::path& target) {
        return step == vl::AtomicFileStep::Rename && target.filename() == "mapfilters.txt" ? EIO : 0;
    });
    const W8LocationEditorModel::SaveResult saved = model.Save();
    vl::SetAtomicFileFaultForTesting({});
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.levelFilesWritten);
    EXPECT_TRUE(fs::exists(Loose(editor, ".sts")));
    EXPECT_TRUE(model.IsModified());
}

TEST(W8LocationEditorFiles, ClearLocationKeepsOneOfWhatTheGameNeeds) {
    fixtures::FakeLocationEditor editor("ClearLocation");
    W8LocationEditorModel& model = *editor.model;
    std::vector<int> reloaded;
    W8LocationRefresh refresh;
    refresh.reloadPage = [&](int kind) { reloaded.push_back(kind); };
    model.SetRefresh(refresh);
    ASSERT_GT(model.GetWPT().WayPointCount(), 1);
    ASSERT_GT(model.GetPVL().Materials().size(), 1u);
    model.ClearLocation({15, 27, 39, 1, 19});
    EXPECT_EQ(model.GetPVL().GetMeshCount(), 1);
    EXPECT_EQ(model.GetWPT().WayPointCount(), 1);
    // Materials the kept mesh uses stay; every other one goes.
    for (std::int32_t i = 1; i < std::int32_t(model.GetPVL().Materials().size()); ++i)
        EXPECT_GE(model.GetPVL().FindMeshUsingMaterial(i), 0) << i;
    EXPECT_EQ(model.GetSTS().ItemCount(), 0);
    EXPECT_TRUE(model.GetPVL().Lights().empty() || model.GetPVL().Lights().size() == 1u)
        << "a sun stays: it is never deleted";
    EXPECT_TRUE(model.IsModified());
    EXPECT_FALSE(model.Undo().CanUndo());
    // Each kind's line ends at 100%; the pages of objects and particles are refreshed even when kept.
    int full = 0;
    for (const W8LocationLogLine& line : model.Log())
        full += line.text.find(L"(100% complete)") != std::wstring::npos;
    EXPECT_EQ(full, 5);
    for (int kind : {1, 27, 15, 19, 39, 16, 17, 20})
        EXPECT_NE(std::find(reloaded.begin(), reloaded.end(), kind), reloaded.end()) << kind;
}

// A page over real level operations, each recorded as one step.
struct EditingPage : W8LocationPageController {
    using W8LocationPageController::W8LocationPageController;
    int GetEntityKind() const override { return 14; }

    template <class Edit> void Step(int operation, Edit edit) {
        W8LocationUndoStore& undo = m_editor.GetUndoStore();
        ASSERT_TRUE(undo.BeginStep(operation, 0, GetEntityKind()));
        edit();
        ASSERT_TRUE(undo.EndStep());
    }
    void UndoStep(const W8LocationUndoStep& step) override { replayed.push_back(step.operation); }
    void RedoStep(const W8LocationUndoStep& step) override { replayed.push_back(step.operation); }
    std::vector<int> replayed;
};

TEST(W8LocationEditorFiles, EveryOperationUndoneAndRedoneGivesTheSameFiles) {
    fixtures::FakeLocationEditor editor("UndoFiles");
    W8LocationEditorModel& model = *editor.model;
    EditingPage page(editor);
    CW8LevelPVL& pvl = editor.GetPVL();
    editor.GetOCT();
    editor.GetWPT();
    CW8LevelSTS& sts = editor.GetSTS();
    ASSERT_GT(pvl.NamedPoints().size(), 0u);
    const std::vector<std::pair<int, std::function<void()>>> edits = {
        {0,
         [&] {
             pvl.MoveNamedPosPoint(0, {10, 0, -5});
         }},
        {8, [&] { pvl.InsertNamedPosPoint(0, *pvl.GetNamedPosPoint(0)); }},
        {10, [&] { pvl.DeleteLight(0, nullptr); }},
        {10, [&] { sts.DeleteItem(0); }},
        {12,
         [&] {
             pvl.MoveNamedPosPoint(1, {1, 1, 1});
             editor.GetWPT().DeleteWayPoint(1, *std::make_unique<std::vector<int>>(),
                                            *std::make_unique<std::vector<W8WayLink>>());
         }},
        {42, [&] { pvl.DeleteTerrainMesh(0, nullptr, editor.GetOCT()); }},
    };
    std::vector<Files> states = {editor.Files()};
    for (const auto& [op, edit] : edits) {
        page.Step(op, edit);
        states.push_back(editor.Files());
        EXPECT_NE(states.back(), states[states.size() - 2]) << "operation " << op << " changed nothing";
    }
    auto pageOf = [&](int) -> W8LocationPageController* { return &page; };
    std::wstring status;
    std::uint32_t colour = 0;
    for (std::size_t i = edits.size(); i-- > 0;) {
        ASSERT_TRUE(model.UndoStep(pageOf, status, colour));
        EXPECT_TRUE(editor.Files() == states[i]) << "undo of step " << i;
        EXPECT_EQ(colour, W8LocationEditorModel::kGreen);
    }
    EXPECT_FALSE(model.UndoStep(pageOf, status, colour));
    EXPECT_EQ(status, L"There is no action to Undo!");
    EXPECT_EQ(colour, W8LocationEditorModel::kRed);
    for (std::size_t i = 0; i < edits.size(); ++i) {
        ASSERT_TRUE(model.RedoStep(pageOf, status, colour));
        EXPECT_TRUE(editor.Files() == states[i + 1]) << "redo of step " << i;
    }
    EXPECT_EQ(status, L"Named Position Point Massive Change is Redone");
    EXPECT_FALSE(model.RedoStep(pageOf, status, colour));
    EXPECT_EQ(status, L"There is no action to Redo!");
    EXPECT_EQ(page.replayed.size(), 2 * edits.size());
}

// Opening keeps the PVL and the OCT as they were read, without an image of either; the first undo puts
// back the files as opened, byte for byte: after a step, after an edit outside any step, and after a step
// whose images could not be written (cancelled, then made again).
TEST(W8LocationEditorFiles, TheFirstUndoAfterOpeningRestoresTheOpenedFiles) {
    enum class Edit { InStep, OutsideSteps, FailedWriteFirst };
    for (Edit how : {Edit::InStep, Edit::OutsideSteps, Edit::FailedWriteFirst}) {
        SCOPED_TRACE(int(how));
        fixtures::FakeLocationEditor editor("FirstUndo" + std::to_string(int(how)));
        W8LocationEditorModel& model = *editor.model;
        W8LocationUndoStore& undo = model.Undo();
        auto& backend = dynamic_cast<W8UndoMemoryBackend&>(undo.Backend());
        EditingPage page(editor);
        const Files opened = editor.Files();
        ASSERT_GT(model.GetPVL().GetMeshCount(), 0);
        std::uint64_t small = 0; // the images of the files other than the PVL and the OCT
        for (std::size_t i : {0, 3, 4, 5, 6})
            small += opened[i].size();
        EXPECT_EQ(backend.BytesHeld(), small) << "opening made an image of the PVL or the OCT";

        const auto edit = [&] { model.GetPVL().DeleteTerrainMesh(0, nullptr, model.GetOCT()); };
        if (how == Edit::FailedWriteFirst) {
            backend.failWrites = 1;
            ASSERT_TRUE(undo.BeginStep(42, 0, 14));
            edit();
            EXPECT_FALSE(undo.EndStep());
            EXPECT_TRUE(editor.Files() == opened) << "a step that could not be kept is put back";
            EXPECT_FALSE(undo.CanUndo());
        }
        if (how == Edit::OutsideSteps)
            edit();
        else
            page.Step(42, edit);
        const Files edited = editor.Files();
        ASSERT_NE(edited, opened);
        auto pageOf = [&](int) -> W8LocationPageController* { return &page; };
        std::wstring status;
        std::uint32_t colour = 0;
        ASSERT_TRUE(model.UndoStep(pageOf, status, colour));
        EXPECT_TRUE(editor.Files() == opened);
        EXPECT_FALSE(undo.CanUndo());
        ASSERT_TRUE(model.RedoStep(pageOf, status, colour));
        EXPECT_TRUE(editor.Files() == edited);
    }
}

} // namespace

namespace {

TEST(W8LocationEditorFiles, RebuildOctreeDropsUnusedVerticesAndNamesObjectsNoMeshReaches) {
    fixtures::FakeLocationEditor editor("RebuildOctree");
    W8LocationEditorModel& model = *editor.model;
    // A copy of the courtyard's first object, moved far beyond every terrain mesh.
    CW8LevelPVL& pvl = model.GetPVL();
    std::size_t size = 0;
    const std::uint8_t* data = pvl.GetObject(17, 0, &size);
    W8LocationObject stray;
    ASSERT_NE(stray.ParseCopy(data, size, false), 0u);
    ASSERT_TRUE(stray.SetNameBytes("stray"));
    ASSERT_TRUE(stray.Move({900000, 0, 900000}, -1));
    ASSERT_GE(
        pvl.InsertObject(pvl.GetObjectCount(17), 17, stray, &model.GetOCT(), &model.GetSTS(), model.Store()),
        0);
    model.RebuildOctree();
    std::vector<std::wstring> lines;
    for (const W8LocationLogLine& line : model.Log())
        lines.push_back(line.text);
    auto has = [&](const std::wstring& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::wstring& line) {
        return line.rfind(L"Deleting redundant Physical Vertices... (", 0) == 0;
    }));
    EXPECT_TRUE(has(L"Checking & fixing Object Links..."));
    EXPECT_TRUE(has(L"        The Dynamic Object 'stray' is Unseen (orphaned)."));
    EXPECT_FALSE(has(L"        The Dynamic Object 'door' is Unseen (orphaned)."))
        << "the door stands on the terrain";
}

TEST(W8LocationEditorFiles, TerrainCommandsTheFullOctreeCannotTakeLeaveTheFilesAsTheyWere) {
    // The courtyard's first terrain mesh moved across the level behind the octree's back, so that its
    // faces reach cells without a leaf; then, for the refusal, stray nodes up to the octree's last node
    // index.
    const struct {
        const char* name;
        std::function<void(W8LocationEditorModel&)> run;
    } commands[] = {
        {"recombine by material", [](W8LocationEditorModel& m) { m.RecombineMeshes(false); }},
        {"rebuild the terrain octree", [](W8LocationEditorModel& m) { m.RebuildOctreeTerrainOnly(true); }},
    };
    for (const auto& c : commands)
        for (const bool full : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (full ? ", octree full" : ", octree with room"));
            fixtures::FakeLocationEditor editor(std::string("TerrainFullOctree") + (full ? "Full" : "Room"));
            W8LocationEditorModel& model = *editor.model;
            CW8LevelPVL& pvl = model.GetPVL();
            CW8LevelOCT& oct = model.GetOCT();
            W8LevelMesh mesh = *pvl.GetTerrainMesh(0);
            for (vl::Vec3& p : mesh.positions)
                p.y += 600.0f;
            CW8LevelOCT told = oct;
            ASSERT_TRUE(pvl.SetTerrainMesh(0, mesh, told));
            if (full) {
                std::vector<std::uint8_t> bytes;
                std::wstring why;
                bool repacked = false;
                ASSERT_TRUE(oct.Write(bytes, why, repacked));
                fixtures::PadOctTree(bytes, W8OctTree::kMaxNodeIndex + 1 - 8);
                ASSERT_TRUE(oct.SetBuffer(bytes));
            }
            const auto before = editor.Files();
            const std::int32_t leaves = oct.Tree().LeafCount();
            c.run(model);
            const bool refused =
                std::any_of(editor.messages.begin(), editor.messages.end(), [](const std::wstring& text) {
                    return text.find(L"32767 nodes") != std::wstring::npos;
                });
            if (!full) {
                EXPECT_FALSE(refused);
                EXPECT_GT(oct.Tree().LeafCount(), leaves) << "the command needs new leaves";
                continue;
            }
            EXPECT_TRUE(refused);
            EXPECT_TRUE(editor.Files() == before) << "the files are as they were";
            EXPECT_EQ(model.Log().back().text.find(L"The change was not made"), 0u);
        }
}

// The courtyard's first terrain mesh swapped, behind the octree's back, for a mesh of separate triangles
// that regroup into one mesh each: one more than the OCT's 16-bit records hold. The recombination is
// refused whole and says so.
TEST(W8LocationEditorFiles, RecombiningIntoMoreMeshesThanTheOctHoldsIsRefusedAndSaysSo) {
    fixtures::FakeLocationEditor editor("RecombineMeshLimit");
    W8LocationEditorModel& model = *editor.model;
    CW8LevelPVL& pvl = model.GetPVL();
    const std::vector<std::uint8_t> block =
        fixtures::MeshBlockBytes(fixtures::LooseTrianglesSpec(CW8LevelOCT::kMaxTerrainMeshes + 1, 16));
    vl::ByteCursor cursor(block.data(), block.size());
    W8LevelMesh loose;
    ASSERT_TRUE(loose.SetFromBlock(cursor));
    CW8LevelOCT told = model.GetOCT();
    ASSERT_TRUE(pvl.SetTerrainMesh(0, loose, told));
    const auto before = editor.Files();
    const std::int32_t meshes = pvl.GetMeshCount();
    model.RecombineMeshes(false);
    EXPECT_TRUE(editor.Files() == before) << "the files are as they were";
    EXPECT_EQ(pvl.GetMeshCount(), meshes);
    EXPECT_EQ(pvl.GetTerrainMesh(0)->FaceCount(), CW8LevelOCT::kMaxTerrainMeshes + 1);
    const std::wstring text = L"The change was not made: the OCTree of this Location cannot hold more than "
                              L"32766 Terrain Meshes, and the change needs more.";
    EXPECT_EQ(editor.messages, std::vector<std::wstring>{text});
    EXPECT_EQ(model.Log().back().text, text);
}

// The courtyard's first terrain mesh swapped, behind the octree's back, for a flat grid of one face more
// than the leaves' 16-bit face numbers reach. Each command that registers the terrain anew with the mesh
// whole is refused and names the faces, not the octree's nodes (octree-wise, the mesh is cut by node).
TEST(W8LocationEditorFiles, AMeshOfMoreFacesThanTheOctNumbersIsRefusedAndSaysSo) {
    const struct {
        const char* name;
        std::function<void(W8LocationEditorModel&)> run;
    } cases[] = {
        {"rebuild the terrain octree", [](W8LocationEditorModel& m) { m.RebuildOctreeTerrainOnly(true); }},
        {"rebuild the octree", [](W8LocationEditorModel& m) { m.RebuildOctree(); }},
        {"recombine by material", [](W8LocationEditorModel& m) { m.RecombineMeshes(false); }},
    };
    // 2 x 128 x 129 faces: 32769 before the last row's extra cells.
    fixtures::MeshBlockSpec grid = fixtures::GridSpec(128, 129, 40);
    grid.faceVertices.resize(std::size_t(CW8LevelOCT::kMaxMeshFaces) + 1);
    grid.faceTexCoords = grid.faceVertices;
    grid.faceTextures.resize(grid.faceVertices.size());
    const std::vector<std::uint8_t> block = fixtures::MeshBlockBytes(grid);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::FakeLocationEditor editor(std::string("MeshFaceLimit") + c.name);
        W8LocationEditorModel& model = *editor.model;
        CW8LevelPVL& pvl = model.GetPVL();
        vl::ByteCursor cursor(block.data(), block.size());
        W8LevelMesh large;
        ASSERT_TRUE(large.SetFromBlock(cursor));
        ASSERT_EQ(large.FaceCount(), CW8LevelOCT::kMaxMeshFaces + 1);
        CW8LevelOCT told = model.GetOCT();
        ASSERT_TRUE(pvl.SetTerrainMesh(0, large, told));
        const auto before = editor.Files();
        c.run(model);
        EXPECT_TRUE(editor.Files() == before) << "the files are as they were";
        const std::wstring text = L"The change was not made: the OCTree of this Location cannot number more "
                                  L"than 32768 faces in one Terrain Mesh, and a mesh has more.";
        EXPECT_EQ(editor.messages, std::vector<std::wstring>{text});
        EXPECT_EQ(model.Log().back().text, text);
    }
}

// The physical faces of a location as the demo maker writes it stand in their leaves: nothing to fix. An
// octree whose grid was laid anew without them has every face to enter again.
TEST(W8LocationEditorFiles, RebuildOctreeCountsOnlyFacesTheOctreeMisfiled) {
    for (const bool misfiled : {false, true}) {
        SCOPED_TRACE(misfiled ? "faces out of their leaves" : "the demo as made");
        fixtures::FakeLocationEditor editor(misfiled ? "RebuildOctreeMisfiled" : "RebuildOctreeFresh");
        W8LocationEditorModel& model = *editor.model;
        CW8LevelOCT& oct = model.GetOCT();
        const std::int32_t faces = oct.PhysFaceCount();
        ASSERT_GT(faces, 0);
        if (misfiled)
            oct.RebuildGrid(model.GetPVL().GetTerrainBounds());
        model.RebuildOctree();
        std::vector<std::wstring> fixed;
        for (const W8LocationLogLine& line : model.Log())
            if (line.text.find(L"inconsistencies have been fixed") != std::wstring::npos)
                fixed.push_back(line.text);
        std::vector<std::wstring> expected;
        if (misfiled)
            expected.push_back(
                vl::FormatW(L"        %i inconsistencies have been fixed for Physical Faces.", faces));
        EXPECT_EQ(fixed, expected);
        EXPECT_EQ(oct.CountMisregisteredPhysFaces(), 0);
    }
}

} // namespace
