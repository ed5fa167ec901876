/*
 * Keeps editing copies of a maze generator's settings, addressed by control id, and hands them to
 * the generator on request. Reload fills the copies, and the setters change only them. An edited
 * layout number raises a flag that makes Click, Create and Save refuse until Regenerate or a
 * reload clears it, because the generated maze no longer matches the numbers. Create and Save pass
 * the remaining settings on through ApplyControls, which repairs bad values first. Methods
 * returning an unsigned give 0 for success and otherwise a text id, or 1 when writing the file
 * failed.
 */
#include "w8/geometry/MazeCreationModel.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/geometry/MazeFiles.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Held as long long so ranges and clamping work in 64 bits before a value is narrowed to its
// field.
constexpr long long kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr long long kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr long long kInt16Max = std::numeric_limits<std::int16_t>::max();

// Controls whose edit means the maze must be generated again.
constexpr int kStructureIds[] = {1150, 1151, 1158, 1152, 1153, 1154, 1155, 1162};

constexpr int kPage0[] = {3009, 3011, 3019, 2565, 2523, 2566, 2524};
constexpr int kPage1[] = {3012, 3018};
constexpr int kPage2[] = {3029, 3030, 1168, 3033, 3032, 3034, 3035, 3038, 1170,
                          3039, 1169, 3037, 3036, 3040, 1172, 3041, 1173};
constexpr int kPage3[] = {3023, 3024, 1163, 3026, 3027, 1166, 3028, 3025, 1164, 1165};
constexpr int kPage4[] = {3043, 3045, 3042, 2771, 3046};
constexpr int kPage5[] = {3044, 3048, 1177, 3047, 1176, 3049, 1178, 1179};
constexpr int kPage6[] = {3050, 3051, 1180, 2773, 3053, 1182, 3052, 1181, 2774, 2775, 3045};
// Indexed by page number, in step with kPageKinds below; a new page needs an entry in both. An id
// may stand on several pages, as 3045 does on pages 4 and 6.
constexpr std::span<const int> kPages[] = {kPage0, kPage1, kPage2, kPage3, kPage4, kPage5, kPage6};
// The feature kind that a page's preview and Ctrl clicks work on; -1 for pages without one.
constexpr int kPageKinds[] = {
    -1, -1, MAZE_FEATURE_LIGHT, MAZE_FEATURE_MONSTER, -1, MAZE_FEATURE_ITEM, MAZE_FEATURE_LOOT};

constexpr int kPhysicalWallsDeps[] = {3011, 3019, 2565, 2523, 2566, 2524};
constexpr int kWayPointsDeps[] = {3018};
constexpr int kLightsDeps[] = {3030, 1168, 3033, 3032, 3034, 3035, 3038, 1170,
                               3039, 1169, 3037, 3036, 3040, 1172, 3041, 1173};
constexpr int kGeneratorsDeps[] = {3024, 1163};
constexpr int kGroupsDeps[] = {3027, 1166, 3028};
constexpr int kDoorsDeps[] = {3042, 2771, 3046};
constexpr int kItemsDeps[] = {3048, 1177, 3047, 1176, 3049, 1178, 1179};
constexpr int kLootsDeps[] = {3051, 1180, 2773, 3053, 1182, 3052, 1181, 2774, 2775};
constexpr int kSeedDeps[] = {1162};
constexpr int kTopsDeps[] = {3055};
// Pairs a check box with the controls that are usable only while it is set. Controls on a page but
// in no list, such as 3025, 1164 and 1165, stay enabled whatever the boxes say.
constexpr MazeEnablingRule kRules[] = {
    {3009, kPhysicalWallsDeps}, {3012, kWayPointsDeps}, {3029, kLightsDeps}, {3023, kGeneratorsDeps},
    {3026, kGroupsDeps},        {3043, kDoorsDeps},     {3044, kItemsDeps},  {3050, kLootsDeps},
    {3022, kSeedDeps},          {3054, kTopsDeps},
};

} // namespace

MazeCreationModel::MazeCreationModel(CW8LocationMazeGen& gen, std::vector<std::wstring> materialNames)
    : m_gen(gen), m_materialNames(std::move(materialNames)) {
    Reload();
}

// Discards edits not yet applied. The chosen page and the material names are kept.
void MazeCreationModel::Reload() {
    m_info = m_gen.m_info;
    m_loc = m_gen.m_locInfo;
    m_chestBody = m_gen.m_strChestBody;
    m_chestLid = m_gen.m_strChestLid;
    m_structureChanged = false;
}

// Points into the editing copies, never into the generator, and gives null for an id of another
// type. The four lookups share no id, so a non-null result also tells the control's type.
std::int32_t* MazeCreationModel::Int32Field(int id) {
    switch (id) {
    case 1150:
        return &m_info.nWidth;
    case 1151:
        return &m_info.nHeight;
    case 1158:
        return &m_info.nMaxExits;
    case 1152:
        return &m_info.nMaxRooms;
    case 1153:
        return &m_info.nRoomSizeMin;
    case 1154:
        return &m_info.nRoomSizeMax;
    case 1155:
        return &m_info.nMaxDoorways;
    case 1162:
        return &m_info.nSeed;
    case 1178:
        return &m_loc.nItemPriceMin;
    case 1179:
        return &m_loc.nItemPriceMax;
    case 3032:
        return &m_loc.nLightPosition;
    case 3035:
        return &m_loc.nLightHeight;
    default:
        return nullptr;
    }
}

std::int16_t* MazeCreationModel::Int16Field(int id) {
    switch (id) {
    case 1168:
        return &m_loc.nLights;
    case 1163:
        return &m_loc.nMonsterGenerators;
    case 1166:
        return &m_loc.nMonsterGroups;
    case 1164:
        return &m_loc.nMonsterLevelMin;
    case 1165:
        return &m_loc.nMonsterLevelMax;
    case 1177:
        return &m_loc.nItemBundles;
    case 1176:
        return &m_loc.nItemsPerBundle;
    case 1180:
        return &m_loc.nLoots;
    default:
        return nullptr;
    }
}

// Holds two sorts of control in one lookup: ids below 3000 are numbers, those from 3000 on are
// check boxes. Callers must test the id as well as the pointer.
std::uint8_t* MazeCreationModel::ByteField(int id) {
    switch (id) {
    // Numbers.
    case 1174:
        return &m_info.btPassagePixels;
    case 1175:
        return &m_info.btWallPixels;
    case 2523:
        return &m_loc.btSubstance;
    case 2524:
        return &m_loc.btEnvironment;
    // Check boxes.
    case 3022:
        return &m_info.bUseSeed;
    case 3008:
        return &m_loc.bCreateCeiling;
    case 3010:
        return &m_loc.bCreateFloor;
    case 3031:
        return &m_loc.bCreateRoof;
    case 3009:
        return &m_loc.bPhysicalWalls;
    case 3011:
        return &m_loc.bPhysicalCeiling;
    case 3012:
        return &m_loc.bWayPoints;
    case 3018:
        return &m_loc.bWayPointsInDeadEnds;
    case 3029:
        return &m_loc.bLights;
    case 3023:
        return &m_loc.bMonsterGenerators;
    case 3026:
        return &m_loc.bMonsterGroups;
    case 3028:
        return &m_loc.bExcludeNpcMonsters;
    case 3043:
        return &m_loc.bDoors;
    case 3046:
        return &m_loc.bDoorUpsideDown;
    case 3044:
        return &m_loc.bItems;
    case 3050:
        return &m_loc.bLoots;
    default:
        return nullptr;
    }
}

float* MazeCreationModel::FloatField(int id) {
    switch (id) {
    case 1157:
        return &m_loc.fPassageWidth;
    case 1159:
        return &m_loc.fWallHeight;
    case 1156:
        return &m_loc.fWallThickness;
    case 1167:
        return &m_loc.fDoorwayWidth;
    case 1171:
        return &m_loc.fDoorwayHeight;
    case 1172:
        return &m_loc.fLightWallOffset;
    case 1173:
        return &m_loc.fLightCeilingOffset;
    case 1170:
        return &m_loc.fLightRadius;
    case 1169:
        return &m_loc.fLightIntensity;
    default:
        return nullptr;
    }
}

// The 3000 limit applies to byte fields only: 2523 is a number and 3022 a check box, yet 3032 is a
// number too because Int32Field knows it.
bool MazeCreationModel::IsNumber(int id) const {
    return Int32Field(id) || Int16Field(id) || (ByteField(id) && id < 3000);
}

bool MazeCreationModel::IsFloat(int id) const {
    return FloatField(id) != nullptr;
}

// The four ids named here have no byte of their own; they share the flags and placement fields
// that GetCheck unpacks.
bool MazeCreationModel::IsCheck(int id) const {
    return (ByteField(id) && id >= 3000) || id == 3054 || id == 3055 || id == 3020 || id == 3021;
}

// The limits must fit the field's type, since SetNumber narrows right after clamping. Ids that are
// not numbers also get the default range, which does no harm because SetNumber then finds no
// field.
std::pair<long long, long long> MazeCreationModel::NumberRange(int id) const {
    switch (id) {
    case 1150:
    case 1151:
    case 1153:
    case 1154:
        return {1, MazeGenInfo::kMaxSide};
    case 1152:
        return {0, MazeGenInfo::kMaxRooms};
    case 1158:
    case 1155:
        return {0, MazeGenInfo::kMaxCount};
    case 1162:
        return {kInt32Min, kInt32Max};
    case 1174:
    case 1175:
        return {1, 255};
    case 2523:
    case 2524:
        return {0, 255};
    case 1178:
    case 1179:
        return {0, kInt32Max};
    case 3032:
        return {0, 1};
    case 3035:
        return {0, 2};
    default:
        return {0, kInt16Max}; // the int16 counts and levels
    }
}

// Reads a check box as its raw byte, while SetNumber refuses to write one. Ids without an integer
// field give 0.
long long MazeCreationModel::GetNumber(int id) const {
    if (const std::int32_t* f = Int32Field(id))
        return *f;
    if (const std::int16_t* f = Int16Field(id))
        return *f;
    if (const std::uint8_t* f = ByteField(id))
        return *f;
    return 0;
}

void MazeCreationModel::SetNumber(int id, long long value) {
    const auto [low, high] = NumberRange(id);
    // Clamping comes before the cast: 300 for control 1174 becomes 255, where a bare cast to a
    // byte would give 44.
    value = std::clamp(value, low, high);
    if (std::int32_t* f = Int32Field(id))
        *f = std::int32_t(value);
    else if (std::int16_t* f = Int16Field(id))
        *f = std::int16_t(value);
    else if (std::uint8_t* f = ByteField(id); f && id < 3000)
        *f = std::uint8_t(value);
    else
        return;
    // Raised by the edit itself, not by a difference, so setting the same number again also calls
    // for a regeneration. Ids without a field have returned before this.
    if (std::find(std::begin(kStructureIds), std::end(kStructureIds), id) != std::end(kStructureIds))
        m_structureChanged = true;
}

float MazeCreationModel::GetFloat(int id) const {
    const float* f = FloatField(id);
    return f ? *f : 0.0f;
}

// An infinite or NaN value is dropped and the old one stays. There is no range check here;
// ApplyControls corrects sizes later.
void MazeCreationModel::SetFloat(int id, float value) {
    if (float* f = FloatField(id); f && std::isfinite(value))
        *f = value;
}

// 3020 and 3021 are two views of one placement value; with a value other than 0 or 1 both read as
// unchecked.
bool MazeCreationModel::GetCheck(int id) const {
    switch (id) {
    case 3054:
        return m_loc.btTopsFlags & 1;
    case 3055:
        return m_loc.btTopsFlags & 2;
    case 3020:
        return m_loc.btPlacement == 0;
    case 3021:
        return m_loc.btPlacement == 1;
    default: {
        const std::uint8_t* f = ByteField(id);
        return f && id >= 3000 && *f != 0;
    }
    }
}

// The flags keep each other's bits: from 1, checking 3055 gives 3, and then unchecking 3054 gives
// 2.
void MazeCreationModel::SetCheck(int id, bool checked) {
    const auto bit = [&](std::uint8_t mask) {
        m_loc.btTopsFlags = std::uint8_t(checked ? m_loc.btTopsFlags | mask : m_loc.btTopsFlags & ~mask);
    };
    switch (id) {
    case 3054:
        bit(1);
        return;
    case 3055:
        bit(2);
        return;
    case 3020:
        // Unchecking one of the pair selects the other, so one of them is set after any edit.
        m_loc.btPlacement = checked ? 0 : 1;
        return;
    case 3021:
        m_loc.btPlacement = checked ? 1 : 0;
        return;
    default:
        if (std::uint8_t* f = ByteField(id); f && id >= 3000)
            *f = checked ? 1 : 0;
    }
}

std::wstring MazeCreationModel::GetChestPath(bool lid) const {
    return lid ? m_chestLid : m_chestBody;
}

void MazeCreationModel::SetChestPath(bool lid, const std::wstring& path) {
    (lid ? m_chestLid : m_chestBody) = path;
}

// Each component is judged alone: a non-finite one keeps its old value while the others are
// stored, and 1.5 becomes 1.
void MazeCreationModel::SetLightColor(const std::array<float, 3>& colour) {
    for (std::size_t i = 0; i < 3; ++i)
        if (std::isfinite(colour[i]))
            m_loc.fLightColor[i] = std::clamp(colour[i], 0.0f, 1.0f);
}

std::span<const MazeEnablingRule> MazeCreationModel::EnablingRules() {
    return kRules;
}

// Every rule listing the id must have its box checked; 1162, for instance, needs 3022. Only direct
// rules count: whether the box itself is enabled is not looked at.
bool MazeCreationModel::IsEnabled(int id) const {
    for (const MazeEnablingRule& rule : kRules)
        if (std::find(rule.dependents.begin(), rule.dependents.end(), id) != rule.dependents.end() &&
            !GetCheck(rule.check))
            return false;
    return true;
}

std::span<const int> MazeCreationModel::PageControls(int page) {
    return page >= 0 && page < kPageCount ? kPages[page] : std::span<const int>();
}

int MazeCreationModel::PageFeatureKind(int page) {
    return page >= 0 && page < kPageCount ? kPageKinds[page] : -1;
}

// A page out of range is ignored and the current one stays.
void MazeCreationModel::SetPage(int page) {
    if (page >= 0 && page < kPageCount)
        m_page = page;
}

// Copies field by field and leaves out the two pixel sizes, which callers pass on themselves. The
// lower bounds are repeated here because Reload takes the generator's values without the clamping
// of SetNumber.
void MazeCreationModel::ApplyStructure() {
    MazeGenInfo& info = m_gen.m_info;
    info.nWidth = std::max(m_info.nWidth, 1);
    info.nHeight = std::max(m_info.nHeight, 1);
    info.nMaxExits = m_info.nMaxExits;
    info.nMaxRooms = m_info.nMaxRooms;
    info.nRoomSizeMin = std::max(m_info.nRoomSizeMin, 1);
    info.nRoomSizeMax = m_info.nRoomSizeMax;
    info.nMaxDoorways = m_info.nMaxDoorways;
    info.nSeed = m_info.nSeed;
    info.bUseSeed = m_info.bUseSeed;
}

// Passes on the layout numbers and pixel sizes only; wall heights, lights and the other location
// settings wait for ApplyControls.
void MazeCreationModel::Regenerate() {
    ApplyStructure();
    m_gen.m_info.btPassagePixels = m_info.btPassagePixels;
    m_gen.m_info.btWallPixels = m_info.btWallPixels;
    m_gen.Generate();
    // Generation bounds what it was given (an inverted room range, for one); the controls show that.
    const std::uint8_t useSeed = m_info.bUseSeed;
    // Takes back the whole structure, seed number included, but restores the seed check box so it
    // keeps the user's choice whatever generation left there.
    m_info = m_gen.m_info;
    m_info.bUseSeed = useSeed;
    m_structureChanged = false;
}

// Sends only the pixel sizes, so after a layout edit the picture still shows the maze last
// generated. The sizes are read back so that the controls show what the painting actually used.
vl::PixelBuffer MazeCreationModel::Preview() {
    m_gen.m_info.btPassagePixels = m_info.btPassagePixels;
    m_gen.m_info.btWallPixels = m_info.btWallPixels;
    vl::PixelBuffer picture = m_gen.PaintPreview(PageFeatureKind(m_page));
    m_info.btPassagePixels = m_gen.m_info.btPassagePixels;
    m_info.btWallPixels = m_gen.m_info.btWallPixels;
    return picture;
}

// Coordinates are pixels of the preview. With a layout edit pending they would refer to a maze
// about to be replaced, so the click is refused. Ctrl toggles a preferred cell for the current
// page's feature kind; a plain click changes the maze itself.
unsigned MazeCreationModel::Click(int x, int y, bool ctrl) {
    if (m_structureChanged)
        return kIdsStructureChanged;
    if (ctrl)
        m_gen.TogglePreferredCell(x, y, PageFeatureKind(m_page));
    else
        m_gen.ToggleAtPixel(x, y);
    return 0;
}

// Material numbers are stored unchecked; ApplyControls refuses those without a name.
void MazeCreationModel::SetPart(int index, const MazePartTexturing& part) {
    if (index >= 0 && index < MAZE_PART_COUNT)
        m_loc.parts[std::size_t(index)] = part;
}

std::wstring MazeCreationModel::MaterialName(std::int32_t index) const {
    if (index < 0 || std::size_t(index) >= m_materialNames.size())
        return LoadResString(kIdsNotAvailable);
    return m_materialNames[std::size_t(index)];
}

// Builds six texts: the part's name, three materials with their chances, such as a name followed
// by "[40%]", and the two multipliers. The index must be a valid part number, as it is not checked
// here.
std::vector<std::wstring> MazeCreationModel::PartRow(int index) const {
    const MazePartTexturing& part = m_loc.parts[std::size_t(index)];
    std::vector<std::wstring> row{LoadResStringPart(kIdsMazeParts, index)};
    for (std::size_t k = 0; k < 3; ++k)
        row.push_back(
            vl::FormatW(L"%s [%i%%]", MaterialName(part.nMaterial[k]).c_str(), int(part.btChance[k])));
    // Bit 1 of the fit flags replaces the horizontal multiplier by a text and bit 2 the vertical
    // one; otherwise 1.5 shows as "1.5000".
    const auto multiplier = [&](int bit, float value) {
        return (part.btFit & bit) ? LoadResString(kIdsFitToMaze) : vl::FormatW(L"%.4f", double(value));
    };
    row.push_back(multiplier(1, part.fMultiplierH));
    row.push_back(multiplier(2, part.fMultiplierV));
    return row;
}

// All materials are checked before anything changes, so a refusal leaves both the copies and the
// generator as they were.
unsigned MazeCreationModel::ApplyControls() {
    for (const MazePartTexturing& part : m_loc.parts)
        for (std::int16_t material : part.nMaterial)
            if (material < 0 || std::size_t(material) >= m_materialNames.size())
                return kIdsMissingMaterial;
    // A reference to the editing copy, so the controls show the corrected values afterwards.
    W8LocMazeGenInfo& loc = m_loc;
    if (loc.fPassageWidth <= 0)
        loc.fPassageWidth = 1;
    if (loc.fWallHeight <= 0)
        loc.fWallHeight = 1;
    if (loc.fWallThickness < 0)
        loc.fWallThickness = 0;
    // Has to follow the passage correction: with passage 0 and doorway 3, the passage becomes 1
    // and then the doorway 1; the other way round the doorway would end at 0.
    loc.fDoorwayWidth = std::min(loc.fDoorwayWidth, loc.fPassageWidth);
    loc.fDoorwayHeight = std::min(loc.fDoorwayHeight, loc.fWallHeight);
    // Done before the comparison with the maximum: -3 to 2 becomes 5 to 2 and then 5 to 105. The
    // sum is taken in 64 bits and capped, so a minimum near the int32 limit cannot overflow.
    if (loc.nItemPriceMin < 0)
        loc.nItemPriceMin = 5;
    // An inverted price range gets a span of 100 above its minimum.
    if (loc.nItemPriceMin > loc.nItemPriceMax)
        loc.nItemPriceMax = int(std::min<long long>(loc.nItemPriceMin + 100LL, kInt32Max));
    // From here on the generator receives everything, but the maze is not generated again.
    ApplyStructure();
    m_gen.m_info.btPassagePixels = m_info.btPassagePixels;
    m_gen.m_info.btWallPixels = m_info.btWallPixels;
    m_gen.m_locInfo = m_loc;
    m_gen.m_strChestBody = m_chestBody;
    m_gen.m_strChestLid = m_chestLid;
    return 0;
}

unsigned MazeCreationModel::Create() {
    if (m_structureChanged)
        return kIdsStructureChanged;
    return ApplyControls();
}

// A refusal comes back as its text id with the error text untouched; 1 means that writing failed
// and the error text is the place to look.
unsigned MazeCreationModel::Save(const std::filesystem::path& path, std::wstring& error) {
    if (const unsigned refused = Create())
        return refused;
    return SaveMazeFile(m_gen, path, error) ? 0 : 1;
}

// After a failed load the editing copies and the pending-change flag stay as they were.
bool MazeCreationModel::Load(const std::filesystem::path& path, std::wstring& error) {
    if (!LoadMazeFile(m_gen, path, error))
        return false;
    Reload();
    return true;
}

// Location and object count only as a pair: if either is negative, as in 5 and -1, both become -1.
void MazeCreationModel::SetDoor(std::int32_t location, std::int32_t object) {
    if (location < 0 || object < 0)
        location = object = -1;
    m_loc.nDoorLocation = location;
    m_loc.nDoorObject = object;
}
