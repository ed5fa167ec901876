#pragma once
// The game-data store: settings of the profile, the recognised game and every game file the editor
// manages, whole in memory, with their dirty flags.

#include <string>

class CGameData {
public:
    CGameData() = default;
    ~CGameData();

    // The whole command line, when not empty, names a settings profile; false when it cannot be one.
    bool SetProfileName(const std::wstring& profile);
    const std::wstring& GetRegistryKey() const { return mRegistryKey; }

    // Loads the settings of the profile. False ends the start-up.
    bool Initialize();
    bool IsInitialized() const { return mInitialized; }
    const std::wstring& GetGamePath() const { return mGamePath; }
    std::wstring GetWindowTitle() const;

    void RequestRestart() { mRestartRequested = true; }
    bool IsRestartRequested() const { return mRestartRequested; }

private:
    std::wstring mRegistryKey = L"SOFTWARE\\Vorlane (default)\\";
    std::wstring mGamePath;
    bool mInitialized = false;
    bool mRestartRequested = false;
};
