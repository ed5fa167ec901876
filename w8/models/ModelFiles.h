#pragma once
// Writing a model as a loose file of the game folder: the file lands in the mirror folder of the
// archive its kind belongs to, below the game folder, and is written atomically. The name must be a
// plain file name (no separators, no "..").

#include <cstdint>
#include <string>
#include <vector>

bool WriteLooseModelFile(const std::wstring& gameFolder, const std::wstring& name, int kind,
                         const std::vector<std::uint8_t>& bytes, std::wstring* error = nullptr);
