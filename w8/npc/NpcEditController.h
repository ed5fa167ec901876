#pragma once
// The rules of the Durereda 8 NPC Editor without a window: one NPC record of "databases\npc.dbs" at a
// time on a working copy that may grow (trader stock), the filter that decides which NPCs the selectors
// list (kept in the profile store by modeless editors), Apply into the store, Create New and Recreate From
// a template NPC together with its scripts, and the question whether the editor may be left while the
// three script pages hold unsaved scripts. The pages edit the working copy through this controller.

#include "app/RecordLayout.h"
#include "app/W8Records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGameData;
class CW8GameStore;

// Which NPCs the selectors show.
enum class NpcFilter : int {
    kAll = 0,
    kTraders = 1,
    kRecruitable = 2,
    kTradersOrRecruitable = 3,
    kWithVocScript = 4,
};
inline constexpr int kNpcFilterCount = 5;

// The three scripts of an NPC, by kind: "npc_", "rpc_" and "voc_" + script name.
enum NpcScriptKind : int { kNpcScript = 0, kRpcScript = 1, kVocScript = 2 };
inline constexpr int kNpcScriptKindCount = 3;

// How the editor reaches an NPC's script files; tests give their own.
struct NpcScriptFiles {
    // Whether the script of that kind and name loads (loose file first, then the archive).
    std::function<bool(int kind, const std::string& name)> loads;
    // Loads the script of kind and name `from` and saves it as a loose file under name `to`; false when
    // it does not load or cannot be written.
    std::function<bool(int kind, const std::string& from, const std::string& to)> copy;
};
// The script files of the game in the store: read through the store, written atomically below the
// game's data folder.
NpcScriptFiles GameNpcScriptFiles(CGameData& data);

// A script page as the editor sees it: whether it holds a loaded script with unsaved changes (a page
// that has not loaded its script since it was marked stale holds none), saving it, and marking it stale so
// it loads its script again when next shown.
class NpcScriptPageState {
public:
    virtual ~NpcScriptPageState() = default;
    virtual bool HasUnsavedScript() const = 0;
    virtual bool SaveScript() = 0;
    virtual void MarkStale() = 0;
};

class NpcEditController {
public:
    static constexpr int kScriptNameLength = 37;
    static constexpr const wchar_t* kDialogName = L"Game8EditNPC";
    static constexpr const wchar_t* kFilterValue = L"NPCFilter";

    // A modal editor shows every NPC and never stores its filter; a modeless one starts with the stored
    // filter (traders or recruitable NPCs when none is stored).
    NpcEditController(CGameData& data, bool modal, NpcScriptFiles files);

    bool IsUsable() const { return m_store != nullptr; }
    CGameData& Data() const { return m_data; }
    CW8GameStore* Store() const { return m_store; }
    const NpcScriptFiles& ScriptFiles() const { return m_files; }

    // ----- Filter -----

    NpcFilter GetFilter() const { return m_filter; }
    // Anything outside the five filters counts as "all".
    void SetFilter(int filter);
    static NpcFilter ReadStoredFilter();
    // Modeless editors keep their filter for the next window.
    void StoreFilter() const;
    bool Passes(int index) const;
    // The NPCs that pass the filter, in file order.
    std::vector<int> ShownNpcs() const;
    int GetCount() const;
    std::wstring DisplayName(int index) const;
    // Whether the NPC's voc_ script loads.
    bool HasVocScript(const std::uint8_t* record) const;

    // ----- The record -----

    // -1 while no NPC is shown (nothing passes the filter, or the table is empty).
    int GetIndex() const { return m_index; }
    bool HasRecord() const { return m_index >= 0 && m_record.size() >= W8NpcLayout::kFixedSize; }
    // Shows stored NPC index, unmodified; an index without a record keeps the working copy's bytes.
    void Load(int index);
    // Stores the working copy (with its current length) over the shown NPC and writes the script copies
    // waiting for it; false with nothing stored while no NPC is shown.
    bool Apply();
    // Drops the edits (and the script copies waiting for Apply) and shows the stored NPC again.
    void Discard();
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    void MarkModified() { m_modified = true; }

    std::vector<std::uint8_t>& WorkingCopy() { return m_record; }
    const std::vector<std::uint8_t>& WorkingCopy() const { return m_record; }
    RecordView View() const { return RecordView(m_record.data(), m_record.size()); }
    RecordView Edit() { return RecordView(m_record.data(), m_record.size()); }
    std::int64_t Get(const RecordField& field, int element = 0) const {
        return View().GetInt(field, element);
    }
    // Stores the value and marks the record modified when it changed a field inside the record.
    void Set(const RecordField& field, std::int64_t value, int element = 0);
    std::wstring GetText(const RecordField& field) const;
    // False (nothing changes) when the text has more characters than the field holds.
    bool SetText(const RecordField& field, const std::wstring& text, int maxLength);
    std::string GetNarrow(const RecordField& field) const { return View().GetNarrow(field); }
    std::string GetScriptName() const { return GetNarrow(W8NpcLayout::kScript); }

    // ----- Scripts -----

    // A script base name a file can be named after: 1 to 37 characters of the code page, no separators.
    bool IsValidScriptName(const std::wstring& name) const;
    // A script copy written on the next Apply (and dropped by Discard or another NPC).
    void QueueScriptCopy(int kind, const std::string& from, const std::string& to);
    bool HasQueuedScriptCopies() const { return !m_queuedCopies.empty(); }
    // Copies every script of one name that loads to another name; false when one of them was not written.
    bool CopyScripts(const std::string& from, const std::string& to);

    // The script pages, in kind order, for CanClose.
    void SetScriptPages(std::vector<NpcScriptPageState*> pages) { m_scriptPages = std::move(pages); }
    bool HasUnsavedScripts() const;
    // Saves every changed script in kind order; false when one save failed.
    bool SaveScripts();
    void MarkScriptPagesStale();

    // ----- Record commands -----

    // Appends a copy of the template NPC named `name` (script and name), with the template's scripts
    // copied to the name, and shows it; -1 when nothing was made.
    int CreateNew(int templateNpc, const std::wstring& name);
    // The shown NPC becomes a copy of the template with its own id, the given script name and name, and
    // goes to the store at once; the template's scripts are copied to the name. False when nothing changed.
    bool RecreateFrom(int templateNpc, const std::wstring& name);

private:
    bool ToScriptName(const std::wstring& name, std::string& narrow) const;
    bool RunQueuedCopies();

    CGameData& m_data;
    CW8GameStore* m_store = nullptr;
    NpcScriptFiles m_files;
    bool m_modal = false;
    NpcFilter m_filter = NpcFilter::kTradersOrRecruitable;
    int m_index = -1;
    bool m_modified = false;
    std::vector<std::uint8_t> m_record;
    struct QueuedCopy {
        int kind;
        std::string from, to;
    };
    std::vector<QueuedCopy> m_queuedCopies;
    std::vector<NpcScriptPageState*> m_scriptPages;
};
