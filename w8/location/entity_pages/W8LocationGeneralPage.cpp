/*
 * Holds the state behind the level-wide settings and routes each change along one of two paths.
 * The underwater flag, environment values and RLK switch are read from and written to the editor's
 * level objects directly, so nothing is cached here. Music and loading screen are copied into
 * members by UpdateContents, changed there with a modified flag raised, and reach the disk through
 * SavePageData. Reloading replaces those copies and clears the flags, so unsaved edits must be
 * saved before a reload.
 */
#include "w8/location/entity_pages/W8LocationGeneralPage.h"

#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "media/StiImage.h"
#include "platform/CodePage.h"
#include "resources/StringIds.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/PvlRecordWalk.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelRLK.h"

#include <algorithm>
#include <cfloat>

namespace {

namespace L = W8PvlEnvironmentLayout;
// The order is a contract: GetEnvironment, SetEnvironment and EnvironmentRange all pair entry i
// here with value i, so a reordering must be made in the Environment array's users and the ranges
// too.
const RecordField* const kEnvironmentFields[5] = {&L::kViewDistance, &L::kNearFog, &L::kFarFog, &L::kF1,
                                                  &L::kAmbientLight};

} // namespace

std::wstring W8LocationGeneralPage::GameFolder() const {
    CW8GameStore* store = m_editor.GetGameStore();
    // Without a game store the folder is empty, and the loading-screen calls then have only the
    // program folder to go by.
    return store ? store->Settings().gamePath : std::wstring();
}

void W8LocationGeneralPage::UpdateContents() {
    // A hidden page stays marked for reload, so the work is put off until it is shown.
    if (!IsVisible() || !NeedsReload())
        return;
    // Lowered during the fill so that SetPauses ignores calls caused by controls being populated;
    // it goes up again only once music, screen and flags are all in place.
    m_filled = false;
    // Cleared first, so that with no store the previous location's play list does not linger.
    m_music = {};
    if (CW8GameStore* store = m_editor.GetGameStore())
        m_music = W8PlayList::Read(*store, m_editor.GetLocation());
    m_screen = vl::AnsiToWide(ReadLevelLoadingScreen(GameFolder(), m_programFolder, m_editor.GetLocation()));
    m_musicModified = false;
    m_screenModified = false;
    m_filled = true;
    DoneReload();
    NotifyRowsChanged();
}

bool W8LocationGeneralPage::SavePageData() {
    CW8GameStore* store = m_editor.GetGameStore();
    // The flag drops only after a successful write. With no store or a failed write it stays up,
    // so the music is reported as unsaved and tried again at the next save.
    if (m_musicModified && store && m_music.Write(*store, m_editor.GetLocation()))
        m_musicModified = false;
    // Handled apart from the music, so a failure of one does not keep the other from being
    // written.
    if (m_screenModified) {
        std::string narrow;
        vl::WideToNarrowCp(m_screen, vl::GetAnsiCodePage(), narrow);
        if (WriteLevelLoadingScreen(GameFolder(), m_programFolder, m_editor.GetLocation(), narrow))
            m_screenModified = false;
    }
    // True means nothing is left to save, including when nothing had changed.
    return !m_musicModified && !m_screenModified;
}

std::wstring W8LocationGeneralPage::UnsavedParts() const {
    std::wstring parts = m_musicModified ? LoadResString(kIdsLocationMusic) : std::wstring();
    // The separator is added only if the music came first, giving either name alone or both joined
    // by a comma.
    if (m_screenModified)
        parts += (parts.empty() ? L"" : L", ") + LoadResString(kIdsLoadingScreen);
    return parts;
}

// ---- the level files ----

bool W8LocationGeneralPage::IsUnderwater() const {
    return m_editor.GetPVL().GetUnderwater() != 0;
}

void W8LocationGeneralPage::SetUnderwater(bool underwater) {
    // Runs as an undoable command with -1 for the entity and no row change, because the flag
    // belongs to the level and not to a list entry.
    RunCommand(kOpModification, -1, Change::None, [&] {
        m_editor.GetPVL().SetUnderwater(underwater ? 1 : 0);
        return true;
    });
}

W8LocationGeneralPage::Environment W8LocationGeneralPage::GetEnvironment() const {
    Environment values{};
    const std::vector<std::uint8_t>& block = m_editor.GetPVL().Environment();
    // A block too short for the layout gives five zeros, so no field is read past its end.
    if (block.size() < L::kSize)
        return values;
    const RecordView view(block.data(), block.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = view.GetFloat(*kEnvironmentFields[i]);
    return values;
}

FloatFieldRule W8LocationGeneralPage::EnvironmentRange(std::size_t index) {
    // View distance, near fog, far fog, f1 (any number), ambient light.
    const FloatFieldRule kRanges[5] = {{1, 5000}, {0, 1}, {0, 1}, {-FLT_MAX, FLT_MAX}, {0, 1}};
    // Index 0 allows 1 to 5000 and index 1 allows 0 to 1; an index beyond the five accepts any
    // finite float.
    return index < 5 ? kRanges[index] : FloatFieldRule{-FLT_MAX, FLT_MAX};
}

void W8LocationGeneralPage::SetEnvironment(const Environment& values) {
    // Works on a copy of the whole block, so bytes outside the five fields go back unchanged. A
    // block that is too short is left alone.
    std::vector<std::uint8_t> block = m_editor.GetPVL().Environment();
    if (block.size() < L::kSize)
        return;
    RecordView view(block.data(), block.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        view.SetFloat(*kEnvironmentFields[i], values[i]);
    // Typed values change the file outside any step, one for every key; the history records them as
    // one step when the next one opens, and the mark tells the window now.
    if (m_editor.GetPVL().SetEnvironment(block))
        m_editor.SetModified(true);
}

bool W8LocationGeneralPage::HasRlk() const {
    return !m_editor.GetRLK().IsEmpty();
}

bool W8LocationGeneralPage::IsRlkOptimized() const {
    return m_editor.GetRLK().IsEnabled();
}

void W8LocationGeneralPage::SetRlkOptimized(bool on) {
    RunCommand(kOpModification, -1, Change::None, [&] {
        CW8LevelRLK& rlk = m_editor.GetRLK();
        if (on) {
            // Enabling needs the game store as its source, while disabling works from the RLK
            // object alone.
            if (CW8GameStore* store = m_editor.GetGameStore())
                rlk.Enable(*store);
        } else {
            rlk.Disable();
        }
        return true;
    });
}

// ---- music ----

std::vector<W8PageRow> W8LocationGeneralPage::MusicRows() const {
    std::vector<W8PageRow> rows;
    // Names and weights are parallel lists indexed together, so each change to one must keep the
    // other the same length. A weight of 0 shows as a blank cell. The row's data is the entry's
    // position in both lists.
    for (std::size_t i = 0; i < m_music.names.size(); ++i) {
        const std::int32_t weight = m_music.weights[i];
        rows.push_back(
            {{m_music.names[i], weight ? std::to_wstring(weight) : L""}, kMusicImage, std::int32_t(i)});
    }
    return rows;
}

bool W8LocationGeneralPage::SetWeight(int row, std::int32_t weight) {
    if (row < 0 || std::size_t(row) >= m_music.weights.size())
        return false;
    // Out-of-range weights are pulled to the nearest limit, not refused: 150 is stored as 100 and
    // -5 as 0. The list is part of no undo step, so the editor is marked modified by hand.
    m_music.weights[std::size_t(row)] = std::clamp(weight, 0, 100);
    m_musicModified = true;
    m_editor.SetModified(true);
    NotifyRowsChanged();
    return true;
}

void W8LocationGeneralPage::AddMusic(const std::wstring& name) {
    if (name.empty())
        return;
    // Cuts the name to 255 characters and adds a weight of 0 beside it, which keeps the two lists
    // level.
    m_music.names.push_back(name.substr(0, kMaxMusicName));
    m_music.weights.push_back(0);
    m_musicModified = true;
    m_editor.SetModified(true);
    NotifyRowsChanged();
}

bool W8LocationGeneralPage::DeleteMusic(int row) {
    if (row < 0 || std::size_t(row) >= m_music.names.size())
        return false;
    // Both erasures use the same row; dropping only one would shift every later weight onto the
    // wrong name.
    m_music.names.erase(m_music.names.begin() + row);
    m_music.weights.erase(m_music.weights.begin() + row);
    m_musicModified = true;
    m_editor.SetModified(true);
    NotifyRowsChanged();
    return true;
}

void W8LocationGeneralPage::SetPauses(std::int32_t chance, std::int32_t minimum, std::int32_t maximum) {
    // Typing while the page fills is not a change.
    if (!m_filled)
        return;
    // The three values are stored as given, with no clamping or ordering of minimum and maximum.
    // No row shows them, so no row notification follows.
    m_music.pauseChance = chance;
    m_music.pauseMin = minimum;
    m_music.pauseMax = maximum;
    m_musicModified = true;
    m_editor.SetModified(true);
}

bool W8LocationGeneralPage::ReadMusic(int row, std::vector<std::uint8_t>& bytes) const {
    CW8GameStore* store = m_editor.GetGameStore();
    // The tests run left to right, so the name is indexed only once the row is known to exist.
    return store && row >= 0 && std::size_t(row) < m_music.names.size() &&
           store->ReadGameFile(L"music\\" + m_music.names[std::size_t(row)], bytes,
                               CW8GameStore::kDataArchive, kW8ReadLooseFirst);
}

RgbImage W8LocationGeneralPage::LoadingScreenPicture(Colour background) const {
    CW8GameStore* store = m_editor.GetGameStore();
    // An empty name stands for the default background, so a picture can be shown even when no
    // screen is set.
    const std::wstring path = m_screen.empty() ? L"options\\intro_bg.sti" : L"level load\\" + m_screen;
    MediaBytes bytes;
    StiImage image;
    // Each test depends on the one before it: the file must be read before it is parsed, and
    // parsed before its frames are counted. Any failure ends in an empty image, and frame 0 is
    // used otherwise.
    if (!store || !store->ReadGameFile(path, bytes, CW8GameStore::kDataArchive, kW8ReadLooseFirst) ||
        !image.Parse(bytes) || image.FrameCount() < 1)
        return RgbImage();
    return image.FrameToBitmap(0, false, background);
}

void W8LocationGeneralPage::SetLoadingScreen(const std::wstring& name) {
    // The name is cut to 31 characters, and an empty one is accepted. Only the member changes
    // here; the level's entry is rewritten at the next save.
    m_screen = name.substr(0, kMaxScreenName);
    m_screenModified = true;
    m_editor.SetModified(true);
}
