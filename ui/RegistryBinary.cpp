/*
 * Prefixes each subkey with the profile key and passes the call to the shared registry object, so
 * a record is found again only while GetProfileKey returns the same key.
 */
#include "ui/RegistryBinary.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "platform/Registry.h"

std::wstring GetProfileKey() {
    if (CGameData* data = GetGameData())
        return data->GetRegistryKey();
    // The backslash at the end is needed because the callers below append the subkey with no
    // separator.
    return L"SOFTWARE\\Vorlane (default)\\";
}

std::uint32_t GetRegBinarySize(const std::wstring& subKey, const std::wstring& valueName) {
    return vl::GetRegistry().GetBinarySize(GetProfileKey() + subKey, valueName);
}

bool ReadRegBinary(const std::wstring& subKey, const std::wstring& valueName, void* buffer,
                   std::size_t size) {
    return vl::GetRegistry().ReadBinary(GetProfileKey() + subKey, valueName, buffer, size);
}

bool WriteRegBinary(const std::wstring& subKey, const std::wstring& valueName, const void* data,
                    std::size_t size) {
    return vl::GetRegistry().WriteBinary(GetProfileKey() + subKey, valueName, data, size);
}
