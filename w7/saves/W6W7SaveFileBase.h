#pragma once
// One loaded save image of the edited game: a saved game (W6 also in its big-endian Amiga form), the
// guild file, or an image rebuilt from the data block of a running game. The viewers keep several of
// these, exchange them with Swap to hold a previous snapshot, and compare them by change bits.
//
// All blocks are kept in the file layout (little-endian), so that loading and writing back an unedited
// save gives the same bytes.

#include "platform/MessageBox.h"
#include "w7/saves/GameAttach.h"
#include "w7/saves/SaveFormats.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vl {
class ByteCursor;
}

// What both games' save objects share: loading (saved games, guild files, the running game), the
// character records, writing, swapping and comparing. A game adds its own blocks through ParseSavedGame,
// RebuildFromGameMemory and CompareBlocks.
class CW6W7SaveFileBase {
public:
    static constexpr const wchar_t* kAttachFileName = L"W6+W7+Runtime+Attach+File+Name";

    virtual ~CW6W7SaveFileBase();
    CW6W7SaveFileBase(const CW6W7SaveFileBase&) = delete;
    CW6W7SaveFileBase& operator=(const CW6W7SaveFileBase&) = delete;

    virtual bool IsW6() const = 0;

    // Reads the file and parses it; the attach pseudo name re-reads the running game instead.
    bool Load(const std::wstring& path);
    // Parses bytes already read (the kind comes from DetectSaveKind; guild files pass their records). A
    // damaged file leaves its message in GetLastError.
    bool Parse(SaveFileKind kind, const std::uint8_t* data, std::size_t size, std::size_t count);
    // Parses a whole file image as Load does after reading it.
    bool LoadBytes(const std::uint8_t* data, std::size_t size);
    // Writes the image in the little-endian form (W6 only).
    virtual bool WriteFile(const std::wstring& path);
    // The image as WriteFile writes it; empty when this kind cannot be written.
    virtual std::vector<std::uint8_t> SerializeSave() const { return {}; }

    // Character record i; null when none is loaded there.
    const std::uint8_t* GetCharacter(std::size_t i) const;
    // Takes count character records from the start of data.
    bool ParseCharacters(const std::uint8_t* data, std::size_t size, std::size_t count);
    // Re-reads the running game; attaches first when detached.
    virtual bool Refresh();
    // Searches the user's running DOS emulators for the game and attaches to the first that holds it;
    // AttachToProcess searches only the one process the user named (when it is the user's own).
    virtual bool Attach();
    bool AttachToProcess(int pid);
    // Every one of the processes (the user's own) that holds the game, each with the first place whose
    // block builds a save image; one search of each. This object serves to try the blocks: it ends
    // detached and empty.
    std::vector<saves::GameLocation> FindGames(const std::vector<int>& pids);
    // Attaches to a place FindGames gave, without searching again or touching the state held: the next
    // Refresh reads the block. False when the process is no longer the user's.
    bool AttachTo(const saves::GameLocation& game);
    void Detach();
    // Rebuilds the save image from the held game-memory image.
    bool BuildFromGameMemory();
    // Change bits of the game's areas (SaveChangeBits), character records included.
    std::uint32_t CompareWith(const CW6W7SaveFileBase& other) const;

    // Takes a copy of a game-memory image (as Refresh would read it) and rebuilds from it.
    bool LoadGameImage(const std::uint8_t* data, std::size_t size);

    SaveFileKind GetKind() const { return m_kind; }
    std::size_t GetCount() const { return m_count; }
    const std::wstring& GetPath() const { return m_path; }
    // Names another file as this image's source (the viewer keeps the file F6 loads this way).
    void SetPath(const std::wstring& path) { m_path = path; }
    const std::vector<std::uint8_t>& GetExtraBytes() const { return m_extra; }
    const std::wstring& GetLastError() const { return m_lastError; }
    std::size_t CharacterSize() const { return IsW6() ? saves::kW6CharacterSize : saves::kW7CharacterSize; }

    bool IsLoaded() const { return m_kind != SaveFileKind::None; }
    bool HasCharacters() const { return IsLoaded() && GetCharacter(0) != nullptr; }
    bool HasParty() const { return HasCharacters() && m_kind != SaveFileKind::GuildFile; }
    bool IsAttached() const { return m_process != 0; }
    const std::vector<std::uint8_t>& GetImage() const { return m_image; }

    static bool IsAttachFileName(const std::wstring& name) { return name == kAttachFileName; }

    // Exchanges the whole state with another object of the same game; the attachment stays put.
    bool Swap(CW6W7SaveFileBase& other);
    std::uint32_t CompareFiles(const CW6W7SaveFileBase& other) const;
    // 0 when equal or absent here, 0xFFFFFFFF (-1) when missing on one side, else CharacterChangeBits.
    std::uint32_t CompareCharacter(std::size_t i, const CW6W7SaveFileBase& other) const;
    const std::uint8_t* FindCharacterByName(const std::uint8_t* name) const;

    virtual const std::uint8_t* GetPositionPair() const = 0;
    virtual std::uint32_t GetGameTime() const = 0;
    virtual const std::uint8_t* GetPartySpells() const = 0;
    virtual const std::uint8_t* GetHeaderFlags(std::size_t* size = nullptr) const = 0;

    // W7 running game only: the combat data of group g (0..6) and its second block, each checked to hold
    // recordSize bytes inside the image; null when absent or out of range.
    const std::uint8_t* GetLiveImage() const;
    const std::uint8_t* GetLiveCombatGroup(int g, std::size_t recordSize, const std::uint8_t** second) const;

    // Who is told when the file cannot be read (none: nobody); a reload that may fail quietly turns the
    // reports off for a while, and tests turn them off.
    void SetAsk(vl::MessageAsk ask) { m_ask = std::move(ask); }
    void SetReportErrors(bool on) { m_reportErrors = on; }

protected:
    CW6W7SaveFileBase() = default;
    virtual void SwapContents(CW6W7SaveFileBase& other) = 0;
    // A saved game of the kind: the game's own blocks and the characters (through ReadCharacters). False,
    // with the cursor's message, when the file is damaged or of a kind the game does not save; the blocks
    // held before stay as they were unless the whole file was read.
    virtual bool ParseSavedGame(SaveFileKind kind, vl::ByteCursor& file) = 0;
    // The same from the running game's data block.
    virtual bool RebuildFromGameMemory(vl::ByteCursor& image) = 0;
    // Change bits of the blocks only this game has, when both objects hold a party; other is of this class.
    virtual std::uint32_t CompareBlocks(const CW6W7SaveFileBase& other) const = 0;
    // The game's name of its saved games, for messages.
    const wchar_t* SavedGameName() const { return IsW6() ? L"W6 saved game" : L"W7 saved game"; }
    // Attaches to the first of the processes whose memory holds the game's data block.
    bool AttachToFirstGame(const std::vector<int>& pids);
    // Attaches to the block at the address and builds the first copy from it; detached again when it does
    // not build.
    bool TakeBlockAt(int pid, std::uint64_t address);
    // Takes count character records at the cursor and sets the count.
    bool ReadCharacters(vl::ByteCursor& cursor, std::size_t count);
    void AppendCharacters(std::vector<std::uint8_t>& out) const;
    // The character records held, as a file image stores them.
    std::span<const std::uint8_t> CharacterBytes() const {
        return {m_characters.data(), m_count * CharacterSize()};
    }
    // A position pair whose current map is 0xFFFF is the special state: the party's place is the stored one.
    static void TakeStoredPosition(std::uint8_t* pair);
    // The W6 scenario's map count, for the kind test.
    virtual int LayoutMapCount() const { return 0; }
    // Offered the bytes Load read the file into, once they are parsed; a game that writes saves may keep
    // them to write from.
    virtual void KeepFileBytes(std::unique_ptr<std::uint8_t[]>, std::size_t) {}
    // Bit 0x400 of the six party spell slots; the bit 0x8000 of the character records.
    static std::uint32_t CompareSpellSlots(const std::uint8_t* a, const std::uint8_t* b);
    std::uint32_t CompareCharacterRecords(const CW6W7SaveFileBase& other) const;
    void SetKind(SaveFileKind kind) { m_kind = kind; }
    void SetCount(std::size_t count) { m_count = count; }
    void SetLastError(std::wstring text) { m_lastError = std::move(text); }

    SaveFileKind m_kind = SaveFileKind::None;
    std::size_t m_count = 0;
    std::wstring m_path;
    std::wstring m_lastError;
    std::vector<std::uint8_t> m_extra;
    std::vector<std::uint8_t> m_characters;

    // Attachment to a running game.
    int m_process = 0; // process id, 0 when detached
    std::uint64_t m_remoteAddress = 0;
    std::size_t m_remoteSize = 0;
    std::vector<std::uint8_t> m_image;
    bool m_reportErrors = true;
    vl::MessageAsk m_ask;
};

// Change flags of the W7 map items of a against those of b, one per entry of a (0, 2, 4, 6 or 7); true
// when any is non-zero.
bool CompareMapItems(const std::uint8_t* a, std::size_t countA, const std::uint8_t* b, std::size_t countB,
                     std::vector<std::uint8_t>& flags);

// The save object of the loaded game (W6 with its scenario's map count, or W7).
std::unique_ptr<CW6W7SaveFileBase> CreateSaveFileForLoadedGame();
