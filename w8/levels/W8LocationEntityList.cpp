/*
 * Builds the rows from which a user picks an entity, a monster group or a monster of a group.
 * ListLocationEntities lets LocationEntityFile choose the level file for the kind, then walks the
 * matching records of that file and pairs each name with the record's index. ListMonsterGroups and
 * ListGroupMonsters work on the STS alone: the group index returned by the first is what the
 * second takes. Records that are filtered out do not renumber the others, so a row's index can
 * differ from its place in the list.
 */
#include "w8/levels/W8LocationEntityList.h"

#include "app/EntityKinds.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/StsTexts.h"
#include "w8/levels/W8LevelLVL.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LevelWPT.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/levels/W8PvlCameraRoute.h"

#include <cstring>

namespace {

// The text ends at the first zero byte or at the field's size, whichever comes first, so a name
// that fills its field without a terminator is read whole and not beyond.
std::string FixedText(const std::uint8_t* data, std::size_t size) {
    const std::size_t length = strnlen(reinterpret_cast<const char*>(data), size);
    return std::string(reinterpret_cast<const char*>(data), length);
}

// An object without data or one that does not parse gets no row, and the rest keep their own
// index: if object 1 of 3 fails, the rows carry 0 and 2.
void ListObjects(const CW8LevelPVL& pvl, int kind, std::vector<W8LocationEntityRow>& rows) {
    for (std::int32_t i = 0; i < pvl.GetObjectCount(kind); ++i) {
        std::size_t size = 0;
        const std::uint8_t* data = pvl.GetObject(kind, i, &size);
        W8LocationObject object;
        if (data && object.ParseCopy(data, size, false))
            rows.push_back({object.GetName(), i});
    }
}

} // namespace

char LocationEntityFile(int kind, bool skyBranch) {
    switch (kind) {
    case 13:
        return 'S';
    case 14:
    case 16:
    case 17:
    case 19:
    case 20:
    case 21:
    case 22:
    case 40:
    case 42:
        return 'P';
    case 25:
        // Kind 25 is the one kind whose file depends on the branch: the sky file under the sky
        // branch, the PVL elsewhere.
        return skyBranch ? 'L' : 'P';
    case 26:
        return 'L';
    case 27:
        return 'W';
    default:
        return 0;
    }
}

std::vector<W8LocationEntityRow> ListLocationEntities(int kind, const W8LocationEntitySource& source,
                                                      bool skyBranch) {
    std::vector<W8LocationEntityRow> rows;
    const CW8LevelPVL* pvl = source.pvl;
    // A kind without a file gives 0 and falls to the default case, so the result is an empty list,
    // the same as for a file that is null.
    switch (LocationEntityFile(kind, skyBranch)) {
    case 'S':
        if (source.sts)
            for (int i = 0; i < source.sts->MongenCount(); ++i)
                if (const std::uint8_t* record = source.sts->Image().data() + source.sts->MongenOffset(i))
                    rows.push_back(
                        {FixedText(record + W8StsMongenLayout::kName.offset, W8StsMongenLayout::kName.size),
                         i});
        break;
    case 'W':
        // Way point 0 carries the drawing of all the others and is never picked.
        if (source.wpt)
            for (int i = 1; i < source.wpt->WayPointCount(); ++i)
                rows.push_back({std::to_string(i), i});
        break;
    case 'L':
        if (source.lvl)
            for (int i = 0; i < source.lvl->GetObjectCount(kind); ++i) {
                // A fresh object for each index, so nothing parsed from one record can remain in
                // the next row.
                W8LocationObject object;
                if (source.lvl->GetObject(kind, i, object))
                    rows.push_back({object.GetName(), i});
            }
        break;
    case 'P':
        if (!pvl)
            break;
        switch (kind) {
        case 14:
            for (const auto& point : pvl->NamedPoints())
                rows.push_back({FixedText(point.data() + CW8LevelPVL::kNamedPointNameOffset,
                                          CW8LevelPVL::kNamedPointNameSize),
                                -1});
            break;
        case 16:
        case 17:
        case 25:
            // The PVL is asked for kind 17 when the picker wants kind 25, so both kinds give the
            // same rows there.
            ListObjects(*pvl, kind == 25 ? 17 : kind, rows);
            break;
        case 19:
            for (std::size_t i = 0; i < pvl->Lights().size(); ++i)
                if (!pvl->Lights()[i].IsSunLight())
                    rows.push_back({pvl->Lights()[i].GetName(), std::int32_t(i)});
            break;
        case 20:
            for (std::int32_t i = 0; i < pvl->GetVisibleParticleCount(); ++i)
                rows.push_back(
                    {FixedText(pvl->GetParticleSystem(i)->data() + CW8LevelPVL::kParticleNameOffset,
                               CW8LevelPVL::kParticleNameSize),
                     i});
            break;
        case 21:
        case 40:
            // Kinds 21 and 40 share one trigger list; the parsed trigger tells which of the two it
            // is. The index counts the triggers of both kinds, so rows of one kind can have gaps
            // between their indices.
            for (std::int32_t i = 0; i < pvl->Triggers().count; ++i) {
                std::size_t size = 0;
                const std::uint8_t* data = pvl->GetTrigger(i, &size);
                W8LocationTrigger trigger;
                if (data && trigger.ParseCopy(data, size) && trigger.GetEntityKind() == kind)
                    rows.push_back({trigger.GetName(), i});
            }
            break;
        case 22:
            for (std::int32_t i = 0; i < pvl->Cameras().count; ++i) {
                std::size_t size = 0;
                const std::uint8_t* data = pvl->GetCamera(i, &size);
                rows.push_back({W8PvlCameraRoute(data, size).GetName(), i});
            }
            break;
        case 42: {
            PvlNameSet names;
            pvl->CollectVariableNames(names);
            for (const std::string& name : names)
                rows.push_back({name, -1});
            break;
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
    return rows;
}

// The text is looked up by the id stored in the group record, while the row returns the group's
// position.
std::vector<W8MonsterGroupRow> ListMonsterGroups(const CW8LevelSTS& sts) {
    std::vector<W8MonsterGroupRow> rows;
    for (int g = 0; g < sts.GroupCount(); ++g)
        rows.push_back(
            {sts.GetMonsterGroupText(int(sts.GetField(sts.GroupOffset(g), W8StsGroupLayout::kId))), g});
    return rows;
}

std::vector<W8GroupMonsterRow> ListGroupMonsters(const CW8LevelSTS& sts, int group) {
    namespace Monster = W8StsMonsterLayout;
    std::vector<W8GroupMonsterRow> rows;
    if (group < 0 || group >= sts.GroupCount())
        return rows;
    // Monsters refer to their group by id, not by position, so the index is first turned into the
    // id. Two groups with an equal id would list the same monsters.
    const std::int64_t id = sts.GetField(sts.GroupOffset(group), W8StsGroupLayout::kId);
    for (int m = 0; m < sts.MonsterCount(); ++m) {
        const std::size_t record = sts.MonsterOffset(m);
        // An offset of 0 marks a monster without a usable record.
        if (record == 0 || sts.GetField(record, Monster::kGroup) != id)
            continue;
        W8GroupMonsterRow row;
        row.monster = m;
        row.cells[0] = GetEntityName(int(sts.GetField(record, Monster::kType)), kEntityMonster);
        const RecordView base(sts.Image().data() + record, Monster::kSize);
        vl::Vec3 at{base.GetFloat(Monster::kPosition, 0), base.GetFloat(Monster::kPosition, 1),
                    base.GetFloat(Monster::kPosition, 2)};
        // Scaled before formatting, on a local copy; the image keeps its own units.
        ScalePointToEditUnits(at, kW8KindMonsterModel);
        // The second and third coordinates are swapped for display: a scaled point with x 1, y 2,
        // z 3 reads {1.0000, 3.0000, 2.0000}.
        row.cells[1] = vl::FormatW(L"{%.4f, %.4f, %.4f}", double(at.x), double(at.z), double(at.y));
        row.cells[2] = GetAttitudeName(int(sts.GetField(record, Monster::kInitialAttitude)));
        // The script record lies directly behind the fixed monster record and is read only when
        // the flag says it is there; otherwise the cell stays empty.
        if (sts.GetField(record, Monster::kHasScript) == 1)
            row.cells[3] =
                vl::AnsiToWide(sts.GetName(record + Monster::kSize, W8StsMonsterScriptLayout::kScript));
        rows.push_back(std::move(row));
    }
    return rows;
}
