/*
 * Drives ImporterModel without a window: small OBJ, MilkShape and 3DS files are written to a
 * temporary folder, imported, and the resulting rows, counts and working model compared. Questions
 * a user would be asked are passed in as callbacks with canned answers. An import must come first,
 * since selection, face commands, scaling and model creation act on the working model it fills.
 * Other tests cover the parts that need no file, such as refresh bursts, tab controls and the
 * checks on numbers and names.
 */
#include "w8/models/ImporterModel.h"

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8ModelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two triangles of one quad on material "red", a third on "blue" sharing the quad's diagonal edge.
constexpr const char* kObj = "mtllib parts.mtl\n"
                             "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\n"
                             "vt 0 0\nvt 1 0\nvt 1 1\n"
                             "usemtl red\nf 1/1 2/2 3/3\nf 1/1 3/3 4/2\n"
                             "usemtl blue\nf 2/1 5/2 3/3\n";
// The order matters to the tests below: red becomes material 1 and blue material 2.
constexpr const char* kMtl = "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n";

// The object's name must stay the same as the one in the node that Write3ds adds, as the name is
// what ties the movement to the mesh.
fixtures::Obj3dsSpec Tetra() {
    fixtures::Obj3dsSpec o;
    o.name = "tetra";
    o.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    o.faces = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    o.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    o.material = "stone";
    return o;
}

// A 3DS file of the tetrahedron moving along x over frames 0..length.
std::string Write3ds(const std::string& folder, const std::string& name, std::int32_t length) {
    // With length 0 no node is written, which makes the file a static model. Otherwise two
    // position keys, at frame 0 and at frame length, carry the object from x = 0 to x = 10.
    std::vector<fixtures::Node3dsSpec> nodes;
    if (length > 0)
        nodes.push_back({"tetra", 0, -1, {0, 0, 0}, {{0, 0, 0, 0}, {float(length), 10, 0, 0}}, {}, {}});
    const std::string path = folder + "/" + name;
    fixtures::WriteFile(path, fixtures::Bytes3ds({Tetra()}, nodes, length));
    return path;
}

// The path is set before the constructor's body runs, so the files can be written into it at once.
// It has no slash at its end; operator/ adds one and widens the result for ImportFile.
struct Folder {
    std::string path = fixtures::MakeTempFolder("importer_model");
    Folder() {
        fixtures::WriteText(path + "/parts.obj", kObj);
        fixtures::WriteText(path + "/parts.mtl", kMtl);
        fixtures::WriteFile(path + "/walker.ms3d", fixtures::Ms3dBytes(2.0f, 4, true));
    }
    std::wstring operator/(const std::string& name) const { return vl::Utf8ToWide(path + "/" + name); }
};

// Builds the replies to the load questions. "all" is the button pressed when asked whether to load
// all frames. A count of 0 makes the second callback return false, which stands for cancelling
// that question. The weld distance is accepted with whatever value it arrives with.
ImporterModel::LoadQuestions Answers(int all, std::int32_t count) {
    ImporterModel::LoadQuestions q;
    q.loadAllFrames = [all](std::int32_t) { return all; };
    q.frameCount = [count](std::int32_t, std::int32_t& n) {
        n = count;
        return count > 0;
    };
    q.weldDistance = [](float&) { return true; };
    return q;
}

// Reduces the rows to their texts, so that whole lists can be compared in one expectation.
std::vector<std::wstring> RowTexts(const ImporterModel& m) {
    std::vector<std::wstring> texts;
    for (const auto& row : m.FrameRows())
        texts.push_back(row.text);
    return texts;
}

} // namespace

TEST(ImporterModel, EachReaderLoadsByExtensionWhateverTheWindowKind) {
    Folder folder;
    // The capitals are deliberate test input: the reader has to be found for ".3DS" as well as for
    // a lower-case extension.
    Write3ds(folder.path, "STILL.3DS", 0);
    struct Case {
        const char* file;
        int kind;
        const wchar_t* name;
        std::size_t frames;
    };
    // A frame number of 0 means that the row count is not checked for that file; only the base row
    // is.
    for (const Case& c : {Case{"parts.obj", kImportKindObj, L"parts", 1},
                          Case{"walker.ms3d", kImportKindMilkShape, L"walker", 0},
                          Case{"STILL.3DS", kImportKind3ds, L"STILL", 2}}) {
        SCOPED_TRACE(c.file);
        // The window is opened for a kind that is not the file's own: MilkShape for the OBJ file,
        // OBJ for the other two. A loader that went by the window's kind would fail here.
        ImporterModel m(kImportKindObj == c.kind ? kImportKindMilkShape : kImportKindObj);
        ASSERT_EQ(m.ImportFile(folder / c.file, Answers(vl::kIdYes, 0), true, false),
                  ImporterModel::LoadResult::Loaded);
        EXPECT_EQ(m.FileKind(), c.kind);
        EXPECT_EQ(m.ModelName(), c.name);
        // The source folder is kept with its closing slash, so a texture name can be appended
        // directly.
        EXPECT_EQ(m.Working().sourceFolder, vl::Utf8ToWide(folder.path + "/"));
        EXPECT_FALSE(m.Working().faces.empty());
        const auto rows = m.FrameRows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0].text, L"Base Model");
        if (c.frames) {
            EXPECT_EQ(rows.size(), c.frames);
        }
    }
    // The static 3DS model lists the base and one frame; the Browse filter follows the file's kind.
    ImporterModel m(kImportKindObj);
    // No answers are supplied this time; a still model has to load without them.
    ASSERT_EQ(m.ImportFile(folder / "STILL.3DS", {}, false, false), ImporterModel::LoadResult::Loaded);
    EXPECT_EQ(RowTexts(m), (std::vector<std::wstring>{L"Base Model", L"Frame 1"}));
    EXPECT_EQ(m.BrowseFilterId(), 1236u);
    EXPECT_EQ(m.TitleId(), 1364u);
}

TEST(ImporterModel, AFailedLoadLeavesTheWorkingModelAsItWas) {
    Folder folder;
    // Only the ten characters of the file's opening mark are there, so the kind is recognised by
    // the extension and the reader then fails for lack of data.
    fixtures::WriteText(folder.path + "/broken.ms3d", "MS3D000000");
    fixtures::WriteText(folder.path + "/notes.txt", "hello");
    ImporterModel m(kImportKindObj);
    ASSERT_EQ(m.ImportFile(folder / "parts.obj", {}, false, false), ImporterModel::LoadResult::Loaded);
    // Taken after a good load, these are the values that each failing import below must leave in
    // place.
    const auto faces = m.Working().faces.size();
    const auto rows = RowTexts(m);

    struct Case {
        std::wstring path;
        ImporterModel::LoadResult result;
        const wchar_t* reasonHas;
    };
    // The cases fail at different stages: no extension to choose by, an extension no reader takes,
    // a reader that runs out of data, and a file that cannot be opened. The same model is used for
    // all of them, so damage done by one would also show in the next.
    const Case cases[] = {
        {vl::Utf8ToWide(folder.path + "/noextension"), ImporterModel::LoadResult::NoExtension, L""},
        {folder / "notes.txt", ImporterModel::LoadResult::UnknownKind, L"notes.txt"},
        {folder / "broken.ms3d", ImporterModel::LoadResult::Failed, L"0x"},
        {folder / "missing.obj", ImporterModel::LoadResult::Failed, L"missing.obj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vl::WideToUtf8(c.path));
        std::wstring reason;
        EXPECT_EQ(m.ImportFile(c.path, {}, true, true, &reason), c.result);
        // An empty text is found in any string, so the first case puts no demand on the reason.
        // The others must name the file or give an offset in hexadecimal.
        EXPECT_NE(reason.find(c.reasonHas), std::wstring::npos) << vl::WideToUtf8(reason);
        EXPECT_EQ(m.Working().faces.size(), faces);
        EXPECT_EQ(RowTexts(m), rows);
        EXPECT_EQ(m.FileKind(), kImportKindObj);
        EXPECT_EQ(m.ModelName(), L"parts");
    }
}

// The faces an OBJ file holds that the model cannot take are counted for the user; the next file that
// is read whole clears the notes, a failed load leaves them.
TEST(ImporterModel, AnObjLoadNotesTheFacesItLeftOut) {
    Folder folder;
    // Five vertices and four faces: the quad is split into two triangles, the faces with five and
    // six corners are too large, and the last names vertex 9 of 5. That gives 2 faces kept and 2 +
    // 1 = 3 left out.
    fixtures::WriteText(folder.path + "/holes.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 2 0\n"
                                                    "f 1 2 3 4\nf 1 2 3 4 5\nf 1 2 3 4 5 1\nf 1 2 9\n");
    ImporterModel m(kImportKindObj);
    ASSERT_EQ(m.ImportFile(folder / "holes.obj", {}, false, false), ImporterModel::LoadResult::Loaded);
    EXPECT_EQ(m.Working().faces.size(), 2u); // the quad
    const std::wstring notes = L"3 faces of the file were left out: 2 with more than four corners, 1 naming "
                               L"a vertex the file does not have.";
    EXPECT_EQ(m.LoadNotes(), notes);
    EXPECT_EQ(m.ImportFile(folder / "missing.obj", {}, false, false), ImporterModel::LoadResult::Failed);
    EXPECT_EQ(m.LoadNotes(), notes);
    ASSERT_EQ(m.ImportFile(folder / "parts.obj", {}, false, false), ImporterModel::LoadResult::Loaded);
    EXPECT_EQ(m.LoadNotes(), L"");
}

TEST(ImporterModel, ManyFramesAskHowManyToSample) {
    Folder folder;
    // Length 150 means frames 0 to 150, which are 151 frames, enough for the importer to ask.
    const std::wstring path = vl::Utf8ToWide(Write3ds(folder.path, "walk.3ds", 150));
    ImporterModel m(kImportKind3ds);
    ASSERT_EQ(m.ImportFile(folder / "parts.obj", {}, false, false), ImporterModel::LoadResult::Loaded);
    // Cancel at either question loads nothing and changes nothing.
    EXPECT_EQ(m.ImportFile(path, Answers(vl::kIdCancel, 0), false, false),
              ImporterModel::LoadResult::Cancelled);
    // "No" leads to the second question, and the count of 0 cancels that one.
    EXPECT_EQ(m.ImportFile(path, Answers(vl::kIdNo, 0), false, false), ImporterModel::LoadResult::Cancelled);
    EXPECT_EQ(m.ModelName(), L"parts");

    // "No" with 10 samples ten frames in place of the 151, and the list shows them after the base
    // row.
    ASSERT_EQ(m.ImportFile(path, Answers(vl::kIdNo, 10), false, false), ImporterModel::LoadResult::Loaded);
    std::vector<std::wstring> expected{L"Base Model"};
    for (int i = 1; i <= 10; ++i)
        expected.push_back(L"Frame " + std::to_wstring(i));
    EXPECT_EQ(RowTexts(m), expected);
    // The base takes row 0, so row number and frame number agree from there on.
    EXPECT_EQ(m.FrameRows()[10].frame, 10);

    ASSERT_EQ(m.ImportFile(path, Answers(vl::kIdYes, 0), false, false), ImporterModel::LoadResult::Loaded);
    // "Yes" keeps each frame from 0 to 150, hence 151.
    EXPECT_EQ(m.Working().nFrameCount, 151);
}

TEST(ImporterModel, MaterialsSelectFacesAndFaceCommandsKeepOneBackup) {
    Folder folder;
    ImporterModel m;
    ASSERT_EQ(m.ImportFile(folder / "parts.obj", {}, false, true), ImporterModel::LoadResult::Loaded);
    const auto rows = m.MaterialRows();
    // Three rows for two named materials: row 0 comes before them, so a row's index equals its
    // material number.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].name, L"red");
    EXPECT_EQ(rows[2].material, 2);
    // Mirror V was on: every v turned over.
    ImporterModel plain;
    ASSERT_EQ(plain.ImportFile(folder / "parts.obj", {}, false, false), ImporterModel::LoadResult::Loaded);
    for (std::size_t f = 0; f < 3; ++f)
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_EQ(m.Working().faces[f].uv[c].y, -plain.Working().faces[f].uv[c].y);

    m.SelectFacesOfMaterials({1});
    // Faces are numbered from 0 in file order, so red holds 0 and 1 and blue holds 2.
    EXPECT_EQ(m.SelectedFaces(), (std::vector<std::int32_t>{0, 1}));
    m.SelectFacesOfMaterials({2});
    // The selection grows by one step only. The blue face 2-5-3 and the red face 1-2-3 have the
    // edge 2-3 in common; the other red face, 1-3-4, touches blue at a single vertex and stays
    // out.
    m.ExpandSelectionToNeighbours();
    EXPECT_EQ(m.SelectedFaces().size(), 2u); // the blue face and the red one across the shared edge

    const auto initial = m.CurrentCounts();
    // The pair is faces first, then vertices.
    EXPECT_EQ(initial, (std::pair<std::int32_t, std::int32_t>{3, 5}));
    m.SelectFacesOfMaterials({2});
    // Removing the blue face also drops vertex 5, which no other face uses: 3 faces and 5 vertices
    // become 2 and 4. The initial counts must not follow, as they describe the model as loaded.
    m.DeleteSelectedFaces();
    EXPECT_TRUE(m.SelectedFaces().empty());
    EXPECT_EQ(m.CurrentCounts(), (std::pair<std::int32_t, std::int32_t>{2, 4}));
    EXPECT_EQ(m.InitialCounts(), initial);

    // A reduction after the deletion; the original count comes back as it was before both.
    m.ReductionParams().nCurrentFaceCount = 2;
    m.ReductionParams().nDesiredFaceCount = 2;
    EXPECT_FALSE(m.ReduceFaceCount()); // not below the current count
    m.ReductionParams().nDesiredFaceCount = 1;
    // The result is not looked at, because this step is only there to put a second change on top
    // of the deletion.
    m.ReduceFaceCount();
    // The backup dates from before the first change and is not renewed by the second, so one
    // restore undoes both. Restoring uses it up, and the second call therefore reports false.
    ASSERT_TRUE(m.RestoreOriginal());
    EXPECT_EQ(m.CurrentCounts(), initial);
    EXPECT_FALSE(m.HasBackup());
    EXPECT_FALSE(m.RestoreOriginal());
}

TEST(FaceReductionParams, DesiredFaceCountRange) {
    struct Case {
        std::int32_t current, desired;
        bool valid;
    };
    // The wanted count must be at least 0 and below the current one: for 10 faces that is 0 to 9.
    // With 0 current faces no value qualifies.
    for (const Case& c : {Case{10, 9, true}, Case{10, 0, true}, Case{10, 10, false}, Case{10, -1, false},
                          Case{0, 0, false}}) {
        FaceReductionParams p;
        p.nCurrentFaceCount = c.current;
        p.nDesiredFaceCount = c.desired;
        EXPECT_EQ(IsValidDesiredFaceCount(p), c.valid) << c.current << " " << c.desired;
    }
}

// Both kinds of change share one pending refresh. Only the first of the 31 notes returns true,
// telling the caller to post; the rest just set their flag. Taking the refresh returns the flags
// and clears them, so the next note posts again and no longer carries the frames flag. Without the
// clearing, a window would stop refreshing after its first burst.
TEST(ImporterModel, SelectionBurstsPostOneRefresh) {
    ImporterModel m;
    int posted = 0;
    for (int i = 0; i < 30; ++i)
        posted += m.NoteFramesChanged();
    posted += m.NoteMaterialsChanged();
    EXPECT_EQ(posted, 1);
    const auto pending = m.TakePendingRefresh();
    EXPECT_TRUE(pending.frames && pending.materials);
    EXPECT_TRUE(m.NoteMaterialsChanged());
    EXPECT_FALSE(m.TakePendingRefresh().frames);
}

// The third tab offers control 2605 until a create kind is set, and 2615 in its place afterwards.
// The two must never appear together, so each state checks for one and against the other.
TEST(ImporterModel, TabsShowTheCreateButtonsOfTheUse) {
    ImporterModel m;
    const auto modeless = m.TabControls(3);
    EXPECT_NE(std::find(modeless.begin(), modeless.end(), 2605), modeless.end());
    EXPECT_EQ(std::find(modeless.begin(), modeless.end(), 2615), modeless.end());
    m.SetCreateKind(15);
    const auto modal = m.TabControls(3);
    EXPECT_EQ(std::find(modal.begin(), modal.end(), 2605), modal.end());
    EXPECT_NE(std::find(modal.begin(), modal.end(), 2615), modal.end());
    EXPECT_EQ(m.TabControls(2).size(), 8u);
}

TEST(ImporterModel, ScaleAndNameChecks) {
    struct ScaleCase {
        const wchar_t* text;
        bool ok;
        float value;
    };
    // Spaces around the number are accepted, but nothing else may follow it, so "2x" fails. The
    // value must be finite and above zero; 1e39 fails because it is beyond the largest float,
    // about 3.4e38.
    for (const ScaleCase& c :
         {ScaleCase{L"2.0", true, 2.0f}, ScaleCase{L" 500 ", true, 500.0f}, ScaleCase{L"0.001", true, 0.001f},
          ScaleCase{L"0", false, 0}, ScaleCase{L"-1", false, 0}, ScaleCase{L"nan", false, 0},
          ScaleCase{L"inf", false, 0}, ScaleCase{L"1e39", false, 0}, ScaleCase{L"", false, 0},
          ScaleCase{L"2x", false, 0}}) {
        // No accepted case expects -7, so a parse that reports success without writing the value
        // is caught.
        float scale = -7;
        EXPECT_EQ(ImporterModel::ParseScale(c.text, scale), c.ok) << vl::WideToUtf8(c.text);
        if (c.ok) {
            EXPECT_EQ(scale, c.value);
        }
    }
    // The name becomes part of a file path, so separators, a drive colon and dots are refused,
    // whereas spaces and digits are allowed.
    for (const wchar_t* bad : {L"", L"..", L"a/b", L"a\\b", L"..\\x", L"c:x", L"x.mon"})
        EXPECT_FALSE(ImporterModel::IsUsableModelName(bad)) << vl::WideToUtf8(bad);
    EXPECT_TRUE(ImporterModel::IsUsableModelName(L"Giant Rat 2"));

    // Creation refuses such a name before anything is written.
    Folder folder;
    ImporterModel m;
    ASSERT_EQ(m.ImportFile(folder / "parts.obj", {}, false, false), ImporterModel::LoadResult::Loaded);
    std::wstring error;
    EXPECT_FALSE(m.CreateMonModel(vl::Utf8ToWide(folder.path), L"..\\..\\evil", 44, {0}, 1.0f, &error));
    EXPECT_FALSE(error.empty());
    // The argument limits the length: 3 cuts "parts" down to "par".
    EXPECT_EQ(m.ProposedName(3), L"par");
}

TEST(ImporterModel, ItemModelAsksToShrinkOnlyWhenTooLarge) {
    Folder folder;
    ImporterModel m;
    ASSERT_EQ(m.ImportFile(folder / "parts.obj", {}, false, false), ImporterModel::LoadResult::Loaded);
    const auto before = m.Working().positions;
    int asked = 0;
    // Counts how often the question is put and always agrees to shrink.
    auto shrink = [&] {
        ++asked;
        return true;
    };
    const std::wstring game = vl::Utf8ToWide(folder.path);
    ASSERT_TRUE(m.CreateItemModel(game, L"small", 0, 1.0f, shrink));
    EXPECT_EQ(asked, 0);
    ASSERT_TRUE(m.CreateItemModel(game, L"large", 0, 100.0f, shrink));
    EXPECT_EQ(asked, 1);
    // Creation works on scaled positions without keeping them: neither the factor 100 nor the
    // shrinking may show in the working model, or a second creation would start from the wrong
    // size.
    EXPECT_EQ(m.Working().positions, before);
    EXPECT_FALSE(fixtures::ReadFile(folder.path + "/data/items3d/large.itm").empty());

    // The caller's hand-over keeps the scale applied.
    m.ApplyScaleForCaller(2.0f);
    // Vertex 5 of the OBJ file has x = 2 and sits at index 4, so doubling gives 4. This changes
    // the working model for good and thus has to follow the comparison above.
    EXPECT_EQ(m.Working().positions[4].x, 4.0f);
}
