#pragma once
// Folder scans that feed the file lists of the W8 archives' mirror folders (and the pickers built on
// them). Names come back lower-cased, with backslashes between folders, cut of a given number of leading
// characters and, unless asked to keep it, of their four-character extension.
//
// The folder is given as text ending in a separator; what is added for a file is that text followed by
// the file's path below the folder, so the cut count is usually the folder text's length. The scans read
// the folder without changing the process's current folder.

#include <cstddef>
#include <set>
#include <string>
#include <vector>

// Adds the files of the folder and all its subfolders whose names are longer than four characters and end
// in one of the extensions (".sti", compared without regard to case). An empty list takes every file.
void ScanFolderFiles(std::size_t cut, const std::wstring& folder, const std::vector<std::wstring>& extensions,
                     std::set<std::wstring>& names, bool keepExtension);
// Adds the files of the folder (no subfolders) whose names match the wildcard pattern ('*' and '?',
// without regard to case).
void ScanFolderPattern(std::size_t cut, const std::wstring& folder, const std::wstring& pattern,
                       std::set<std::wstring>& names, bool keepExtension);
