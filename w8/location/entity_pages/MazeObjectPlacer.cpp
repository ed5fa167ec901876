#include "w8/location/entity_pages/MazeObjectPlacer.h"

#include "w8/geometry/W8Box.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/W8LocationTrigger.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr vl::Vec3 kUp{0, 1, 0};
constexpr float kQuarterTurn = 1.5707964f;
// Turns of a chest by the side of the wall it stands against.
constexpr float kFacingAngles[4] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f};

// p turned about the vertical axis through centre, as the object turns its model.
vl::Vec3 TurnAboutY(vl::Vec3 p, vl::Vec3 centre, float angle) {
    return vl::Vec3TransformCoord(p - centre, vl::MatrixRotationY(angle)) + centre;
}

// What a maze object never carries: the lock of the file it came from and its sunlit flag.
void Strip(W8LocationObject& object) {
    object.SetLockBlock(nullptr);
    object.SetSunlit(false);
}

} // namespace

int DrawSuitableRecord(CW8LocationMazeGen& maze, int count, std::set<int>& unsuitable,
                       const std::function<bool(int)>& suits) {
    while (int(unsuitable.size()) < count) {
        const int d = maze.m_rand.Next() % count;
        if (suits(d))
            return d;
        unsuitable.insert(d);
    }
    return -1;
}

MazeObjectPlacer::MazeObjectPlacer(CW8LocationMazeGen& maze, int lootTableCount,
                                   std::function<std::string(int)> lootTableName)
    : m_maze(maze), m_lootTables(lootTableCount), m_lootTableName(std::move(lootTableName)) {}

std::vector<W8LocationObject> MazeObjectPlacer::Place(const W8LocationObject* door,
                                                      const W8LocationObject* body,
                                                      const W8LocationObject* lid) {
    std::vector<W8LocationObject> out;
    const W8LocMazeGenInfo& info = m_maze.m_locInfo;
    if (info.bDoors && door && !door->IsEmpty())
        PlaceDoors(*door, out);
    if (info.bLoots && info.nLoots != 0 && body && lid && !body->IsEmpty() && !lid->IsEmpty())
        PlaceChests(*body, *lid, out);
    for (W8LocationObject& object : out)
        Strip(object);
    return out;
}

void MazeObjectPlacer::Name(W8LocationObject& object, const char* prefix, const char* triggerPrefix,
                            int number) const {
    object.SetNameBytes(m_maze.MakeObjectName(prefix, number));
    if (!object.HasTrigger())
        return;
    W8LocationTrigger trigger = object.Trigger();
    trigger.SetName(m_maze.MakeObjectName(triggerPrefix, number));
    object.SetTrigger(trigger);
}

void MazeObjectPlacer::PlaceDoors(const W8LocationObject& door, std::vector<W8LocationObject>& out) {
    const W8LocMazeGenInfo& info = m_maze.m_locInfo;
    int number = 0;
    for (std::int32_t row = 0; row < m_maze.m_info.nHeight; ++row)
        for (std::int32_t col = 0; col < m_maze.m_info.nWidth; ++col) {
            const std::int32_t cell = m_maze.GetCell(col, row);
            // A doorway between two cells is seen from both; north and west doors only on the border.
            for (std::int32_t side : {MAZE_DOOR_N, MAZE_DOOR_E, MAZE_DOOR_S, MAZE_DOOR_W}) {
                if (!(cell & side) || (side == MAZE_DOOR_N && row != 0) || (side == MAZE_DOOR_W && col != 0))
                    continue;
                W8LocationObject placed = door;
                placed.FitToSize(info.fDoorwayWidth, info.fDoorwayHeight, info.bDoorUpsideDown != 0);
                if (side == MAZE_DOOR_E || side == MAZE_DOOR_W)
                    placed.Rotate(kUp, kQuarterTurn, -1);
                placed.Move(m_maze.GetDoorPosition(col, row, side) - placed.GetBoxCenter(), -1);
                Name(placed, "MazeDoor", "MazeDoorTrig", number++);
                out.push_back(std::move(placed));
            }
        }
}

void MazeObjectPlacer::PlaceChests(W8LocationObject body, W8LocationObject lid,
                                   std::vector<W8LocationObject>& out) {
    // The pair keeps its arrangement with the body at the origin.
    const vl::Vec3 offset = lid.GetEditPosition() - body.GetEditPosition();
    body.MoveTo(0, 0, 0);
    lid.MoveTo(offset.x, offset.y, offset.z);
    const vl::Vec3 b0 = body.GetEditPosition(), l0 = lid.GetEditPosition();
    // A chest built from bare geometry keeps a box of no size; the model's extent stands in for it.
    const W8Box box = body.GetModelFrameBox(0);
    const vl::Vec3 centre = box.GetCenter();
    const float depth = box.GetSize().z / 2 + centre.z;
    const float floor = box.min.y;
    int number = 0;
    for (int k = 0; k < m_maze.m_locInfo.nLoots; ++k) {
        vl::Vec3 p;
        std::int32_t facing = 0;
        if (m_maze.GetFeaturePosition(MAZE_FEATURE_LOOT, 1, 2, depth, p, &facing) == 0)
            break;
        p.y -= floor;
        const float angle = kFacingAngles[facing & 3];
        W8LocationObject chestBody = body, chestLid = lid;
        vl::Vec3 b = b0, l = l0;
        if (angle != 0) {
            chestBody.Rotate(kUp, angle, -1);
            chestLid.Rotate(kUp, angle, -1);
            b = TurnAboutY(b0, centre, angle);
            l = TurnAboutY(l0, centre, angle);
        }
        chestBody.MoveTo(b.x + p.x, b.y + p.y, b.z + p.z);
        chestLid.MoveTo(l.x + p.x, l.y + p.y, l.z + p.z);
        Name(chestBody, "MazeChestBody", "MazeChestBodyTrig", number);
        Name(chestLid, "MazeChestLid", "MazeChestLidTrig", number + 1);
        number += 2;
        // Drawn for every chest. With no loot tables there is nothing to draw from, and a loot name the
        // lid's file brought from another game would name a table this one lacks: the lid gets none.
        const int draw = m_maze.m_rand.Next();
        if (chestLid.HasTrigger() && chestLid.Trigger().GetKind() == W8TriggerLayout::kCommon)
            chestLid.SetTriggerLootName(
                m_lootTables > 0 && m_lootTableName ? m_lootTableName(draw % m_lootTables) : std::string());
        out.push_back(std::move(chestBody));
        out.push_back(std::move(chestLid));
    }
}
