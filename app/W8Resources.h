#pragma once
// Where the W8 resources that records name by a short name live: the archive of each resource kind, its
// folder inside the archive and its extension, and the relative and loose paths built from them. Kinds
// are those of the entity-kind numbering.

#include <string>

// The archive path ("\data\data.slf"), or null for a kind that is no archive resource.
const wchar_t* GetW8ResourceArchive(int kind);
const wchar_t* GetW8ResourceFolder(int kind);
const wchar_t* GetW8ResourceExtension(int kind);
// Folder + name + extension; the four sound kinds store the whole path and are returned unchanged.
std::wstring BuildW8ResourcePath(const std::wstring& name, int kind);
// The mirror folder of the kind's archive followed by the resource path.
std::wstring BuildW8ResourceLoosePath(const std::wstring& name, int kind);
