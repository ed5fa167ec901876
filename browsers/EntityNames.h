#pragma once
// Names of records in the game-data store for GetEntityName (app/EntityKinds.h).

#include "app/EntityKinds.h"

#include <functional>
#include <string>

class CGameData;

// W6/W7 stored names are in the game's own character set; the text code supplies the conversion. Without
// one the game language's code page is used.
using W7NameConverter = std::function<std::wstring(const std::string& stored)>;

// The display text of the stored name of record index of a kind: false when the game has no such record.
// A W6/W7 loot has no name (true with an empty name); W6/W7 spells and missiles are named only by their
// callers.
bool LookUpStoreEntityName(CGameData& data, int index, EntityKind kind, const W7NameConverter& convert,
                           std::wstring& name);
// Makes GetEntityName look names up in data while data is the connected store.
void InstallStoreEntityNames(CGameData& data, W7NameConverter convert = {});
