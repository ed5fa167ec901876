// The physical faces of a location's OCT under a run of Physical Walls page operations the input chooses
// (selections, modify with walkable changes, delete, reverse, copy and paste, new faces from the vertex set
// and from terrain notices, moves of points, undo and redo). After every operation the walkable faces stand
// first, each face knows its own index, every neighbour runs the shared edge the other way and links back
// where only two faces share it, the head's counts agree
// with the faces, and the file reads back with the same faces.

#include "fuzz/FuzzLocationEditor.h"
#include "tests/fixtures/W8DemoOct.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/W8LocationUndoStore.h"
#include "w8/location/entity_pages/PhysFaceMerge.h"
#include "w8/location/entity_pages/PhysicalWallsController.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

namespace PF = W8OctPhysFaceLayout;
namespace PH = W8OctPhysHeadLayout;

// Built on the first call and kept for the life of the process, so every run starts from the same
// bytes and only the operations differ.
const std::vector<std::uint8_t>& StartOct() {
    static const std::vector<std::uint8_t> oct =
        fixtures::DemoOctFile(fixtures::PvlFile(fixtures::SmallPvlSpec()));
    return oct;
}

// Hands out the fuzz input one byte at a time. Once the input is used up Byte() gives 0, so an
// operation that wants more operands than are left still finishes, and the same input always
// replays the same way. The data is not copied and must outlive the reader.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Covers -1 to count + 1, so bad indices are tried as well as good ones: with count 4 the byte
    // is taken modulo 7 and gives -1 to 5, of which 0 to 3 are real.
    std::int32_t Index(std::int32_t count) { return std::int32_t(Byte() % std::uint32_t(count + 3)) - 1; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

void Check(bool ok) {
    if (!ok)
        std::abort();
}

// Works in two passes, because whether a neighbour must link back depends on how many faces use
// the edge, and that is known only after all of them are counted.
void CheckFaces(const CW8LevelOCT& oct) {
    const std::vector<W8OctPhysFace>& faces = oct.GetPhysFaces();
    const std::int32_t count = std::int32_t(faces.size());
    std::map<std::pair<std::int32_t, std::int32_t>, int> edgeUse;
    for (const W8OctPhysFace& f : faces)
        for (int e = 0; e < 3; ++e) {
            const std::int32_t a = f.I32(PF::kPoints, e), b = f.I32(PF::kPoints, (e + 1) % 3);
            // The smaller point goes first in the key, so both directions count as one edge: a
            // face running 2 to 5 and one running 5 to 2 bring {2, 5} to 2.
            ++edgeUse[{std::min(a, b), std::max(a, b)}];
        }
    std::int32_t walkable = 0;
    bool other = false;
    for (std::int32_t i = 0; i < count; ++i) {
        const W8OctPhysFace& f = faces[std::size_t(i)];
        const bool isWalkable = f.I32(PF::kFlags) & PF::kWalkable;
        Check(!(isWalkable && other));
        // Set by the first face that is not walkable and never cleared, so a walkable face after
        // it fails: walkable, not, walkable aborts at the third.
        other = other || !isWalkable;
        walkable += isWalkable ? 1 : 0;
        Check(f.I32(PF::kIndex) == i);
        for (int e = 0; e < 3; ++e) {
            // A negative value means no face across this edge. The upper bound has to be checked
            // before the value indexes the faces.
            const std::int32_t n = f.I32(PF::kNeighbours, e);
            if (n < 0)
                continue;
            Check(n < count);
            // The neighbour runs this edge the other way; where no third face shares the edge, it links back.
            const W8OctPhysFace& back = faces[std::size_t(n)];
            const std::int32_t a = f.I32(PF::kPoints, e), b = f.I32(PF::kPoints, (e + 1) % 3);
            bool across = false;
            for (int k = 0; k < 3; ++k)
                across = across || (back.I32(PF::kPoints, k) == b && back.I32(PF::kPoints, (k + 1) % 3) == a);
            Check(across);
            // With three or more faces on an edge the neighbour may be linked to another of them,
            // so a link back is required only at exactly 2. It may sit in any of the neighbour's
            // three slots.
            if (edgeUse[{std::min(a, b), std::max(a, b)}] == 2)
                Check(back.I32(PF::kNeighbours, 0) == i || back.I32(PF::kNeighbours, 1) == i ||
                      back.I32(PF::kNeighbours, 2) == i);
        }
        for (int k = 0; k < 3; ++k)
            Check(f.I32(PF::kPoints, k) >= 0 && std::size_t(f.I32(PF::kPoints, k)) < oct.PhysPoints().size());
    }
    Check(oct.PhysHead().I32(PH::kFaceCount) == count);
    Check(oct.PhysHead().I32(PH::kWalkableCount) == walkable);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::LocationEditor editor;
    if (!editor.oct.SetBuffer(StartOct()))
        return 0;
    W8LevelUndoDocument octDoc(editor.oct);
    editor.undo.Track(W8LocationUndoStore::kOct, &octDoc);
    PhysicalWallsController page(editor);
    page.SetVisible(true);
    page.UpdateContents();
    Input in(data, size);
    // Takes its answers from the same input as the operations, so an edit uses up bytes in the
    // middle of a step. A byte divisible by 5 returns false with the faces untouched, which is
    // also what happens once the input has run out.
    page.SetEditFaces([&in](std::vector<W8OctPhysFace>& faces) {
        if (in.Byte() % 5 == 0)
            return false;
        PhysFaceMerge merge = PhysFaceMerge::FromFaces(faces);
        // One byte sets several fields: 133 gives walkable state 1, substance 13 and, as its high
        // bit is set, slope 2.5. Without that bit the slope stays as merged from the faces.
        const std::uint8_t choice = in.Byte();
        merge.walkable = PhysFaceMerge::Check(choice % 3);
        merge.substance = choice % 20;
        merge.slope = choice & 0x80 ? L"2.5" : merge.slope;
        merge.ApplyTo(faces);
        return true;
    });
    // The cap bounds the time of a run, since each step ends with a check of all faces.
    for (int steps = 0; in.More() && steps < 64; ++steps) {
        CW8LevelOCT& oct = editor.oct;
        const std::int32_t count = oct.PhysFaceCount();
        switch (in.Byte() % 14) {
        case 0: {
            // Up to three picks, which may repeat or lie outside the faces.
            std::vector<std::int32_t> faces;
            for (int n = in.Byte() % 4; n > 0; --n)
                faces.push_back(in.Index(count));
            page.SelectEntities(faces, 18, -1, -1);
            break;
        }
        case 1:
            page.SelectAll();
            break;
        case 2:
            page.SelectBySubstance(in.Byte() % 19);
            break;
        case 3:
            page.SelectByFilter(PhysicalWallsController::FaceFilter(in.Byte() % 5));
            break;
        case 4:
            page.ModifySelectedFaces();
            break;
        case 5:
            page.DeleteSelectedFaces(false);
            break;
        case 6:
            page.ReverseSelectedFaces();
            break;
        case 7:
            // Pastes stop doubling the faces at a few thousand: a paste of tens of thousands is a matter of
            // speed (the benchmarks'), and one input kept a run busy for minutes with it.
            if (count > 2048)
                break;
            page.CopyToClipboard(in.Byte() & 1);
            page.PasteFromClipboard();
            break;
        case 8:
            page.SetHighlightedCorners({in.Byte() % 4});
            page.AddVertexToSet();
            if (in.Byte() & 1)
                page.AddFaceFromVertexSet();
            break;
        case 9: {
            // Coordinates fall on a coarse grid of 250 units, so points often coincide. Faces take
            // indices from -1 to 7 while there are only 3 to 6 points, so some name no point.
            W8TerrainFacesNotice notice;
            for (int n = 3 + in.Byte() % 4; n > 0; --n)
                notice.points.push_back(
                    {float(in.Byte() % 8) * 250, float(in.Byte() % 4) * 250, float(in.Byte() % 8) * 250});
            for (int n = in.Byte() % 4; n > 0; --n)
                notice.faces.push_back({in.Index(6), in.Index(6), in.Index(6)});
            notice.faceTemplate.SetI32(PF::kFlags, in.Byte() & PF::kWalkable);
            page.AddFacesForMeshFaces(notice);
            break;
        }
        case 10: {
            const std::vector<vl::Vec3>& points = oct.PhysPoints();
            if (points.empty())
                break;
            // A copy, since the points belong to the OCT that the call below edits.
            const vl::Vec3 from = points[in.Byte() % points.size()];
            page.FollowMovedMeshVertices({from}, {{from.x, from.y + float(in.Byte()), from.z}});
            break;
        }
        case 11: {
            if (count == 0)
                break;
            const W8OctPhysFace& f = oct.GetPhysFaces()[std::size_t(in.Byte() % std::uint32_t(count))];
            // The corner positions are copied out before the deletion changes the faces. The point
            // indices are usable here because CheckFaces tested their range after the previous
            // step.
            std::array<vl::Vec3, 3> triangle;
            for (int k = 0; k < 3; ++k)
                triangle[std::size_t(k)] = oct.PhysPoints()[std::size_t(f.I32(PF::kPoints, k))];
            page.DeleteFacesOfMeshFaces({triangle});
            break;
        }
        case 12: {
            page.SetApplyToVertices(in.Byte() & 1);
            // Begin and end must get the same mode. The scale factor can be 0, which flattens the
            // selection along x.
            const int mode = 1 + in.Byte() % 3;
            page.BeginTransform(mode);
            if (mode == kTransformMove)
                page.MoveSelection({float(in.Byte()), 0, 0});
            else if (mode == kTransformRotate)
                page.RotateSelection({0, 1, 0}, float(in.Byte()) / 40);
            else
                page.ScaleSelection({float(in.Byte() % 5), 1, 1});
            page.EndTransform(mode);
            break;
        }
        default: {
            const bool undo = in.Byte() & 1;
            // Called without asking whether there is a step, so an empty history is tried too. The
            // store acts first, and the page is then handed the step unless its operation is
            // kOpNone.
            const W8LocationUndoStep step = undo ? editor.undo.Undo() : editor.undo.Redo();
            if (step.operation != kOpNone)
                undo ? page.UndoStep(step) : page.RedoStep(step);
            break;
        }
        }
        CheckFaces(editor.oct);
    }
    // Done once, after the last step. Only the face counts are compared; CheckFaces then tests the
    // reread faces in their own right.
    CW8LevelOCT again;
    Check(again.SetBuffer(editor.oct.BuildFileBytes()));
    Check(again.PhysFaceCount() == editor.oct.PhysFaceCount());
    CheckFaces(again);
    // The clipboard is not owned by this run's editor, so it is emptied to keep copied faces from
    // reaching the next run in the same process.
    GetW8EntityClipboard().Copy(-1, 0, {});
    return 0;
}
