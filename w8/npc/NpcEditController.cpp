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

NpcScriptFiles GameNpcScriptFiles(CGameData& data) {
    // The script is loaded whole and checked, so a damaged file neither counts as a script nor is copied.
    auto load = [&data](W8NpcScript& script, int kind, const std::string& name) {
        CW8GameStore* store = data.GetW8Store().get();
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
        return load(script, kind, from) &&
               script.SetName(vl::NarrowToWide(to, store->Settings().text.codePage)) && script.Save(*store);
    };
    return files;
}

NpcEditController::NpcEditController(CGameData& data, bool modal, NpcScriptFiles files)
    : mData(data), mFiles(std::move(files)), mModal(modal) {
    if (data.IsW8() && data.GetW8Store() && data.GetW8Store()->Database(W8Database::Npcs).IsLoaded())
        mStore = data.GetW8Store().get();
    mFilter = modal ? NpcFilter::kAll : ReadStoredFilter();
}

// ---- filter ----

void NpcEditController::SetFilter(int filter) {
    mFilter = filter >= 0 && filter < kNpcFilterCount ? NpcFilter(filter) : NpcFilter::kAll;
}

NpcFilter NpcEditController::ReadStoredFilter() {
    std::int32_t stored = 0;
    if (!ReadRegBinary(PlacementKey(kDialogName), kFilterValue, &stored, sizeof stored) || stored < 0 ||
        stored >= kNpcFilterCount)
        return NpcFilter::kTradersOrRecruitable;
    return NpcFilter(stored);
}

void NpcEditController::StoreFilter() const {
    if (mModal)
        return;
    const std::int32_t value = std::int32_t(mFilter);
    WriteRegBinary(PlacementKey(kDialogName), kFilterValue, &value, sizeof value);
}

int NpcEditController::GetCount() const {
    return mStore ? mStore->GetCount(W8Database::Npcs) : 0;
}

bool NpcEditController::Passes(int index) const {
    if (!mStore || index < 0 || index >= GetCount() ||
        mStore->GetRecordLength(W8Database::Npcs, index) < W8NpcLayout::kFixedSize)
        return false;
    const std::uint8_t* npc = mStore->Database(W8Database::Npcs).Record(index);
    switch (mFilter) {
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
    LookUpStoreEntityName(mData, index, kEntityNpc, {}, name);
    return name;
}

bool NpcEditController::HasVocScript(const std::uint8_t* record) const {
    if (!record || !mFiles.loads)
        return false;
    const std::string name = RecordView(record, W8NpcLayout::kFixedSize).GetNarrow(W8NpcLayout::kScript);
    return !name.empty() && mFiles.loads(kVocScript, name);
}

// ---- the record ----

void NpcEditController::Load(int index) {
    if (!mStore)
        return;
    mIndex = index;
    mQueuedCopies.clear();
    const std::uint8_t* stored = mStore->GetRecord(W8Database::Npcs, index);
    const std::size_t length = mStore->GetRecordLength(W8Database::Npcs, index);
    if (stored && length >= W8NpcLayout::kFixedSize)
        mRecord.assign(stored, stored + length);
    mModified = false;
}

bool NpcEditController::Apply() {
    if (!HasRecord() || !mStore)
        return false;
    // Only the entries the count names belong to the record; a delete leaves the buffer as long as it was.
    const std::int64_t count = std::max<std::int64_t>(0, Get(W8NpcLayout::kStockCount));
    const std::size_t length =
        std::min(mRecord.size(), W8NpcLayout::kFixedSize + W8NpcStockLayout::kSize * std::size_t(count));
    if (!mData.SetW8Npc(mIndex, mRecord.data(), length))
        return false;
    mRecord.resize(length);
    mModified = false;
    return RunQueuedCopies();
}

void NpcEditController::Discard() {
    Load(mIndex);
}

void NpcEditController::Set(const RecordField& field, std::int64_t value, int element) {
    if (View().GetInt(field, element) == value && View().Holds(field, element))
        return;
    if (Edit().SetInt(field, value, element))
        mModified = true;
}

std::wstring NpcEditController::GetText(const RecordField& field) const {
    return mStore && HasRecord() ? View().GetText(field, mStore->Settings().text) : std::wstring();
}

bool NpcEditController::SetText(const RecordField& field, const std::wstring& text, int maxLength) {
    if (!mStore || !HasRecord() || int(text.size()) > maxLength)
        return false;
    if (!Edit().SetText(field, text, mStore->Settings().text))
        return false;
    mModified = true;
    return true;
}

// ---- scripts ----

bool NpcEditController::ToScriptName(const std::wstring& name, std::string& narrow) const {
    const int codePage = mStore ? mStore->Settings().text.codePage : 1252;
    return !name.empty() && int(name.size()) <= kScriptNameLength && vl::IsSafeName(name) &&
           name.find_first_of(L"*?\"<>|") == std::wstring::npos && vl::WideToNarrowCp(name, codePage, narrow);
}

bool NpcEditController::IsValidScriptName(const std::wstring& name) const {
    std::string narrow;
    return ToScriptName(name, narrow);
}

void NpcEditController::QueueScriptCopy(int kind, const std::string& from, const std::string& to) {
    mQueuedCopies.push_back({kind, from, to});
}

bool NpcEditController::RunQueuedCopies() {
    bool all = true;
    for (const QueuedCopy& copy : mQueuedCopies)
        all = mFiles.copy && mFiles.copy(copy.kind, copy.from, copy.to) && all;
    mQueuedCopies.clear();
    return all;
}

bool NpcEditController::CopyScripts(const std::string& from, const std::string& to) {
    bool all = true;
    for (int kind = 0; kind < kNpcScriptKindCount; ++kind)
        if (mFiles.loads && mFiles.loads(kind, from))
            all = mFiles.copy && mFiles.copy(kind, from, to) && all;
    return all;
}

bool NpcEditController::HasUnsavedScripts() const {
    return std::any_of(mScriptPages.begin(), mScriptPages.end(),
                       [](const NpcScriptPageState* page) { return page && page->HasUnsavedScript(); });
}

bool NpcEditController::SaveScripts() {
    bool all = true;
    for (NpcScriptPageState* page : mScriptPages)
        if (page && page->HasUnsavedScript())
            all = page->SaveScript() && all;
    return all;
}

void NpcEditController::MarkScriptPagesStale() {
    for (NpcScriptPageState* page : mScriptPages)
        if (page)
            page->MarkStale();
}

// ---- record commands ----

int NpcEditController::CreateNew(int templateNpc, const std::wstring& name) {
    std::string narrow;
    if (!mStore || !ToScriptName(name, narrow) || !mStore->GetW8Npc(templateNpc))
        return -1;
    const std::string source =
        RecordView(mStore->GetW8Npc(templateNpc), W8NpcLayout::kFixedSize).GetNarrow(W8NpcLayout::kScript);
    if (!mData.AppendW8NpcCopy(templateNpc, narrow))
        return -1;
    const int created = GetCount() - 1;
    CopyScripts(source, narrow);
    Load(created);
    return created;
}

bool NpcEditController::RecreateFrom(int templateNpc, const std::wstring& name) {
    std::string narrow;
    if (!mStore || !HasRecord() || !ToScriptName(name, narrow))
        return false;
    const std::uint8_t* stored = mStore->GetW8Npc(templateNpc);
    const std::size_t length = mStore->GetRecordLength(W8Database::Npcs, templateNpc);
    if (!stored || length < W8NpcLayout::kFixedSize)
        return false;
    const std::string source = RecordView(stored, length).GetNarrow(W8NpcLayout::kScript);
    mRecord.assign(stored, stored + length);
    Edit().SetInt(W8NpcLayout::kId, mIndex);
    Edit().SetNarrow(W8NpcLayout::kScript, narrow);
    Edit().SetText(W8NpcLayout::kName, name, mStore->Settings().text);
    mModified = true;
    CopyScripts(source, narrow);
    if (!Apply())
        return false;
    Load(mIndex);
    return true;
}
