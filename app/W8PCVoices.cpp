/*
 * Turns a voice index into its sex, number and personality, and those into file names, titles and
 * picker rows. The index works like a three-digit number: personality changes fastest, then the
 * voice number, then the sex. Message texts are read through the store on each call and nothing is
 * cached here. An index or message that does not exist gives -1, an empty string or a placeholder
 * text.
 */
#include "app/W8PCVoices.h"

#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

#include <algorithm>

namespace {

// Indexed by GetPCVoicePersonality, so the order is part of the file names and must not change.
const wchar_t* const kPersonalityWords[kPCPersonalityCount] = {L"aggr", L"intell", L"burly", L"chaos", L"cun",
                                                               L"ecc",  L"kind",   L"laid",  L"loner"};

bool IsVoice(int voice) {
    return voice >= 0 && voice < kPCVoiceCount;
}

} // namespace

int GetPCVoiceSex(int voice) {
    // Each sex covers 2 * 9 = 18 voices: voice 17 gives 0 and voice 18 gives 1.
    return IsVoice(voice) ? voice / (2 * kPCPersonalityCount) : -1;
}

int GetPCVoiceNumber(int voice) {
    // Blocks of nine alternate between the numbers 1 and 2: voice 31 is in block 3, and 3 % 2 + 1
    // = 2.
    return IsVoice(voice) ? voice / kPCPersonalityCount % 2 + 1 : -1;
}

int GetPCVoicePersonality(int voice) {
    return IsVoice(voice) ? voice % kPCPersonalityCount : -1;
}

std::wstring GetPCVoiceFileStem(int voice) {
    if (!IsVoice(voice))
        return {};
    // The 0 after %d is a literal character, so number 2 is written as 20. Voice 31 has sex 1,
    // personality 4 and number 2, which gives "f_cun20".
    return vl::FormatW(L"%c_%s%d0", GetPCVoiceSex(voice) == 0 ? L'm' : L'f',
                       kPersonalityWords[GetPCVoicePersonality(voice)], GetPCVoiceNumber(voice));
}

std::wstring GetPCQuotesFilePath(const std::wstring& stem) {
    return vl::FormatW(L"%s%s.%s", L"quotes\\pcs\\", stem.c_str(), L"msg");
}

std::wstring GetLevelMessagesFilePath(const std::wstring& levelFolderName) {
    return vl::FormatW(L"%s%s.%s", L"messages\\", levelFolderName.c_str(), L"msg");
}

std::wstring GetPCSpeechFilePath(const std::wstring& stem, unsigned quote) {
    // The stem is used twice, as folder and as file prefix. Quote 7 becomes 007, while 1000 keeps
    // its four digits.
    return vl::FormatW(L"pcs\\%s\\%s_%.3u.%s", stem.c_str(), stem.c_str(), quote, L"mp3");
}

std::wstring GetPCQuotesEditorTitle(int voice, const CTextHelper& text) {
    if (voice < 0 || voice >= kPCVoiceCount)
        return {};
    // The voice name is looked up by personality, not by voice index, so four voices share each
    // name.
    return vl::FormatW(LoadResString(kIdsPCQuotesTitle),
                       text.GetPCVoiceName(GetPCVoicePersonality(voice)).c_str(),
                       text.GetSexName(GetPCVoiceSex(voice)).c_str(), GetPCVoiceNumber(voice));
}

std::wstring GetLevelMessagesEditorTitle(const std::wstring& menuText) {
    std::wstring title = vl::FormatW(LoadResString(kIdsLevelMessagesTitle), menuText.c_str());
    std::replace(title.begin(), title.end(), L'\t', L' ');
    return title;
}

std::wstring FormatLevelMessage(CW8GameStore& store, const std::wstring& levelFolderName, int index) {
    std::vector<std::wstring> messages;
    // A missing file reads as an empty list.
    if (!levelFolderName.empty())
        store.ReadW8MessageFile(GetLevelMessagesFilePath(levelFolderName), messages);
    // The sign is tested before the index is used as an unsigned subscript; an empty folder name
    // also ends here, with no messages read.
    if (index < 0 || index >= int(messages.size()))
        return LoadResString(kIdsNone);
    return vl::FormatW(L"[%i] %s", index, messages[std::size_t(index)].c_str());
}

std::vector<PCVoiceRow> GetPCVoiceRows(const CTextHelper& text) {
    std::vector<PCVoiceRow> rows;
    for (int voice = 0; voice < kPCVoiceCount; ++voice)
        rows.push_back({text.GetSexName(GetPCVoiceSex(voice)), std::to_wstring(GetPCVoiceNumber(voice)),
                        text.GetPCVoiceName(GetPCVoicePersonality(voice))});
    return rows;
}

std::vector<std::wstring> GetPCQuoteColumn(CW8GameStore& store, int quote) {
    std::vector<std::wstring> column;
    // Reads one message file per voice, 36 in a call, and adds exactly one entry for each, so the
    // column lines up with the rows of GetPCVoiceRows.
    for (int voice = 0; voice < kPCVoiceCount; ++voice) {
        std::vector<std::wstring> quotes;
        store.ReadW8MessageFile(GetPCQuotesFilePath(GetPCVoiceFileStem(voice)), quotes);
        column.push_back(quote >= 0 && quote < int(quotes.size()) ? quotes[std::size_t(quote)]
                                                                  : LoadResString(kIdsNotAvailable));
    }
    return column;
}
