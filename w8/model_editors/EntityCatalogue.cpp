/*
 * Builds the tables of an entity browser: for a chosen group, Fill returns column titles and rows
 * whose keys say where each entity came from. Level groups go through WalkLevels, which loads one
 * level file at a time; the monster, missile and spell records go through ForEachMonModel, which
 * does the same for model files. Most cells come from tables of titles and byte offsets, so one
 * table yields both header and values. Cells are matched to columns by position alone, so every
 * filler must append both in the same order. Unreadable files are logged and the walk goes on.
 */
#include "w8/model_editors/EntityCatalogue.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/Log.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "browsers/ItemAccessors.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/models/ModelFiles.h"
#include "w8/models/W8MonModel.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <map>
#include <set>

namespace {

const int kImageModel = 31, kImageTrigger = 16, kImageItem = 2, kImageCube = 35, kImageMonster = 0,
          kImageMongen = 7, kImageLight = 39, kImageParticle = 23, kImageMaterial = 14;
// The monster, missile and spell kinds, in the order the model groups walk them.
const int kMonModelKinds[] = {kW8KindMonsterModel, kW8KindMissileModel, kW8KindSpellModel};

// Model names are compared as plain strings, so ListModels and the item usage map in FillModels
// both pass their names through here. If one side kept its capitals, its lookups would miss.
std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

// Narrows to 32 bits before printing, so an unsigned 4294967295 is shown as -1.
std::wstring Int(std::int64_t value) {
    return vl::FormatW(L"%i", int(value));
}
std::wstring Float(float value) {
    return vl::FormatW(L"%.4f", double(value));
}
// Stored x, y, z shown in the order x, z, y.
std::wstring Point(float x, float y, float z) {
    // The last two arguments are swapped on purpose: a stored (1, 2, 3) prints as {1.0000, 3.0000,
    // 2.0000}.
    return vl::FormatW(L"{%.4f, %.4f, %.4f}", double(x), double(z), double(y));
}
std::wstring Point(vl::Vec3 v) {
    return Point(v.x, v.y, v.z);
}
std::wstring Text(const std::string& narrow) {
    return vl::AnsiToWide(narrow);
}
std::wstring Location() {
    return GetEntityKindName(kEntityLocation, false);
}

// One cell of a fixed-offset table over a record.
enum class Cell { I32, I16, U8, I8, F32, Point, Owner, Texture };
// One column of a table: the title, how to read the value and its byte offset from the start of
// the record. Owner and Texture cells ignore the offset, since their text is passed in by the
// caller.
struct CellLayout {
    const wchar_t* title;
    Cell kind;
    std::uint16_t offset;
};

// Turns one column into text. Each read from the record is preceded by a Holds test, so a field
// beyond the end of a short record gives an empty cell and the row keeps its full number of cells.
// Owner and texture are returned as given.
std::wstring FormatCell(const CellLayout& column, const std::uint8_t* record, std::size_t size,
                        const std::wstring& owner, const std::wstring& texture) {
    const RecordView view(record, size);
    // Builds a field description at the column's offset, so that Holds and the getters work on the
    // same bytes. The name in it is a mere label.
    auto field = [&](RecordFieldKind kind, std::uint16_t width, std::uint16_t count = 1) {
        return RecordField{"cell", column.offset, width, count, kind};
    };
    switch (column.kind) {
    case Cell::Owner:
        return owner;
    case Cell::Texture:
        return texture;
    case Cell::I32:
        return view.Holds(field(RecordFieldKind::I32, 4)) ? Int(view.GetInt(field(RecordFieldKind::I32, 4)))
                                                          : L"";
    case Cell::I16:
        return view.Holds(field(RecordFieldKind::I16, 2)) ? Int(view.GetInt(field(RecordFieldKind::I16, 2)))
                                                          : L"";
    case Cell::U8:
        return view.Holds(field(RecordFieldKind::U8, 1)) ? Int(view.GetInt(field(RecordFieldKind::U8, 1)))
                                                         : L"";
    case Cell::I8:
        return view.Holds(field(RecordFieldKind::I8, 1)) ? Int(view.GetInt(field(RecordFieldKind::I8, 1)))
                                                         : L"";
    case Cell::F32:
        return view.Holds(field(RecordFieldKind::F32, 4))
                   ? Float(view.GetFloat(field(RecordFieldKind::F32, 4)))
                   : L"";
    case Cell::Point: {
        // Three floats in a row. Holds is asked about element 2, the last one, which covers the
        // two before it: a point at offset 65 takes bytes 65 to 76, and the next column in the
        // particle table starts at 77.
        const RecordField f = field(RecordFieldKind::F32, 4, 3);
        return view.Holds(f, 2) ? Point(view.GetFloat(f, 0), view.GetFloat(f, 1), view.GetFloat(f, 2)) : L"";
    }
    }
    return {};
}

// Titles and Cells walk the same array in the same order, which keeps header and values aligned.
// The array length is deduced, so a column can be added to a table without changing a count
// anywhere.
template <std::size_t N> std::vector<std::wstring> Titles(const CellLayout (&columns)[N]) {
    std::vector<std::wstring> titles;
    for (const CellLayout& column : columns)
        titles.emplace_back(column.title);
    return titles;
}

template <std::size_t N>
std::vector<std::wstring> Cells(const CellLayout (&columns)[N], const std::uint8_t* record, std::size_t size,
                                const std::wstring& owner = {}, const std::wstring& texture = {}) {
    std::vector<std::wstring> cells;
    for (const CellLayout& column : columns)
        cells.push_back(FormatCell(column, record, size, owner, texture));
    return cells;
}

// The particle system record; the embedded material starts at 237.
const CellLayout kParticleCells[] = {{L"Location", Cell::Owner, 0},
                                     {L"ver", Cell::U8, 0},
                                     {L"Texture", Cell::Texture, 0},
                                     {L"Alpha", Cell::F32, 490},
                                     {L"EmSmth", Cell::F32, 494},
                                     {L"F01", Cell::F32, 498},
                                     {L"F02", Cell::F32, 502},
                                     {L"mat.f0", Cell::F32, 486},
                                     {L"mat.bt", Cell::U8, 506},
                                     {L"mat.n", Cell::I32, 507},
                                     {L"mat.Dr", Cell::F32, 438},
                                     {L"mat.Dg", Cell::F32, 442},
                                     {L"mat.Db", Cell::F32, 446},
                                     {L"mat.Ar", Cell::F32, 450},
                                     {L"mat.Ag", Cell::F32, 454},
                                     {L"mat.Ab", Cell::F32, 458},
                                     {L"mat.Er", Cell::F32, 462},
                                     {L"mat.Eg", Cell::F32, 466},
                                     {L"mat.Eb", Cell::F32, 470},
                                     {L"mat.Sr", Cell::F32, 474},
                                     {L"mat.Sg", Cell::F32, 478},
                                     {L"mat.Sb", Cell::F32, 482},
                                     {L"vShift", Cell::Point, 65},
                                     {L"sTrans.fRAngle", Cell::F32, 77},
                                     {L"sTrans.vRAxis", Cell::Point, 81},
                                     {L"sTrans.vScale", Cell::Point, 93},
                                     {L"nMaxPart", Cell::I32, 105},
                                     {L"vRectDims", Cell::Point, 109},
                                     {L"bIsAccel", Cell::I32, 121},
                                     {L"vAcceleration", Cell::Point, 125},
                                     {L"n0", Cell::I32, 137},
                                     {L"DeathCause", Cell::I32, 141},
                                     {L"fDeathNewborn", Cell::F32, 145},
                                     {L"f3", Cell::F32, 149},
                                     {L"f4", Cell::F32, 153},
                                     {L"MaxDist", Cell::F32, 157},
                                     {L"v2", Cell::Point, 161},
                                     {L"nLifeTime", Cell::I32, 173},
                                     {L"nParticleBirthArea", Cell::I32, 177},
                                     {L"nParticleCreationDelay", Cell::I32, 181},
                                     {L"n2", Cell::I32, 185},
                                     {L"VelocType", Cell::I32, 189},
                                     {L"InitVelocConst", Cell::F32, 193},
                                     {L"InitVelocLo", Cell::F32, 197},
                                     {L"InitVelocHi", Cell::F32, 201},
                                     {L"fParticleSize", Cell::F32, 205},
                                     {L"n5", Cell::I32, 209},
                                     {L"f5", Cell::F32, 213},
                                     {L"f6", Cell::F32, 217},
                                     {L"VelocDeviatType", Cell::I32, 221},
                                     {L"VelocDeviatAngleOX", Cell::F32, 225},
                                     {L"VelocDeviatAngleOZ", Cell::F32, 229},
                                     {L"InitActive", Cell::I32, 233},
                                     {L"VertexBondID", Cell::I16, 535},
                                     {L"MaxProduce", Cell::I32, 537},
                                     {L"RenderOpt", Cell::U8, 541},
                                     {L"nFrameFrom", Cell::I32, 542},
                                     {L"nFrameTo", Cell::I32, 546}};

// Offsets count from the start of a material. They are the particle table's "mat." offsets less
// 237: Alpha is 253 here and 490 there. The position of "Flags", index 7, matters as well, because
// MaterialCells overwrites that cell by number.
const CellLayout kMaterialCells[] = {
    {L"f0", Cell::F32, 249},  {L"Alpha", Cell::F32, 253}, {L"EmSmth", Cell::F32, 257},
    {L"F01", Cell::F32, 261}, {L"F02", Cell::F32, 265},   {L"bt", Cell::U8, 269},
    {L"n", Cell::I32, 270},   {L"Flags", Cell::I32, 278}, {L"Dr", Cell::F32, 201},
    {L"Dg", Cell::F32, 205},  {L"Db", Cell::F32, 209},    {L"Ar", Cell::F32, 213},
    {L"Ag", Cell::F32, 217},  {L"Ab", Cell::F32, 221},    {L"Er", Cell::F32, 225},
    {L"Eg", Cell::F32, 229},  {L"Eb", Cell::F32, 233},    {L"Sr", Cell::F32, 237},
    {L"Sg", Cell::F32, 241},  {L"Sb", Cell::F32, 245}};

// Offsets count from the start of one item record in the level's STS image. FillStsRows puts the
// "param2" column in front of these.
const CellLayout kItemCells[] = {{L"btHasParam1", Cell::U8, 8}, {L"btQuantity", Cell::U8, 13},
                                 {L"btCharges", Cell::U8, 14},  {L"nNumber", Cell::I32, 37},
                                 {L"nHidden", Cell::I32, 41},   {L"nNumber2", Cell::I32, 57}};
// Each point takes 12 bytes, so the three points follow one another at 44, 56 and 68. FillStsRows
// adds "name2" before these columns and "n4" and "pSmallCube.n1" after them.
const CellLayout kCubeCells[] = {{L"nQuoteIndex", Cell::I32, 32}, {L"n2", Cell::I32, 36},
                                 {L"n3", Cell::I32, 40},          {L"sBBox.min", Cell::Point, 44},
                                 {L"sBBox.max", Cell::Point, 56}, {L"vPos", Cell::Point, 68}};
// The columns are in display order, not in storage order: the seven single bytes at 44 to 50 come
// last here although "param7" follows them directly at 51. Fields are packed, so offsets need not
// be multiples of four.
const CellLayout kGroupCells[] = {
    {L"id", Cell::I32, 4},        {L"param4", Cell::I32, 12},   {L"param5", Cell::I32, 16},
    {L"param6", Cell::I32, 20},   {L"param7", Cell::I32, 51},   {L"param8", Cell::I32, 159},
    {L"param14", Cell::I32, 199}, {L"param15", Cell::I32, 203}, {L"param16", Cell::I32, 207},
    {L"param17", Cell::I32, 211}, {L"buf1_0", Cell::U8, 44},    {L"buf1_1", Cell::U8, 45},
    {L"buf1_2", Cell::U8, 46},    {L"buf1_3", Cell::U8, 47},    {L"buf1_4", Cell::U8, 48},
    {L"buf1_5", Cell::U8, 49},    {L"buf1_6", Cell::U8, 50}};
// The record is packed: a byte at 33 is followed directly by a 32-bit value at 34. The encounter
// table and two floats are appended by FillStsRows, since the table number is shown as a name.
const CellLayout kMongenCells[] = {{L"enabled", Cell::U8, 33},
                                   {L"flags", Cell::I32, 34},
                                   {L"Chance", Cell::U8, 38},
                                   {L"Frequency", Cell::I16, 39},
                                   {L"sh2", Cell::I16, 41}};
// These offsets apply to the level's record in the game database, not to the level file. In
// storage each maximum comes before its minimum, the reverse of the display order.
const CellLayout kLevelInfoCells[] = {{L"min unk", Cell::I32, 72},
                                      {L"max unk", Cell::I32, 68},
                                      {L"min mon groups", Cell::I32, 64},
                                      {L"max mon groups", Cell::I32, 60},
                                      {L"life span (mins)", Cell::I32, 80},
                                      {L"n5", Cell::I32, 76},
                                      {L"f1", Cell::F32, 84}};
// Offsets count from the start of chunk 5 of the STS image, which FillMongenHeaders locates. Here
// too the display order differs from the storage order.
const CellLayout kMongenHeadCells[] = {{L"Max Spawned Groups", Cell::I32, 10},
                                       {L"Life Span (Minutes)", Cell::I32, 22},
                                       {L"Respawn Chance", Cell::I16, 27},
                                       {L"bt", Cell::U8, 26},
                                       {L"param2", Cell::I32, 14},
                                       {L"param3", Cell::I32, 18},
                                       {L"sh2", Cell::I16, 29},
                                       {L"sh3", Cell::I16, 31},
                                       {L"Number of mon gens", Cell::I32, 33}};

// The monster record's columns behind "Location"; the sections after the base come and go with the
// record's version and flags, and a missing one leaves its cells empty.
const wchar_t* const kMonsterColumns[] = {
    L"btInitialAttitude", L"HasScript",       L"m_chScript",      L"m_pn1",         L"m_pn2",
    L"HasInfo1",          L"m_pInfo1_v1",     L"m_pInfo1_v2",     L"m_pch2",        L"m_pbtFlag1",
    L"m_pbtFlag2",        L"m_pf1",           L"m_pf2",           L"m_pbt2",        L"WayPointCount",
    L"m_pvWayPoints.x",   L"m_pvWayPoints.y", L"m_pvWayPoints.z", L"m_pvVector1.x", L"m_pvVector1.y",
    L"m_pvVector1.z",     L"Stop&Face Party", L"m_pbtFlag4"};

// Reads a record of variable length. After the fixed base, the cursor "at" moves over the optional
// sections in the order they are stored, and each one must advance it by its full size even where
// nothing of it is shown, or all later sections are read from the wrong place. The cells are
// created empty up front, so a section that is absent or does not fit leaves its columns blank
// without shifting the others.
std::vector<std::wstring> MonsterCells(const std::uint8_t* record, std::size_t length) {
    namespace M = W8StsMonsterLayout;
    namespace S = W8StsMonsterScriptLayout;
    namespace V = W8StsMovementLayout;
    std::vector<std::wstring> cells(std::size(kMonsterColumns));
    const RecordView base(record, length);
    cells[0] = Int(base.GetInt(M::kInitialAttitude));
    cells[1] = Int(base.GetInt(M::kHasScript));
    const std::int64_t version = base.GetInt(M::kVersion);
    std::size_t at = M::kSize;
    // Past the end of the record, byteAt gives an empty cell while floatAt gives 0, so callers of
    // floatAt test the size of the whole section first.
    auto byteAt = [&](std::size_t offset) { return offset < length ? Int(record[offset]) : std::wstring(); };
    auto floatAt = [&](std::size_t offset) {
        const RecordView view(record, length);
        const RecordField f{"f", std::uint16_t(offset), 4, 1, RecordFieldKind::F32};
        return offset + 4 <= length ? view.GetFloat(f) : 0.0f;
    };
    // The script section is stored only when the base says so. It comes before the sections that
    // depend on the version.
    if (base.GetInt(M::kHasScript) == 1 && at + S::kSize <= length) {
        const RecordView script(record + at, S::kSize);
        cells[2] = Text(script.GetNarrow(S::kScript));
        cells[3] = Int(script.GetInt(S::kN1));
        cells[4] = Int(script.GetInt(S::kN2));
        at += S::kSize;
    }
    // Records from this version on carry one more byte here. It has no column, but skipping it
    // keeps the following sections in position.
    if (version >= M::kUnbornVersion)
        at += 1;
    // One byte tells whether the info block follows. It is shown and stepped over in either case;
    // the block itself is read and skipped only when the byte is 1. The block holds two points, at
    // 8 and at 20, each three floats long.
    if (version >= M::kInfoVersion && at < length) {
        const bool info = record[at] == 1;
        cells[5] = Int(record[at]);
        at += 1;
        if (info && at + M::kInfoSize <= length) {
            vl::Vec3 p1{floatAt(at + 8), floatAt(at + 12), floatAt(at + 16)};
            vl::Vec3 p2{floatAt(at + 20), floatAt(at + 24), floatAt(at + 28)};
            // Both points are converted to edit units and shown through Point, which swaps y and
            // z. The way point and vector cells further down show the stored numbers, unscaled and
            // in stored order.
            ScalePointToEditUnits(p1, 44);
            ScalePointToEditUnits(p2, 44);
            cells[6] = Point(p1);
            cells[7] = Point(p2);
            at += M::kInfoSize;
        }
    }
    if (version >= M::kMovementVersion && at + V::kSize <= length) {
        const RecordView move(record + at, V::kSize);
        // Reinterprets the value as a signed byte, so 255 is shown as -1.
        cells[8] = Int(std::int8_t(move.GetInt(V::kCh2)));
        cells[9] = Int(move.GetInt(V::kFlags, 0));
        cells[10] = Int(move.GetInt(V::kFlags, 1));
        cells[11] = Float(move.GetFloat(V::kF1, 0));
        cells[12] = Float(move.GetFloat(V::kF1, 1));
        cells[13] = Int(move.GetInt(V::kBt2));
        const std::int64_t wayPoints = move.GetInt(V::kWayPointCount);
        cells[14] = Int(wayPoints);
        at += V::kSize;
        // Only the first way point has columns, but the cursor has to pass them all.
        if (wayPoints > 0 && at + M::kWayPointSize <= length) {
            cells[15] = Float(floatAt(at));
            cells[16] = Float(floatAt(at + 4));
            cells[17] = Float(floatAt(at + 8));
        }
        // With a count of 3 the cursor moves by three way points. A negative count is taken as 0,
        // since converting it to an unsigned size would give a huge step.
        at += M::kWayPointSize * std::size_t(std::max<std::int64_t>(wayPoints, 0));
    }
    if (version >= M::kVectorVersion && at + M::kVectorSize <= length) {
        cells[18] = Float(floatAt(at));
        cells[19] = Float(floatAt(at + 4));
        cells[20] = Float(floatAt(at + 8));
        at += M::kVectorSize;
    }
    // Two single bytes may close the record, each with its own version limit. The first moves the
    // cursor so that the second is read from the byte after it, and byteAt leaves the cell empty
    // when the record ends earlier.
    if (version >= M::kStopAndFaceVersion) {
        cells[21] = byteAt(at);
        at += 1;
    }
    if (version >= M::kFlag4Version)
        cells[22] = byteAt(at);
    return cells;
}

// Every field of a common trigger: the common part, the "Unused01" part and the door part.
std::wstring FormatField(const RecordView& view, const RecordField& field) {
    // Asking for the last element covers the ones before it, so the loops below need no further
    // test.
    if (!view.Holds(field, field.count - 1))
        return {};
    switch (field.kind) {
    case RecordFieldKind::Narrow:
    case RecordFieldKind::NarrowFull:
        return Text(view.GetNarrow(field));
    case RecordFieldKind::Raw: {
        // Two hexadecimal digits per byte with no separator, in stored order: the bytes 10 and 255
        // give "0AFF".
        std::wstring hex;
        const std::uint8_t* bytes = view.GetBytes(field);
        for (std::size_t i = 0; i < std::size_t(field.size) * field.count; ++i)
            hex += vl::FormatW(L"%.2X", int(bytes[i]));
        return hex;
    }
    default: {
        // Several elements are joined and put in braces, as in "{1, 2, 3}"; a single one stands
        // alone, as in "1".
        std::wstring text;
        for (int e = 0; e < field.count; ++e) {
            if (e)
                text += L", ";
            text += field.kind == RecordFieldKind::F32 ? Float(view.GetFloat(field, e))
                                                       : Int(view.GetInt(field, e));
        }
        return field.count > 1 ? L"{" + text + L"}" : text;
    }
    }
}

// One section of a trigger's fields. It points into the layout's static tables and owns nothing.
struct TriggerPart {
    const char* prefix;
    const RecordField* fields;
    std::size_t count;
};

// The order here sets the order of the trigger columns, and TriggerFieldCells pairs its views with
// these parts by index. A new part needs a view at the same position there.
std::vector<TriggerPart> TriggerParts() {
    namespace T = W8TriggerLayout;
    return {{"", T::kCommonFields, std::size(T::kCommonFields)},
            {"psUnused01.", T::Unused01::kFields, std::size(T::Unused01::kFields)},
            {"door.", T::Door::kFields, std::size(T::Door::kFields)}};
}

// The prefix goes in front of each title, so that a field of the door part, for example, can be
// told from one of the common part.
std::vector<std::wstring> TriggerFieldColumns() {
    std::vector<std::wstring> titles;
    for (const TriggerPart& part : TriggerParts())
        for (std::size_t i = 0; i < part.count; ++i)
            titles.push_back(Text(std::string(part.prefix) + part.fields[i].name));
    return titles;
}

// Gives one cell for each title of TriggerFieldColumns. When a trigger lacks a part, its view is
// not valid and the fields of that part become empty cells, so the cells of a later part stay
// under their own titles.
std::vector<std::wstring> TriggerFieldCells(const W8LocationTrigger& trigger) {
    namespace T = W8TriggerLayout;
    std::vector<std::wstring> cells;
    const std::vector<TriggerPart> parts = TriggerParts();
    const RecordView views[] = {
        RecordView(trigger.Data(), trigger.Size()),
        RecordView(trigger.Unused01Part(), trigger.Unused01Part() ? T::kUnused01Size : 0),
        RecordView(trigger.DoorPart(), trigger.DoorPart() ? T::kDoorSize : 0)};
    for (std::size_t p = 0; p < parts.size(); ++p)
        for (std::size_t i = 0; i < parts[p].count; ++i)
            cells.push_back(views[p].IsValid() ? FormatField(views[p], parts[p].fields[i]) : std::wstring());
    return cells;
}

// T1 to T3 and P1 to P3 of a trigger.
std::vector<std::wstring> TriggerTypeCells(const W8LocationTrigger* trigger) {
    namespace T = W8TriggerLayout;
    // There are always six cells. A null or empty trigger leaves them blank, which keeps the
    // columns that FillObjects appends afterwards in place.
    std::vector<std::wstring> cells(6);
    if (!trigger || trigger->IsEmpty())
        return cells;
    const RecordField* fields[] = {&T::kType, &T::kType2, &T::kType3, &T::kParam1, &T::kParam2, &T::kParam3};
    for (std::size_t i = 0; i < 6; ++i)
        cells[i] = Int(trigger->GetI32(*fields[i]));
    return cells;
}

void Append(std::vector<std::wstring>& to, const std::vector<std::wstring>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Passes on the catalogue's own name lookups, so that names inside a trigger description agree
// with those in the rows.
TriggerDescriptionContext DescriptionContext(const EntityCatalogueSources& sources) {
    TriggerDescriptionContext context;
    context.entityName = sources.entityName;
    context.levelName = sources.levelName;
    return context;
}

std::vector<std::wstring> ParticleColumns() {
    return Titles(kParticleCells);
}

// The texture name lies inside the embedded material, so the material is copied out and asked for
// it. The copy is made only when the record is long enough to hold a whole material; otherwise the
// texture cell stays empty.
std::vector<std::wstring> ParticleCells(const std::uint8_t* record, std::size_t size,
                                        const std::wstring& owner) {
    W8Material material;
    const std::size_t at = W8ParticleSystemLayout::kMaterial.offset;
    std::wstring texture;
    if (size >= at + W8Material::kSize) {
        std::copy(record + at, record + at + W8Material::kSize, material.Bytes().begin());
        // Slots count from 1, while the text elements count from 0: slot 1 reads element 0. A
        // result of 0 or less leaves the texture empty.
        const int slot = material.FirstTextureSlot();
        if (slot > 0)
            texture = Text(material.GetText(W8MaterialLayout::kTextures, slot - 1));
    }
    return Cells(kParticleCells, record, size, owner, texture);
}

// Three leading columns, the material table, then "f3" and the id. MaterialCells pushes its cells
// in exactly this order.
std::vector<std::wstring> MaterialColumns() {
    std::vector<std::wstring> columns = {Location(), L"Where", L"Text"};
    Append(columns, Titles(kMaterialCells));
    columns.insert(columns.end(), {L"f3", LoadResString(kIdsId)});
    return columns;
}

// The three leading cells shift the table, so its entry 7, the flags, ends up in cell 10, where
// the decimal text is replaced. Adding a leading cell, or a table entry before the flags, means
// changing that index too.
std::vector<std::wstring> MaterialCells(const W8Material& material, const std::wstring& owner,
                                        const std::wstring& where, const std::wstring& id) {
    namespace L = W8MaterialLayout;
    std::vector<std::wstring> cells = {owner, where, material.GetTextureSlotMask()};
    Append(cells, Cells(kMaterialCells, material.Bytes().data(), material.Bytes().size()));
    // Flags are a bit set: shown in hexadecimal.
    cells[3 + 7] = vl::FormatW(L"0x%X", unsigned(material.GetInt(L::kFlags)));
    cells.push_back(vl::FormatW(L"{%.4f, %.4f, %.4f, %.4f}", double(material.GetFloat(L::kF3, 0)),
                                double(material.GetFloat(L::kF3, 1)), double(material.GetFloat(L::kF3, 2)),
                                double(material.GetFloat(L::kF3, 3))));
    cells.push_back(id);
    return cells;
}

// One row of the particle system groups and of the material groups; the caller adds the key.
EntityRow ParticleRow(const std::uint8_t* record, std::size_t size, const std::wstring& owner) {
    EntityRow row;
    row.text = Text(RecordView(record, size).GetNarrow(W8ParticleSystemLayout::kName));
    row.image = kImageParticle;
    row.cells = ParticleCells(record, size, owner);
    return row;
}

EntityRow MaterialRow(const W8Material& material, const std::wstring& owner, const std::wstring& where,
                      const std::wstring& id) {
    EntityRow row;
    row.text = Text(material.GetText(W8MaterialLayout::kName));
    row.image = kImageMaterial;
    row.cells = MaterialCells(material, owner, where, id);
    return row;
}

} // namespace

// Collects the materials of all meshes in one list, leaving out entry 0 of each mesh. Numbers
// therefore run on across meshes: with 3 and 2 materials, the list holds entries 1 and 2 of the
// first mesh and entry 1 of the second, which becomes number 2. Row keys and ids store this
// number, so a change to the order or to the skipped entry changes what they refer to.
std::vector<W8Material> NumberedModelMaterials(const W8PaoBlock& pao) {
    std::vector<W8Material> materials;
    for (const W8MeshBlock& mesh : pao.Meshes())
        for (std::int32_t j = 1; j < mesh.MaterialCount(); ++j)
            materials.push_back(mesh.GetMaterial(j));
    return materials;
}

// ---------------------------------------------------------------------------------------------------------

EntityCatalogue::EntityCatalogue(CW8GameStore& store, EntityCatalogueSources sources)
    : m_store(store), m_sources(std::move(sources)) {
    // Sources the caller left empty get defaults here, so the fillers can call the name and load
    // functions without testing them. Progress has no default and stays optional.
    if (!m_sources.levelName)
        m_sources.levelName = [](int level) {
            // Without a text helper the name is empty, and WalkLevels then skips the level.
            return GetTextHelper() ? GetTextHelper()->GetLevelName(level) : std::wstring();
        };
    if (!m_sources.entityName)
        m_sources.entityName = [](int index, int kind) { return GetEntityName(index, kind); };
    if (!m_sources.log)
        m_sources.log = [](const std::wstring& line) { LogErr(line); };
    // The default loader keeps a pointer to the store, so the store must outlive the catalogue.
    if (!m_sources.loadLevel)
        m_sources.loadLevel = [target = &store](int level, CW8LevelBase& file) {
            return file.Load(*target, level, kW8ReadLooseFirst);
        };
}

// Mode 1 gives the model file groups, any other mode the range from dynamic objects to model
// materials. This relies on the group constants being consecutive: a constant added inside a range
// appears in that mode by itself, and one moved across a boundary changes mode.
std::vector<int> EntityCatalogue::GroupsOfMode(int mode) {
    std::vector<int> groups;
    const int first = mode == 1 ? kGroupItemModels : kGroupDynamicObjects;
    const int last = mode == 1 ? kGroupSpellModels : kGroupModelMaterials;
    for (int g = first; g <= last; ++g)
        groups.push_back(g);
    return groups;
}

// The names are stored in one string, separated by '#', in the order of the group numbers. For
// "A#B#C" and group 1, the loop moves the start from 0 to 2 and the next '#' is at 3, so one
// character, "B", is returned. Group 3 runs out of separators and gives an empty name.
std::wstring EntityCatalogue::GroupName(int group) {
    const std::wstring names = LoadResString(kIdsGroupNames);
    std::size_t start = 0;
    for (int i = 0; i < group && start != std::wstring::npos; ++i) {
        start = names.find(L'#', start);
        if (start != std::wstring::npos)
            ++start;
    }
    if (start == std::wstring::npos)
        return {};
    // For the last name no '#' is found; the length is then far too large, and substr cuts it at
    // the end of the string.
    return names.substr(start, names.find(L'#', start) - start);
}

// Gives 0 for a group that does not list model files. Fill asks only for the four groups that do.
int EntityCatalogue::ModelKindOfGroup(int group) {
    switch (group) {
    case kGroupItemModels:
        return 43;
    case kGroupMonsterModels:
        return 44;
    case kGroupMissileModels:
        return 46;
    case kGroupSpellModels:
        return 45;
    default:
        return 0;
    }
}

void EntityCatalogue::Log(const std::wstring& line) const {
    if (m_sources.log)
        m_sources.log(line);
}

// The walks report after every entry, including skipped and unreadable ones, so the position
// reaches the range at the end.
void EntityCatalogue::Progress(int position, int range) const {
    if (m_sources.progress)
        m_sources.progress(position, range);
}

// Names that differ only in case become one entry once lowered. The result comes out of a set and
// is therefore sorted and free of duplicates; FillModels depends on the sorting for its binary
// searches. A kind without an archive gives an empty list.
std::vector<std::wstring> EntityCatalogue::ListModels(int kind, int source) const {
    std::set<std::wstring> names;
    const wchar_t* archive = GetW8ResourceArchive(kind);
    if (!archive)
        return {};
    m_store.ListArchiveFiles(archive, GetW8ResourceFolder(kind), names, false, source,
                             {GetW8ResourceExtension(kind)}, false, false);
    std::set<std::wstring> lowered;
    for (const std::wstring& name : names)
        lowered.insert(Lower(name));
    return std::vector<std::wstring>(lowered.begin(), lowered.end());
}

bool EntityCatalogue::LoadMonModel(int kind, const std::wstring& name, W8MonModel& model,
                                   std::wstring* error) const {
    // As stored: the viewers list the model's own records, not the mirrored variant the game may draw.
    return LoadGameMonModel(m_store, name, kind, 2, model, error);
}

// The name column comes first and belongs to the row's text, so a row's first cell lies under the
// second column. Each filler adds its own columns and then the rows. An unknown group returns a
// table with the name column and no rows.
EntityTable EntityCatalogue::Fill(int group) const {
    EntityTable table;
    table.columns.push_back(LoadResString(kIdsName));
    switch (group) {
    case kGroupItemModels:
    case kGroupMonsterModels:
    case kGroupMissileModels:
    case kGroupSpellModels:
        FillModels(table, ModelKindOfGroup(group));
        break;
    case kGroupDynamicObjects:
        FillObjects(table, kW8KindDynamicObject);
        break;
    case kGroupHalos:
        FillObjects(table, kW8KindHalo);
        break;
    case kGroupTriggers:
        FillTriggers(table);
        break;
    case kGroupItems:
    case kGroupCubes:
    case kGroupMonsterGroups:
    case kGroupMonsters:
    case kGroupMongens:
        FillStsRows(table, group);
        break;
    case kGroupMongenHeaders:
        FillMongenHeaders(table);
        break;
    case kGroupParticles:
        FillParticles(table);
        break;
    case kGroupLights:
        FillLights(table);
        break;
    case kGroupMaterials:
        FillMaterials(table);
        break;
    case kGroupHaloMaterials:
        FillObjectMaterials(table, kW8KindHalo);
        break;
    case kGroupObjectMaterials:
        FillObjectMaterials(table, kW8KindDynamicObject);
        break;
    case kGroupModelParticles:
        FillModelParticles(table);
        break;
    case kGroupModelMaterials:
        FillModelMaterials(table);
        break;
    default:
        break;
    }
    return table;
}

// Lists the archive and the loose folder separately, merges the names, and marks for each name
// where it was found. A model present in both places gets one row with both marks. Only item
// models have the fourth column.
void EntityCatalogue::FillModels(EntityTable& table, int kind) const {
    const std::wstring yes = LoadResString(kIdsYes);
    table.columns.push_back(LoadResString(kIdsOriginal));
    table.columns.push_back(LoadResString(kIdsCustom));
    const bool items = kind == kW8KindItemModel;
    if (items)
        table.columns.push_back(LoadResString(kIdsUsed));
    const std::vector<std::wstring> archived = ListModels(kind, kW8ListIndex);
    const std::vector<std::wstring> loose = ListModels(kind, kW8ListFolder);
    std::set<std::wstring> names(archived.begin(), archived.end());
    names.insert(loose.begin(), loose.end());

    // Collects, for each lowered model name, the items that use it. Every item name is followed by
    // a comma and a space, so items "A" and "B" give "A, B, ". Items without a record or a model
    // name are passed over.
    std::map<std::wstring, std::wstring> usage;
    if (items)
        for (int i = 0; i < m_store.GetCount(W8Database::Items); ++i) {
            const std::uint8_t* item = m_store.GetItem(i);
            const std::wstring model = item ? Lower(GetW8ItemModelName(item)) : std::wstring();
            if (!model.empty())
                usage[model] += m_sources.entityName(i, kEntityItem) + L", ";
        }

    const int range = int(names.size());
    for (const std::wstring& name : names) {
        EntityRow row;
        row.text = name;
        row.image = kImageModel;
        row.key.modelKind = kind;
        row.key.model = name;
        const bool inArchive = std::binary_search(archived.begin(), archived.end(), name);
        const bool isLoose = std::binary_search(loose.begin(), loose.end(), name);
        row.cells = {inArchive ? yes : L"", isLoose ? yes : L""};
        if (items) {
            // A model that no item uses gets an empty cell. Looking it up with find avoids adding
            // an entry to the map.
            const auto used = usage.find(name);
            row.cells.push_back(used == usage.end() ? L"" : used->second);
        }
        table.rows.push_back(std::move(row));
        Progress(int(table.rows.size()), range);
    }
}

// The level files one level adds rows from, loaded fresh for the walk.
struct EntityCatalogue::LevelWalk {
    // One walk loads just one of the two files, chosen by the kind passed to WalkLevels; the other
    // stays empty.
    CW8LevelPVL pvl;
    CW8LevelSTS sts;
};

// Calls "add" once for each level that has a name and whose file loads and is not empty. The files
// are destroyed when the call returns, so "add" must copy what it wants to keep and must not store
// pointers into them. Only one level is in memory at a time.
void EntityCatalogue::WalkLevels(
    int kind, const std::function<void(int level, const std::wstring& name, LevelWalk&)>& add) const {
    const int count = m_store.GetCount(W8Database::Levels);
    for (int level = 0; level < count; ++level) {
        const std::wstring name = m_sources.levelName(level);
        if (!name.empty()) {
            LevelWalk walk;
            // The two files are of different classes; the cast gives both branches the common base
            // type that the loader takes.
            CW8LevelBase& file = kind == kW8LevelSts ? static_cast<CW8LevelBase&>(walk.sts) : walk.pvl;
            // A failed or empty load is logged only when the file has an error text. Without one
            // the level is passed over silently.
            if (m_sources.loadLevel(level, file) && !file.IsEmpty())
                add(level, name, walk);
            else if (!file.Error().empty())
                Log(vl::FormatW(LoadResString(kIdsUnreadable), name.c_str(), file.Error().c_str()));
        }
        Progress(level + 1, count);
    }
}

// Serves both dynamic objects and halos. The trigger's field columns are added when the first
// object with a trigger turns up, so a table without triggers does not carry them. They have to
// stay last: rows without a trigger simply end before them, and their other cells still line up.
void EntityCatalogue::FillObjects(EntityTable& table, int kind) const {
    const bool halos = kind == kW8KindHalo;
    table.columns.insert(table.columns.end(),
                         {Location(), LoadResString(kIdsCoordinates), LoadResString(kIdsTriggerType),
                          LoadResString(kIdsEntityCatalogueDescription), L"T1", L"T2", L"T3", L"P1", L"P2",
                          L"P3"});
    if (halos)
        table.columns.insert(table.columns.end(), {L"Vertices", L"Faces", L"Materials"});
    // Declared outside the callback because the columns may be added only once over all levels.
    bool triggerColumns = false;
    const TriggerDescriptionContext context = DescriptionContext(m_sources);
    WalkLevels(kW8LevelPvl, [&](int level, const std::wstring& levelName, LevelWalk& walk) {
        for (std::int32_t i = 0; i < walk.pvl.GetObjectCount(kind); ++i) {
            std::size_t size = 0;
            const std::uint8_t* data = walk.pvl.GetObject(kind, i, &size);
            W8LocationObject object;
            std::wstring error;
            if (!data || !object.ParseCopy(data, size, false, &error)) {
                Log(vl::FormatW(LoadResString(kIdsUnreadable), levelName.c_str(), error.c_str()));
                // The counter still advances, so the entity number in a key is the object's
                // position in the level and not its row in the table.
                continue;
            }
            EntityRow row;
            row.text = Text(object.GetName());
            row.image = kImageModel;
            row.key.level = level;
            row.key.entity = i;
            // Points into the local object and is valid for this pass of the loop only.
            const W8LocationTrigger* trigger = object.HasTrigger() ? &object.Trigger() : nullptr;
            row.cells = {levelName, object.FormatPosition(), trigger ? object.GetTriggerTypeText() : L"",
                         trigger ? object.GetTriggerDescription(context) : L""};
            Append(row.cells, TriggerTypeCells(trigger));
            if (halos) {
                // The counts describe the first mesh alone. A model without meshes gets three
                // empty cells, so that the trigger fields after them keep their place.
                const auto& meshes = object.Model().Meshes();
                row.cells.push_back(meshes.empty() ? L"" : Int(meshes.front().VertexCount()));
                row.cells.push_back(meshes.empty() ? L"" : Int(meshes.front().FaceCount()));
                // The material count is shown as a signed 16-bit number: 65535 appears as -1.
                row.cells.push_back(meshes.empty() ? L"" : Int(std::int16_t(meshes.front().MaterialCount())));
            }
            if (trigger) {
                if (!triggerColumns)
                    Append(table.columns, TriggerFieldColumns());
                triggerColumns = true;
                Append(row.cells, TriggerFieldCells(*trigger));
            }
            table.rows.push_back(std::move(row));
        }
    });
}

// Lists triggers of the common kind. Those of another kind or that cannot be parsed are skipped
// without a log line, but the numbering counts them: if record 1 is skipped, the rows show ids 0
// and 2. The field columns are added with the first row, as in FillObjects.
void EntityCatalogue::FillTriggers(EntityTable& table) const {
    table.columns.insert(table.columns.end(), {Location(), LoadResString(kIdsType), LoadResString(kIdsId),
                                               LoadResString(kIdsEntityCatalogueDescription)});
    bool fieldColumns = false;
    const TriggerDescriptionContext context = DescriptionContext(m_sources);
    WalkLevels(kW8LevelPvl, [&](int level, const std::wstring& levelName, LevelWalk& walk) {
        const W8PvlRecordBlock& triggers = walk.pvl.Triggers();
        for (std::int32_t i = 0; i < triggers.count; ++i) {
            std::size_t size = 0;
            const std::uint8_t* data = triggers.Record(i, &size);
            W8LocationTrigger trigger;
            if (!data || !trigger.ParseCopy(data, size) || trigger.GetKind() != W8TriggerLayout::kCommon)
                continue;
            if (!fieldColumns)
                Append(table.columns, TriggerFieldColumns());
            fieldColumns = true;
            EntityRow row;
            row.text = Text(trigger.GetName());
            row.image = kImageTrigger;
            row.key.level = level;
            row.key.entity = i;
            row.cells = {levelName, trigger.GetTypeText(), Int(i), trigger.GetDescription(context)};
            Append(row.cells, TriggerFieldCells(trigger));
            table.rows.push_back(std::move(row));
        }
    });
}

// Works in two switches over the same groups: the first adds the columns, the second, run for each
// level, adds the cells. A change to one case needs the same change in the other.
void EntityCatalogue::FillStsRows(EntityTable& table, int group) const {
    table.columns.push_back(Location());
    switch (group) {
    case kGroupItems:
        table.columns.push_back(L"param2");
        Append(table.columns, Titles(kItemCells));
        break;
    case kGroupCubes:
        table.columns.push_back(L"name2");
        Append(table.columns, Titles(kCubeCells));
        table.columns.insert(table.columns.end(), {L"n4", L"pSmallCube.n1"});
        break;
    case kGroupMonsterGroups:
        Append(table.columns, Titles(kGroupCells));
        break;
    case kGroupMonsters:
        table.columns.insert(table.columns.end(), std::begin(kMonsterColumns), std::end(kMonsterColumns));
        break;
    case kGroupMongens:
        Append(table.columns, Titles(kMongenCells));
        table.columns.insert(table.columns.end(), {L"Encounter Table", L"f1", L"f2"});
        break;
    }
    WalkLevels(kW8LevelSts, [&](int level, const std::wstring& levelName, LevelWalk& walk) {
        const CW8LevelSTS& sts = walk.sts;
        const std::vector<std::uint8_t>& image = sts.Image();
        // Puts the level name in front of the given cells, under the location column. The entity
        // number is the stored id for items, monster groups and monsters, but the index in the
        // file for cubes and mongens, so code that uses the key has to know the group.
        auto add = [&](const std::wstring& text, int image, std::int32_t entity,
                       const std::vector<std::wstring>& cells) {
            EntityRow row;
            row.text = text;
            row.image = image;
            row.key.level = level;
            row.key.entity = entity;
            row.cells = {levelName};
            Append(row.cells, cells);
            table.rows.push_back(std::move(row));
        };
        switch (group) {
        case kGroupItems:
            for (int i = 0; i < sts.ItemCount(); ++i) {
                namespace L = W8StsItemLayout;
                const std::size_t at = sts.ItemOffset(i);
                const std::int32_t param2 = std::int32_t(sts.GetField(at, L::kParam2));
                // The same 32 bits in decimal and hexadecimal: -1 gives "-1, 0xFFFFFFFF".
                std::vector<std::wstring> cells = {vl::FormatW(L"%i, 0x%.8X", param2, unsigned(param2))};
                Append(cells, Cells(kItemCells, image.data() + at, L::kSize));
                add(m_sources.entityName(int(sts.GetField(at, L::kType)), kEntityItem), kImageItem,
                    std::int32_t(sts.GetField(at, L::kId)), cells);
            }
            break;
        case kGroupCubes:
            for (int i = 0; i < sts.CubeCount(); ++i) {
                namespace L = W8StsCubeLayout;
                // A cube's data lies in two places: the fixed record, and an extra record that
                // supplies the second name and the last cell.
                const std::size_t at = sts.CubeOffset(i), extra = sts.CubeExtraOffset(i);
                std::vector<std::wstring> cells = {Text(sts.GetName(extra, W8StsCubeExtraLayout::kName))};
                Append(cells, Cells(kCubeCells, image.data() + at, L::kSize));
                const std::int32_t n4 = std::int32_t(sts.GetField(at, L::kN4));
                float asFloat = 0;
                // Copies the bits unchanged into a float, since a cast would convert the number.
                // The cell shows all three readings: 1065353216 gives "1065353216, 0x3F800000,
                // 1.000000".
                std::memcpy(&asFloat, &n4, sizeof asFloat);
                cells.push_back(vl::FormatW(L"%i, 0x%.8X, %f", n4, unsigned(n4), double(asFloat)));
                cells.push_back(Int(sts.GetField(extra, W8StsCubeExtraLayout::kN1)));
                add(Text(sts.GetName(at, L::kName)), kImageCube, i, cells);
            }
            break;
        case kGroupMonsterGroups:
            for (int i = 0; i < sts.GroupCount(); ++i) {
                namespace L = W8StsGroupLayout;
                const std::size_t at = sts.GroupOffset(i);
                add(m_sources.entityName(int(sts.GetField(at, L::kType)), kEntityMonster), kImageMonster,
                    std::int32_t(sts.GetField(at, L::kId)), Cells(kGroupCells, image.data() + at, L::kSize));
            }
            break;
        case kGroupMonsters:
            for (int i = 0; i < sts.MonsterCount(); ++i) {
                namespace L = W8StsMonsterLayout;
                std::size_t length = 0;
                const std::size_t at = sts.MonsterOffset(i, &length);
                // Offset 0 or a record reaching past the image ends the list for this level. This
                // break leaves the loop over monsters; the rows already added remain.
                if (!at || at + length > image.size())
                    break;
                add(m_sources.entityName(int(sts.GetField(at, L::kType)), kEntityMonster), kImageMonster,
                    std::int32_t(sts.GetField(at, L::kId)), MonsterCells(image.data() + at, length));
            }
            break;
        case kGroupMongens:
            for (int i = 0; i < sts.MongenCount(); ++i) {
                namespace L = W8StsMongenLayout;
                const std::size_t at = sts.MongenOffset(i);
                std::vector<std::wstring> cells = Cells(kMongenCells, image.data() + at, L::kSize);
                cells.push_back(
                    m_sources.entityName(int(sts.GetField(at, L::kEncounterTable)), kEntityEncounterTable));
                // One field with two elements, shown under the titles "f1" and "f2".
                cells.push_back(Float(sts.GetFloat(at, L::kF1, 0)));
                cells.push_back(Float(sts.GetFloat(at, L::kF1, 1)));
                add(Text(sts.GetName(at, L::kName)), kImageMongen, i, cells);
            }
            break;
        }
    });
}

// Adds one row per level, joining two sources: the level's record in the game database and a chunk
// of its STS file. The row has no name. A level whose STS file does not load gets no row, even
// though its database record exists.
void EntityCatalogue::FillMongenHeaders(EntityTable& table) const {
    table.columns.insert(table.columns.end(), {Location(), L"Level Info"});
    Append(table.columns, Titles(kLevelInfoCells));
    table.columns.push_back(L"Header");
    Append(table.columns, Titles(kMongenHeadCells));
    WalkLevels(kW8LevelSts, [&](int level, const std::wstring& levelName, LevelWalk& walk) {
        EntityRow row;
        row.image = kImageMongen;
        row.key.level = level;
        // The "->" cells stand under "Level Info" and "Header" and mark where each block of
        // columns begins.
        row.cells = {levelName, L"->"};
        Append(row.cells, Cells(kLevelInfoCells, m_store.GetW8LevelInfo(level),
                                m_store.GetRecordLength(W8Database::Levels, level)));
        row.cells.push_back(L"->");
        const std::size_t head = walk.sts.ChunkOffset(5);
        const std::vector<std::uint8_t>& image = walk.sts.Image();
        // The size is 0 when the chunk is absent or starts outside the image, and is cut to the
        // bytes that are left otherwise. With 30 bytes left, "Respawn Chance" at 27 is still
        // shown, while "sh2" at 29 needs 31 bytes and stays empty.
        const std::size_t size =
            head && head < image.size() ? std::min(image.size() - head, W8StsMongenSettingsLayout::kSize) : 0;
        Append(row.cells, Cells(kMongenHeadCells, size ? image.data() + head : nullptr, size));
        table.rows.push_back(std::move(row));
    });
}

// Goes through the visible particle systems, which are the first ones in the level's list, so the
// loop index is also the index in that list and can serve as the key.
void EntityCatalogue::FillParticles(EntityTable& table) const {
    Append(table.columns, ParticleColumns());
    WalkLevels(kW8LevelPvl, [&](int level, const std::wstring& levelName, LevelWalk& walk) {
        for (std::int32_t i = 0; i < walk.pvl.GetVisibleParticleCount(); ++i) {
            const CW8LevelPVL::ParticleRecord& record = walk.pvl.Particles()[std::size_t(i)];
            EntityRow row = ParticleRow(record.data(), record.size(), levelName);
            row.key.level = level;
            row.key.entity = i;
            table.rows.push_back(std::move(row));
        }
    });
}

// The light's index in the level serves as both the id shown and the key. Titles and cells come
// from the light class, whose two lists must agree in order.
void EntityCatalogue::FillLights(EntityTable& table) const {
    table.columns.insert(table.columns.end(), {Location(), LoadResString(kIdsId)});
    Append(table.columns, W8LocationLight::ColumnTitles());
    WalkLevels(kW8LevelPvl, [&](int level, const std::wstring& levelName, LevelWalk& walk) {
        const std::vector<W8LocationLight>& lights = walk.pvl.Lights();
        for (std::size_t i = 0; i < lights.size(); ++i) {
            EntityRow row;
            row.text = Text(lights[i].GetName());
            row.image = kImageLight;
            row.key.level = level;
            row.key.entity = std::int32_t(i);
            row.cells = {levelName, Int(std::int64_t(i))};
            Append(row.cells, lights[i].FormatColumns());
            table.rows.push_back(std::move(row));
        }
    });
}

void EntityCatalogue::FillMaterials(EntityTable& table) const {
    Append(table.columns, MaterialColumns());
    WalkLevels(kW8LevelPvl, [&](int level, const std::wstring& levelName, LevelWalk& walk) {
        const std::vector<W8Material>& materials = walk.pvl.Materials();
        for (std::size_t m = 0; m < materials.size(); ++m) {
            // Materials that no mesh uses are left out, but the rest keep their index in the
            // level's list. In level 3 the material at index 5 has the id "3.5" whether or not
            // earlier ones were skipped.
            if (walk.pvl.FindMeshUsingMaterial(std::int32_t(m)) < 0)
                continue;
            EntityRow row =
                MaterialRow(materials[m], levelName, L"Loc", vl::FormatW(L"%i.%i", level, int(m)));
            row.key.level = level;
            row.key.material = std::int32_t(m);
            table.rows.push_back(std::move(row));
        }
    });
}

void EntityCatalogue::FillObjectMaterials(EntityTable& table, int kind) const {
    Append(table.columns, MaterialColumns());
    WalkLevels(kW8LevelPvl, [&](int level, const std::wstring& levelName, LevelWalk& walk) {
        for (std::int32_t i = 0; i < walk.pvl.GetObjectCount(kind); ++i) {
            std::size_t size = 0;
            const std::uint8_t* data = walk.pvl.GetObject(kind, i, &size);
            W8LocationObject object;
            if (!data || !object.ParseCopy(data, size, false))
                continue;
            // Unused materials are removed before numbering, so the material number in the key
            // counts the remaining ones. It can be resolved only against an object that has been
            // through the same removal and the same numbering. The id joins level, object and
            // material, as in "2.4.0".
            object.RemoveUnusedMaterials();
            const std::wstring where = Text(object.GetName());
            const std::vector<W8Material> materials = NumberedModelMaterials(object.Model());
            for (std::size_t m = 0; m < materials.size(); ++m) {
                EntityRow row = MaterialRow(materials[m], levelName, where,
                                            vl::FormatW(L"%i.%i.%i", level, int(i), int(m)));
                row.key.level = level;
                row.key.entity = i;
                row.key.material = std::int32_t(m);
                table.rows.push_back(std::move(row));
            }
        }
    });
}

// Collects all names first, so that the total for the progress display is known, then loads the
// models one by one. The model passed to "use" exists only during the call. A model that fails to
// load is logged with its path and error, and still counts as handled.
void EntityCatalogue::ForEachMonModel(
    const std::function<void(int kind, const std::wstring& name, const W8MonModel&)>& use) const {
    std::vector<std::pair<int, std::wstring>> models;
    for (int kind : kMonModelKinds)
        for (const std::wstring& name : ListModels(kind, kW8ListBoth))
            models.emplace_back(kind, name);
    int handled = 0;
    for (const auto& [kind, name] : models) {
        W8MonModel model;
        std::wstring error;
        if (LoadMonModel(kind, name, model, &error))
            use(kind, name, model);
        else
            Log(vl::FormatW(LoadResString(kIdsUnreadable), BuildW8ResourcePath(name, kind).c_str(),
                            error.c_str()));
        Progress(++handled, int(models.size()));
    }
}

void EntityCatalogue::FillModelParticles(EntityTable& table) const {
    Append(table.columns, ParticleColumns());
    ForEachMonModel([&](int kind, const std::wstring& name, const W8MonModel& model) {
        for (std::int32_t i = 0; i < model.ParticleCount(); ++i) {
            EntityRow row =
                ParticleRow(model.Bytes().data() + model.ParticleOffset(i), model.ParticleSize(i), name);
            row.key.modelKind = kind;
            row.key.model = name;
            row.key.entity = i;
            table.rows.push_back(std::move(row));
        }
    });
}

// The id joins the model kind and the material number, so the first materials of two models of one
// kind share the same id. The model name in the key tells them apart.
void EntityCatalogue::FillModelMaterials(EntityTable& table) const {
    Append(table.columns, MaterialColumns());
    ForEachMonModel([&](int kind, const std::wstring& name, const W8MonModel& model) {
        const std::vector<W8Material> materials = NumberedModelMaterials(model.Pao());
        for (std::size_t m = 0; m < materials.size(); ++m) {
            EntityRow row = MaterialRow(materials[m], name, GetEntityKindName(kind, false),
                                        vl::FormatW(L"%i.%i", kind, int(m)));
            row.key.modelKind = kind;
            row.key.model = name;
            row.key.material = std::int32_t(m);
            table.rows.push_back(std::move(row));
        }
    });
}
