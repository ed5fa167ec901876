#pragma once
// The 36 voices of Durereda 8 player characters and the files named after them: each voice has a file of
// quotes ("quotes\pcs\<stem>.msg" in the data archive) and a folder of spoken quotes in the sound archive
// ("pcs\<stem>\<stem>_007.mp3"); every level has a file of location messages ("messages\<level>.msg").
// Voice v: sex "m" for 0..17 and "f" for 18..35, voice number 1 or 2 by halves of those, personality v
// mod 9 (the file words below, in the order of the game's personality names).

#include <string>
#include <vector>

inline constexpr int kPCVoiceCount = 36;
inline constexpr int kPCPersonalityCount = 9;
// Sound numbers of a voice that have no quote text ("separate sounds").
inline constexpr int kFirstSeparateSound = 500;
inline constexpr int kLastSeparateSound = 530;

// "m_intell20" for voice 10; empty outside 0..35.
std::wstring GetPCVoiceFileStem(int voice);
// 0 male, 1 female; the voice number 1 or 2; the personality 0..8. All -1 outside 0..35.
int GetPCVoiceSex(int voice);
int GetPCVoiceNumber(int voice);
int GetPCVoicePersonality(int voice);

std::wstring GetPCQuotesFilePath(const std::wstring& stem);
std::wstring GetLevelMessagesFilePath(const std::wstring& levelFolderName);
// The spoken quote n of a voice, numbered with three digits at least.
std::wstring GetPCSpeechFilePath(const std::wstring& stem, unsigned quote);

class CW8GameStore;
class CTextHelper;

// The PC quote editor's title: "PC Quotes Editor: <personality> <sex> Voice <n>", with the game's words.
std::wstring GetPCQuotesEditorTitle(int voice, const CTextHelper& text);
// The location message editor's title from the level's menu text, its tabs made blanks.
std::wstring GetLevelMessagesEditorTitle(const std::wstring& menuText);
// "[index] text" of a level's message, or "<none>" when the level has no such message.
std::wstring FormatLevelMessage(CW8GameStore& store, const std::wstring& levelFolderName, int index);

// The voice list of the PC quote pickers: one row per voice in voice order (sex, voice number,
// personality), and the quote of one number of every voice ("<N/A>" where a voice has fewer quotes).
struct PCVoiceRow {
    std::wstring sex, number, personality;
};
std::vector<PCVoiceRow> GetPCVoiceRows(const CTextHelper& text);
std::vector<std::wstring> GetPCQuoteColumn(CW8GameStore& store, int quote);
