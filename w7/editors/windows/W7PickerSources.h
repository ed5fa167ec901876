#pragma once
// What the shared pickers and lists need from the W6/W7 code once a game is loaded: the item picture
// lists cut from the game's icon font (and the item icons drawn from them), and the conversion of game
// strings through the game language's character table for the rename dialog.

class CGameData;

// Cuts the item picture lists from data's icon font (rebuilt now, and again on UpdateItemImageLists) and
// makes the item icons come from list 0. For W8 the lists stay empty.
void InstallW7ItemImageLists(CGameData& data);
// ModifyName shows and stores W6/W7 game strings in the character table of data's game language.
void InstallW7GameStringCodec(CGameData& data);
// Both of the above, into data's services; data must outlive them, or disconnect its services first
// (CGameData::DisconnectServices). UninstallW7PickerSources drops the item picture lists.
void InstallW7PickerSources(CGameData& data);
void UninstallW7PickerSources();
