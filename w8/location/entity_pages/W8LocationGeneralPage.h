#pragma once
// The General Parameters page without its window: the underwater flag and the five environment values of
// the PVL, the RLK optimisation switch, the location's loading screen and its music play list. The first
// three go into the level files at once; the music and the loading screen are written when the location
// is saved (SavePageData).

#include "media/RgbImage.h"
#include "ui/NumberFieldRule.h"
#include "w8/levels/W8PlayList.h"
#include "w8/location/W8LocationPageController.h"

#include <array>
#include <string>

class W8LocationGeneralPage : public W8LocationPageController {
public:
    static constexpr int kMusicImage = 26;
    static constexpr std::size_t kMaxScreenName = 31;
    static constexpr std::size_t kMaxMusicName = 255;
    // View Distance, Near Fog Border, Far Fog Border, F1, Ambient Light, as the edits show them.
    using Environment = std::array<float, 5>;

    explicit W8LocationGeneralPage(ILocationEditor& editor, std::int32_t initialEntity = -1)
        : W8LocationPageController(editor, initialEntity) {}
    // Where the loading-screen table is looked for besides the game (the program's own data).
    void SetProgramFolder(std::wstring folder) { m_programFolder = std::move(folder); }

    void UpdateContents() override;
    bool SavePageData() override;
    // "Location Music", "Loading Screen" or both.
    std::wstring UnsavedParts() const override;
    // The boxes of the level files follow the history.
    void UndoStep(const W8LocationUndoStep& step) override { (void)step, NotifyRowsChanged(); }
    void RedoStep(const W8LocationUndoStep& step) override { (void)step, NotifyRowsChanged(); }

    // ---- the level files ----
    // The underwater and optimisation boxes are steps of their own.
    bool IsUnderwater() const;
    void SetUnderwater(bool underwater);
    Environment GetEnvironment() const;
    // Stored within the game's limits (the fogs and the ambient light 0..1, the view distance 1..5000).
    void SetEnvironment(const Environment& values);
    // Those limits, in the order of Environment: what a typed value must lie within.
    static FloatFieldRule EnvironmentRange(std::size_t index);
    bool HasRlk() const;
    bool IsRlkOptimized() const;
    void SetRlkOptimized(bool on);

    // ---- music ----
    const W8PlayList& Music() const { return m_music; }
    std::vector<W8PageRow> MusicRows() const;
    bool SetWeight(int row, std::int32_t weight);
    void AddMusic(const std::wstring& name);
    bool DeleteMusic(int row);
    void SetPauses(std::int32_t chance, std::int32_t minimum, std::int32_t maximum);
    bool IsMusicModified() const { return m_musicModified; }
    // The MP3 of an entry ("music\" + its name, a loose file before the data archive's); false when it
    // cannot be read.
    bool ReadMusic(int row, std::vector<std::uint8_t>& bytes) const;

    // ---- loading screen ----
    const std::wstring& GetLoadingScreen() const { return m_screen; }
    void SetLoadingScreen(const std::wstring& name);
    bool IsLoadingScreenModified() const { return m_screenModified; }
    // The loading screen's picture on the background ("level load\" + its name, the game's intro
    // background when it has none); an empty image when it cannot be read.
    RgbImage LoadingScreenPicture(Colour background) const;

    bool IsFilled() const { return m_filled; }

private:
    std::wstring GameFolder() const;

    std::wstring m_programFolder;
    W8PlayList m_music;
    std::wstring m_screen;
    bool m_filled = false;
    bool m_musicModified = false;
    bool m_screenModified = false;
};
