#include "app/GameData.h"

#include "app/FilePaths.h"
#include "app/ProgramVersion.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/Registry.h"

CGameData::~CGameData() = default;

bool CGameData::SetProfileName(const std::wstring& profile)
{
    // The name becomes one key of the profile store: it may not reach into other keys.
    if (!vl::IsSafeName(profile))
        return false;
    mRegistryKey = vl::FormatW(L"SOFTWARE\\Vorlane (custom)\\%s\\", profile.c_str());
    return true;
}

bool CGameData::Initialize()
{
    std::wstring path;
    if (vl::GetRegistry().ReadString(mRegistryKey, L"gamepath", path))
        mGamePath = path;
    SetGameFolder(mGamePath);
    mInitialized = true;
    return true;
}

std::wstring CGameData::GetWindowTitle() const
{
    std::wstring title = L"Vorlane " + g_szProgramVersion;
    if (!mGamePath.empty())
        title += L" - " + mGamePath;
    return title;
}
