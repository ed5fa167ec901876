#pragma once
// Free path functions of the program. Game paths are written with backslashes, as the games name their
// files; MakeGamePath turns one into a real path below the game folder (matching names without regard to
// case) and refuses names that would lead out of it.

#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"

#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

// The game folder, set by the data store once the game is recognised.
void SetGameFolder(const std::wstring& folder);
const std::wstring& GetGameFolder();

// The real path of a game file, or an empty text when the name leads out of the game folder.
std::wstring MakeGamePath(const std::wstring& name);
// The same as a file-system path; false when the name leads out of the game folder.
bool ResolveGameFile(const std::wstring& name, std::filesystem::path& resolved);
// Whether the game file is a regular file (answered from the folder listings of a load while it runs).
bool IsRegularGameFile(const std::wstring& name);
std::wstring MakeGameRelativePath(const std::wstring& path);
std::wstring GetFolderOfPath(const std::wstring& path, bool withSeparator);
std::wstring GetFileNameOfPath(const std::wstring& path, bool withSeparator);
std::wstring GetCurrentFolder();
std::wstring GetModuleFilePath();
// The program's folder, with a trailing separator.
std::wstring GetModuleFolder();
long long GetFileLength(const std::wstring& path);
void CreateDirectoriesForPath(const std::wstring& filePath, std::set<std::wstring>* made = nullptr);

// Finishes or undoes the saves of files belonging together that were broken off in each folder
// (vl::RecoverBrokenSaves), before any of those files is read, and tells ask in one message what was
// done. False when a save could not be brought back to one state.
bool RecoverBrokenSavesIn(const std::vector<std::filesystem::path>& folders, const vl::MessageAsk& ask);

// Files that belong together (the first holds the data, the others locate it), as just read: false with a
// message naming them when some still hold what the editor's last save of the set wrote and others do not
// (one was replaced on its own, by a copy from another save or a save broken off by an older version), so
// they may not match each other. Files all changed since (by another tool) are taken as they are, and so
// is a data file whose bytes alone changed, at the size saved: what the others locate in it stayed put (the
// editor itself saves the scenario alone when no table moved).
bool CheckFilesOfOneSave(std::span<const vl::LoadedFile> files, std::wstring& error);
