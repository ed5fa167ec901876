/*
 * Checks reading of OBJ text, material libraries and numbered file series, and the export back to
 * OBJ and MTL. Reading turns one-based corners into zero-based ones and reverses each face; export
 * reverses them again and exchanges y and z. Faces that cannot be kept are counted in both
 * directions so that the user can be told. Names taken from a file must not lead outside its
 * folder, and an export must not write through a link. A reader that is used again is reset first,
 * because geometry, counters and error live in it.
 */
#include "w8/models/ObjModelReader.h"

#include "app/StringTable.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Parses text directly, without a file; the folder is where libraries and textures would be looked
// up.
W8Model Read(const std::string& obj, const std::wstring& folder = L"") {
    ObjModelReader reader;
    reader.ParseObjText(obj, folder);
    return reader.Geometry();
}

// The fourth vertex line ends in CR LF and the others in LF, so both endings are covered. There
// are no normals, yet faces that name one are still kept.
const char* kQuad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\r\nvt 0.1 0.2\nvt 0.3 0.4\nvt 0.5 0.6\n";

TEST(ObjModelReader, FacesReverseTheirWinding) {
    W8Model m = Read(std::string(kQuad) + "f 1/1/1 2/2/2 3/3/3\n");
    ASSERT_EQ(m.faces.size(), 1u);
    // Corners 1 2 3 become 0 1 2, then the last two trade places. The texture coordinates follow,
    // so uv[1] holds the third vt line.
    EXPECT_EQ(m.faces[0].v, (std::array<std::int32_t, 3>{0, 2, 1}));
    EXPECT_EQ(m.faces[0].uv[0], (vl::Vec2{0.1f, 0.2f}));
    EXPECT_EQ(m.faces[0].uv[1], (vl::Vec2{0.5f, 0.6f}));
    EXPECT_EQ(m.faces[0].uv[2], (vl::Vec2{0.3f, 0.4f}));

    // A quad becomes two triangles around its first corner: 1 3 4 gives {0, 3, 2} and 1 2 3 gives
    // {0, 2, 1}. Corners without a texture coordinate get (0, 0).
    m = Read(std::string(kQuad) + "f 1 2 3 4\nf 1//2 2//2 3//2\n");
    ASSERT_EQ(m.faces.size(), 3u);
    EXPECT_EQ(m.faces[0].v, (std::array<std::int32_t, 3>{0, 3, 2}));
    EXPECT_EQ(m.faces[1].v, (std::array<std::int32_t, 3>{0, 2, 1}));
    EXPECT_EQ(m.faces[2].uv[0], (vl::Vec2{0, 0}));
    EXPECT_EQ(m.nVertexCount, 4);
    EXPECT_EQ(m.nFrameCount, 1);
}

TEST(ObjModelReader, FacesThatCannotBeStoredAreLeftOut) {
    ObjModelReader reader;
    // Negative numbers count back from the last vertex: with four vertices, -1 -2 -3 are 3, 2 and
    // 1, stored reversed as {3, 1, 2}. Vertex numbers 9 and 0 do not exist, so those faces are
    // dropped. The two-corner line yields no face and is not in the count of 3.
    reader.ParseObjText(std::string(kQuad) + "f 1 2 3 4 1\nf 1 2\nf 1 2 9\nf 0 1 2\nf -1 -2 -3\nf 1/99 2 3\n",
                        L"");
    const W8Model& m = reader.Geometry();
    ASSERT_EQ(m.faces.size(), 2u); // the relative face and the one with an unknown coordinate
    EXPECT_EQ(m.faces[0].v, (std::array<std::int32_t, 3>{3, 1, 2}));
    EXPECT_EQ(m.faces[1].uv[0], (vl::Vec2{0, 0}));
    EXPECT_EQ(reader.DroppedFaces(), 3); // with the five-corner polygon
    EXPECT_EQ(reader.LargePolygons(), 1);
    EXPECT_EQ(reader.ImportReport(), L"3 faces of the file were left out: 1 with more than four corners, 2 "
                                     L"naming a vertex the file does not have.");
    // The drop counters last until a reset; afterwards a file without losses gives an empty
    // report.
    reader.Reset();
    reader.ParseObjText(std::string(kQuad) + "f 1 2 3\n", L"");
    EXPECT_EQ(reader.ImportReport(), L"");
    // Words of 5000 digits stand where a coordinate, an index and a name are expected; the reader
    // only has to get through them.
    const std::string longWord(5000, '7');
    EXPECT_NO_FATAL_FAILURE(
        Read("v " + longWord + " 1 2\nf " + longWord + " 1 1\nusemtl " + longWord + "\n"));
}

TEST(ObjModelReader, MaterialsFromUseAndLibrary) {
    const std::string folder = fixtures::MakeTempFolder("obj_mtl");
    // The Kd before the first newmtl belongs to no material and must not change Wood. The missing
    // third number of the later Kd reads as 0, Tr overrides the d before it, and the options of
    // map_Kd with their numbers are skipped to reach the file name.
    fixtures::WriteText(folder + "/lib.mtl",
                        "Kd 9 9 9\nnewmtl stone\nKa 0 0 0\nKd 0.5 0.25\nd 0.5\nTr 0.7\n"
                        "map_Kd -s 1 1 1 -mm 0 1 rock.tga\nnewmtl other\nmap_Kd ../../secret.tga\n");
    fixtures::WriteText(folder + "/rock.tga", "x");
    ObjModelReader reader;
    // Wood is in no library yet, so using it creates a white material. Stone then finds the
    // library's stone in spite of the capital, and a bare usemtl goes back to material 0. With the
    // library's second material that makes four; the last mtllib leaves the folder and adds none.
    reader.ParseObjText(std::string(kQuad) +
                            "usemtl Wood\nf 1 2 3\nmtllib lib.mtl\nusemtl Stone\nf 1 2 3\nusemtl\nf 1 2 3\n"
                            "mtllib ../../etc/passwd\n",
                        vl::Utf8ToWide(folder + "/"));
    const W8Model& m = reader.Geometry();
    ASSERT_EQ(m.materials.size(), 4u);
    EXPECT_EQ(m.materials[0].Bytes()[0], 4);
    EXPECT_EQ(m.materials[0].GetFloat(W8MaterialLayout::kAlpha), 0.0f);
    EXPECT_EQ(m.materials[1].GetText(W8MaterialLayout::kName), "Wood");
    EXPECT_EQ(m.materials[1].GetColour(W8MaterialLayout::kDiffuse), (vl::Vec3{1, 1, 1}));
    const W8Material& stone = m.materials[2];
    EXPECT_EQ(stone.GetColour(W8MaterialLayout::kAmbient), (vl::Vec3{1, 1, 1}));
    EXPECT_EQ(stone.GetColour(W8MaterialLayout::kDiffuse), (vl::Vec3{0.5f, 0.25f, 0}));
    EXPECT_FLOAT_EQ(stone.GetFloat(W8MaterialLayout::kAlpha), 0.7f);
    EXPECT_EQ(stone.GetText(W8MaterialLayout::kTextures), "rock.tga");
    EXPECT_EQ(m.materials[3].GetText(W8MaterialLayout::kTextures), ""); // outside the folder: never named
    EXPECT_EQ(m.faces[0].material, 1);
    EXPECT_EQ(m.faces[1].material, 2);
    EXPECT_EQ(m.faces[2].material, 0);
}

TEST(ObjModelReader, NumberedSeriesBecomesFrames) {
    const std::string folder = fixtures::MakeTempFolder("obj_series");
    // Two-digit numbers make the text order of the set equal to the number order. Each file puts
    // its own number in the first x, so frame f must show f + 1.
    for (int k = 1; k <= 12; ++k)
        fixtures::WriteText(folder + vl::FormatA("/walk%.2i.obj", k),
                            vl::FormatA("v %i 0 0\nv 0 %i 0\nv 0 0 1\nf 1 2 3\n", k, k));
    fixtures::WriteText(folder + "/other.obj", "v 0 0 0\n");
    const std::wstring chosen = vl::Utf8ToWide(folder + "/walk07.obj");
    // The chosen file is the seventh, yet the series starts at walk01: the search covers lower
    // numbers as well as higher ones. A name without a number gives an empty set.
    const std::set<std::wstring> series = FindObjSequence(chosen);
    ASSERT_EQ(series.size(), 12u);
    EXPECT_EQ(*series.begin(), L"walk01.obj");
    EXPECT_TRUE(FindObjSequence(vl::Utf8ToWide(folder + "/other.obj")).empty());

    ObjModelReader reader;
    ASSERT_TRUE(reader.ImportObj(chosen, series)) << vl::WideToUtf8(reader.Error());
    const W8Model& m = reader.Geometry();
    ASSERT_EQ(m.nFrameCount, 12);
    for (int f = 0; f < 12; ++f)
        EXPECT_EQ(m.positions[std::size_t(f) * 3].x, float(f + 1)) << f;

    // This file has one vertex where the others have three, so it cannot be a frame of the same
    // model and the whole import fails with an error text.
    fixtures::WriteText(folder + "/walk13.obj", "v 1 1 1\n");
    reader.Reset();
    EXPECT_FALSE(reader.ImportObj(chosen, FindObjSequence(chosen)));
    EXPECT_FALSE(reader.Error().empty());
}

TEST(ObjModelReader, ExportTextIsExact) {
    W8Model m;
    m.nVertexCount = 3;
    m.positions = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    m.faces.resize(2);
    m.faces[0].v = {0, 1, 2};
    m.faces[0].uv = {vl::Vec2{0.5f, 0.25f}, vl::Vec2{1, 0}, vl::Vec2{0, 1}};
    m.faces[0].material = 1;
    m.faces[1].v = {2, 1, 0};
    m.faces[1].material = 1;
    m.materials.resize(3);
    m.materials[1].SetText(W8MaterialLayout::kName, "bark");
    m.materials[1].SetText(W8MaterialLayout::kTextures, 1, "bark.tga");
    std::string obj, mtl;
    // Each face writes its own three vt lines, so the second face uses numbers 4 to 6. Its corners
    // {2, 1, 0} come out as 3/4, 1/6 and 2/5 after the exchange of the last two. Materials 0 and 2
    // have no faces and appear in neither text.
    BuildObjTexts(m, 0, "tree", obj, mtl);
    EXPECT_EQ(
        obj,
        "# Exported from Vorlane\r\n\r\n"
        "mtllib tree.mtl\r\n\r\n"
        "v 1.000000 3.000000 2.000000\r\nv 4.000000 6.000000 5.000000\r\nv 7.000000 9.000000 8.000000\r\n"
        "vn 0.000000 0.000000 0.000000\r\n\r\n\r\n"
        "g Tri 0001\r\nusemtl bark.0001\r\n\r\n"
        "vt 0.500000 0.250000\r\nvt 1.000000 0.000000\r\nvt 0.000000 1.000000\r\n"
        "f 1/1/1 3/3/1 2/2/1\r\n"
        "vt 0.000000 0.000000\r\nvt 0.000000 0.000000\r\nvt 0.000000 0.000000\r\n"
        "f 3/4/1 1/6/1 2/5/1\r\n\r\n");
    EXPECT_EQ(
        mtl, "newmtl bark.0001\r\nKa 0.000000 0.000000 0.000000\r\nKd 0.000000 0.000000 0.000000\r\n"
             "Ks 0.000000 0.000000 0.000000\r\nKe 0.000000 0.000000 0.000000\r\nd 1.000000\r\nNs 0.000000\r\n"
             "map_Kd bark.tga\r\n\r\n");
}

TEST(ObjModelReader, AnimatedExportWritesOneFilePerFrame) {
    W8Model m;
    m.nVertexCount = 3;
    m.nFrameCount = 3;
    for (float x : {1.0f, 2.0f, 3.0f})
        m.positions.insert(m.positions.end(), {{x, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    m.faces.resize(1);
    m.faces[0].v = {0, 1, 2};
    m.materials.resize(1);
    const std::string folder = fixtures::MakeTempFolder("obj_export");
    std::wstring error;
    ASSERT_TRUE(ExportModelToObj(m, vl::Utf8ToWide(folder + "/tree.obj"), &error)) << vl::WideToUtf8(error);
    for (const char* name : {"tree.mtl", "tree_000.obj", "tree_001.obj", "tree_002.obj", "tree_003.obj"})
        EXPECT_FALSE(fixtures::ReadFile(folder + "/" + name).empty()) << name;
    // The last of the three frames, with x = 3, is in tree_003, since the numbering goes from 000
    // up to the frame count.
    const auto last = fixtures::ReadFile(folder + "/tree_003.obj");
    EXPECT_NE(std::string(last.begin(), last.end()).find("v 3.000000 0.000000 0.000000"), std::string::npos);
    EXPECT_FALSE(WriteObjFiles(m, L"noextension", 0, &error));
}

// The model's textures are copied beside the export; a name already taken, by a file or by a link
// (a dangling one too), is left alone, and nothing is written through the link.
TEST(ObjExport, TexturesAreCopiedBesideButNeverThroughALink) {
    const std::string source = fixtures::MakeTempFolder("obj_export_source");
    const std::string target = fixtures::MakeTempFolder("obj_export_target");
    const std::string outside = fixtures::MakeTempFolder("obj_export_outside");
    fixtures::WriteText(source + "/bark.tga", "bark");
    fixtures::WriteText(source + "/leaf.tga", "leaf");
    // The link's target does not exist. A plain exists() follows the link and would report the
    // name as free, so a copy relying on it would create planted.tga outside the folder.
    std::filesystem::create_symlink(outside + "/planted.tga", target + "/leaf.tga");
    W8Model m;
    m.nVertexCount = 3;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.faces.resize(1);
    m.faces[0].v = {0, 1, 2};
    m.materials.resize(1);
    // Both texture slots of one material are filled, so the copy has to look beyond the first.
    m.materials[0].SetText(W8MaterialLayout::kTextures, 0, "bark.tga");
    m.materials[0].SetText(W8MaterialLayout::kTextures, 1, "leaf.tga");
    m.sourceFolder = vl::Utf8ToWide(source + "/");
    std::wstring error;
    ASSERT_TRUE(ExportModelToObj(m, vl::Utf8ToWide(target + "/tree.obj"), &error)) << vl::WideToUtf8(error);
    const auto bark = fixtures::ReadFile(target + "/bark.tga");
    EXPECT_EQ(std::string(bark.begin(), bark.end()), "bark");
    EXPECT_FALSE(std::filesystem::exists(outside + "/planted.tga")) << "written through the link";
    EXPECT_TRUE(std::filesystem::is_symlink(target + "/leaf.tga"));
}

// Faces whose material is not in the list cannot be grouped under a material: they are counted and the
// user is told, the other faces are written.
TEST(ObjExport, FacesWithoutAMaterialAreCountedAndReported) {
    W8Model m;
    m.nVertexCount = 3;
    m.nFrameCount = 1;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.materials.resize(2);
    // With two materials only 0 and 1 are valid. 2 is just past the end, and -1 and 7 are further
    // out, which makes three faces left out and two written.
    for (std::int32_t material : {1, 2, -1, 0, 7}) {
        W8MeshFace face;
        face.v = {0, 1, 2};
        face.material = material;
        m.faces.push_back(face);
    }
    EXPECT_EQ(CountFacesWithoutMaterial(m), 3);
    const std::string folder = fixtures::MakeTempFolder("obj_export_left_out");
    std::wstring error;
    int leftOut = 0;
    ASSERT_TRUE(ExportModelToObj(m, vl::Utf8ToWide(folder + "/rock.obj"), &error, &leftOut));
    EXPECT_EQ(leftOut, 3);
    const auto bytes = fixtures::ReadFile(folder + "/rock.obj");
    const std::string obj(bytes.begin(), bytes.end());
    std::size_t faces = 0;
    // The line break in the search text keeps the count to lines that begin with f.
    for (std::size_t at = obj.find("\nf "); at != std::string::npos; at = obj.find("\nf ", at + 1))
        ++faces;
    EXPECT_EQ(faces, 2u);

    // What the window shows after the export; the text is returned, nothing is shown here.
    struct Case {
        bool written;
        int leftOut;
        std::wstring text;
    };
    // When the write failed, the error is the whole message and the count of left-out faces is not
    // mentioned.
    const Case cases[] = {
        {true, 0, L""},
        {true, 3,
         L"The model was exported without 3 of its faces: their material is not in the model's material "
         L"list."},
        {false, 3, L"The object could not be exported: disk full"},
    };
    std::vector<std::wstring> shown;
    // The handler is shared by the program and this one refers to the local list, so the previous
    // handler must be put back before the test ends.
    const vl::MessageBoxHandler previous =
        vl::SetMessageBoxHandler([&shown](const std::wstring& text, const std::wstring&, unsigned) {
            shown.push_back(text);
            return vl::kIdOk;
        });
    for (const Case& c : cases)
        EXPECT_EQ(ObjExportResultText(c.written, L"disk full", c.leftOut), c.text)
            << c.written << " " << c.leftOut;
    vl::SetMessageBoxHandler(previous);
    EXPECT_TRUE(shown.empty());
}

TEST(ObjExport, TheMirrorQuestionFlipsVOnlyOnYes) {
    for (const auto& [answer, expectedV] :
         {std::pair{vl::kIdYes, -0.25f}, std::pair{vl::kIdNo, 0.25f}, std::pair{vl::kIdCancel, 0.25f}}) {
        // The mirror changes the model in place, so each answer needs a fresh one.
        W8Model m;
        W8MeshFace face;
        face.uv[0] = {0.5f, 0.25f};
        m.faces.push_back(face);
        std::vector<std::wstring> asked;
        OfferExportTexCoordMirror(m, [&asked, answer](const std::wstring& text, unsigned style) {
            asked.push_back(text);
            EXPECT_EQ(style, vl::kMbYesNoCancel | vl::kMbIconQuestion);
            return int(answer);
        });
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], LoadResString(607));
        EXPECT_EQ(m.faces[0].uv[0].y, expectedV) << answer;
        EXPECT_EQ(m.faces[0].uv[0].x, 0.5f) << "u stays";
    }
}

} // namespace
