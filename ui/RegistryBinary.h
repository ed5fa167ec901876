#pragma once
// Binary records of the user interface (window placements, list layouts, small dialog settings) kept
// under the settings profile key. A read succeeds only when the stored size is exactly the expected
// size, so a record of an older layout is ignored and replaced by the next write.

#include <cstddef>
#include <cstdint>
#include <string>

// The profile key of the running editor, ending in a backslash.
std::wstring GetProfileKey();

// 0 when the value does not exist.
std::uint32_t GetRegBinarySize(const std::wstring& subKey, const std::wstring& valueName);
// False, with the buffer untouched, unless the value exists with exactly `size` bytes.
bool ReadRegBinary(const std::wstring& subKey, const std::wstring& valueName, void* buffer, std::size_t size);
bool WriteRegBinary(const std::wstring& subKey, const std::wstring& valueName, const void* data,
                    std::size_t size);
