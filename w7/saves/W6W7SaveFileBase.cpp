/*
 * Loads save files, guild files and the memory of a running game into one object, and compares two
 * such objects. Load sends an ordinary path through LoadBytes and the attach pseudo name through
 * Refresh, which finds the game if needed and copies its block into m_image. The derived class
 * turns either source into its blocks through ParseSavedGame or RebuildFromGameMemory. m_kind is
 * cleared before each attempt and set last, so a failed one leaves the object not loaded. The
 * compare methods return bit sets that say which parts differ.
 */
#include "w7/saves/W6W7SaveFileBase.h"

#include "app/AppObjects.h"
#include "app/FileEx.h"
#include "app/GameData.h"
#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "w7/maps/W7MapParts.h"
#include "w7/saves/GameAttach.h"
#include "w7/saves/W6SaveFile.h"
#include "w7/saves/W7SaveFile.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

using namespace saves;

CW6W7SaveFileBase::~CW6W7SaveFileBase() {
    Detach();
}

// The path is kept even when loading fails. A real file drops any attachment, while the pseudo
// name keeps an existing one, so repeated loads read the same game again.
bool CW6W7SaveFileBase::Load(const std::wstring& path) {
    m_kind = SaveFileKind::None;
    m_count = 0;
    m_path = path;
    m_lastError.clear();
    if (IsAttachFileName(path))
        return Refresh();
    Detach();
    // Without m_reportErrors the file object gets an empty callback in place of m_ask.
    CFileEx file(path, m_reportErrors ? m_ask : vl::MessageAsk());
    std::int64_t length = -1; // the whole file
    std::unique_ptr<std::uint8_t[]> bytes = file.ReadAll(L"rb", length, 0);
    if (!bytes || length < 0) {
        m_lastError = g_strLastFileError;
        return false;
    }
    if (LoadBytes(bytes.get(), std::size_t(length))) {
        // Ownership of the buffer passes on only after parsing has succeeded, since the derived
        // class compares it with the parsed blocks.
        KeepFileBytes(std::move(bytes), std::size_t(length));
        return true;
    }
    // The text is empty when the bytes were not recognised as a save at all, and it stays empty,
    // so a caller can tell that from a damaged save.
    if (!m_lastError.empty())
        m_lastError = path + L": " + m_lastError;
    return false;
}

// Detection needs the map count because the layout of a save depends on it. An unrecognised kind
// returns false without an error text.
bool CW6W7SaveFileBase::LoadBytes(const std::uint8_t* data, std::size_t size) {
    m_kind = SaveFileKind::None;
    m_count = 0;
    m_lastError.clear();
    const SaveFileKind kind = DetectSaveKind(IsW6(), LayoutMapCount(), data, size);
    if (kind == SaveFileKind::None)
        return false;
    if (kind != SaveFileKind::GuildFile)
        return Parse(kind, data, size, 0);

    // A guild file starts with two 16-bit values and a 32-bit offset, 8 bytes in all, followed by
    // one extra byte per character. With 3 characters the extra bytes lie at 8 to 10, and the
    // records start wherever the offset points.
    vl::ByteCursor cursor(data, size, L"guild file");
    std::uint16_t recordSize = 0, count = 0;
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> extra;
    if (cursor.ReadU16(recordSize) && cursor.ReadU16(count) && cursor.ReadU32(offset)) {
        extra.resize(count);
        // The result of ReadCharacters is not used here, because a failed read is picked up from
        // the cursor just below.
        if (cursor.ReadBytes(extra.data(), extra.size()) && cursor.Seek(offset))
            ReadCharacters(cursor, count);
    }
    if (!cursor.Ok()) {
        m_lastError = cursor.Error();
        return false;
    }
    m_extra = std::move(extra);
    m_kind = kind;
    return true;
}

// For a guild file, data is the bare character records and count says how many; m_extra is left
// alone. For a saved game count is ignored, as the party block holds it.
bool CW6W7SaveFileBase::Parse(SaveFileKind kind, const std::uint8_t* data, std::size_t size,
                              std::size_t count) {
    m_kind = SaveFileKind::None;
    m_count = 0;
    m_lastError.clear();
    if (kind == SaveFileKind::GuildFile) {
        if (!ParseCharacters(data, size, count))
            return false;
        m_kind = kind;
        return true;
    }
    vl::ByteCursor file(data, size, SavedGameName());
    if (!ParseSavedGame(kind, file)) {
        m_lastError = file.Error();
        return false;
    }
    m_extra.clear();
    m_kind = kind;
    return true;
}

// Expects m_image to hold the whole block already, and turns it into the same blocks a file would
// give.
bool CW6W7SaveFileBase::BuildFromGameMemory() {
    m_kind = SaveFileKind::None;
    m_count = 0;
    vl::ByteCursor image(m_image.data(), m_image.size(), IsW6() ? L"W6 game memory" : L"W7 game memory");
    if (!RebuildFromGameMemory(image)) {
        m_lastError = image.Error();
        return false;
    }
    m_extra.clear();
    m_kind = SaveFileKind::RunningGame;
    return true;
}

// The IsLoaded test matters because a failed load clears m_kind but may leave old records in
// m_characters. The pointer is valid until the records are next replaced or swapped.
const std::uint8_t* CW6W7SaveFileBase::GetCharacter(std::size_t i) const {
    const std::size_t size = CharacterSize();
    if (!IsLoaded() || i >= m_count || (i + 1) * size > m_characters.size())
        return nullptr;
    return m_characters.data() + i * size;
}

bool CW6W7SaveFileBase::ParseCharacters(const std::uint8_t* data, std::size_t size, std::size_t count) {
    vl::ByteCursor cursor(data, size, L"characters");
    if (ReadCharacters(cursor, count))
        return true;
    m_lastError = cursor.Error();
    return false;
}

// The members change only after the cursor has handed over every record, so a failure here leaves
// them alone. The records are copied and do not depend on the source buffer afterwards.
bool CW6W7SaveFileBase::ReadCharacters(vl::ByteCursor& cursor, std::size_t count) {
    const std::size_t size = CharacterSize();
    if (!cursor.CheckCount(count, size, L"characters"))
        return false;
    const std::uint8_t* records = cursor.Take(count * size);
    if (!records)
        return false;
    m_characters.assign(records, records + count * size);
    m_count = count;
    return true;
}

void CW6W7SaveFileBase::AppendCharacters(std::vector<std::uint8_t>& out) const {
    const std::span<const std::uint8_t> records = CharacterBytes();
    out.insert(out.end(), records.begin(), records.end());
}

// The pair is two positions of kPositionSize bytes each. When the first word of the first one is
// 0xFFFF, the second position is copied over it and both halves are then equal; otherwise nothing
// changes.
void CW6W7SaveFileBase::TakeStoredPosition(std::uint8_t* pair) {
    if (vl::LoadU16(pair) == 0xFFFF)
        std::memcpy(pair, pair + kPositionSize, kPositionSize);
}

std::uint32_t CW6W7SaveFileBase::CompareWith(const CW6W7SaveFileBase& other) const {
    // Different types have different layouts, so nothing is compared and everything counts as
    // changed. Past this point both sides have equal block sizes, and the cast in CompareBlocks is
    // valid.
    if (typeid(*this) != typeid(other))
        return kChangePartyAll | kChangeCharacters;
    std::uint32_t bits = 0;
    const bool mine = HasParty(), theirs = other.HasParty();
    if (mine && theirs) {
        std::size_t flagsSize = 0;
        const std::uint8_t* flags = GetHeaderFlags(&flagsSize);
        if (std::memcmp(flags, other.GetHeaderFlags(), flagsSize))
            bits |= kChangeHeaderFlags;
        if (std::memcmp(GetPositionPair(), other.GetPositionPair(), kPositionPairSize))
            bits |= kChangePosition;
        if (GetGameTime() != other.GetGameTime())
            bits |= kChangeTime;
        bits |= CompareSpellSlots(GetPartySpells(), other.GetPartySpells());
        bits |= CompareBlocks(other);
    } else if (mine != theirs) {
        bits = kChangePartyAll;
    }
    // Runs even when neither side has a party, so two guild files are still compared by their
    // records.
    return bits | CompareCharacterRecords(other);
}

bool CW6W7SaveFileBase::WriteFile(const std::wstring&) {
    return false;
}

// Builds from bytes the caller supplies, without touching the process id or address.
bool CW6W7SaveFileBase::LoadGameImage(const std::uint8_t* data, std::size_t size) {
    m_kind = SaveFileKind::None;
    m_count = 0;
    m_image.assign(data, data + size);
    return BuildFromGameMemory();
}

// When attached, reads the known address again without a search; otherwise searches for a game
// first.
bool CW6W7SaveFileBase::Refresh() {
    if (!IsAttached())
        return Attach();
    // AttachTo records a place but leaves the buffer empty, so the first read after it allocates
    // here; later reads reuse the buffer.
    if (m_image.size() != m_remoteSize)
        m_image.assign(m_remoteSize, 0);
    // The id may have passed to another user's process once the game ended.
    if (!IsOwnProcess(m_process) ||
        !ReadProcessBytes(m_process, m_remoteAddress, m_image.data(), m_image.size())) {
        m_kind = SaveFileKind::None;
        m_count = 0;
        // Dropping the attachment makes the next Refresh search again instead of retrying a dead
        // address.
        Detach();
        return false;
    }
    return BuildFromGameMemory();
}

bool CW6W7SaveFileBase::Attach() {
    return AttachToFirstGame(FindEmulatorProcesses());
}

bool CW6W7SaveFileBase::AttachToProcess(int pid) {
    Detach();
    m_kind = SaveFileKind::None;
    m_count = 0;
    return AttachToFirstGame({pid});
}

// Only notes where the game is. The loaded contents stay until the next Refresh reads the block,
// and a refused process leaves the object detached.
bool CW6W7SaveFileBase::AttachTo(const GameLocation& game) {
    Detach();
    if (!IsOwnProcess(game.pid))
        return false;
    m_process = game.pid;
    m_remoteAddress = game.address;
    m_remoteSize = IsW6() ? kW6ImageSize : kW7ImageSize;
    return true;
}

// Each candidate is really built in this object, which overwrites its contents and ends its
// attachment. Call it on an object whose state is not needed.
std::vector<GameLocation> CW6W7SaveFileBase::FindGames(const std::vector<int>& pids) {
    Detach();
    std::vector<GameLocation> games =
        FindGamesInProcesses(IsW6(), pids, [this](int pid, std::uint64_t address) {
            const bool builds = TakeBlockAt(pid, address);
            Detach();
            return builds;
        });
    // A candidate that built has left m_kind as RunningGame, though nothing is attached any more.
    m_kind = SaveFileKind::None;
    m_count = 0;
    return games;
}

bool CW6W7SaveFileBase::AttachToFirstGame(const std::vector<int>& pids) {
    // An emulator can hold stale copies of the game's signature in memory it freed: a place counts only
    // when the whole block behind it reads and builds a save image.
    GameLocation found;
    // The location in found is not needed: when the callback accepts a place, TakeBlockAt has
    // already attached to it and loaded it.
    return FindGameInProcesses(IsW6(), pids, found,
                               [this](int pid, std::uint64_t address) { return TakeBlockAt(pid, address); });
}

// On success the object is attached and loaded; on failure the fields set here are cleared again,
// so the next candidate starts fresh.
bool CW6W7SaveFileBase::TakeBlockAt(int pid, std::uint64_t address) {
    const std::size_t size = IsW6() ? kW6ImageSize : kW7ImageSize;
    m_process = pid;
    m_remoteAddress = address;
    m_remoteSize = size;
    m_image.assign(size, 0);
    if (ReadProcessBytes(pid, address, m_image.data(), size) && BuildFromGameMemory())
        return true;
    m_kind = SaveFileKind::None;
    m_count = 0;
    Detach();
    return false;
}

// Ends the attachment and gives up the image buffer, but leaves m_kind and the parsed blocks, so a
// loaded save can still be shown.
void CW6W7SaveFileBase::Detach() {
    m_process = 0;
    m_remoteAddress = 0;
    m_remoteSize = 0;
    m_image.clear();
    m_image.shrink_to_fit();
}

// Exchanges contents, not attachments: process id, address and size stay with each object. Objects
// of different types, or an object with itself, are refused.
bool CW6W7SaveFileBase::Swap(CW6W7SaveFileBase& other) {
    if (this == &other || typeid(*this) != typeid(other))
        return false;
    SwapContents(other);
    std::swap(m_kind, other.m_kind);
    std::swap(m_count, other.m_count);
    std::swap(m_extra, other.m_extra);
    std::swap(m_characters, other.m_characters);
    std::swap(m_path, other.m_path);
    // Both keep a buffer big enough for their own attachment's next read.
    if (m_image.empty() != other.m_image.empty()) {
        if (m_image.empty())
            m_image = other.m_image;
        else
            other.m_image = m_image;
    }
    // If only one side had an image, both now hold the same bytes. Contents that came from a file
    // may thus sit beside a game image, which is why GetLiveImage checks m_kind as well.
    std::swap(m_image, other.m_image);
    return true;
}

// Two objects without characters are equal, and one with against one without is a full party
// change.
std::uint32_t CW6W7SaveFileBase::CompareFiles(const CW6W7SaveFileBase& other) const {
    const bool mine = HasCharacters(), theirs = other.HasCharacters();
    if (!mine && !theirs)
        return 0;
    if (mine != theirs)
        return kChangePartyAll;
    std::uint32_t bits = 0;
    const bool guildA = m_kind == SaveFileKind::GuildFile, guildB = other.m_kind == SaveFileKind::GuildFile;
    // The guild bit stays clear only when neither is a guild file, or when both are and their
    // counts and extra bytes agree. A guild file against a saved game therefore sets it.
    if ((guildA || guildB) && !(guildA && guildB && m_count == other.m_count && m_extra == other.m_extra))
        bits = kChangeGuild;
    return bits | CompareWith(other);
}

// Compares up to 8 bytes and stops at a shared NUL, so leftovers behind the terminator do not
// matter, and a full 8-byte name needs no terminator. With duplicate names the first record is
// returned.
const std::uint8_t* CW6W7SaveFileBase::FindCharacterByName(const std::uint8_t* name) const {
    if (!name)
        return nullptr;
    for (std::size_t i = 0; i < m_count; ++i) {
        const std::uint8_t* record = GetCharacter(i);
        if (!record)
            break;
        bool same = true;
        for (std::size_t k = 0; k < 8; ++k) {
            if (record[k] != name[k]) {
                same = false;
                break;
            }
            if (name[k] == 0)
                break;
        }
        if (same)
            return record;
    }
    return nullptr;
}

namespace {

// A negative offset marks a field the layout does not have, and such a field counts as unchanged.
bool Differs(const std::uint8_t* a, const std::uint8_t* b, int offset, std::size_t size) {
    return offset >= 0 && std::memcmp(a + offset, b + offset, size) != 0;
}

} // namespace

// The counterpart is found by name and not by index, so a character who only changed places in the
// party gives 0. One without a namesake in the other save gives every bit.
std::uint32_t CW6W7SaveFileBase::CompareCharacter(std::size_t i, const CW6W7SaveFileBase& other) const {
    const bool mine = HasCharacters(), theirs = other.HasCharacters();
    if (!mine && !theirs)
        return 0;
    if (mine != theirs || IsW6() != other.IsW6())
        return 0xFFFFFFFFu;
    const std::uint8_t* a = GetCharacter(i);
    if (!a)
        return 0;
    const std::uint8_t* b = other.FindCharacterByName(a);
    if (!b)
        return 0xFFFFFFFFu;
    const SaveCharacterLayout& L = CharacterLayout(IsW6());
    if (std::memcmp(a, b, L.size) == 0)
        return 0;

    // Set for any differing byte, even one that belongs to none of the groups below.
    std::uint32_t bits = kCharChanged;
    if (Differs(a, b, L.resistances, 14) || Differs(a, b, L.baseResistances, 14))
        bits |= kCharResistances;
    if (Differs(a, b, L.skillBytes, std::size_t(L.skills)))
        bits |= kCharSkills;
    if (Differs(a, b, L.attributes, 8))
        bits |= kCharAttributes;
    if (Differs(a, b, L.conditions, 10) || Differs(a, b, L.conditionStrength, 1))
        bits |= kCharConditions;
    if (Differs(a, b, L.state, 1))
        bits |= kCharState;
    if (Differs(a, b, L.portrait, 1))
        bits |= kCharPortrait;
    if (Differs(a, b, L.equipment, 8))
        bits |= kCharEquipment;
    if (Differs(a, b, 64, std::size_t(L.inventorySlots) * L.inventorySlotSize))
        bits |= kCharInventory;
    if (Differs(a, b, L.armour, 8) || Differs(a, b, 32, 2) || Differs(a, b, 34, 2))
        bits |= kCharArmour;
    if (Differs(a, b, 40, 24) || Differs(a, b, L.playerClass, 1) ||
        Differs(a, b, L.unnamed, std::size_t(L.unnamedSize)))
        bits |= kCharMana;
    if (Differs(a, b, L.attitudeBytes, std::size_t(L.attitudes)))
        bits |= kCharAttitudes;
    if (Differs(a, b, L.race, 3))
        bits |= kCharRaceSexClass;
    if (Differs(a, b, L.hands, std::size_t(L.handsSize)) || Differs(a, b, L.swings, 3) ||
        Differs(a, b, L.missChance, 1))
        bits |= kCharHands;
    return bits;
}

// The pointer goes into m_image, so it is valid only until the next read, Detach or Swap.
const std::uint8_t* CW6W7SaveFileBase::GetLiveImage() const {
    if (m_kind != SaveFileKind::RunningGame || IsW6() || m_image.empty())
        return nullptr;
    return m_image.data();
}

const std::uint8_t* CW6W7SaveFileBase::GetLiveCombatGroup(int g, std::size_t recordSize,
                                                          const std::uint8_t** second) const {
    if (second)
        *second = nullptr;
    const std::uint8_t* image = GetLiveImage();
    if (!image || g < 0 || g >= kW7CombatGroups)
        return nullptr;
    // The table holds data-segment addresses; anything that does not land inside the image is refused.
    auto place = [&](std::size_t tableOffset) -> const std::uint8_t* {
        vl::ByteCursor cursor(image, m_image.size(), L"combat table");
        std::uint16_t address = 0;
        if (!cursor.Seek(tableOffset + 2 * std::size_t(g)) || !cursor.ReadU16(address))
            return nullptr;
        // Checked before the subtraction, which would otherwise wrap to a huge offset.
        if (address < kW7DataSegmentBase)
            return nullptr;
        const std::size_t offset = address - kW7DataSegmentBase;
        // Written as a subtraction so that a large recordSize cannot overflow the sum; the whole
        // record must fit, not just its start.
        if (offset > m_image.size() || recordSize > m_image.size() - offset)
            return nullptr;
        return image + offset;
    };
    const std::uint8_t* first = place(kW7CombatTableOffset);
    if (!first)
        return nullptr;
    // The second address may be refused on its own: the method then still returns the first record
    // and *second is null.
    if (second)
        *second = place(kW7CombatSecondOffset);
    return first;
}

// Each slot is two words, and only the second one is compared; a change in the first word alone is
// not reported.
std::uint32_t CW6W7SaveFileBase::CompareSpellSlots(const std::uint8_t* a, const std::uint8_t* b) {
    for (std::size_t slot = 0; slot < kPartySpellCount; ++slot) {
        const std::uint8_t* sa = a + 4 * slot;
        const std::uint8_t* sb = b + 4 * slot;
        if (vl::LoadU16(sa + 2) != vl::LoadU16(sb + 2))
            return (vl::LoadU16(sa) != 0 || vl::LoadU16(sb) != 0) ? std::uint32_t(kChangeSpells) : 0u;
    }
    return 0;
}

// Compares by position, unlike CompareCharacter, so a reordered party counts as changed.
std::uint32_t CW6W7SaveFileBase::CompareCharacterRecords(const CW6W7SaveFileBase& other) const {
    if (m_count != other.m_count)
        return kChangeCharacters;
    for (std::size_t i = 0; i < m_count; ++i) {
        const std::uint8_t* a = GetCharacter(i);
        const std::uint8_t* b = other.GetCharacter(i);
        if (!a || !b)
            return (a || b) ? std::uint32_t(kChangeCharacters) : 0u;
        if (std::memcmp(a, b, CharacterSize()) != 0)
            return kChangeCharacters;
    }
    return 0;
}

// Pairs each entry of a with the first unused entry of b that holds the same item, then flags what
// differs. An item moved to another map with another count gets 4 + 2 = 6. Only entries of a get
// flags, one each and in order, so something present only in b shows up when the arguments are
// exchanged.
bool CompareMapItems(const std::uint8_t* a, std::size_t countA, const std::uint8_t* b, std::size_t countB,
                     std::vector<std::uint8_t>& flags) {
    using namespace W7MapItemLayout;
    static_assert(kSize == kW7MapItemSize);
    // 7: new or gone; else 4: moved (map, cell or quadrant), 2: another count.
    constexpr std::uint8_t kNew = 7, kMoved = 4, kRecounted = 2;
    flags.clear();
    std::vector<bool> matched(countB, false);
    bool any = false;
    for (std::size_t i = 0; i < countA; ++i) {
        const RecordView entry(a + i * kSize, kSize);
        const auto item = entry.GetInt(kItem);
        std::uint8_t flag = 0;
        // An empty entry, or one with a negative map, keeps flag 0 and uses up no entry of b.
        if (item > 0 && entry.GetInt(kMap) >= 0) {
            flag = kNew;
            for (std::size_t k = 0; k < countB; ++k) {
                if (matched[k])
                    continue;
                const RecordView other(b + k * kSize, kSize);
                const auto otherItem = other.GetInt(kItem);
                if (otherItem <= 0) {
                    // Empty entries of b are marked as used so that later passes skip them without
                    // reading them again.
                    matched[k] = true;
                    continue;
                }
                if (otherItem != item)
                    continue;
                flag = 0;
                if (entry.GetInt(kMap) != other.GetInt(kMap) || entry.GetInt(kCell) != other.GetInt(kCell) ||
                    entry.GetInt(kQuadrant) != other.GetInt(kQuadrant))
                    flag |= kMoved;
                if (entry.GetInt(kCount) != other.GetInt(kCount))
                    flag |= kRecounted;
                // Each entry of b serves one partner only: two equal items in a against one in b
                // leave the second flagged 7.
                matched[k] = true;
                break;
            }
        }
        any = any || flag != 0;
        flags.push_back(flag);
    }
    return any;
}

// Without loaded game data the result is a W7 object. A W6 object takes the scenario's map count
// here and sizes its parsing by it, so it should be created after the scenario is loaded.
std::unique_ptr<CW6W7SaveFileBase> CreateSaveFileForLoadedGame() {
    CGameData* data = GetGameData();
    if (data && data->IsW6())
        return std::make_unique<CW6SaveFile>(data->GetMapCount());
    return std::make_unique<CW7SaveFile>();
}
