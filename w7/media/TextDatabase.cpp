/*
 * Builds display text from stored texts and sends single-string edits back to the store. Reading
 * goes from the code through GetTextRecordBytes to plain strings, then through
 * GameBytesToEditorText and GameStringToText, after which the markers left in the text are
 * replaced. GetTextLabel builds its preview on that, and the editing functions compare with the
 * same display text to see whether anything changed. An edit is converted and checked before it
 * reaches the store.
 */
#include "w7/media/TextDatabase.h"

#include "app/GameConstants.h"
#include "app/StringTable.h"
#include "app/W7TextLimits.h"
#include "app/W7TextStore.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w7/media/CharacterTables.h"
#include "w7/media/TextCodec.h"

namespace {

std::wstring MissingText(std::uint16_t code) {
    return vl::FormatW(L"[%i] %s", int(code), LoadResString(kIdsNoStringWithCode));
}

} // namespace

void ReplaceMetaMarkers(std::wstring& text, wchar_t symbol, const std::wstring& replacement, unsigned flags) {
    const std::wstring marker{L'\x02', L'\x01', symbol};
    std::wstring with;
    // Hiding wins over the space, and the space over the replacement. kTextShowSymbols then adds
    // the symbol itself, so space and show together turn a '!' marker into " !".
    if (flags & kTextHideMarkedSymbols)
        with = L"";
    else if (flags & kTextSymbolsAsSpaces)
        with = L" ";
    else
        with = replacement;
    if (flags & kTextShowSymbols)
        with.push_back(symbol);
    std::size_t at = 0;
    while ((at = text.find(marker, at)) != std::wstring::npos) {
        text.replace(at, marker.size(), with);
        // The search goes on behind the inserted text: a marker at 1 replaced by two characters
        // continues at 3.
        at += with.size();
    }
}

std::wstring GetTextString(const CW7TextStore& store, int language, std::uint16_t code, unsigned flags) {
    std::vector<std::uint8_t> plain;
    bool found = GetTextRecordBytes(store, code, flags, plain);
    // Code 0 stands for no text, so a failed lookup is not reported for it.
    if (!found && code != 0)
        return MissingText(code);
    std::wstring text = GameStringToText(
        GameBytesToEditorText(plain, flags, store.Game() == GameKind::W6, language), language);
    static const struct {
        wchar_t symbol;
        const wchar_t* replacement;
    } kSymbols[] = {{L'!', L"\r\n"}, {L'%', L"\r\n"}, {L'&', L"\r\n"}, {L'#', L""}, {L'@', L"\r\n\r\n"},
                    {L'$', L""},     {L'^', L""},     {L'}', L""},     {L']', L""}, {L'[', L""}};
    for (const auto& s : kSymbols)
        ReplaceMetaMarkers(text, s.symbol, s.replacement, flags);
    return text;
}

std::wstring FormatRecordName(const std::string& name, int language) {
    std::wstring text = GameStringToText(name, language);
    // Slashes go first, so one beside an equals sign already counts as a blank below: "A/=B"
    // becomes "A of B" with single blanks.
    for (wchar_t& c : text)
        if (c == L'/')
            c = L' ';
    std::size_t eq = text.find(L'=');
    if (eq != std::wstring::npos) {
        std::wstring with = L"of";
        // A blank is added only on a side that has none: "RING=FIRE" and "RING = FIRE" both give
        // "RING of FIRE".
        if (eq + 1 >= text.size() || text[eq + 1] != L' ')
            with += L' ';
        if (eq == 0 || text[eq - 1] != L' ')
            with.insert(with.begin(), L' ');
        text.replace(eq, 1, with);
    }
    return text;
}

// Strings are appended behind what list already holds. A failed lookup is no error here and still
// returns true.
bool GetTextStringList(const CW7TextStore& store, int language, std::vector<std::wstring>& list,
                       std::uint16_t code, bool lowerTails, bool asRecordName) {
    std::vector<std::uint8_t> plain;
    if (!GetTextRecordBytes(store, code, 0, plain))
        return true;
    for (const auto& [text, length] : SplitRecordStrings(plain)) {
        std::string bytes(reinterpret_cast<const char*>(text), length);
        // Works on the game's bytes, so it has to come before the conversion to wide text.
        if (lowerTails)
            LowerCaseWordTails(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size(), language);
        list.push_back(asRecordName ? FormatRecordName(bytes, language) : GameStringToText(bytes, language));
    }
    return true;
}

std::wstring GetTextLabel(const CW7TextStore& store, int language, std::uint16_t code, int previewLength,
                          unsigned flags, bool alwaysShowIndex) {
    if (code == 0)
        return LoadResString(kIdsNone);
    const W7TextGroup* group = store.FindTextBlock(code);
    if (!group)
        return MissingText(code);
    int index = int(code) - int(group->first);
    std::wstring preview;
    // Zero gives no preview, a negative length the whole one. The dots come on top of a positive
    // length, so 20 can yield 23 characters.
    if (previewLength != 0) {
        preview = GetTextString(store, language, code, flags | kTextSymbolsAsSpaces);
        if (previewLength > 0 && preview.size() > std::size_t(previewLength))
            preview = preview.substr(0, std::size_t(previewLength)) + L"...";
    }
    // Code 205 in a group that starts at 200 gives [200.5]; code 200 gives [200], or [200.0] with
    // alwaysShowIndex.
    if (index != 0 || alwaysShowIndex)
        return vl::FormatW(L"[%i.%i] %s", int(group->first), index, preview);
    return vl::FormatW(L"[%i] %s", int(group->first), preview);
}

bool CheckTextIndexEntryCount(const CW7TextStore& store, int count, bool showMessage) {
    int maximum = GetMaxTextIndexEntries(store.Game());
    if (count <= maximum)
        return true;
    if (showMessage)
        store.Ask(vl::FormatW(LoadResString(kIdsTooManyHeaders), count, maximum, count - maximum),
                  vl::kMbOk | vl::kMbIconWarning);
    return false;
}

namespace {

// The stored bytes of one string from editor text; false (message 342 for several strings) when the text
// cannot replace the code's single string.
bool SingleStringBytes(const CW7TextStore& store, int language, const std::wstring& text,
                       std::vector<std::uint8_t>& stored) {
    int strings = 0;
    if (!EditorTextToGameBytes(text, store, language, stored, strings))
        return false;
    // A text that makes no string at all is refused just like one that makes several.
    if (strings != 1) {
        store.Ask(LoadResString(kIdsSingleStringOnly), vl::kMbOk | vl::kMbIconWarning);
        return false;
    }
    return true;
}

} // namespace

bool CanSetGameText(const CW7TextStore& store, int language, std::uint16_t code, const std::wstring& text) {
    if (!store.FindTextBlock(code))
        return false;
    // An unchanged text is accepted before any conversion, so no message can appear for it.
    // SetGameText must keep the same order of checks, or the two would disagree.
    if (GetTextString(store, language, code, kTextOneString) == text)
        return true;
    std::vector<std::uint8_t> stored;
    return SingleStringBytes(store, language, text, stored);
}

bool SetGameText(CW7TextStore& store, int language, std::uint16_t code, const std::wstring& text) {
    const W7TextGroup* group = store.FindTextBlock(code);
    if (!group)
        return false;
    if (GetTextString(store, language, code, kTextOneString) == text)
        return true;
    std::vector<std::uint8_t> stored;
    if (!SingleStringBytes(store, language, text, stored))
        return false;
    return store.ReplaceTextString(group->first, int(code) - int(group->first), stored.data(), stored.size());
}
