#pragma once
// Display texts and picture numbers built from the game vocabulary: the W6/W7 condition texts, one
// attack effect of an item or monster, the name of a monster action, the spell-realm pictures of spells
// and resistances (as picture numbers and cut positions; the image lists are drawn by the windows), and
// the names and flags of the languages.

#include "app/GameConstants.h"

#include <string>
#include <vector>

class CTextHelper;

// ----- Conditions (W6/W7) -----
std::wstring GetConditionLabelText(const CTextHelper& text, int n);
// Part n of the condition effect texts, its placeholders filled from the vocabulary.
std::wstring GetConditionEffectText(const CTextHelper& text, int n);
std::wstring BuildConditionsHelpText(const CTextHelper& text);
// The game's icon number of condition n (0..9), -1 outside.
int GetConditionIconNumber(int n);
// 1 unconscious, 2 stoned, 3..5 dead, slain, lost; -1 for any other state.
int GetDeathStateIconNumber(int state);

// ----- Attack effects and actions -----
// patch23: whether the game-program patch that gives effects 0 and 4 their own icons is applied.
int GetAttackEffectIconIndex(GameKind game, int effect, bool patch23);
// "name chance%" (with a detail for effects 2 and 5) of one effect; empty, and icon untouched, for a
// chance of 0 or an effect outside the chances.
std::wstring FormatAttackEffect(const CTextHelper& text, GameKind game, bool patch23, int effect,
                                const std::vector<int>& chances, int strength, const int* typeByte, int power,
                                int& icon);
std::wstring GetMonsterActionName(const CTextHelper& text, GameKind game, int action);

// ----- Realms -----
// The first picture of each realm in the realm picture list.
int GetRealmImageOfRealm(GameKind game, int realm);
// The picture of a resistance: "none" for resistance 0 (W6/W7), the last resistance the last realm.
int GetResistanceRealmImageIndex(GameKind game, int resistance, int noneImage);
// W7: the 29 pictures cut from the frames of game picture 3, each at (x, y) of its frame.
struct RealmImageCut {
    int x;
    int y;
};
const std::vector<RealmImageCut>& GetW7RealmImageCuts();
// W6: the glyphs of "wfont2.ega" drawn as the six realm pictures.
inline constexpr int kW6FirstRealmGlyph = 35;
// W8: the six realm picture files and their frames.
struct W8RealmPicture {
    const wchar_t* file;
    int frame;
};
const std::vector<W8RealmPicture>& GetW8RealmPictures();

// ----- Languages -----
// The native name of a language of the list (-1 "<Other>"); an index outside -1..22 names English.
std::wstring GetLanguageName(int index);
int GetLanguageFlagImage(int index);
// 0 for the characters that end a word (terminator, tab, blank and ! " ' ) , - . / : ; ? \ ] }), else 1.
int IsWordCharacter(wchar_t character);
