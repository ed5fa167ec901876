// The physical (collision) faces of an OCT level, their points, the face pairs of plane-shaped triggers
// and the display of the faces. Walkable faces stand before all others; every face knows the faces across
// its edges, found through an index of the faces by their directed edges.

#include "w8/levels/W8LevelOCT.h"

#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8Transform.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/levels/W8ProgressCallbacks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

namespace H = W8OctHeaderLayout;
namespace PH = W8OctPhysHeadLayout;
namespace PF = W8OctPhysFaceLayout;

// With a unit normal at most one component can exceed this in size, apart from rounding: two such
// components would have squares adding up to more than 1. The order of the two tests in
// ClassifyFaceFacing therefore does not decide the outcome.
constexpr float kCos45 = 0.70710677f;

// Packs a directed edge into one number, start point in the high half and end point in the low
// half, so 3 to 7 and 7 to 3 get different keys. The casts through uint32 keep a negative point
// number from spreading its sign bits over the other half.
std::uint64_t EdgeKey(std::int32_t a, std::int32_t b) {
    return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
}

std::int32_t Point(const W8OctPhysFace& f, int corner) {
    return f.I32(PF::kPoints, corner);
}

bool IsWalkable(const W8OctPhysFace& f) {
    return (f.I32(PF::kFlags) & PF::kWalkable) != 0;
}
bool IsTriggerPlane(const W8OctPhysFace& f) {
    return (f.I32(PF::kFlags) & PF::kTriggerPlane) != 0;
}

// The four numbers are a, b, c of the normal followed by d. ComputeFacePlane stores them
// normalised, and the slope and facing code relies on that.
vl::Plane GetPlane(const W8OctPhysFace& f) {
    return {f.F32(PF::kPlane, 0), f.F32(PF::kPlane, 1), f.F32(PF::kPlane, 2), f.F32(PF::kPlane, 3)};
}

void SetPlane(W8OctPhysFace& f, const vl::Plane& p) {
    f.SetF32(PF::kPlane, p.a, 0);
    f.SetF32(PF::kPlane, p.b, 1);
    f.SetF32(PF::kPlane, p.c, 2);
    f.SetF32(PF::kPlane, p.d, 3);
}

} // namespace

// Adds delta to a counter of the physical head. The trigger face counter is recognised by the
// address of the field, so callers must pass the PH constant itself and not a copy of it. The pair
// count is then derived again by halving: 6 faces give 3 pairs, and 5 give 2 while a pair is half
// inserted or removed.
void CW8LevelOCT::SetHeadCount(const RecordField& field, std::int32_t delta) {
    m_physHead.SetI32(field, m_physHead.I32(field) + delta);
    if (&field == &PH::kTriggerFaceCount)
        m_physHead.SetI32(PH::kTriggerPairCount, m_physHead.I32(PH::kTriggerFaceCount) / 2);
}

// ---- edge index ----

void CW8LevelOCT::IndexFaceEdges(std::int32_t face) {
    // Enters the face under its three directed edges 0 to 1, 1 to 2 and 2 to 0. The entry is a
    // list because several faces may run the same edge in the same direction.
    const W8OctPhysFace& f = m_faces[std::size_t(face)];
    for (int e = 0; e < 3; ++e)
        m_edges[EdgeKey(Point(f, e), Point(f, (e + 1) % 3))].push_back(face);
}

// Takes the face out of the lists that IndexFaceEdges put it in. The keys are made from the points
// the face holds now, so this has to run before its corners change; afterwards the old entries
// could no longer be found.
void CW8LevelOCT::UnindexFaceEdges(std::int32_t face) {
    const W8OctPhysFace& f = m_faces[std::size_t(face)];
    for (int e = 0; e < 3; ++e) {
        // One occurrence is erased per edge, which mirrors the one entry added per edge. A face
        // with repeated points, which stands several times in one list, is thus removed completely
        // as well.
        const auto it = m_edges.find(EdgeKey(Point(f, e), Point(f, (e + 1) % 3)));
        if (it == m_edges.end())
            continue;
        std::vector<std::int32_t>& faces = it->second;
        if (const auto at = std::find(faces.begin(), faces.end(), face); at != faces.end())
            faces.erase(at);
        if (faces.empty())
            m_edges.erase(it);
    }
}

// Rebuilds the index from nothing. The index holds positions in m_faces and keys made of point
// numbers, so code that renumbers faces or points must either adjust it or invalidate it.
void CW8LevelOCT::BuildEdgeIndex() {
    m_edges.clear();
    for (std::int32_t f = 0; f < PhysFaceCount(); ++f)
        IndexFaceEdges(f);
    m_edgesValid = true;
}

// Finds the neighbours of one face afresh and writes the links on both sides. Neighbour slot e
// belongs to the edge from corner e to corner e + 1. Old links are dropped first, then faces
// sharing an edge are looked up in the index, which is built here if it is not valid.
void CW8LevelOCT::LinkNeighbours(std::int32_t i) {
    if (i < 0 || i >= PhysFaceCount())
        return;
    if (!m_edgesValid)
        BuildEdgeIndex();
    W8OctPhysFace& face = m_faces[std::size_t(i)];
    // The old neighbours must forget this face before its own slots are cleared, since those slots
    // are the way to find them. Otherwise a face that no longer shares an edge would go on naming
    // this one.
    for (int e = 0; e < 3; ++e) {
        const std::int32_t n = face.I32(PF::kNeighbours, e);
        if (n < 0 || n >= PhysFaceCount())
            continue;
        for (int k = 0; k < 3; ++k)
            if (m_faces[std::size_t(n)].I32(PF::kNeighbours, k) == i)
                m_faces[std::size_t(n)].SetI32(PF::kNeighbours, -1, k);
    }
    // Slots set to -1 also mark which edges are still open for the search below.
    for (int e = 0; e < 3; ++e)
        face.SetI32(PF::kNeighbours, -1, e);
    // Only faces that run one of this face's edges the other way can match; they are tried in array order,
    // as a pass over every face would meet them.
    std::vector<std::int32_t> candidates;
    for (int e = 0; e < 3; ++e) {
        // Two faces wound the same way run their common edge in opposite directions, so the key is
        // looked up with its ends exchanged. For a face with points 1, 2, 3 the first edge runs 1
        // to 2, and the lookup asks for 2 to 1.
        const auto it = m_edges.find(EdgeKey(Point(face, (e + 1) % 3), Point(face, e)));
        if (it != m_edges.end())
            candidates.insert(candidates.end(), it->second.begin(), it->second.end());
    }
    std::sort(candidates.begin(), candidates.end());
    // A face sharing two edges with this one is found twice, and trying it once is enough.
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (std::int32_t fi : candidates) {
        if (fi == i)
            continue;
        W8OctPhysFace& f = m_faces[std::size_t(fi)];
        for (int e = 0; e < 3; ++e) {
            // An edge that already has a neighbour keeps it. As candidates come in rising order,
            // the lowest numbered face wins where several share an edge.
            if (face.I32(PF::kNeighbours, e) != -1)
                continue;
            const std::int32_t a = Point(face, e), b = Point(face, (e + 1) % 3);
            int match = -1;
            // Finds which edge of the other face runs from b to a; its number is also the slot to
            // fill there. With a = 2 and b = 1, a face with points 1, 2, 9 has corner 1 equal to a
            // and corner 0 equal to b, which gives slot 0.
            if (a == Point(f, 1) && b == Point(f, 0))
                match = 0;
            else if (a == Point(f, 2) && b == Point(f, 1))
                match = 1;
            else if (a == Point(f, 0) && b == Point(f, 2))
                match = 2;
            if (match < 0)
                continue;
            face.SetI32(PF::kNeighbours, fi, e);
            f.SetI32(PF::kNeighbours, i, match);
            // One candidate fills at most one slot of this face, even if the two have more than
            // one edge in common.
            break;
        }
    }
}

// Gives the neighbours of a returning face their links back. The face still carries its own links,
// while DeletePhysFaces set those pointing at it to -1. The face's index and the faces it names
// must already be final, so AppendPhysFaces calls this after the whole batch stands.
void CW8LevelOCT::RestoreNeighbourLinks(const W8OctPhysFace& face) {
    const std::int32_t index = face.I32(PF::kIndex);
    // The three edges of the face with their ends exchanged, which is how a neighbour wound the
    // same way runs them.
    const std::pair<std::int32_t, std::int32_t> opposite[3] = {
        {Point(face, 0), Point(face, 2)}, {Point(face, 2), Point(face, 1)}, {Point(face, 1), Point(face, 0)}};
    for (int e = 0; e < 3; ++e) {
        const std::int32_t g = face.I32(PF::kNeighbours, e);
        if (g < 0 || g >= PhysFaceCount())
            continue;
        W8OctPhysFace& other = m_faces[std::size_t(g)];
        for (int k = 0; k < 3; ++k) {
            const std::pair<std::int32_t, std::int32_t> edge{Point(other, k), Point(other, (k + 1) % 3)};
            if (std::find(std::begin(opposite), std::end(opposite), edge) == std::end(opposite))
                continue;
            // A slot that names a face is left alone, so a link made in the meantime is not
            // overwritten. The search ends at the first shared edge whether or not it was written.
            if (other.I32(PF::kNeighbours, k) < 0)
                other.SetI32(PF::kNeighbours, index, k);
            break;
        }
    }
}

// ---- append, delete, set, swap, reverse ----

void CW8LevelOCT::AppendPhysFaces(const W8OctPhysFace* first, const W8OctPhysFace* last,
                                  std::vector<std::int32_t>* outIndices) {
    // Adds a batch in one of two ways: new faces get their places, planes, facing, leaves and
    // links here, while returning faces go back to the index they carry. An empty or null range
    // changes nothing, not even outIndices.
    if (!first || last <= first)
        return;
    const std::size_t n = std::size_t(last - first);
    if (outIndices)
        outIndices->assign(n, -1);
    // The first face decides for the whole batch. An index of -1 marks new faces; other values
    // mean that the faces bring their indices along.
    const bool assign = first->I32(PF::kIndex) == -1;
    // New walkable faces go right behind the last walkable one and others go to the end. With 10
    // faces of which 4 are walkable, the batch starts at 4 or at 10. As the first face speaks for
    // the rest, a batch of new faces must be of one kind or the walkable block is broken up.
    const std::int32_t start = IsWalkable(*first) ? m_physHead.I32(PH::kWalkableCount) : PhysFaceCount();
    // Several new faces in the middle are inserted in one pass, since each insertion below walks
    // over the existing faces. A single face, faces at the end and returning faces go through the
    // loop.
    if (assign && n > 1 && start >= 0 && start < PhysFaceCount())
        return InsertNewPhysFaces(first, n, start, outIndices);
    // New faces that all go behind the last one are registered together once they stand.
    const std::int32_t end = PhysFaceCount();
    const bool atEnd = assign && start >= end;
    // Faces that come back carry their final indices and neighbours: those are not shifted by the faces
    // of the same batch inserted after them, and their links are restored once all of them stand.
    std::vector<std::int32_t> restored;
    for (std::size_t k = 0; k < n; ++k) {
        W8OctPhysFace face = first[k];
        std::int32_t p = assign ? start + std::int32_t(k) : face.I32(PF::kIndex);
        // The clamp keeps the place between 0 and the current count, both of which are valid
        // places to insert at.
        p = std::clamp(p, 0, PhysFaceCount());
        // Inserting before existing faces moves them up by one, so face numbers held in records,
        // leaves and the restored list have to follow. At the end nothing moves and the edge index
        // can stay valid.
        if (p < PhysFaceCount()) {
            for (std::int32_t& r : restored)
                r += r >= p ? 1 : 0;
            for (std::int32_t i = 0; i < PhysFaceCount(); ++i) {
                W8OctPhysFace& f = m_faces[std::size_t(i)];
                if (f.I32(PF::kIndex) >= p)
                    f.SetI32(PF::kIndex, f.I32(PF::kIndex) + 1);
                // Here i is the place before the insertion, while the restored list was just
                // shifted to places after it, hence the added 1 for faces from p on. Returning
                // faces are skipped because their links already have their final values.
                if (std::find(restored.begin(), restored.end(), i + (i >= p ? 1 : 0)) != restored.end())
                    continue;
                for (int e = 0; e < 3; ++e)
                    if (f.I32(PF::kNeighbours, e) >= p)
                        f.SetI32(PF::kNeighbours, f.I32(PF::kNeighbours, e) + 1, e);
            }
            // The leaves must renumber the old faces before p is given to the new one, or entries
            // for the old face p would be read as the new face.
            m_leaves.OnPhysFaceInserted(p);
            InvalidateEdges();
        }
        face.SetI32(PF::kIndex, p); // a restored index past the end becomes the last position
        m_faces.insert(m_faces.begin() + p, face);
        m_header.SetI32(H::kPhysFaceCount, m_header.I32(H::kPhysFaceCount) + 1);
        SetHeadCount(PH::kFaceCount, 1);
        SetHeadCount(IsWalkable(face) ? PH::kWalkableCount : PH::kOtherCount, 1);
        if (IsTriggerPlane(face))
            SetHeadCount(PH::kTriggerFaceCount, 1);
        // Reached with a valid index when the face was appended at the end. After an insertion in
        // the middle LinkNeighbours builds the index again, with this face already in it.
        if (m_edgesValid)
            IndexFaceEdges(p);
        if (assign) {
            if (outIndices)
                (*outIndices)[k] = p;
            // The plane comes first: slope and facing are read from it, and the leaf search takes
            // it as an argument. Faces going to the end wait for their leaves until the batch is
            // complete.
            ComputeFacePlane(p);
            ComputeFaceSlope(p);
            ClassifyFaceFacing(p);
            if (!atEnd)
                RegisterPhysFaceLeaves(p, true);
            LinkNeighbours(p);
        } else {
            // A returning face keeps the plane, slope and facing bits it was saved with. Its place
            // is remembered because later insertions of this batch may still move it.
            restored.push_back(p);
        }
    }
    if (atEnd)
        RegisterNewPhysFaces(end, std::int32_t(n));
    for (std::int32_t p : restored)
        RestoreNeighbourLinks(m_faces[std::size_t(p)]);
    if (assign)
        m_physChanged = true;
    SetModified();
}

// One-pass insertion for AppendPhysFaces, which passes n above 1 and a start inside the array.
// With 10 faces, start 4 and n 3, the old faces 4 to 9 become 7 to 12 and the new ones take 4 to
// 6. The range must not lie inside m_faces, because it is inserted into that same vector.
void CW8LevelOCT::InsertNewPhysFaces(const W8OctPhysFace* first, std::size_t n, std::int32_t start,
                                     std::vector<std::int32_t>* outIndices) {
    // The same as inserting them one after the other: the faces behind move once by n, and each new face
    // links to the faces that stand when its turn comes (the old ones and the new ones before it).
    const std::int32_t shift = std::int32_t(n);
    // The index has to exist under the old numbers before they shift, since its entries are moved
    // along below instead of being built again.
    if (!m_edgesValid)
        BuildEdgeIndex();
    // Runs before the new records are inserted, so that just the old faces are shifted.
    for (W8OctPhysFace& f : m_faces) {
        if (f.I32(PF::kIndex) >= start)
            f.SetI32(PF::kIndex, f.I32(PF::kIndex) + shift);
        for (int e = 0; e < 3; ++e)
            if (f.I32(PF::kNeighbours, e) >= start)
                f.SetI32(PF::kNeighbours, f.I32(PF::kNeighbours, e) + shift, e);
    }
    for (auto& [edge, faces] : m_edges)
        for (std::int32_t& f : faces)
            f += f >= start ? shift : 0;
    m_leaves.OnPhysFacesInserted(start, shift);
    m_faces.insert(m_faces.begin() + start, first, first + n);
    for (std::int32_t k = 0; k < shift; ++k) {
        const std::int32_t p = start + k;
        W8OctPhysFace& face = m_faces[std::size_t(p)];
        face.SetI32(PF::kIndex, p);
        m_header.SetI32(H::kPhysFaceCount, m_header.I32(H::kPhysFaceCount) + 1);
        SetHeadCount(PH::kFaceCount, 1);
        SetHeadCount(IsWalkable(face) ? PH::kWalkableCount : PH::kOtherCount, 1);
        if (IsTriggerPlane(face))
            SetHeadCount(PH::kTriggerFaceCount, 1);
        // The new faces all stand in m_faces by now, but LinkNeighbours finds faces through the
        // index alone. Indexing them one at a time makes each link to those before it, and the
        // later ones then link back.
        IndexFaceEdges(p);
        if (outIndices)
            (*outIndices)[std::size_t(k)] = p;
        ComputeFacePlane(p);
        ComputeFaceSlope(p);
        ClassifyFaceFacing(p);
        LinkNeighbours(p);
    }
    // Leaves come last, in one batch, because they need the planes of all the new faces and may
    // add many leaves to the octree at once.
    RegisterNewPhysFaces(start, shift);
    m_physChanged = true;
    SetModified();
}

void CW8LevelOCT::DeletePhysFaces(const std::vector<std::int32_t>& indices,
                                  std::vector<W8OctPhysFace>* outFaces) {
    // A strictly falling list within range can be handled in one pass. Checking the two ends is
    // enough for the range, as the values between them lie between. {9, 5, 2} qualifies, while {2,
    // 5} and {5, 5} do not.
    const bool falling =
        indices.size() > 1 && indices.back() >= 0 && indices.front() < PhysFaceCount() &&
        std::adjacent_find(indices.begin(), indices.end(),
                           [](std::int32_t a, std::int32_t b) { return a <= b; }) == indices.end();
    if (falling)
        return DeleteFallingPhysFaces(indices, outFaces);
    std::vector<W8OctPhysFace> removed;
    // In this path a number is read against the numbering left by the deletions before it. For {2,
    // 5} the second deletion takes the face that stood at 6 at the start.
    for (std::int32_t i : indices) {
        if (i < 0 || i >= PhysFaceCount())
            continue;
        m_leaves.RemovePhysFace(i);
        // The copy is taken before the record is erased. Its own links already reflect the earlier
        // deletions of this call, which is the state needed to put the faces back in the opposite
        // order.
        removed.push_back(m_faces[std::size_t(i)]);
        const W8OctPhysFace& face = m_faces[std::size_t(i)];
        m_header.SetI32(H::kPhysFaceCount, m_header.I32(H::kPhysFaceCount) - 1);
        SetHeadCount(PH::kFaceCount, -1);
        SetHeadCount(IsWalkable(face) ? PH::kWalkableCount : PH::kOtherCount, -1);
        if (IsTriggerPlane(face))
            SetHeadCount(PH::kTriggerFaceCount, -1);
        m_faces.erase(m_faces.begin() + i);
        for (W8OctPhysFace& f : m_faces) {
            if (f.I32(PF::kIndex) > i)
                f.SetI32(PF::kIndex, f.I32(PF::kIndex) - 1);
            // A link to the deleted face becomes -1, and links to faces above it follow them down
            // by one.
            for (int e = 0; e < 3; ++e) {
                const std::int32_t nb = f.I32(PF::kNeighbours, e);
                if (nb == i)
                    f.SetI32(PF::kNeighbours, -1, e);
                else if (nb > i)
                    f.SetI32(PF::kNeighbours, nb - 1, e);
            }
        }
        InvalidateEdges();
        SetModified();
    }
    if (outFaces) {
        // Last deleted first: faces deleted in descending order come back in ascending order.
        std::reverse(removed.begin(), removed.end());
        *outFaces = std::move(removed);
    }
}

// One-pass deletion for DeletePhysFaces, which has checked that the list falls strictly and stays
// in range; nothing is checked again here. Example: with 10 faces and {7, 3} removed, face 5
// becomes 4 and face 8 becomes 6.
void CW8LevelOCT::DeleteFallingPhysFaces(const std::vector<std::int32_t>& indices,
                                         std::vector<W8OctPhysFace>* outFaces) {
    // Removing the faces one by one, highest first, takes from every later index (a face's own, its
    // neighbours', the leaves') the number of removed faces below it, and a link to a removed face goes:
    // the same in one pass.
    const std::int32_t count = PhysFaceCount();
    std::vector<char> gone(std::size_t(count), 0);
    for (std::int32_t i : indices)
        gone[std::size_t(i)] = 1;
    // below[v] is the number of removed faces with a number less than v. The extra entry at the
    // end answers for v equal to count. The table also tells which faces go: v is removed where
    // below[v + 1] is greater than below[v].
    std::vector<std::int32_t> below(std::size_t(count) + 1, 0);
    for (std::int32_t v = 0; v < count; ++v)
        below[std::size_t(v) + 1] = below[std::size_t(v)] + gone[std::size_t(v)];
    const auto shifted = [&below, count](std::int32_t v) {
        // Negative values mean no link and stay as they are. Values past the end are lowered by
        // the total number removed.
        return v < 0 ? v : v - below[std::size_t(std::min(v, count))];
    };
    // A removed face has seen the removals of the higher faces before it: the first k of the list.
    const auto takenBefore = [&indices](std::size_t k, std::int32_t v, bool& taken) {
        // As the list falls, the entries above v come first and a binary search finds where they
        // end. For {7, 3, 1} with k = 2 and v = 5 the first entry not above 5 is the 3, so one
        // lower face is gone and a link to 5 reads 4. An entry equal to v is reported through
        // taken and not counted as lower.
        const auto end = indices.begin() + std::ptrdiff_t(k);
        const auto at = std::partition_point(indices.begin(), end, [v](std::int32_t x) { return x > v; });
        taken = at != end && *at == v;
        return std::int32_t(end - at) - (taken ? 1 : 0);
    };
    std::vector<W8OctPhysFace> removed;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const std::int32_t i = indices[k];
        const W8OctPhysFace& face = m_faces[std::size_t(i)];
        // The saved copy gets the index and links it would have had at its own turn, with the
        // higher faces gone and the lower ones still there. That is what AppendPhysFaces expects
        // when the faces return from lowest to highest.
        W8OctPhysFace copy = face;
        bool taken = false;
        const std::int32_t own = copy.I32(PF::kIndex);
        if (own >= 0)
            copy.SetI32(PF::kIndex, own - takenBefore(k, own, taken));
        for (int e = 0; e < 3; ++e) {
            const std::int32_t nb = copy.I32(PF::kNeighbours, e);
            if (nb < 0)
                continue;
            const std::int32_t lower = takenBefore(k, nb, taken);
            copy.SetI32(PF::kNeighbours, taken ? -1 : nb - lower, e);
        }
        removed.push_back(copy);
        m_header.SetI32(H::kPhysFaceCount, m_header.I32(H::kPhysFaceCount) - 1);
        SetHeadCount(PH::kFaceCount, -1);
        SetHeadCount(IsWalkable(face) ? PH::kWalkableCount : PH::kOtherCount, -1);
        if (IsTriggerPlane(face))
            SetHeadCount(PH::kTriggerFaceCount, -1);
    }
    m_leaves.RemovePhysFaces(below);
    // The kept faces close up in place. The write position never passes the read position, so no
    // face is overwritten before it has been read.
    std::size_t kept = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        if (gone[std::size_t(i)])
            continue;
        W8OctPhysFace f = m_faces[std::size_t(i)];
        f.SetI32(PF::kIndex, shifted(f.I32(PF::kIndex)));
        for (int e = 0; e < 3; ++e) {
            const std::int32_t nb = f.I32(PF::kNeighbours, e);
            // The test against gone comes first because shifted would turn a link to a removed
            // face into the number of another face.
            f.SetI32(PF::kNeighbours, nb >= 0 && nb < count && gone[std::size_t(nb)] ? -1 : shifted(nb), e);
        }
        m_faces[kept++] = f;
    }
    m_faces.resize(kept);
    InvalidateEdges();
    SetModified();
    if (outFaces) {
        std::reverse(removed.begin(), removed.end());
        *outFaces = std::move(removed);
    }
}

// Takes over flags, owner, surface values and slope, but not points, plane, index or links. If the
// walkable flag changes, the face is swapped to the border of the walkable block. Returns the
// place it was swapped with, or -1 if it stayed or the index is out of range.
std::int32_t CW8LevelOCT::SetPhysFace(std::int32_t i, const W8OctPhysFace& face) {
    if (i < 0 || i >= PhysFaceCount())
        return -1;
    W8OctPhysFace& f = m_faces[std::size_t(i)];
    const std::int32_t oldFlags = f.I32(PF::kFlags), newFlags = face.I32(PF::kFlags);
    for (const RecordField* field : {&PF::kFlags, &PF::kOwner, &PF::kN1, &PF::kKept56, &PF::kFf1, &PF::kFf2})
        f.SetI32(*field, face.I32(*field));
    f.SetU8(PF::kEnvironment, face.U8(PF::kEnvironment));
    f.SetU8(PF::kSubstance, face.U8(PF::kSubstance));
    f.SetI16(PF::kSh2, face.I16(PF::kSh2));
    const float slope = face.F32(PF::kSlope);
    // NaN is caught first because clamp compares with less-than and would hand it back unchanged.
    f.SetF32(PF::kSlope, std::isnan(slope) ? 0.0f : std::clamp(slope, -1.0f, 1.0f));
    m_physChanged = true;
    SetModified();
    // The exclusive or is non-zero just when the bit changes, so writing the same flag twice does
    // not count the face twice.
    if ((oldFlags ^ newFlags) & PF::kTriggerPlane)
        SetHeadCount(PH::kTriggerFaceCount, (newFlags & PF::kTriggerPlane) ? 1 : -1);
    if (!((oldFlags ^ newFlags) & PF::kWalkable))
        return -1;
    // The count before the change, which is also the place of the first face that is not walkable.
    const std::int32_t walkable = m_physHead.I32(PH::kWalkableCount);
    std::int32_t partner = -1;
    if (newFlags & PF::kWalkable) {
        // With 4 walkable faces, a face at 7 that becomes walkable trades places with the one at
        // 4, and the block then covers 0 to 4. A face already at 4 needs no swap, because the
        // raised count takes it in.
        partner = i > walkable ? walkable : -1;
        SetHeadCount(PH::kWalkableCount, 1);
        SetHeadCount(PH::kOtherCount, -1);
    } else {
        SetHeadCount(PH::kWalkableCount, -1);
        SetHeadCount(PH::kOtherCount, 1);
        // With 4 walkable faces, a face at 1 that stops being walkable trades places with the last
        // one at 3, and the block shrinks to 0 to 2. A face at 3 already stands on the border.
        partner = i < walkable - 1 ? walkable - 1 : -1;
    }
    if (partner >= 0)
        SwapPhysFaces(i, partner);
    return partner;
}

// Exchanges two records and makes the references to them follow. Outside a batch, links and leaves
// are renamed at once; between BeginFaceSwaps and EndFaceSwaps just the movement is noted, which
// saves a pass over the faces for each swap.
void CW8LevelOCT::SwapPhysFaces(std::int32_t i, std::int32_t j) {
    if (i < 0 || j < 0 || i >= PhysFaceCount() || j >= PhysFaceCount())
        return;
    std::swap(m_faces[std::size_t(i)], m_faces[std::size_t(j)]);
    // The stored index travelled with the record and has to name the new place again.
    m_faces[std::size_t(i)].SetI32(PF::kIndex, i);
    m_faces[std::size_t(j)].SetI32(PF::kIndex, j);
    if (!m_swapOrigins.empty()) {
        std::swap(m_swapOrigins[std::size_t(i)], m_swapOrigins[std::size_t(j)]);
    } else {
        m_leaves.SwapPhysFaces(i, j);
        for (W8OctPhysFace& f : m_faces)
            for (int e = 0; e < 3; ++e) {
                // Reading the link once and choosing between the two names keeps a link changed
                // from i to j from being changed back.
                const std::int32_t nb = f.I32(PF::kNeighbours, e);
                if (nb == i || nb == j)
                    f.SetI32(PF::kNeighbours, nb == i ? j : i, e);
            }
    }
    InvalidateEdges();
    SetModified();
}

// Starts a batch of swaps. m_swapOrigins[p] holds the number that the face now at p had at the
// start, and the array being non-empty is what tells SwapPhysFaces that a batch runs. Until
// EndFaceSwaps, links and leaves still use the starting numbers, and faces must not be added or
// removed because the array has one entry per face.
void CW8LevelOCT::BeginFaceSwaps() {
    m_swapOrigins.resize(std::size_t(PhysFaceCount()));
    for (std::size_t i = 0; i < m_swapOrigins.size(); ++i)
        m_swapOrigins[i] = std::int32_t(i);
}

void CW8LevelOCT::EndFaceSwaps() {
    // Every swap renames the two places in all links and leaves; together they send each face's number at
    // the start to the place the face stands in now.
    const std::int32_t count = std::int32_t(m_swapOrigins.size());
    std::vector<std::int32_t> now(m_swapOrigins.size());
    bool moved = false;
    for (std::int32_t p = 0; p < count; ++p) {
        // Turns the table round, from place and origin to origin and place. Origins {2, 0, 1} give
        // now = {1, 2, 0}, so a link to face 2 becomes a link to 0.
        now[std::size_t(m_swapOrigins[std::size_t(p)])] = p;
        moved = moved || m_swapOrigins[std::size_t(p)] != p;
    }
    // Cleared before the early return too, so that later swaps rename at once again even when
    // those of this batch cancelled out.
    m_swapOrigins.clear();
    if (!moved)
        return;
    const auto renamed = [&now, count](std::int32_t v) {
        return v >= 0 && v < count ? now[std::size_t(v)] : v;
    };
    m_leaves.RenamePhysFaces(renamed);
    for (W8OctPhysFace& f : m_faces)
        for (int e = 0; e < 3; ++e)
            f.SetI32(PF::kNeighbours, renamed(f.I32(PF::kNeighbours, e)), e);
}

// Turns faces over by exchanging corners 0 and 2, which reverses the winding. A number listed
// twice turns its face twice, which brings back the original winding.
void CW8LevelOCT::ReversePhysFaces(const std::vector<std::int32_t>& indices) {
    for (std::int32_t i : indices) {
        if (i < 0 || i >= PhysFaceCount())
            continue;
        W8OctPhysFace& f = m_faces[std::size_t(i)];
        // The face's edges change in the index rather than the index being built again for every face.
        if (m_edgesValid)
            UnindexFaceEdges(i);
        const std::int32_t a = Point(f, 0);
        f.SetI32(PF::kPoints, Point(f, 2), 0);
        f.SetI32(PF::kPoints, a, 2);
        if (m_edgesValid)
            IndexFaceEdges(i);
        // Neighbours are matched by edges run in opposite directions, so a face turned alone loses
        // the link to a neighbour that was not turned. When both are in the list, the link is
        // found again at the turn of the second.
        LinkNeighbours(i);
        const vl::Plane p = GetPlane(f);
        // Negating all four numbers keeps the plane where it is and flips its normal. The slope is
        // the normal's Y and flips with it. The facing bits are tested on absolute values and the
        // triangle covers the same cells, so flags and leaves need no update.
        SetPlane(f, {-p.a, -p.b, -p.c, -p.d});
        f.SetF32(PF::kSlope, -f.F32(PF::kSlope));
    }
    SetModified();
}

// ---- plane, facing, octree ----

void CW8LevelOCT::FaceCorners(const W8OctPhysFace& f, vl::Vec3 (&corners)[3]) const {
    // Callers pass faces whose points exist; a point that does not reads as the origin.
    for (int k = 0; k < 3; ++k) {
        const std::int32_t p = Point(f, k);
        corners[k] = p >= 0 && p < std::int32_t(m_points.size()) ? m_points[std::size_t(p)] : vl::Vec3{};
    }
}

// Derives the plane from the corner positions, with the order of the corners deciding the side the
// normal points to. The index is not checked. Slope, facing and leaves depend on the result and
// have to be renewed after it.
void CW8LevelOCT::ComputeFacePlane(std::int32_t i) {
    W8OctPhysFace& f = m_faces[std::size_t(i)];
    vl::Vec3 c[3];
    FaceCorners(f, c);
    SetPlane(f, vl::PlaneNormalize(vl::PlaneFromPoints(c[0], c[1], c[2])));
}

// The slope is the Y part of the unit normal: 1 or -1 for a level face, 0 for an upright one. It
// must run after ComputeFacePlane.
void CW8LevelOCT::ComputeFaceSlope(std::int32_t i) {
    W8OctPhysFace& f = m_faces[std::size_t(i)];
    f.SetF32(PF::kSlope, f.F32(PF::kPlane, 1));
}

// Sets at most one of two bits from the stored normal. A normal of (0.6, 0, 0.8) gets kFacingZ;
// one with neither Y nor Z above the limit gets no bit. Returns whether the flags changed, which
// CheckPhysFaces counts as a correction.
bool CW8LevelOCT::ClassifyFaceFacing(std::int32_t i) {
    W8OctPhysFace& f = m_faces[std::size_t(i)];
    const std::int32_t old = f.I32(PF::kFlags);
    std::int32_t flags = old & ~(PF::kHorizontal | PF::kFacingZ);
    if (std::fabs(f.F32(PF::kPlane, 1)) > kCos45)
        flags |= PF::kHorizontal;
    else if (std::fabs(f.F32(PF::kPlane, 2)) > kCos45)
        flags |= PF::kFacingZ;
    f.SetI32(PF::kFlags, flags);
    return flags != old;
}

bool CW8LevelOCT::RegisterPhysFace(std::int32_t i) {
    return RegisterPhysFaceLeaves(i, false);
}

// Finds the grid cells the triangle touches, makes sure they have leaves and lists the face in
// those. With fresh set, the face must not stand in a leaf yet, and the result says whether it got
// one; otherwise the old entries are replaced and the result says whether they changed.
bool CW8LevelOCT::RegisterPhysFaceLeaves(std::int32_t i, bool fresh) {
    if (i < 0 || i >= PhysFaceCount() || m_grid.empty())
        return false;
    const W8OctPhysFace& f = m_faces[std::size_t(i)];
    vl::Vec3 c[3];
    FaceCorners(f, c);
    // Cells first, then the leaves of the new ones in one batch: a face drawn across many empty cells (a
    // point moved far) would otherwise renumber the whole grid once for every leaf it adds.
    std::set<std::int32_t> cells, leaves;
    // Restricts TriangleCells to gathering cells. The flag is a member and has to be reset right
    // after the call, or later calls would still run in this mode.
    m_collectOnly = true;
    TriangleCells(c[0], c[1], c[2], GetPlane(f), cells);
    m_collectOnly = false;
    EnsureCellLeaves(cells);
    CellsToLeaves(cells, leaves);
    // A cell that still has no leaf reads as leaf 0, in which no face may be listed.
    leaves.erase(0);
    if (fresh) {
        // A face just inserted stands in no leaf: no need to look for it in every leaf first.
        m_leaves.AddNewPhysFace(i, {leaves.begin(), leaves.end()});
        SetModified();
        return !leaves.empty();
    }
    const bool changed = m_leaves.SetPhysFaceLeaves(i, leaves);
    if (changed)
        SetModified();
    return changed;
}

// Works out the leaves of several faces without listing the faces anywhere yet; the callers do
// that. Returns false, with outLeaves untouched, when the new leaves cannot be merged. The face
// numbers must be valid and the grid must not be empty.
bool CW8LevelOCT::CollectFaceLeaves(const std::vector<std::int32_t>& faces,
                                    std::vector<std::vector<std::int32_t>>& outLeaves) {
    // Face by face, every face that touches a cell without a leaf would renumber the whole grid and all
    // leaves for its new leaves; merged at once, the octree ends up the same (see W8OctTree::MergeLeaves).
    std::vector<std::vector<std::int32_t>> cells(faces.size());
    std::vector<std::int32_t> fresh;
    for (std::size_t k = 0; k < faces.size(); ++k) {
        const W8OctPhysFace& f = m_faces[std::size_t(faces[k])];
        vl::Vec3 c[3];
        FaceCorners(f, c);
        TriangleCells(c[0], c[1], c[2], GetPlane(f), cells[k]);
        // A grid value of 0 means that the cell has no leaf yet.
        for (std::int32_t cell : cells[k])
            if (m_grid[std::size_t(cell)] == 0)
                fresh.push_back(cell);
    }
    std::sort(fresh.begin(), fresh.end());
    fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
    if (!MergeCellLeaves(fresh))
        return false;
    outLeaves.assign(faces.size(), {});
    // The grid is read again after the merge, because leaf numbers may have changed with the new
    // leaves. Cells may share a leaf, so the list is sorted and duplicates are removed.
    for (std::size_t k = 0; k < faces.size(); ++k) {
        std::vector<std::int32_t>& leaves = outLeaves[k];
        for (std::int32_t cell : cells[k])
            if (const std::int32_t leaf = m_grid[std::size_t(cell)]; leaf != 0)
                leaves.push_back(leaf);
        std::sort(leaves.begin(), leaves.end());
        leaves.erase(std::unique(leaves.begin(), leaves.end()), leaves.end());
    }
    return true;
}

// Lists a run of just inserted faces in their leaves. They must not stand in a leaf yet, since
// AddNewPhysFace is used without a search for old entries.
void CW8LevelOCT::RegisterNewPhysFaces(std::int32_t first, std::int32_t count) {
    if (count <= 0 || m_grid.empty())
        return;
    std::vector<std::int32_t> faces(static_cast<std::size_t>(count));
    for (std::int32_t k = 0; k < count; ++k)
        faces[std::size_t(k)] = first + k;
    std::vector<std::vector<std::int32_t>> leaves;
    if (!CollectFaceLeaves(faces, leaves)) {
        // A tree the merge does not take, or one too full for all of them: face by face, as far as it goes.
        for (std::int32_t f : faces)
            RegisterPhysFaceLeaves(f, true);
        return;
    }
    for (std::size_t k = 0; k < faces.size(); ++k)
        m_leaves.AddNewPhysFace(faces[k], leaves[k]);
    SetModified();
}

// Moves existing faces to the leaves they touch now. False means that the octree could not take
// the leaves needed and that the faces kept their old entries, so callers can put back planes and
// points and be where they were. An empty list or an empty grid counts as success.
bool CW8LevelOCT::RegisterPhysFaces(const std::vector<std::int32_t>& faces) {
    if (faces.empty() || m_grid.empty())
        return true;
    std::vector<std::vector<std::int32_t>> leaves;
    if (!CollectFaceLeaves(faces, leaves)) {
        // A tree the merge does not take, or one too full for all of them: the leaves of every cell the
        // faces touch go in together or not at all, then the faces one by one find them.
        std::set<std::int32_t> cells;
        std::vector<std::int32_t> touched;
        for (std::int32_t i : faces) {
            const W8OctPhysFace& f = m_faces[std::size_t(i)];
            vl::Vec3 c[3];
            FaceCorners(f, c);
            touched.clear();
            TriangleCells(c[0], c[1], c[2], GetPlane(f), touched);
            cells.insert(touched.begin(), touched.end());
        }
        // Must come before the first RegisterPhysFace: once the leaves of all cells exist,
        // registering one face after the other can no longer stop half way.
        if (!EnsureAllCellLeaves(cells))
            return false;
        for (std::int32_t f : faces)
            RegisterPhysFace(f);
        return true;
    }
    // Where each face stands now, in one pass over the leaves rather than one a face.
    std::vector<std::set<std::int32_t>> now, wanted;
    m_leaves.FindPhysFacesLeaves(faces, now);
    for (const std::vector<std::int32_t>& list : leaves)
        wanted.emplace_back(list.begin(), list.end());
    if (m_leaves.SetPhysFacesLeaves(faces, wanted, now))
        SetModified();
    return true;
}

W8Box CW8LevelOCT::GetFaceBox(std::int32_t i) const {
    W8Box box;
    if (i < 0 || i >= PhysFaceCount())
        return box;
    vl::Vec3 c[3];
    FaceCorners(m_faces[std::size_t(i)], c);
    box.FromTriangle(c[0], c[1], c[2]);
    return box;
}

// A face counts as outside as soon as its box is not wholly contained, so one corner beyond the
// limit is enough. Trigger planes are exempt, and so is a number out of range.
bool CW8LevelOCT::IsFaceOutsideWorld(std::int32_t i) const {
    if (i < 0 || i >= PhysFaceCount() || IsTriggerPlane(m_faces[std::size_t(i)]))
        return false;
    return !ExpandedBox().Contains(GetFaceBox(i));
}

// Goes over the faces, corrects facing bits and leaf entries and counts what it found. Returns
// false with the four counts at 0 if the octree has no room for the leaves needed.
bool CW8LevelOCT::CheckPhysFaces(std::int32_t& outside, std::int32_t& newLeaves,
                                 std::int32_t& inconsistencies, std::int32_t& facingFixes,
                                 const W8ProgressCallbacks* progress) {
    outside = newLeaves = inconsistencies = facingFixes = 0;
    const std::int32_t leavesBefore = m_tree.LeafCount();
    const std::int32_t count = PhysFaceCount();
    // The leaves of every touched cell in one batch first; registering the faces then finds them.
    std::set<std::int32_t> cells;
    m_collectOnly = true;
    for (std::int32_t i = 0; i < count; ++i) {
        vl::Vec3 c[3];
        FaceCorners(m_faces[std::size_t(i)], c);
        TriangleCells(c[0], c[1], c[2], GetPlane(m_faces[std::size_t(i)]), cells);
    }
    m_collectOnly = false;
    // Faces the octree cannot give all their leaves would be left out of some of their cells: the check
    // changes nothing then.
    if (!EnsureAllCellLeaves(cells))
        return false;
    // Starting at -1 lets 0 percent be reported, and comparing with the last value sends each
    // percentage once.
    int reported = -1;
    for (std::int32_t i = 0; i < count; ++i) {
        outside += IsFaceOutsideWorld(i) ? 1 : 0;
        facingFixes += ClassifyFaceFacing(i) ? 1 : 0;
        inconsistencies += RegisterPhysFace(i) ? 1 : 0;
        // The product is formed in 64 bits, as a 32-bit one would overflow from face 21,474,837
        // on. Dividing by count is fine here because the loop does not run when it is 0.
        const int percent = int(std::int64_t(i) * 100 / count);
        if (percent > reported && progress) {
            progress->SetPercent(percent, kIdCheckingPhysFaces);
            reported = percent;
        }
    }
    if (progress)
        progress->SetPercent(100, kIdCheckingPhysFaces);
    newLeaves = m_tree.LeafCount() - leavesBefore;
    if (newLeaves != 0 || inconsistencies != 0)
        SetModified();
    return true;
}

// Counts the faces whose leaf entries differ from the leaves their triangle touches. It compares
// without correcting, unlike CheckPhysFaces.
std::int32_t CW8LevelOCT::CountMisregisteredPhysFaces() {
    const std::int32_t count = PhysFaceCount();
    // The leaves that list each face, in one pass over the leaves.
    std::vector<std::set<std::int32_t>> listed(std::size_t(std::max(count, 0)));
    const std::vector<W8OctLeaf>& leaves = m_leaves.Leaves();
    for (std::size_t l = 0; l < leaves.size(); ++l)
        for (std::int32_t face : leaves[l].physFaces)
            if (face >= 0 && face < count)
                listed[std::size_t(face)].insert(std::int32_t(l));
    std::int32_t wrong = 0;
    m_collectOnly = true; // only look: no leaf is made for a cell that has none
    for (std::int32_t i = 0; i < count; ++i) {
        vl::Vec3 c[3];
        FaceCorners(m_faces[std::size_t(i)], c);
        std::set<std::int32_t> cells, want;
        TriangleCells(c[0], c[1], c[2], GetPlane(m_faces[std::size_t(i)]), cells);
        CellsToLeaves(cells, want); // a touched cell without a leaf gives leaf 0, which no face is listed in
        // The sets must be equal: a leaf too many counts as wrong just as a missing one does. A
        // face is counted once, however many of its leaves differ.
        wrong += want != listed[std::size_t(i)] ? 1 : 0;
    }
    m_collectOnly = false;
    return wrong;
}

void CW8LevelOCT::ClearPhysicalData() {
    m_header.SetI32(H::kPhysFaceCount, 0);
    for (const RecordField* f : {&PH::kFaceCount, &PH::kWalkableCount, &PH::kOtherCount,
                                 &PH::kTriggerFaceCount, &PH::kTriggerPairCount, &PH::kPointCount})
        m_physHead.SetI32(*f, 0);
    // Going from the highest number down, a removal leaves no higher face whose number would have
    // to change in the leaves.
    for (std::int32_t i = PhysFaceCount() - 1; i >= 0; --i)
        m_leaves.RemovePhysFace(i); // the leaves would otherwise name faces that no longer exist
    m_points.clear();
    m_faces.clear();
    InvalidateEdges();
    m_physChanged = true;
    SetModified();
}

// Matches the corners in exactly this order, starting at corner 0. A face holding the same points
// from another starting corner is not found; FindFaceByPositions tries the rotations.
std::int32_t CW8LevelOCT::FindFaceByPoints(std::int32_t a, std::int32_t b, std::int32_t c) const {
    for (std::int32_t i = 0; i < PhysFaceCount(); ++i) {
        const W8OctPhysFace& f = m_faces[std::size_t(i)];
        if (Point(f, 0) == a && Point(f, 1) == b && Point(f, 2) == c)
            return i;
    }
    return -1;
}

std::int32_t CW8LevelOCT::FindFaceByPositions(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2) const {
    const std::int32_t a = FindPhysPoint(p0), b = FindPhysPoint(p1), c = FindPhysPoint(p2);
    if (a < 0 || b < 0 || c < 0)
        return -1;
    // The three rotations keep the winding, so a face with the same corners wound the other way is
    // not found.
    for (const auto& [x, y, z] : {std::array<std::int32_t, 3>{a, b, c}, {c, a, b}, {b, c, a}})
        if (const std::int32_t f = FindFaceByPoints(x, y, z); f >= 0)
            return f;
    return -1;
}

// Appends to outFaces without clearing it. A face that matches several triangles is listed once
// for each of them.
void CW8LevelOCT::FindFacesByTriangles(const std::vector<std::array<vl::Vec3, 3>>& triangles,
                                       std::vector<std::int32_t>& outFaces) const {
    // Faces are matched by the places of their corners, not by a point looked up for each place: two
    // points may lie on one place, and a face built on the second would stay hidden behind the first.
    const float tolerance = GeomEpsilon() * GetEntityUnitScale(kW8KindPhysicalWalls);
    const auto near = [&](std::int32_t point, vl::Vec3 position) {
        return point >= 0 && std::size_t(point) < m_points.size() &&
               vl::Vec3Length(m_points[std::size_t(point)] - position) < tolerance;
    };
    // Written as a negated comparison so that a tolerance of NaN also ends here, like one of zero
    // or less.
    if (triangles.empty() || !(tolerance > 0))
        return;
    // The triangles' corners go into a grid of cells no smaller than the tolerance, so a face's first
    // corner meets only the triangles with a corner in its own or a neighbouring cell.
    const float cell = std::max(tolerance, 1e-3f);
    const auto cellOf = [cell](float v) {
        // The quotient is held within limits because converting a double beyond the range of int64
        // is undefined. The limits also leave room for the step of one cell to either side made
        // below.
        double q = std::floor(double(v) / cell);
        // Far or unset places share the outermost cells (a NaN lands there too and matches nothing).
        if (!(q > -1e15))
            q = -1e15;
        if (!(q < 1e15))
            q = 1e15;
        return std::int64_t(q);
    };
    // Unsigned arithmetic wraps, which is harmless in a hash. Two different cells may get the same
    // key; that brings in extra candidates, which the distance test then drops.
    const auto key = [](std::int64_t x, std::int64_t y, std::int64_t z) {
        return std::uint64_t(x) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(y) * 0xC2B2AE3D27D4EB4Full ^
               std::uint64_t(z) * 0x165667B19E3779F9ull;
    };
    std::unordered_multimap<std::uint64_t, std::uint32_t> grid;
    grid.reserve(triangles.size() * 3);
    // A triangle is entered under all three corners, because the first corner of a face may lie on
    // whichever of them the face starts at.
    for (std::size_t t = 0; t < triangles.size(); ++t)
        for (const vl::Vec3& p : triangles[t])
            grid.emplace(key(cellOf(p.x), cellOf(p.y), cellOf(p.z)), std::uint32_t(t));
    std::vector<std::pair<std::uint32_t, std::int32_t>> found; // triangle, face
    std::vector<std::uint32_t> candidates;
    for (std::int32_t i = 0; i < PhysFaceCount(); ++i) {
        const W8OctPhysFace& f = m_faces[std::size_t(i)];
        if (IsTriggerPlane(f))
            continue;
        const std::int32_t a = Point(f, 0), b = Point(f, 1), c = Point(f, 2);
        if (a < 0 || std::size_t(a) >= m_points.size())
            continue;
        const vl::Vec3 at = m_points[std::size_t(a)];
        const std::int64_t x = cellOf(at.x), y = cellOf(at.y), z = cellOf(at.z);
        candidates.clear();
        // Two places closer than one cell width can still lie on either side of a cell border, but
        // are at most one cell apart on an axis. The 27 cells around the face's first corner
        // therefore cover its possible matches.
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto [from, to] = grid.equal_range(key(x + dx, y + dy, z + dz));
                    for (auto it = from; it != to; ++it)
                        candidates.push_back(it->second);
                }
        // A small triangle may have several corners within these cells and would otherwise be
        // tested and listed more than once.
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (std::uint32_t t : candidates) {
            const auto& corners = triangles[t];
            // The triangle's corners in the face's winding, starting at any of them.
            for (int r = 0; r < 3; ++r)
                if (near(a, corners[std::size_t(r)]) && near(b, corners[std::size_t((r + 1) % 3)]) &&
                    near(c, corners[std::size_t((r + 2) % 3)])) {
                    found.emplace_back(t, i);
                    break;
                }
        }
    }
    // Listed as before: by triangle, then by face.
    std::sort(found.begin(), found.end());
    for (const auto& [t, face] : found)
        outFaces.push_back(face);
}

// Adds the direct neighbours of the listed faces, one step outward. The list is sorted in place,
// which the binary search needs, and the additions follow in rising order. {5, 2} where face 2
// borders 5 and 8, and face 5 borders 2 alone, becomes {2, 5, 8}.
void CW8LevelOCT::SelectFaceSiblings(std::vector<std::int32_t>& indices) const {
    std::sort(indices.begin(), indices.end());
    std::set<std::int32_t> siblings;
    for (std::int32_t i : indices)
        if (i >= 0 && i < PhysFaceCount())
            for (int e = 0; e < 3; ++e) {
                const std::int32_t n = m_faces[std::size_t(i)].I32(PF::kNeighbours, e);
                if (n >= 0 && !std::binary_search(indices.begin(), indices.end(), n))
                    siblings.insert(n);
            }
    indices.insert(indices.end(), siblings.begin(), siblings.end());
}

// Replaces outPoints with the corner numbers of the faces, rising and without duplicates. Face
// numbers out of range are skipped, while the point numbers are passed on as the faces hold them.
void CW8LevelOCT::CollectFacePoints(const std::vector<std::int32_t>& faces,
                                    std::vector<std::int32_t>& outPoints) const {
    std::set<std::int32_t> points;
    for (std::int32_t i : faces)
        if (i >= 0 && i < PhysFaceCount())
            for (int k = 0; k < 3; ++k)
                points.insert(Point(m_faces[std::size_t(i)], k));
    outPoints.assign(points.begin(), points.end());
}

// Appends faces having at least one of the points, in rising order and once each, as the inner
// loop ends at the first hit. Existing content of outFaces stays.
void CW8LevelOCT::CollectFacesOfPoints(const std::vector<std::int32_t>& points,
                                       std::vector<std::int32_t>& outFaces) const {
    const std::set<std::int32_t> wanted(points.begin(), points.end());
    for (std::int32_t i = 0; i < PhysFaceCount(); ++i)
        for (int k = 0; k < 3; ++k)
            if (wanted.count(Point(m_faces[std::size_t(i)], k))) {
                outFaces.push_back(i);
                break;
            }
}

// Brings the faces around moved points up to date: plane, slope, facing and leaves. Links need
// nothing, since they rest on point numbers and not on positions. On false the faces are as
// before, but the points are still where the caller moved them, and outFaces lists the faces
// either way.
bool CW8LevelOCT::RefreshFacesOfPoints(const std::vector<std::int32_t>& points,
                                       std::vector<std::int32_t>& outFaces) {
    outFaces.clear();
    CollectFacesOfPoints(points, outFaces);
    std::vector<W8OctPhysFace> before;
    before.reserve(outFaces.size());
    for (std::int32_t f : outFaces) {
        before.push_back(m_faces[std::size_t(f)]);
        ComputeFacePlane(f);
        ComputeFaceSlope(f);
        ClassifyFaceFacing(f);
    }
    if (RegisterPhysFaces(outFaces))
        return true;
    for (std::size_t k = 0; k < outFaces.size(); ++k)
        m_faces[std::size_t(outFaces[k])] = before[k];
    return false;
}

// ---- points ----

std::int32_t CW8LevelOCT::FindPhysPoint(vl::Vec3 position) const {
    // The tolerance is brought to the scale of the stored points before comparing. The first point
    // closer than that is returned, which need not be the nearest one.
    const float tolerance = GeomEpsilon() * GetEntityUnitScale(kW8KindPhysicalWalls);
    for (std::size_t i = 0; i < m_points.size(); ++i)
        if (vl::Vec3Length(m_points[i] - position) < tolerance)
            return std::int32_t(i);
    return -1;
}

void CW8LevelOCT::FindPhysPoints(vl::Vec3 position, std::vector<std::int32_t>& out) const {
    out.clear();
    const float tolerance = GeomEpsilon() * GetEntityUnitScale(kW8KindPhysicalWalls);
    for (std::size_t i = 0; i < m_points.size(); ++i)
        if (vl::Vec3Length(m_points[i] - position) < tolerance)
            out.push_back(std::int32_t(i));
}

// With reuse set, a point already within tolerance is returned and nothing is added. Without it a
// point of its own is made even on the same place, as AddPlanarTriggerFaces needs so that moving a
// trigger does not drag other faces along.
std::int32_t CW8LevelOCT::AddPhysPoint(vl::Vec3 position, bool reuse) {
    if (reuse)
        if (const std::int32_t found = FindPhysPoint(position); found >= 0)
            return found;
    m_points.push_back(position);
    m_physHead.SetI32(PH::kPointCount, std::int32_t(m_points.size()));
    m_physChanged = true;
    SetModified();
    return std::int32_t(m_points.size()) - 1;
}

// Changes the position alone. Planes, slopes, facing and leaves of the faces using the point still
// describe the old place until they are computed again, for example by RefreshFacesOfPoints.
void CW8LevelOCT::SetPhysPoint(std::int32_t i, vl::Vec3 position) {
    if (i < 0 || i >= std::int32_t(m_points.size()))
        return;
    m_points[std::size_t(i)] = position;
    m_physChanged = true;
    SetModified();
}

void CW8LevelOCT::ReservePendingPoints(std::int32_t n) {
    if (m_pendingCapacity < n) {
        m_pending.reserve(std::size_t(n));
        m_pendingCapacity = n;
    }
}

// Returns the number the point will have after CommitPendingPoints. With 100 points and two
// pending, the next one gets 102. m_points must therefore not grow or shrink in between. Reuse
// looks among the committed points and not among the pending ones.
std::int32_t CW8LevelOCT::AddPendingPoint(vl::Vec3 position, bool reuse) {
    if (reuse)
        if (const std::int32_t found = FindPhysPoint(position); found >= 0)
            return found;
    // More points than were reserved grow the reservation rather than writing past it.
    if (std::int32_t(m_pending.size()) >= m_pendingCapacity)
        ReservePendingPoints(std::max(1, m_pendingCapacity * 2));
    m_pending.push_back(position);
    return std::int32_t(m_points.size() + m_pending.size()) - 1;
}

// Appends the pending points in the order they were added, which is what makes the numbers given
// out by AddPendingPoint come true.
void CW8LevelOCT::CommitPendingPoints() {
    if (!m_pending.empty()) {
        m_points.insert(m_points.end(), m_pending.begin(), m_pending.end());
        m_physHead.SetI32(PH::kPointCount, std::int32_t(m_points.size()));
        m_physChanged = true;
        SetModified();
    }
    m_pending = {};
    m_pendingCapacity = 0;
}

// Removes points that no face uses and renumbers the rest. Returns how many went; with none,
// nothing is changed or marked as modified.
std::int32_t CW8LevelOCT::RemoveUnusedPoints() {
    std::vector<std::int32_t> newIndex(m_points.size(), -1);
    for (const W8OctPhysFace& f : m_faces)
        for (int k = 0; k < 3; ++k)
            if (Point(f, k) >= 0 && std::size_t(Point(f, k)) < newIndex.size())
                newIndex[std::size_t(Point(f, k))] = 0;
    std::int32_t kept = 0;
    // The table holds -1 for unused points and 0 as a mark for used ones, and the mark is replaced
    // by the new number here. With 5 points of which 0, 2 and 4 are used, it ends as 0, -1, 1, -1,
    // 2. Moving points down in place is possible because kept does not exceed p.
    for (std::size_t p = 0; p < m_points.size(); ++p)
        if (newIndex[p] == 0) {
            newIndex[p] = kept;
            m_points[std::size_t(kept++)] = m_points[p];
        }
    const std::int32_t removed = std::int32_t(m_points.size()) - kept;
    if (removed == 0)
        return 0;
    m_points.resize(std::size_t(kept));
    for (W8OctPhysFace& f : m_faces)
        for (int k = 0; k < 3; ++k)
            if (Point(f, k) >= 0 && std::size_t(Point(f, k)) < newIndex.size())
                f.SetI32(PF::kPoints, newIndex[std::size_t(Point(f, k))], k);
    m_physHead.SetI32(PH::kPointCount, kept);
    // The keys of the edge index are made of point numbers, which have just changed.
    InvalidateEdges();
    m_physChanged = true;
    SetModified();
    return removed;
}

// Moves the points without refreshing their faces. A point listed twice is moved twice.
void CW8LevelOCT::MovePhysPoints(const std::vector<std::int32_t>& indices, vl::Vec3 offset) {
    for (std::int32_t i : indices)
        if (i >= 0 && i < std::int32_t(m_points.size()))
            SetPhysPoint(i, m_points[std::size_t(i)] + offset);
}

void CW8LevelOCT::RotatePhysPoints(const std::vector<std::int32_t>& indices, vl::Vec3 centre, vl::Vec3 axis,
                                   float angle) {
    // The bits are compared because this pattern is a NaN, and a NaN does not equal itself.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &angle, 4);
    if (bits == 0xFFFFFFFFu)
        return; // no angle given
    W8Transform t;
    t.vShift = centre;
    t.fRAngle = angle;
    t.vRAxis = axis;
    for (std::int32_t i : indices)
        if (i >= 0 && i < std::int32_t(m_points.size())) {
            // The point is taken relative to the centre, rotated about the axis, and brought back
            // by the shift, which was set to the centre.
            vl::Vec3 p = m_points[std::size_t(i)] - centre;
            TransformVertices(&p, &p + 1, t, kApplyRotation | kApplyShift);
            SetPhysPoint(i, p);
        }
}

// The first valid point starts the box, so the values of a default box do not widen it. Without a
// valid point the default box is returned.
W8Box CW8LevelOCT::GetPointsBox(const std::vector<std::int32_t>& indices) const {
    W8Box box;
    bool first = true;
    for (std::int32_t i : indices)
        if (i >= 0 && i < std::int32_t(m_points.size())) {
            box = first ? W8Box{m_points[std::size_t(i)], m_points[std::size_t(i)]}
                        : box.ExpandedToPoint(m_points[std::size_t(i)]);
            first = false;
        }
    return box;
}

// Stretches the points about origin until their box has the target size. Sizes are compared in
// edit units; the factor is a plain ratio and can be applied to the stored points directly, with
// origin taken in the units of the stored points.
void CW8LevelOCT::ScalePhysPoints(const std::vector<std::int32_t>& indices, vl::Vec3 origin,
                                  vl::Vec3 targetSize) {
    W8Box box = GetPointsBox(indices);
    ScalePointToEditUnits(box.min, kW8KindPhysicalWalls);
    ScalePointToEditUnits(box.max, kW8KindPhysicalWalls);
    const vl::Vec3 size = box.GetSize();
    // Per axis the target over the size; a flat axis keeps its size unless the target is larger.
    auto fit = [](float target, float extent) {
        // Size 4 with target 6 gives 1.5, and size 0.005 with target 2 gives 400. A size of 0
        // gives 1, which also avoids dividing by zero.
        float scale =
            extent <= 0.01f ? (target > extent && extent > 0 ? target / extent : 1.0f) : target / extent;
        // A target of 0 would press the points onto one place on that axis, and no later scaling
        // could part them again, so the factor becomes 0.01.
        return scale == 0.0f ? 0.01f : scale;
    };
    const float scale[3] = {fit(targetSize.x, size.x), fit(targetSize.y, size.y), fit(targetSize.z, size.z)};
    for (std::int32_t i : indices) {
        if (i < 0 || i >= std::int32_t(m_points.size()))
            continue;
        vl::Vec3 p = m_points[std::size_t(i)];
        float* axes[3] = {&p.x, &p.y, &p.z};
        const float o[3] = {origin.x, origin.y, origin.z};
        for (int a = 0; a < 3; ++a)
            if (scale[a] != 1.0f)
                *axes[a] = o[a] + (*axes[a] - o[a]) * scale[a];
        SetPhysPoint(i, p);
    }
}

// ---- trigger planes ----

void CW8LevelOCT::ShiftTriggerOwners(std::int32_t from, std::int32_t delta) {
    // Trigger faces name their trigger by number, so they follow when a trigger is inserted or
    // removed before it. The shift covers faces with an owner of from or above.
    for (W8OctPhysFace& f : m_faces)
        if (IsTriggerPlane(f) && f.I32(PF::kOwner) >= from)
            f.SetI32(PF::kOwner, f.I32(PF::kOwner) + delta);
}

// Returns the two lowest numbered trigger faces of the owner, or -1 for those not found. The order
// matters to UpdatePlanarTriggerFaces, which gives the first and second face different corners.
void CW8LevelOCT::FindTriggerFacePair(std::int32_t owner, std::int32_t& first, std::int32_t& second) const {
    first = second = -1;
    for (std::int32_t i = 0; i < PhysFaceCount() && second < 0; ++i) {
        const W8OctPhysFace& f = m_faces[std::size_t(i)];
        if (!IsTriggerPlane(f) || f.I32(PF::kOwner) != owner)
            continue;
        (first < 0 ? first : second) = i;
    }
}

void CW8LevelOCT::CopyTriggerFaces(std::int32_t owner, std::vector<W8OctPhysFace>& outFaces) const {
    if (owner < 0)
        return;
    std::int32_t first = -1, second = -1;
    FindTriggerFacePair(owner, first, second);
    for (std::int32_t f : {first, second})
        if (f >= 0)
            outFaces.push_back(m_faces[std::size_t(f)]);
}

// Makes the two triangles of a plane-shaped trigger and inserts them under the given owner number.
// Other shapes, or a trigger without a usable plane, add nothing.
void CW8LevelOCT::AddPlanarTriggerFaces(const W8LocationTrigger& trigger, std::int32_t owner) {
    std::array<vl::Vec3, 4> corners{};
    if (trigger.GetShapeType() != kTriggerPlane || !trigger.GetPlane(corners, kW8KindPhysicalWalls))
        return;
    std::int32_t p[4];
    for (int k = 0; k < 4; ++k)
        p[k] = AddPhysPoint(corners[std::size_t(k)], false);
    // Later triggers make room for the new number before the pair is added; done afterwards, the
    // pair itself would be shifted too.
    ShiftTriggerOwners(owner, 1);
    W8OctPhysFace pair[2] = {MakeNewPhysFace(), MakeNewPhysFace()};
    // The quad is cut along corners 0 and 2. The first triangle runs that edge from 2 to 0 and the
    // second from 0 to 2, so LinkNeighbours can join them.
    const std::int32_t order[2][3] = {{p[0], p[1], p[2]}, {p[2], p[3], p[0]}};
    for (int f = 0; f < 2; ++f) {
        // The walkable flag makes AppendPhysFaces place the pair at the end of the walkable block.
        pair[f].SetI32(PF::kFlags, PF::kTriggerPlane | PF::kWalkable);
        pair[f].SetI32(PF::kOwner, owner);
        for (int k = 0; k < 3; ++k)
            pair[f].SetI32(PF::kPoints, order[f][k], k);
    }
    AppendPhysFaces(pair, pair + 2, nullptr);
}

// Moves the pair of an existing trigger to its current plane. Returns false, with points and faces
// as before, when there is no plane, no complete pair, or no room in the octree.
bool CW8LevelOCT::UpdatePlanarTriggerFaces(const W8LocationTrigger& trigger, std::int32_t owner) {
    std::array<vl::Vec3, 4> corners{};
    if (!trigger.GetPlane(corners, kW8KindPhysicalWalls))
        return false;
    std::int32_t first = -1, second = -1;
    FindTriggerFacePair(owner, first, second);
    if (first < 0 || second < 0)
        return false;
    // Must cut the quad as AddPlanarTriggerFaces does, or the corners would be written to the
    // wrong points.
    const int order[2][3] = {{0, 1, 2}, {2, 3, 0}};
    const std::vector<std::int32_t> faces = {first, second};
    // What the move changes, put back when the octree cannot take the faces where they go.
    const W8OctPhysFace facesBefore[2] = {m_faces[std::size_t(first)], m_faces[std::size_t(second)]};
    std::vector<std::pair<std::int32_t, vl::Vec3>> pointsBefore;
    const bool physChanged = m_physChanged;
    for (int f = 0; f < 2; ++f)
        for (int k = 0; k < 3; ++k) {
            // Corners 0 and 2 of the quad are used by both triangles and so may be recorded twice,
            // the second time with the position already moved.
            const std::int32_t p = Point(m_faces[std::size_t(faces[std::size_t(f)])], k);
            if (p >= 0 && std::size_t(p) < m_points.size())
                pointsBefore.emplace_back(p, m_points[std::size_t(p)]);
            SetPhysPoint(p, corners[std::size_t(order[f][k])]);
        }
    for (std::int32_t f : faces) {
        ComputeFacePlane(f);
        ComputeFaceSlope(f);
        ClassifyFaceFacing(f);
    }
    if (!RegisterPhysFaces(faces)) {
        // Running backwards lets the earliest record of a point be written last, and that one
        // holds the position before the move.
        for (auto it = pointsBefore.rbegin(); it != pointsBefore.rend(); ++it)
            m_points[std::size_t(it->first)] = it->second;
        m_faces[std::size_t(first)] = facesBefore[0];
        m_faces[std::size_t(second)] = facesBefore[1];
        m_physChanged = physChanged;
        return false;
    }
    // Done after the octree has accepted the faces, because LinkNeighbours also writes to other
    // faces, which the way back above does not restore.
    LinkNeighbours(first);
    LinkNeighbours(second);
    // The moved points change the bounds the writer keeps in the physical head.
    m_physChanged = true;
    SetModified();
    return true;
}

// Deletes the faces of a trigger and closes the gap in the owner numbers. The saved faces come
// back with the lower one first, ready for InsertPhysFace.
void CW8LevelOCT::RemoveEntityFaces(std::int32_t owner, std::vector<W8OctPhysFace>* outFaces) {
    if (owner < 0)
        return;
    std::int32_t first = -1, second = -1;
    FindTriggerFacePair(owner, first, second);
    std::vector<std::int32_t> list;
    // The higher face goes first, so that removing it does not change the number of the lower one.
    // If just one face was found, the -1 is left out.
    for (std::int32_t f : {std::max(first, second), std::min(first, second)})
        if (f >= 0)
            list.push_back(f);
    DeletePhysFaces(list, outFaces);
    ShiftTriggerOwners(owner + 1, -1);
}

// Puts back a pair taken out by RemoveEntityFaces; the pointer must lead to two faces with the
// same owner. Owners from that number on move up first, so that the returning pair keeps the owner
// it carries.
void CW8LevelOCT::InsertPhysFace(const W8OctPhysFace* pair) {
    if (!pair)
        return;
    ShiftTriggerOwners(pair[0].I32(PF::kOwner), 1);
    AppendPhysFaces(pair, pair + 2, nullptr);
}

// ---- display ----

void CW8LevelOCT::BuildPhysFacesMesh(W8RenderMesh& mesh, std::vector<W8Material>& materials) const {
    static constexpr const char* kTextures[] = {
        "s_stucco1.tga",    "checker 128.tga", "gritty.tga",    "grass.tga",      "stone.tga",
        "shallowwater.tga", "creakywood.tga",  "solidwood.tga", "hollowwood.tga", "metal.tga",
        "gravel.tga",       "roughstone.tga",  "marble.tga",    "mud.tga",        "sand.tga",
        "leaves.tga",       "snow.tga",        "carpet.tga",    "sm_sky3.tga"};
    // An empty level leaves mesh and materials as they were passed in.
    if (IsEmpty())
        return;
    mesh = {};
    materials.assign(1, W8Material{});
    for (const char* texture : kTextures) {
        W8Material m;
        m.SetText(W8MaterialLayout::kTextures, texture);
        m.SetColour(W8MaterialLayout::kDiffuse, {1, 1, 1});
        m.SetColour(W8MaterialLayout::kAmbient, {1, 1, 1});
        // Half seen through: the walkable faces lie on the terrain, which stays in view beneath them.
        m.SetFloat(W8MaterialLayout::kAlpha, 0.5f);
        materials.push_back(m);
    }
    // A copy is scaled, so the points of the level keep their own units.
    std::vector<vl::Vec3> points(m_points);
    ScalePointsToEditUnits(points.data(), points.data() + points.size(), kW8KindPhysicalWalls);
    static constexpr float kWallUV[3][2] = {{0, 0}, {1, 0}, {1, 1}};
    for (const W8OctPhysFace& f : m_faces) {
        const bool walkable = IsWalkable(f);
        const std::uint8_t substance = f.U8(PF::kSubstance);
        // Material 0 is the plain default and texture n is material n + 1. Faces that are not
        // walkable use material 1. Substance 3 gives material 5, the fifth texture; 17 gives 19,
        // the last one; larger values fall back to 2, the same as substance 0.
        const std::uint16_t material = !walkable ? 1 : substance < 18 ? std::uint16_t(substance + 2) : 2;
        // Faces do not share vertices: face n owns vertices 3n to 3n + 2. Trigger planes and
        // corners without a point still add theirs with default values, which keeps triangle
        // numbers equal to face numbers.
        for (int k = 0; k < 3; ++k) {
            W8RenderVertex v;
            v.colour = 0xFFFFFFFFu;
            const std::int32_t p = Point(f, k);
            if (!IsTriggerPlane(f) && p >= 0 && std::size_t(p) < points.size()) {
                v.position = points[std::size_t(p)];
                // Walkable faces take the texture from their X and Z position, so the pattern runs
                // on across neighbouring faces and repeats after 4 edit units: x = 10 gives u =
                // 2.5. Walls map one corner triangle of the texture instead.
                v.u = walkable ? v.position.x / 4.0f : kWallUV[k][0];
                v.v = walkable ? -v.position.z / 4.0f : kWallUV[k][1];
            }
            mesh.vertices.push_back(v);
        }
        mesh.attributes.push_back({material, material});
    }
    // The bounds come from the physical head and not from the points, and need the same scaling as
    // the vertices.
    W8Box bounds;
    bounds.min = m_physHead.Vec(PH::kBounds, 0);
    bounds.max = m_physHead.Vec(PH::kBounds, 1);
    ScalePointToEditUnits(bounds.min, kW8KindPhysicalWalls);
    ScalePointToEditUnits(bounds.max, kW8KindPhysicalWalls);
    mesh.bounds = bounds;
    mesh.position = bounds.GetCenter();
}
