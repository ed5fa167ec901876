// The maze as level geometry: floor, ceiling and roof layers and one wall segment per closed side or
// doorway. Each segment is a box whose ends are fitted to the walls meeting it, so neighbouring segments
// close without overlapping faces; a doorway cuts an opening with jambs and a lintel.

#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8LocationMazeGen.h"

#include <algorithm>

namespace {

// Turns the maze into triangle meshes. BuildArrays fills one shared set of positions, UVs,
// materials and faces: the flat layers come first, in the order floor, ceiling, roof, and the wall
// segments follow, so a face's index tells which group it belongs to. The wall builders send their
// quads through EmitQuad, and the positions are moved and scaled only after the last of them.
// MakeMesh then copies a range of faces out of the arrays, either all at once or, for
// BuildGeometryMeshes, in parts kept to a face limit.
constexpr std::uint32_t J0 = 1, J1 = 2, J2 = 4, J3 = 8, J4 = 16, J5 = 32;

// True only when all the given bits are set; a plain & would already pass on one of them, which is
// not enough for a notch.
bool All(std::uint32_t joints, std::uint32_t bits) {
    return (joints & bits) == bits;
}

// The roof keeps the sun out; it takes the first material and a fixed texture scale.
MazePartTexturing RoofPart() {
    MazePartTexturing roof;
    roof.nMaterial = {0, 0, 0};
    roof.btChance = {100, 0, 0};
    roof.btFit = 0;
    // This part bypasses the fitting in BuildArrays, so the multiplier stands as given: one
    // texture repeat per 10 units, whatever the pitch.
    roof.fMultiplierH = 0.1f;
    roof.fMultiplierV = 0.1f;
    return roof;
}

} // namespace

// Puts all faces into a single mesh without looking at kMaxMeshFaces; BuildGeometryMeshes is the
// variant that splits.
void CW8LocationMazeGen::BuildGeometry(W8LevelMesh& mesh, bool sunLight) {
    BuildArrays();
    MakeMesh(mesh, 0, std::int32_t(m_geometry.faces.size()), sunLight);
}

std::vector<MazeMeshPart> CW8LocationMazeGen::BuildGeometryMeshes(bool sunLight) {
    BuildArrays();
    const std::int32_t total = std::int32_t(m_geometry.faces.size());
    std::vector<MazeMeshPart> parts;
    // Roles 0 and 1 are floor and ceiling, whose whole range is counted; the roof (2), the walls
    // (3) and the undivided mesh (-1) set no count here. Wall faces are renumbered from the start
    // of the part, so face 1205 in a part starting at 1000 becomes 205.
    const auto add = [&](std::int32_t first, std::int32_t end, int role) {
        MazeMeshPart& part = parts.emplace_back();
        MakeMesh(part.mesh, first, end, sunLight);
        if (role == 0)
            part.floorFaces = end - first;
        else if (role == 1)
            part.ceilingFaces = end - first;
        for (std::int32_t face : m_wallFaces)
            if (face >= first && face < end)
                part.wallFaces.push_back(face - first);
    };
    // A maze within the limit stays one mesh holding all groups, hence the counts set by hand.
    // With no faces at all the list still gets one, empty, part.
    if (total <= kMaxMeshFaces) {
        add(0, total, -1);
        parts.back().floorFaces = m_nFloorFaces;
        parts.back().ceilingFaces = m_nCeilingFaces;
        return parts;
    }
    // Layers split between cells (two faces each); walls between segments.
    const std::int32_t layerEnds[] = {m_nFloorFaces, m_nFloorFaces + m_nCeilingFaces,
                                      m_nFloorFaces + m_nCeilingFaces + m_geometry.roofFaces};
    std::int32_t first = 0;
    for (int role = 0; role < 3; ++role) {
        // Keeping the two faces of a cell together depends on the limit being an even number.
        for (; first < layerEnds[role]; first += kMaxMeshFaces)
            add(first, std::min(first + kMaxMeshFaces, layerEnds[role]), role);
        // The loop can step past the layer's end: with a limit of 1000 and 2500 floor faces, first
        // reaches 3000 and has to return to 2500, where the next layer starts.
        first = layerEnds[role];
    }
    std::vector<std::int32_t> cuts = m_geometry.segmentStarts;
    // The closing entry gives the last segment an end, so it is tested against the limit like the
    // others.
    cuts.push_back(total);
    std::int32_t end = first;
    for (std::int32_t cut : cuts) {
        // Closes the part at the previous cut once the current one would exceed the limit. With a
        // limit of 100 and cuts at 0, 40, 90 and 130, the parts are 0 to 90 and 90 to 130. Testing
        // end > first avoids an empty part; a single segment above the limit stays whole and makes
        // an oversized part.
        if (cut - first > kMaxMeshFaces && end > first) {
            add(first, end, 3);
            first = end;
        }
        end = cut;
    }
    if (end > first)
        add(first, end, 3);
    return parts;
}

// Rebuilds the arrays from scratch. The layer face counts set here are the boundaries
// BuildGeometryMeshes splits by, so they must match what BuildLayer emits.
void CW8LocationMazeGen::BuildArrays() {
    // Comes first, so that the pitch, heights and parts below are read after it.
    m_locInfo.Bound();
    const W8LocMazeGenInfo& info = m_locInfo;
    const float p = Pitch(), wallHeight = info.fWallHeight;
    for (int k = 0; k < MAZE_PART_COUNT; ++k) {
        // Works on a copy: the fitted multipliers go to m_fitted and the stored settings keep
        // their own.
        MazePartTexturing part = info.parts[std::size_t(k)];
        const bool wall = k == MAZE_PART_WALLS || k == MAZE_PART_DOORWAY_FACADE;
        // Bit 1 fits the texture across one pitch, bit 2 fits it to the wall height, or to the
        // pitch on horizontal parts. With a pitch of 4 the multiplier is 0.25, so the coordinate
        // grows by exactly 1 per cell.
        if (part.btFit & 1)
            part.fMultiplierH = 1.0f / p;
        if (part.btFit & 2)
            part.fMultiplierV = wall ? 1.0f / wallHeight : 1.0f / p;
        m_fitted[std::size_t(k)] = part;
    }
    m_geometry = {};
    m_wallFaces.clear();
    const std::int32_t cells = m_info.nWidth * m_info.nHeight;
    m_nFloorFaces = info.bCreateFloor ? 2 * cells : 0;
    m_nCeilingFaces = info.bCreateCeiling ? 2 * cells : 0;
    m_geometry.roofFaces = info.bCreateRoof ? 2 * cells : 0;
    const std::size_t layerFaces = std::size_t(m_nFloorFaces + m_nCeilingFaces + m_geometry.roofFaces);
    // Upper bound of the segments: an east and a south wall per cell, plus the west and north
    // borders. A maze of 3 by 2 cells gives 12 + 3 + 2 = 17.
    const std::size_t segments = std::size_t(2 * cells + m_info.nWidth + m_info.nHeight);
    m_geometry.positions.reserve(layerFaces * 2 + segments * 64);
    m_geometry.faces.reserve(layerFaces + segments * 96);

    if (info.bCreateFloor)
        BuildLayer(m_fitted[MAZE_PART_FLOOR], 0.0f, true);
    if (info.bCreateCeiling)
        BuildLayer(m_fitted[MAZE_PART_CEILING], wallHeight, false);
    // The small lift keeps the roof out of the plane of the ceiling and the wall tops, which both
    // lie at wallHeight.
    if (info.bCreateRoof)
        BuildLayer(RoofPart(), wallHeight + 0.05f, true);

    for (std::int32_t row = 0; row < m_info.nHeight; ++row)
        for (std::int32_t col = 0; col < m_info.nWidth; ++col) {
            const std::int32_t cell = GetCell(col, row);
            const auto segment = [&] {
                m_geometry.segmentStarts.push_back(std::int32_t(m_geometry.faces.size()));
            };
            // A cell builds its east and south walls; west and north walls are built only along
            // the maze's border. A wall between two cells is thus emitted once, by the cell to its
            // west or north.
            if (HasWall(col, row, 1)) {
                segment();
                BuildWallAlongZ(col, row, 1, cell & MAZE_DOOR_E);
            }
            if (col == 0 && HasWall(col, row, 3)) {
                segment();
                BuildWallAlongZ(0, row, 0, cell & MAZE_DOOR_W);
            }
            if (HasWall(col, row, 2)) {
                segment();
                BuildWallAlongX(col, row, 0, cell & MAZE_DOOR_S);
            }
            if (row == 0 && HasWall(col, row, 0)) {
                segment();
                BuildWallAlongX(col, 0, 1, cell & MAZE_DOOR_N);
            }
        }

    // The UVs were already computed from the unmoved corners, so the origin does not shift the
    // textures. It is added before scaling and is therefore in the same units as the wall sizes.
    for (vl::Vec3& point : m_geometry.positions) {
        if (info.btPlacement == 1) {
            point.x += m_origin.x;
            point.y += m_origin.y;
            point.z += m_origin.z;
        }
    }
    ScalePointsToStoredUnits(m_geometry.positions.data(),
                             m_geometry.positions.data() + m_geometry.positions.size(), kW8KindTerrainMesh);
}

// Emits one quad, two faces, per cell. The corner order is reversed for a layer facing down, since
// the winding decides which side a face shows.
void CW8LocationMazeGen::BuildLayer(const MazePartTexturing& part, float y, bool facingUp) {
    const float p = Pitch();
    for (std::int32_t i = 0; i < m_info.nHeight; ++i)
        for (std::int32_t j = 0; j < m_info.nWidth; ++j) {
            const float x0 = float(j) * p, z0 = float(i) * p;
            if (facingUp)
                EmitQuad(part, UvMapping::Horizontal,
                         {{{x0, y, z0}, {x0, y, z0 + p}, {x0 + p, y, z0 + p}, {x0 + p, y, z0}}});
            else
                EmitQuad(part, UvMapping::Horizontal,
                         {{{x0 + p, y, z0}, {x0 + p, y, z0 + p}, {x0, y, z0 + p}, {x0, y, z0}}});
        }
}

// Adds four corners and two faces and returns the index of the first corner, which callers use to
// attach triangles. Each quad draws its own material from m_rand, so changing the order or number
// of quads can change the materials of later ones.
std::int32_t CW8LocationMazeGen::EmitQuad(const MazePartTexturing& part, UvMapping mapping,
                                          const std::array<vl::Vec3, 4>& corners) {
    GeometryArrays& g = m_geometry;
    // A negative index names no material (the dialog refuses it; a stored one may hold it): the first.
    const std::int32_t material =
        std::max<std::int32_t>(0, part.nMaterial[std::size_t(part.PickMaterial(m_rand))]);
    const std::int32_t b = std::int32_t(g.positions.size());
    for (const vl::Vec3& c : corners) {
        g.positions.push_back(c);
        g.materials.push_back(material);
        switch (mapping) {
        case UvMapping::Horizontal:
            g.uvs.push_back({c.x * part.fMultiplierH, c.z * part.fMultiplierV});
            break;
        case UvMapping::AlongX:
            g.uvs.push_back({c.x * part.fMultiplierH, c.y * part.fMultiplierV});
            break;
        case UvMapping::AlongZ:
            g.uvs.push_back({c.z * part.fMultiplierH, c.y * part.fMultiplierV});
            break;
        }
    }
    const std::int32_t face = std::int32_t(g.faces.size());
    // Only upright quads count as wall faces; tops, undersides and doorway lintels use the
    // horizontal mapping and stay out of the list.
    if (mapping != UvMapping::Horizontal) {
        m_wallFaces.push_back(face);
        m_wallFaces.push_back(face + 1);
    }
    g.faces.push_back({b, b + 1, b + 3});
    g.faces.push_back({b + 1, b + 2, b + 3});
    g.faceTextures.push_back(material);
    g.faceTextures.push_back(material);
    return b;
}

// Extends a horizontal quad by one triangle on its edge i0-i1. It reuses those two corners and
// takes the material of i0 instead of drawing a new one, so the notch matches the quad it belongs
// to.
void CW8LocationMazeGen::EmitTriangle(const MazePartTexturing& part, std::int32_t i0, std::int32_t i1,
                                      vl::Vec3 point) {
    GeometryArrays& g = m_geometry;
    const std::int32_t material = g.materials[std::size_t(i0)];
    const std::int32_t n = std::int32_t(g.positions.size());
    g.positions.push_back(point);
    g.materials.push_back(material);
    g.uvs.push_back({point.x * part.fMultiplierH, point.z * part.fMultiplierV});
    g.faces.push_back({i0, i1, n});
    g.faceTextures.push_back(material);
}

// Builds a segment running north to south; side 1 is the east wall of the cell, side 0 the maze's
// west border. North is the larger z, so row 0 lies at the far end. In the joint bits J0 and J1
// stand for a wall going straight on at the north and south end, J2 and J3 for one joining on the
// left (xL) at north and south, J4 and J5 likewise on the right (xR).
void CW8LocationMazeGen::BuildWallAlongZ(std::int32_t col, std::int32_t row, int side, bool doorway) {
    const W8LocMazeGenInfo& info = m_locInfo;
    const float p = Pitch(), t = info.fWallThickness, h = t / 2, H = info.fWallHeight,
                D = info.fDoorwayHeight;
    const MazePartTexturing &walls = m_fitted[MAZE_PART_WALLS], &facade = m_fitted[MAZE_PART_DOORWAY_FACADE];
    const std::uint32_t j = GetWallJointsAlongZ(col, row, side);

    const float xL = side == 1 ? float(col) * p + info.fPassageWidth + h : -h, xR = xL + t;
    const float zN = float(m_info.nHeight - row) * p, zS = zN - p;
    // Each long face gets its own end. With zN = 10 and h = 0.25, a wall joining on that side
    // stops the face at 9.75, a wall only going straight on ends it at 10, and otherwise it runs
    // to 10.25. At a corner the two faces thus differ by the full thickness, which makes a mitre.
    const auto northEnd = [&](std::uint32_t across) {
        return (j & across) ? zN - h : !(j & J0) ? zN + h : zN;
    };
    const auto southEnd = [&](std::uint32_t across) {
        return (j & across) ? zS + h : !(j & J1) ? zS - h : zS;
    };
    const float zLN = northEnd(J2), zRN = northEnd(J4), zLS = southEnd(J3), zRS = southEnd(J5);
    // Centres the opening between the crossing walls. With a passage of 4, a doorway of 2, h =
    // 0.25 and zN = 4.5, it spans 3.25 down to 1.25.
    const float zDN = zN - h - (info.fPassageWidth - info.fDoorwayWidth) / 2, zDS = zDN - info.fDoorwayWidth;
    constexpr UvMapping kAlongZ = UvMapping::AlongZ;

    if (!doorway) {
        EmitQuad(walls, kAlongZ, {{{xR, 0, zRS}, {xR, H, zRS}, {xR, H, zRN}, {xR, 0, zRN}}});
        EmitQuad(walls, kAlongZ, {{{xL, 0, zLN}, {xL, H, zLN}, {xL, H, zLS}, {xL, 0, zLS}}});
    } else {
        // Three quads per side frame the opening. Their slanted edges run from the opening's upper
        // corners to the wall's upper corners, so neighbours share whole edges and no corner falls
        // in the middle of another quad's edge.
        EmitQuad(facade, kAlongZ, {{{xR, 0, zRS}, {xR, H, zRS}, {xR, D, zDS}, {xR, 0, zDS}}});
        EmitQuad(facade, kAlongZ, {{{xR, D, zDS}, {xR, H, zRS}, {xR, H, zRN}, {xR, D, zDN}}});
        EmitQuad(facade, kAlongZ, {{{xR, 0, zDN}, {xR, D, zDN}, {xR, H, zRN}, {xR, 0, zRN}}});
        EmitQuad(facade, kAlongZ, {{{xL, 0, zLN}, {xL, H, zLN}, {xL, D, zDN}, {xL, 0, zDN}}});
        EmitQuad(facade, kAlongZ, {{{xL, D, zDN}, {xL, H, zLN}, {xL, H, zLS}, {xL, D, zDS}}});
        EmitQuad(facade, kAlongZ, {{{xL, 0, zDS}, {xL, D, zDS}, {xL, H, zLS}, {xL, 0, zLS}}});
        // The jambs face along z, so their texture runs along x, unlike that of the wall itself.
        EmitQuad(walls, UvMapping::AlongX, {{{xL, 0, zDN}, {xL, D, zDN}, {xR, D, zDN}, {xR, 0, zDN}}});
        EmitQuad(walls, UvMapping::AlongX, {{{xR, 0, zDS}, {xR, D, zDS}, {xL, D, zDS}, {xL, 0, zDS}}});
        EmitQuad(m_fitted[MAZE_PART_DOORWAY_CEILING], UvMapping::Horizontal,
                 {{{xR, D, zDS}, {xR, D, zDN}, {xL, D, zDN}, {xL, D, zDS}}});
    }
    // An end cap is needed only at a free end; with any joint it would lie hidden inside the
    // junction.
    if (!(j & (J0 | J2 | J4)))
        EmitQuad(walls, UvMapping::AlongX, {{{xR, 0, zRN}, {xR, H, zRN}, {xL, H, zLN}, {xL, 0, zLN}}});
    if (!(j & (J1 | J3 | J5)))
        EmitQuad(walls, UvMapping::AlongX, {{{xL, 0, zLS}, {xL, H, zLS}, {xR, H, zRS}, {xR, 0, zRS}}});

    const float xm = (xL + xR) / 2;
    // A wall ending at a crossing wall leaves a notch there, closed by a triangle below and above.
    const bool northNotch = All(j, J2 | J4) && !(j & J0), southNotch = All(j, J3 | J5) && !(j & J1);
    // Where four walls meet, all of them stop h short and leave a square of side t. Only the
    // segment north of the crossing fills it, so BuildWallAlongX has no such case.
    const bool southCross = All(j, J1 | J3 | J5);
    // Without a floor layer the segment closes its own underside, wound to face down like the
    // ceiling layer.
    if (!info.bCreateFloor) {
        const MazePartTexturing& floor = m_fitted[MAZE_PART_FLOOR];
        const std::int32_t b = EmitQuad(floor, UvMapping::Horizontal,
                                        {{{xR, 0, zRS}, {xR, 0, zRN}, {xL, 0, zLN}, {xL, 0, zLS}}});
        // The shared edge is passed against the quad's own direction (b + 2, then b + 1), which
        // gives the triangle the same winding. Its tip, t beyond the edge, reaches the far face of
        // the crossing wall.
        if (northNotch)
            EmitTriangle(floor, b + 2, b + 1, {xm, 0, zRN + t});
        if (southNotch)
            EmitTriangle(floor, b, b + 3, {xm, 0, zRS - t});
        if (southCross)
            EmitQuad(floor, UvMapping::Horizontal,
                     {{{xR, 0, zRS - t}, {xR, 0, zRS}, {xL, 0, zLS}, {xL, 0, zLS - t}}});
    }
    if (info.btTopsFlags & 1) {
        const MazePartTexturing& tops = m_fitted[MAZE_PART_WALLS_TOPS];
        std::int32_t b1, b2;
        // Flag 2 leaves the top open above a doorway, so it splits in two: b1 is the north piece
        // and b2 the south one. Both keep their outer edge at the same corner offsets as the
        // undivided quad, so the notch code below serves either case.
        if (doorway && (info.btTopsFlags & 2)) {
            b1 = EmitQuad(tops, UvMapping::Horizontal,
                          {{{xL, H, zDN}, {xL, H, zLN}, {xR, H, zRN}, {xR, H, zDN}}});
            b2 = EmitQuad(tops, UvMapping::Horizontal,
                          {{{xL, H, zLS}, {xL, H, zDS}, {xR, H, zDS}, {xR, H, zRS}}});
        } else {
            b1 = b2 = EmitQuad(tops, UvMapping::Horizontal,
                               {{{xL, H, zLS}, {xL, H, zLN}, {xR, H, zRN}, {xR, H, zRS}}});
        }
        if (northNotch)
            EmitTriangle(tops, b1 + 2, b1 + 1, {xm, H, zRN + t});
        if (southNotch)
            EmitTriangle(tops, b2, b2 + 3, {xm, H, zRS - t});
        if (southCross)
            EmitQuad(tops, UvMapping::Horizontal,
                     {{{xL, H, zLS - t}, {xL, H, zLS}, {xR, H, zRS}, {xR, H, zRS - t}}});
    }
}

// The east-west counterpart of BuildWallAlongZ. Here J0 and J1 mean straight on at the west and
// east end, J2 and J3 a wall joining the west end on the north and south side, J4 and J5 the same
// at the east end.
void CW8LocationMazeGen::BuildWallAlongX(std::int32_t col, std::int32_t row, int side, bool doorway) {
    const W8LocMazeGenInfo& info = m_locInfo;
    const float p = Pitch(), t = info.fWallThickness, h = t / 2, H = info.fWallHeight,
                D = info.fDoorwayHeight;
    const MazePartTexturing &walls = m_fitted[MAZE_PART_WALLS], &facade = m_fitted[MAZE_PART_DOORWAY_FACADE];
    const std::uint32_t j = GetWallJointsAlongX(col, row, side);

    // zA is the north face and zB the south one. With 3 rows and a pitch of 4, the south wall of
    // row 2 is centred on z = 0 and the north border (side 1) on z = 12.
    const float zA =
        (side == 1 && row == 0) ? float(m_info.nHeight) * p + h : float(m_info.nHeight - row - 1) * p + h;
    const float zB = zA - t;
    const float xW = float(col) * p, xE = float(col + 1) * p;
    const auto westEnd = [&](std::uint32_t across) {
        return (j & across) ? xW + h : !(j & J0) ? xW - h : xW;
    };
    const auto eastEnd = [&](std::uint32_t across) {
        return (j & across) ? xE - h : !(j & J1) ? xE + h : xE;
    };
    const float xNW = westEnd(J2), xNE = eastEnd(J4), xSW = westEnd(J3), xSE = eastEnd(J5);
    const float xD1 = xW + h + (info.fPassageWidth - info.fDoorwayWidth) / 2, xD2 = xD1 + info.fDoorwayWidth;
    constexpr UvMapping kAlongX = UvMapping::AlongX;

    if (!doorway) {
        EmitQuad(walls, kAlongX, {{{xNE, 0, zA}, {xNE, H, zA}, {xNW, H, zA}, {xNW, 0, zA}}});
        EmitQuad(walls, kAlongX, {{{xSW, 0, zB}, {xSW, H, zB}, {xSE, H, zB}, {xSE, 0, zB}}});
    } else {
        EmitQuad(facade, kAlongX, {{{xNE, 0, zA}, {xNE, H, zA}, {xD2, D, zA}, {xD2, 0, zA}}});
        EmitQuad(facade, kAlongX, {{{xD2, D, zA}, {xNE, H, zA}, {xNW, H, zA}, {xD1, D, zA}}});
        EmitQuad(facade, kAlongX, {{{xD1, 0, zA}, {xD1, D, zA}, {xNW, H, zA}, {xNW, 0, zA}}});
        EmitQuad(facade, kAlongX, {{{xSW, 0, zB}, {xSW, H, zB}, {xD1, D, zB}, {xD1, 0, zB}}});
        EmitQuad(facade, kAlongX, {{{xD1, D, zB}, {xSW, H, zB}, {xSE, H, zB}, {xD2, D, zB}}});
        EmitQuad(facade, kAlongX, {{{xD2, 0, zB}, {xD2, D, zB}, {xSE, H, zB}, {xSE, 0, zB}}});
        EmitQuad(walls, UvMapping::AlongZ, {{{xD1, 0, zB}, {xD1, D, zB}, {xD1, D, zA}, {xD1, 0, zA}}});
        EmitQuad(walls, UvMapping::AlongZ, {{{xD2, 0, zA}, {xD2, D, zA}, {xD2, D, zB}, {xD2, 0, zB}}});
        EmitQuad(m_fitted[MAZE_PART_DOORWAY_CEILING], UvMapping::Horizontal,
                 {{{xD2, D, zA}, {xD1, D, zA}, {xD1, D, zB}, {xD2, D, zB}}});
    }
    if (!(j & (J0 | J2 | J3)))
        EmitQuad(walls, UvMapping::AlongZ, {{{xNW, 0, zA}, {xNW, H, zA}, {xSW, H, zB}, {xSW, 0, zB}}});
    if (!(j & (J1 | J4 | J5)))
        EmitQuad(walls, UvMapping::AlongZ, {{{xSE, 0, zB}, {xSE, H, zB}, {xNE, H, zA}, {xNE, 0, zA}}});

    const float zm = (zA + zB) / 2;
    // Together with the notch triangles of BuildWallAlongZ this covers a T junction in each of its
    // four directions.
    const bool eastNotch = All(j, J4 | J5) && !(j & J1), westNotch = All(j, J2 | J3) && !(j & J0);
    if (!info.bCreateFloor) {
        const MazePartTexturing& floor = m_fitted[MAZE_PART_FLOOR];
        const std::int32_t b = EmitQuad(floor, UvMapping::Horizontal,
                                        {{{xNE, 0, zA}, {xNW, 0, zA}, {xSW, 0, zB}, {xSE, 0, zB}}});
        if (eastNotch)
            EmitTriangle(floor, b, b + 3, {xNE + t, 0, zm});
        if (westNotch)
            EmitTriangle(floor, b + 2, b + 1, {xNW - t, 0, zm});
    }
    if (info.btTopsFlags & 1) {
        const MazePartTexturing& tops = m_fitted[MAZE_PART_WALLS_TOPS];
        std::int32_t b1, b2;
        // As in BuildWallAlongZ, but b1 is the east piece and b2 the west one.
        if (doorway && (info.btTopsFlags & 2)) {
            b1 = EmitQuad(tops, UvMapping::Horizontal,
                          {{{xD2, H, zA}, {xNE, H, zA}, {xSE, H, zB}, {xD2, H, zB}}});
            b2 = EmitQuad(tops, UvMapping::Horizontal,
                          {{{xNW, H, zA}, {xD1, H, zA}, {xD1, H, zB}, {xSW, H, zB}}});
        } else {
            b1 = b2 = EmitQuad(tops, UvMapping::Horizontal,
                               {{{xNW, H, zA}, {xNE, H, zA}, {xSE, H, zB}, {xSW, H, zB}}});
        }
        if (eastNotch)
            EmitTriangle(tops, b1 + 2, b1 + 1, {xNE + t, H, zm});
        if (westNotch)
            EmitTriangle(tops, b2, b2 + 3, {xNW - t, H, zm});
    }
}

// Copies the faces from first up to, but not including, end into the mesh, with their vertices
// renumbered from 0. The shared arrays stay unchanged, so any number of ranges can be cut from
// them.
void CW8LocationMazeGen::MakeMesh(W8LevelMesh& mesh, std::int32_t first, std::int32_t end,
                                  bool sunLight) const {
    const GeometryArrays& g = m_geometry;
    // The faces of a range use a range of vertices, since every face refers to its own segment's corners.
    std::int32_t low = std::int32_t(g.positions.size()), high = -1;
    for (std::int32_t f = first; f < end; ++f)
        for (std::int32_t v : g.faces[std::size_t(f)]) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    std::vector<IndexTriple> faces(g.faces.begin() + first, g.faces.begin() + end);
    for (IndexTriple& face : faces)
        for (std::int32_t& v : face)
            v -= low;
    const std::int32_t vertexCount = high >= low ? high - low + 1 : 0;
    // For an empty range high is still -1, which gives offset 0 and no vertices; otherwise low is
    // the smaller value.
    const std::size_t from = std::size_t(std::min(low, high + 1));
    mesh.Clear();
    // The same triples serve as position and UV indices, because EmitQuad and EmitTriangle add
    // exactly one UV per position.
    mesh.BuildFromArrays(end - first, vertexCount, vertexCount, faces.data(), faces.data(),
                         g.faceTextures.data() + first, g.uvs.data() + from, g.positions.data() + from,
                         g.materials.data() + from, sunLight);
    // Each quad brought its own corners, so touching quads still have coinciding positions up to
    // this call.
    mesh.WeldVertices();
}
