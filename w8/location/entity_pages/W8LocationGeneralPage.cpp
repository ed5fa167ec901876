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
const RecordField* const kEnvironmentFields[5] = {&L::kViewDistance, &L::kNearFog, &L::kFarFog, &L::kF1,
                                                  &L::kAmbientLight};

} // namespace

std::wstring W8LocationGeneralPage::GameFolder() const {
    CW8GameStore* store = mEditor.GetGameStore();
    return store ? store->Settings().gamePath : std::wstring();
}

void W8LocationGeneralPage::UpdateContents() {
    if (!IsVisible() || !NeedsReload())
        return;
    mFilled = false;
    mMusic = {};
    if (CW8GameStore* store = mEditor.GetGameStore())
        mMusic = W8PlayList::Read(*store, mEditor.GetLocation());
    mScreen = vl::AnsiToWide(ReadLevelLoadingScreen(GameFolder(), mProgramFolder, mEditor.GetLocation()));
    mMusicModified = false;
    mScreenModified = false;
    mFilled = true;
    DoneReload();
    NotifyRowsChanged();
}

bool W8LocationGeneralPage::SavePageData() {
    CW8GameStore* store = mEditor.GetGameStore();
    if (mMusicModified && store && mMusic.Write(*store, mEditor.GetLocation()))
        mMusicModified = false;
    if (mScreenModified) {
        std::string narrow;
        vl::WideToNarrowCp(mScreen, vl::GetAnsiCodePage(), narrow);
        if (WriteLevelLoadingScreen(GameFolder(), mProgramFolder, mEditor.GetLocation(), narrow))
            mScreenModified = false;
    }
    return !mMusicModified && !mScreenModified;
}

std::wstring W8LocationGeneralPage::UnsavedParts() const {
    std::wstring parts = mMusicModified ? LoadResString(kIdsLocationMusic) : std::wstring();
    if (mScreenModified)
        parts += (parts.empty() ? L"" : L", ") + LoadResString(kIdsLoadingScreen);
    return parts;
}

// ---- the level files ----

bool W8LocationGeneralPage::IsUnderwater() const {
    return mEditor.GetPVL().GetUnderwater() != 0;
}

void W8LocationGeneralPage::SetUnderwater(bool underwater) {
    RunCommand(kOpModification, -1, Change::None, [&] {
        mEditor.GetPVL().SetUnderwater(underwater ? 1 : 0);
        return true;
    });
}

W8LocationGeneralPage::Environment W8LocationGeneralPage::GetEnvironment() const {
    Environment values{};
    const std::vector<std::uint8_t>& block = mEditor.GetPVL().Environment();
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
    return index < 5 ? kRanges[index] : FloatFieldRule{-FLT_MAX, FLT_MAX};
}

void W8LocationGeneralPage::SetEnvironment(const Environment& values) {
    std::vector<std::uint8_t> block = mEditor.GetPVL().Environment();
    if (block.size() < L::kSize)
        return;
    RecordView view(block.data(), block.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        view.SetFloat(*kEnvironmentFields[i], values[i]);
    // Typed values change the file outside any step, one for every key; the history records them as
    // one step when the next one opens, and the mark tells the window now.
    if (mEditor.GetPVL().SetEnvironment(block))
        mEditor.SetModified(true);
}

bool W8LocationGeneralPage::HasRlk() const {
    return !mEditor.GetRLK().IsEmpty();
}

bool W8LocationGeneralPage::IsRlkOptimized() const {
    return mEditor.GetRLK().IsEnabled();
}

void W8LocationGeneralPage::SetRlkOptimized(bool on) {
    RunCommand(kOpModification, -1, Change::None, [&] {
        CW8LevelRLK& rlk = mEditor.GetRLK();
        if (on) {
            if (CW8GameStore* store = mEditor.GetGameStore())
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
    for (std::size_t i = 0; i < mMusic.names.size(); ++i) {
        const std::int32_t weight = mMusic.weights[i];
        rows.push_back(
            {{mMusic.names[i], weight ? std::to_wstring(weight) : L""}, kMusicImage, std::int32_t(i)});
    }
    return rows;
}

bool W8LocationGeneralPage::SetWeight(int row, std::int32_t weight) {
    if (row < 0 || std::size_t(row) >= mMusic.weights.size())
        return false;
    mMusic.weights[std::size_t(row)] = std::clamp(weight, 0, 100);
    mMusicModified = true;
    mEditor.SetModified(true);
    NotifyRowsChanged();
    return true;
}

void W8LocationGeneralPage::AddMusic(const std::wstring& name) {
    if (name.empty())
        return;
    mMusic.names.push_back(name.substr(0, kMaxMusicName));
    mMusic.weights.push_back(0);
    mMusicModified = true;
    mEditor.SetModified(true);
    NotifyRowsChanged();
}

bool W8LocationGeneralPage::DeleteMusic(int row) {
    if (row < 0 || std::size_t(row) >= mMusic.names.size())
        return false;
    mMusic.names.erase(mMusic.names.begin() + row);
    mMusic.weights.erase(mMusic.weights.begin() + row);
    mMusicModified = true;
    mEditor.SetModified(true);
    NotifyRowsChanged();
    return true;
}

void W8LocationGeneralPage::SetPauses(std::int32_t chance, std::int32_t minimum, std::int32_t maximum) {
    // Typing while the page fills is not a change.
    if (!mFilled)
        return;
    mMusic.pauseChance = chance;
    mMusic.pauseMin = minimum;
    mMusic.pauseMax = maximum;
    mMusicModified = true;
    mEditor.SetModified(true);
}

bool W8LocationGeneralPage::ReadMusic(int row, std::vector<std::uint8_t>& bytes) const {
    CW8GameStore* store = mEditor.GetGameStore();
    return store && row >= 0 && std::size_t(row) < mMusic.names.size() &&
           store->ReadGameFile(L"music\\" + mMusic.names[std::size_t(row)], bytes, CW8GameStore::kDataArchive,
                               kW8ReadLooseFirst);
}

RgbImage W8LocationGeneralPage::LoadingScreenPicture(Colour background) const {
    CW8GameStore* store = mEditor.GetGameStore();
    const std::wstring path = mScreen.empty() ? L"options\\intro_bg.sti" : L"level load\\" + mScreen;
    MediaBytes bytes;
    StiImage image;
    if (!store || !store->ReadGameFile(path, bytes, CW8GameStore::kDataArchive, kW8ReadLooseFirst) ||
        !image.Parse(bytes) || image.FrameCount() < 1)
        return RgbImage();
    return image.FrameToBitmap(0, false, background);
}

void W8LocationGeneralPage::SetLoadingScreen(const std::wstring& name) {
    mScreen = name.substr(0, kMaxScreenName);
    mScreenModified = true;
    mEditor.SetModified(true);
}
