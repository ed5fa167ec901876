/*
 * Edits one NPC record as a byte buffer apart from the store. Load fills the buffer, Set and
 * SetText change it and raise the modified flag, and Apply writes it back and then runs the script
 * copies queued for it. Script files are reached only through the two callbacks in m_files.
 * CreateNew and RecreateFrom join these steps with copying a template's scripts to the new name.
 */
#include "w8/npc/NpcEditController.h"

#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "app/W8NpcLookups.h"
#include "browsers/EntityNames.h"
#include "platform/CodePage.h"
#include "platform/GamePath.h"
#include "ui/RegistryBinary.h"
#include "ui/WindowPlacement.h"
#include "w8/npc/W8NpcScript.h"

#include <algorithm>
#include <cwctype>

// The returned functions hold a reference to the game data, which must outlive them. They ask for
// the store on each call.
NpcScriptFiles GameNpcScriptFiles(CGameData& data) {
    // The script is loaded whole and checked, so a damaged file neither counts as a script nor is copied.
    auto load = [&data](W8NpcScript& script, int kind, const std::string& name) {
        CW8GameStore* store = data.GetW8Store().get();
        // The store, name and kind are checked before the load, so an empty name or a kind outside
        // 0 to 2 simply counts as not loading.
        return store && !name.empty() && kind >= 0 && kind < kNpcScriptKindCount &&
               script.Load(*store, vl::NarrowToWide(name, store->Settings().text.codePage), kind,
                           kW8ReadLooseFirst);
    };
    NpcScriptFiles files;
    files.loads = [load](int kind, const std::string& name) {
        W8NpcScript script;
        return load(script, kind, name);
    };
    files.copy = [&data, load](int kind, const std::string& from, const std::string& to) {
        W8NpcScript script;
        CW8GameStore* store = data.GetW8Store().get();
        // The order matters: load succeeds only with a store, so the store may be dereferenced in
        // the steps after it.
        return load(script, kind, from) &&
               script.SetName(vl::NarrowToWide(to, store->Settings().text.codePage)) && script.Save(*store);
    };
    return files;
}

NpcEditController::NpcEditController(CGameData& data, bool modal, NpcScriptFiles files)
    : m_data(data), m_files(std::move(files)), m_modal(modal) {
    // The store pointer stays null unless this is a Wizardry 8 game with its NPC table loaded;
    // that null is what makes the editor unusable and the other methods return early.
    if (data.IsW8() && data.GetW8Store() && data.GetW8Store()->Database(W8Database::Npcs).IsLoaded())
        m_store = data.GetW8Store().get();
    m_filter = modal ? NpcFilter::kAll : ReadStoredFilter();
}

// ---- filter ----

void NpcEditController::SetFilter(int filter) {
    m_filter = filter >= 0 && filter < kNpcFilterCount ? NpcFilter(filter) : NpcFilter::kAll;
}

// A missing or out-of-range value falls back to traders or recruitable NPCs, not to "all" as in
// SetFilter: a stored 5 gives kTradersOrRecruitable, while SetFilter(5) gives kAll.
NpcFilter NpcEditController::ReadStoredFilter() {
    std::int32_t stored = 0;
    if (!ReadRegBinary(PlacementKey(kDialogName), kFilterValue, &stored, sizeof stored) || stored < 0 ||
        stored >= kNpcFilterCount)
        return NpcFilter::kTradersOrRecruitable;
    return NpcFilter(stored);
}

void NpcEditController::StoreFilter() const {
    if (m_modal)
        return;
    // Written as 32 bits, the size ReadStoredFilter reads back.
    const std::int32_t value = std::int32_t(m_filter);
    WriteRegBinary(PlacementKey(kDialogName), kFilterValue, &value, sizeof value);
}

int NpcEditController::GetCount() const {
    return m_store ? m_store->GetCount(W8Database::Npcs) : 0;
}

// A record shorter than the fixed part fails under every filter, even kAll, because the tests
// below read fields of that part.
bool NpcEditController::Passes(int index) const {
    if (!m_store || index < 0 || index >= GetCount() ||
        m_store->GetRecordLength(W8Database::Npcs, index) < W8NpcLayout::kFixedSize)
        return false;
    const std::uint8_t* npc = m_store->Database(W8Database::Npcs).Record(index);
    switch (m_filter) {
    case NpcFilter::kAll:
        return true;
    case NpcFilter::kTraders:
        return IsNpcTrader(npc);
    case NpcFilter::kRecruitable:
        return IsNpcRecruitable(npc);
    case NpcFilter::kTradersOrRecruitable:
        return IsNpcTrader(npc) || IsNpcRecruitable(npc);
    case NpcFilter::kWithVocScript:
        return HasVocScript(npc);
    }
    return false;
}

std::vector<int> NpcEditController::ShownNpcs() const {
    // The voc_ filter looks for one script file per NPC in the same folder: read the folder once.
    vl::FolderListingScope listings;
    std::vector<int> shown;
    for (int i = 0; i < GetCount(); ++i)
        if (Passes(i))
            shown.push_back(i);
    return shown;
}

std::wstring NpcEditController::DisplayName(int index) const {
    std::wstring name;
    LookUpStoreEntityName(m_data, index, kEntityNpc, {}, name);
    return name;
}

// The length is not checked here: the caller must pass a record that holds at least the fixed
// part.
bool NpcEditController::HasVocScript(const std::uint8_t* record) const {
    if (!record || !m_files.loads)
        return false;
    const std::string name = RecordView(record, W8NpcLayout::kFixedSize).GetNarrow(W8NpcLayout::kScript);
    return !name.empty() && m_files.loads(kVocScript, name);
}

// ---- the record ----

void NpcEditController::Load(int index) {
    if (!m_store)
        return;
    m_index = index;
    // Queued copies belong to the edits being left; kept, they would be written by the Apply of
    // another NPC.
    m_queuedCopies.clear();
    const std::uint8_t* stored = m_store->GetRecord(W8Database::Npcs, index);
    const std::size_t length = m_store->GetRecordLength(W8Database::Npcs, index);
    if (stored && length >= W8NpcLayout::kFixedSize)
        m_record.assign(stored, stored + length);
    m_modified = false;
}

bool NpcEditController::Apply() {
    if (!HasRecord() || !m_store)
        return false;
    // Only the entries the count names belong to the record; a delete leaves the buffer as long as it was.
    const std::int64_t count = std::max<std::int64_t>(0, Get(W8NpcLayout::kStockCount));
    // A negative count is taken as 0, and the buffer size caps the result. With a count of 2 and
    // three entries in the buffer, the fixed part and two entries are stored.
    const std::size_t length =
        std::min(m_record.size(), W8NpcLayout::kFixedSize + W8NpcStockLayout::kSize * std::size_t(count));
    // On failure the buffer, the modified flag and the queued copies all stay, so Apply can be
    // tried again.
    if (!m_data.SetW8Npc(m_index, m_record.data(), length))
        return false;
    m_record.resize(length);
    m_modified = false;
    // The record is already stored at this point, so false from here means that a script copy was
    // not written.
    return RunQueuedCopies();
}

void NpcEditController::Discard() {
    Load(m_index);
}

void NpcEditController::Set(const RecordField& field, std::int64_t value, int element) {
    // Writing the value a field already has must not mark the record modified. Holds keeps a field
    // outside the buffer from passing as unchanged; SetInt then decides.
    if (View().GetInt(field, element) == value && View().Holds(field, element))
        return;
    if (Edit().SetInt(field, value, element))
        m_modified = true;
}

std::wstring NpcEditController::GetText(const RecordField& field) const {
    return m_store && HasRecord() ? View().GetText(field, m_store->Settings().text) : std::wstring();
}

// The length is counted in wide characters before conversion. Unlike Set, a successful call marks
// the record modified even when the text is the same.
bool NpcEditController::SetText(const RecordField& field, const std::wstring& text, int maxLength) {
    if (!m_store || !HasRecord() || int(text.size()) > maxLength)
        return false;
    if (!Edit().SetText(field, text, m_store->Settings().text))
        return false;
    m_modified = true;
    return true;
}

// ---- scripts ----

bool NpcEditController::ToScriptName(const std::wstring& name, std::string& narrow) const {
    const int codePage = m_store ? m_store->Settings().text.codePage : 1252;
    return !name.empty() && int(name.size()) <= kScriptNameLength && vl::IsSafeName(name) &&
           name.find_first_of(L"*?\"<>|") == std::wstring::npos && vl::WideToNarrowCp(name, codePage, narrow);
}

bool NpcEditController::IsValidScriptName(const std::wstring& name) const {
    std::string narrow;
    return ToScriptName(name, narrow);
}

void NpcEditController::QueueScriptCopy(int kind, const std::string& from, const std::string& to) {
    m_queuedCopies.push_back({kind, from, to});
}

// The copy stands before "&& all" so that one failure does not stop the rest: with a failing first
// and a good second copy, both run and the result is false. The queue is emptied either way.
bool NpcEditController::RunQueuedCopies() {
    bool all = true;
    for (const QueuedCopy& copy : m_queuedCopies)
        all = m_files.copy && m_files.copy(copy.kind, copy.from, copy.to) && all;
    m_queuedCopies.clear();
    return all;
}

// A kind that does not load is skipped and is no failure, so a name without any scripts returns
// true.
bool NpcEditController::CopyScripts(const std::string& from, const std::string& to) {
    bool all = true;
    for (int kind = 0; kind < kNpcScriptKindCount; ++kind)
        if (m_files.loads && m_files.loads(kind, from))
            all = m_files.copy && m_files.copy(kind, from, to) && all;
    return all;
}

bool NpcEditController::HasUnsavedScripts() const {
    return std::any_of(m_scriptPages.begin(), m_scriptPages.end(),
                       [](const NpcScriptPageState* page) { return page && page->HasUnsavedScript(); });
}

bool NpcEditController::SaveScripts() {
    bool all = true;
    // As with the copies, each changed page is saved even after an earlier save failed.
    for (NpcScriptPageState* page : m_scriptPages)
        if (page && page->HasUnsavedScript())
            all = page->SaveScript() && all;
    return all;
}

void NpcEditController::MarkScriptPagesStale() {
    for (NpcScriptPageState* page : m_scriptPages)
        if (page)
            page->MarkStale();
}

// ---- record commands ----

int NpcEditController::CreateNew(int templateNpc, const std::wstring& name) {
    std::string narrow;
    if (!m_store || !ToScriptName(name, narrow) || !m_store->GetW8Npc(templateNpc))
        return -1;
    // Taken as a string before the append, so no pointer into the table is needed afterwards.
    const std::string source =
        RecordView(m_store->GetW8Npc(templateNpc), W8NpcLayout::kFixedSize).GetNarrow(W8NpcLayout::kScript);
    if (!m_data.AppendW8NpcCopy(templateNpc, narrow))
        return -1;
    // The append puts the copy at the end of the table, so its index is the new count minus one.
    const int created = GetCount() - 1;
    CopyScripts(source, narrow);
    Load(created);
    return created;
}

bool NpcEditController::RecreateFrom(int templateNpc, const std::wstring& name) {
    std::string narrow;
    if (!m_store || !HasRecord() || !ToScriptName(name, narrow))
        return false;
    const std::uint8_t* stored = m_store->GetW8Npc(templateNpc);
    const std::size_t length = m_store->GetRecordLength(W8Database::Npcs, templateNpc);
    if (!stored || length < W8NpcLayout::kFixedSize)
        return false;
    const std::string source = RecordView(stored, length).GetNarrow(W8NpcLayout::kScript);
    // The whole template record is taken, trader stock included, and replaces any edits in the
    // buffer.
    m_record.assign(stored, stored + length);
    // The copied bytes carry the template's id, so the shown NPC's own index is put back before
    // anything is stored.
    Edit().SetInt(W8NpcLayout::kId, m_index);
    Edit().SetNarrow(W8NpcLayout::kScript, narrow);
    Edit().SetText(W8NpcLayout::kName, name, m_store->Settings().text);
    m_modified = true;
    CopyScripts(source, narrow);
    if (!Apply())
        return false;
    // Shows the record as the store now holds it.
    Load(m_index);
    return true;
}
