/*
 * Translates between a script phrase and its kind, using the marker's index in kMarkers as the
 * kind, so the table's order must match the numbering.
 */
#include "w8/npc/ScriptQuoteKinds.h"

#include "resources/StringIds.h"
#include "w8/npc/W8NpcScript.h"
#include "w8/npc/W8NpcScriptCommands.h"

namespace {

const wchar_t* const kMarkers[kScriptQuoteKindCount] = {L"", L"EMPTY", L"UNKNOWN", L"CLASSIFIED", L"BLANK"};

} // namespace

int ScriptQuoteKindOf(const std::wstring& phrase) {
    const std::wstring upper = UpperCaseText(phrase);
    for (int kind = 1; kind < kScriptQuoteKindCount; ++kind)
        if (upper == kMarkers[kind])
            return kind;
    return 0;
}

unsigned AcceptScriptQuote(int kind, const std::wstring& text, std::wstring& phrase) {
    if (kind > 0 && kind < kScriptQuoteKindCount) {
        phrase = kMarkers[kind];
        return 0;
    }
    // Plain text that equals a marker would read back as that marker's kind, so it is refused and
    // phrase stays unchanged.
    if (IsQuoteMarker(text))
        return kIdsQuoteIsReserved;
    if (text.empty())
        return kIdsQuoteIsEmpty;
    phrase = text;
    return 0;
}
