/*
 * Keeps the shown save, the one before it and a spare, and answers what the viewer should display
 * and start next. Read is the one method here that changes them: it loads into one of the three
 * objects and exchanges contents with Swap, so that the earlier state survives for comparison.
 * m_displayedBefore points at whichever object holds the state shown before the last read. Title,
 * buttons, names and character choice are derived from the current save when asked, so they must
 * be fetched again after a read.
 */
#include "w7/saves/SaveViewerSession.h"

#include "app/StringTable.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "resources/StringIds.h"
#include "w7/saves/SaveChangeHighlights.h"

#include <cstring>
#include <system_error>

namespace saves {

namespace {

constexpr std::size_t kNameField = 8;

// The error_code overload reports a failure as false instead of throwing.
bool FileExists(const std::wstring& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(vl::WidePath(path), error);
}

} // namespace

// Gold lies at offset 20 in both character layouts, so no layout is looked up. A record whose
// first name byte is zero is an empty slot and is skipped. The sum is 64 bits wide because two
// characters with 3000000000 and 2000000000 already exceed 32 bits.
std::int64_t PartyGold(const CW6W7SaveFileBase& save) {
    std::int64_t gold = 0;
    for (std::size_t i = 0; i < save.GetCount(); ++i)
        if (const std::uint8_t* c = save.GetCharacter(i); c && c[0])
            gold += vl::LoadU32(c + 20);
    return gold;
}

std::string SavedCharacterName(const std::uint8_t* character) {
    if (!character)
        return {};
    const char* text = reinterpret_cast<const char*>(character);
    // A name that fills its 8 bytes has no terminator; the bound keeps the scan from running into
    // the age field that follows.
    return std::string(text, strnlen(text, kNameField));
}

// The three saves exist from the start, and m_displayedBefore points at one of them even before
// the first read.
SaveViewerSession::SaveViewerSession(const SaveFactory& make, NameFormatter formatName)
    : m_make(make), m_formatName(std::move(formatName)), m_current(make()), m_previous(make()),
      m_spare(make()) {
    m_displayedBefore = m_previous.get();
}

// The early returns leave the current and previous save untouched. path is a copy, so it stays
// good even if it came from one of the saves being swapped. lockPrevious matters only while a
// running game is followed.
ReadOutcome SaveViewerSession::Read(std::wstring path, bool lockPrevious, ReadOrigin origin) {
    ReadOutcome outcome;
    if (path.empty())
        return outcome;
    const bool isAttach = CW6W7SaveFileBase::IsAttachFileName(path);
    // Taken before the swaps, as m_current holds other contents afterwards.
    const bool wasLive = m_current->GetKind() == SaveFileKind::RunningGame;
    if (!isAttach && !FileExists(path))
        return outcome;
    // Rereading B while A is the previous file puts B's old state, with B's path, into m_previous.
    // The path A kept here is then put back, so the previous button still leads to A.
    const std::wstring keptPreviousPath = m_previous->GetPath();

    // This needs a live snapshot in m_previous already. Starting from a file, the first attach
    // leaves that file there and the second moves the first snapshot in, so the third is the first
    // to come here.
    if (isAttach && m_previous->GetKind() == SaveFileKind::RunningGame) {
        // Following the game: the state shown so far goes to the spare snapshot, and the baseline moves to
        // it only when the game changed by more than its clock.
        m_current->Swap(*m_spare);
        m_displayedBefore = m_spare.get();
        m_current->Load(path);
        if (!lockPrevious) {
            // The new state is compared with the baseline, not with the state just shown. With
            // baseline A, shown B and new C, a real change leaves B as baseline and A in the
            // spare; a change of the clock alone keeps A as baseline and B in the spare.
            const std::uint32_t changes = m_current->CompareFiles(*m_previous);
            if (changes != 0 && (m_current->GetCount() != m_previous->GetCount() || changes != kChangeTime)) {
                m_previous->Swap(*m_spare);
                m_displayedBefore = m_previous.get();
            }
        }
    } else if (origin == ReadOrigin::Watch) {
        // A reload the watch asked for replaces the shown state only once the file reads as a save: a file
        // the game has not finished writing is tried again at its next change, without a word.
        m_spare->SetReportErrors(false);
        const bool loaded = m_spare->Load(path);
        // Reporting is switched on again before the result is tested, so the early return does not
        // leave it off.
        m_spare->SetReportErrors(true);
        if (!loaded)
            return outcome;
        // The two swaps rotate the saves: with B shown, A previous and C just loaded, they end as
        // C current, B previous and A spare.
        m_current->Swap(*m_previous);
        m_current->Swap(*m_spare);
        m_displayedBefore = m_previous.get();
    } else {
        // The shown state is moved aside before loading, so a failed load still leaves it in
        // m_previous.
        m_current->Swap(*m_previous);
        m_current->Load(path);
        m_displayedBefore = m_previous.get();
    }
    outcome.changed = true;
    m_lastReadWasAttach = isAttach;

    // Reading the same file again keeps the other file as the one F6 loads.
    if (m_current->GetPath() == m_previous->GetPath())
        m_previous->SetPath(keptPreviousPath);

    // A failed attach stays silent when the state before it was live; otherwise it is reported.
    if (!m_current->IsLoaded() && !(isAttach && wasLive))
        outcome.message = isAttach ? ViewerMessage::AttachFailed : ViewerMessage::NotASave;
    outcome.offerConversion = m_current->GetKind() == SaveFileKind::AmigaSavedGame;
    return outcome;
}

// A temporary save made by m_make does the search, so the three held saves are not involved.
std::vector<GameLocation> SaveViewerSession::FindRunningGames() const {
    return m_make()->FindGames(FindEmulatorProcesses());
}

std::vector<GameLocation> SaveViewerSession::FindGameInProcess(int pid) const {
    return m_make()->FindGames({pid});
}

AfterRead SaveViewerSession::WhatToStart() const {
    switch (m_current->GetKind()) {
    case SaveFileKind::SavedGame:
    case SaveFileKind::AmigaSavedGame:
    case SaveFileKind::GuildFile:
        return AfterRead::WatchFile;
    case SaveFileKind::RunningGame:
        return AfterRead::FollowGame;
    default:
        return AfterRead::Nothing;
    }
}

std::wstring SaveViewerSession::Title(const std::wstring& windowTitle) const {
    if (!m_current->IsLoaded())
        return windowTitle;
    unsigned kindText = kIdsSaveFile;
    if (m_current->GetKind() == SaveFileKind::GuildFile)
        kindText = kIdsGuildFile;
    else if (m_current->GetKind() == SaveFileKind::RunningGame)
        kindText = kIdsRunningGame;
    const std::wstring source = m_lastReadWasAttach ? LoadResString(kIdsAttached) : m_current->GetPath();
    const std::wstring count = vl::FormatW(LoadResString(kIdsCharacters).c_str(), int(m_current->GetCount()));
    return vl::FormatW(L"%ls <%ls> [%ls] %ls", windowTitle.c_str(), source.c_str(),
                       LoadResString(kindText).c_str(), count.c_str());
}

ViewerButtons SaveViewerSession::Buttons() const {
    ViewerButtons buttons;
    const bool live = m_current->GetKind() == SaveFileKind::RunningGame;
    buttons.reload = !live;
    // The previous file is offered only when its path differs from the current one, which is why
    // Read restores the kept path after a reload.
    buttons.previous =
        !live && !m_previous->GetPath().empty() && m_previous->GetPath() != m_current->GetPath();
    buttons.showLock = live;
    buttons.enableLock = m_current->HasCharacters();
    return buttons;
}

// An empty result means no character: an empty name is never passed to m_formatName, and
// CharacterEntries leaves such slots out.
std::wstring SaveViewerSession::CharacterName(int index) const {
    if (index < 0)
        return {};
    const std::string name = SavedCharacterName(m_current->GetCharacter(std::size_t(index)));
    return name.empty() ? std::wstring() : m_formatName(name);
}

// index is the slot in the save, not the position in this list. If slot 1 is empty, the entries
// carry 0 and 2.
std::vector<CharacterEntry> SaveViewerSession::CharacterEntries() const {
    std::vector<CharacterEntry> entries;
    for (std::size_t i = 0; i < m_current->GetCount(); ++i) {
        std::wstring text = CharacterName(int(i));
        if (!text.empty())
            entries.push_back({int(i), std::move(text)});
    }
    return entries;
}

// Both slot and text must agree, since the same name can move to another slot.
bool SaveViewerSession::EntriesMatch(const std::vector<CharacterEntry>& shown) const {
    const std::vector<CharacterEntry> wanted = CharacterEntries();
    if (wanted.size() != shown.size())
        return false;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (wanted[i].index != shown[i].index || wanted[i].text != shown[i].text)
            return false;
    return true;
}

// Returns a slot number, or -1 without characters. If two characters share the remembered name the
// first is taken; if none has it, slot 0 is.
int SaveViewerSession::ChooseCharacter(const std::wstring& rememberedName) const {
    if (!m_current->HasCharacters())
        return -1;
    if (!rememberedName.empty())
        for (std::size_t i = 0; i < m_current->GetCount(); ++i)
            if (CharacterName(int(i)) == rememberedName)
                return int(i);
    return 0;
}

} // namespace saves
