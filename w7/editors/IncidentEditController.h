#pragma once
// The rules of the W6/W7 incident editor without a window: one incident record at a time on a working
// copy that reaches the store on Apply, and the script blocks its twenty script slots run. Edits of script
// commands (a command, moving one, clearing a block) are written into the store at once, as the editor
// tells its user. Slot words and start-order bytes come from the scenario and are checked before they
// index anything. The incident editor's dialog shows what this holds; tests drive it directly on a store.

#include "app/GameConstants.h"
#include "app/W7Records.h"
#include "ui/RecordEditController.h"
#include "w7/maps/ScriptCommandDescriber.h"

#include <cstdint>
#include <string>
#include <vector>

class CGameData;

// Numbers the editor changes with spin arrows or a number dialog.
enum class IncidentNumber {
    Picture,
    Level,
    Sound, // as shown: W7 Gold stores a non-zero sound plus one
    SellPercent,
    BuyPercent,
    WanderNpc,
    StartOrder, // element 0..7
    MoneyToSteal,
    Bt88,
    Bt8A,
};

struct IncidentLimit {
    int low, high;
};

// The flag bits the editor's check boxes show.
inline constexpr int kIncidentNoTrade = 2;
inline constexpr int kIncidentNoCharm = 4;
inline constexpr int kIncidentNoMindread = 8;

inline constexpr int kIncidentSlots = 20;
inline constexpr int kScriptCommands = 8;

class CIncidentEditController : public CRecordEditController {
public:
    // The store must hold a W6/W7 game; otherwise nothing is edited (IsUsable false).
    explicit CIncidentEditController(CGameData& data);

    GameKind Game() const { return m_game; }
    bool IsW6() const { return m_game == GameKind::W6; }
    W7RecordRef Ref() { return W7RecordRef(m_record.data(), m_record.size(), m_layout); }
    W7RecordRef Ref() const { return W7RecordRef(m_record.data(), m_record.size(), m_layout); }

    // ----- The record -----

    int GetCount() const override;
    int GetScriptCount() const;
    // Shows the stored incident, unmodified; the jump back-stack is emptied.
    void Load(int incident) override;
    bool Apply() override;
    // The index stays; the store says why it refused a new incident.
    bool RecreateFrom(int source) override;
    int CreateFrom(int source) override;
    // Another editor may have changed the stored incident: an unmodified record is loaded again when it
    // differs from the store; true when it was.
    bool CatchUpWithStore();

    std::string GetName() const { return Ref().GetText(W7Incident::kName); }
    std::wstring DisplayName() const;
    std::wstring StoredNameOf(int incident) const override;
    // At most 15 characters are kept.
    void SetName(const std::string& name);
    static constexpr int kNameLength = 15;

    // ----- Fields -----

    IncidentLimit GetLimit(IncidentNumber number) const;
    int GetNumber(IncidentNumber number, int element = 0) const;
    // Stores the value clamped into its limit and returns what is kept.
    int SetNumber(IncidentNumber number, int value, int element = 0);
    // One click of the spin's up (true) or down arrow; false when nothing changed.
    bool Spin(IncidentNumber number, bool up, int element = 0);

    // The flag boxes change their own bit only; the byte's other bits stay.
    bool HasFlag(int bit) const { return (Ref().Get(W7Incident::kFlags) & bit) != 0; }
    void SetFlag(int bit, bool on);

    // Fields given whole by pickers; each marks the record modified when it changes.
    void SetField(const W7Field& field, int value);
    // The six bytes of reaction `action` (0..7).
    std::vector<std::uint8_t> GetAction(int action) const;
    void SetAction(int action, const std::uint8_t* bytes);

    // ----- Script slots -----

    int SlotBlock(int slot) const { return Ref().Get(W7Incident::kScriptSlots, slot); }
    // A block the scenario holds: 0 up to the script count - 1.
    bool IsBlock(int block) const { return block >= 0 && block < GetScriptCount(); }
    void SetSlotBlock(int slot, int block);
    // "Script Slot nn  -> Script Block [b]", with a note for a block the scenario does not hold.
    std::wstring SlotRowText(int slot) const;
    // The lowest block above 0 that no incident runs in any slot (this incident by its working copy);
    // when every block is in use a new empty block is appended. -1 when the store refused.
    int FindFirstUnusedBlock();
    // The other incidents whose slots run the block, each once, by index.
    std::vector<int> OtherIncidentsUsing(int block) const;
    // The slot row shown first: with a pending command (its ScriptCommandRef, block * 8 + position), the
    // last slot running the command's block, and `found` tells whether one does; otherwise (or when none
    // does) the slot named by the first start-order byte, 0 when that byte names no slot.
    int StartSlot(int pendingRef, bool& found) const;

    // ----- Script commands (written into the store at once) -----

    // False for a block the scenario does not hold.
    bool ReadCommand(int block, int position, ScriptCommand& command) const;
    bool WriteCommand(int block, int position, const ScriptCommand& command);
    // Block 0 is never edited; false for it, for a block outside the scenario and for a move past the ends.
    bool CanEditBlock(int block) const { return block > 0 && IsBlock(block); }
    bool MoveCommand(int block, int position, bool up);
    bool ClearBlock(int block);

    // ----- Following jumps -----

    // A right double-click on a command of the shown slot: a jump pushes the slot and returns the slot it
    // jumps to; a return pops the last pushed slot. -1 when nothing is to be selected.
    int FollowCommand(int shownSlot, const ScriptCommand& command);
    void ClearBackStack() { m_backStack.clear(); }
    const std::vector<int>& BackStack() const { return m_backStack; }
    bool IsJump(int type) const;
    static bool IsReturn(int type) { return type == 0 || (type >= 18 && type <= 24); }

private:
    // The bytes of an incident the store holds (the working copy may be longer).
    std::size_t StoredSize() const;
    const W7Field& FieldOf(IncidentNumber number) const;

    CGameData& m_data;
    GameKind m_game = GameKind::W7Dos;
    W7Layout m_layout = W7Layout::W7;
    std::vector<int> m_backStack;
};
