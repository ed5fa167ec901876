#pragma once
// The texture names an image file list (".ifl") names, as an import brings them along: its non-empty
// lines (LF or CR LF), lower-cased, each once.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

std::set<std::wstring> ParseImageFileList(const std::vector<std::uint8_t>& bytes);
