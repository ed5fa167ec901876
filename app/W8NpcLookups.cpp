/*
 * Answers questions about NPC records, either by testing a flag byte or by scanning the NPC
 * database. The three lookups hand a small predicate to one shared scan, which passes over records
 * too short for the fixed fields and stops at the first match. Names are compared as wide
 * characters with both sides folded, so a narrow script name is first converted with the code page
 * from the store's settings.
 */
#include "app/W8NpcLookups.h"

#include "app/RecordLayout.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "platform/CodePage.h"

#include <cwctype>

namespace {

// Lower case without depending on the process locale: the letters of the game languages' code pages
// (Latin-1, Latin Extended-A pairs and Cyrillic), everything else through the C library.
wchar_t FoldCase(wchar_t c) {
    // Both ranges keep small letters 0x20 above the capitals, so 0xC0 becomes 0xE0 and 0x410
    // becomes 0x430; 0xD7 is the multiplication sign and has no case.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F))
        return wchar_t(c + 0x20);
    if (c >= 0x400 && c <= 0x40F)
        return wchar_t(c + 0x50);
    // Capitals and small letters alternate here. In 0x139..0x148 and 0x179..0x17E the capital is
    // odd, so 0x141 becomes 0x142; elsewhere it is even, so 0x100 becomes 0x101. The four excluded
    // codes do not follow the pairing.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x178)
        return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E) ? wchar_t(c + (c & 1))
                                                                        : wchar_t(c | 1);
    return wchar_t(std::towlower(wint_t(c)));
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

template <class Match> const std::uint8_t* FindNpc(const CW8GameStore& store, const Match& match) {
    const W8DatabaseFile& npcs = store.Database(W8Database::Npcs);
    for (int i = 0; i < npcs.Count(); ++i) {
        const std::uint8_t* record = npcs.Record(i);
        // The length test comes before the match because the predicates read fields anywhere in
        // the fixed part.
        if (record && npcs.RecordLength(i) >= W8NpcLayout::kFixedSize &&
            match(RecordView(record, npcs.RecordLength(i))))
            return record;
    }
    return nullptr;
}

} // namespace

// Null counts as no trader. The length is not known here, so the caller must pass a record that
// reaches the flag byte.
bool IsNpcTrader(const std::uint8_t* record) {
    return record && record[W8NpcLayout::kTrader.offset] != 0;
}

bool IsNpcRecruitable(const std::uint8_t* record) {
    return record && record[W8NpcLayout::kRecruitable.offset] != 0;
}

const std::uint8_t* FindW8NpcByName(const CW8GameStore& store, const std::wstring& name) {
    const W8TextSettings& text = store.Settings().text;
    return FindNpc(store, [&](const RecordView& npc) {
        return SameIgnoringCase(npc.GetText(W8NpcLayout::kName, text), name);
    });
}

const std::uint8_t* FindW8NpcByScriptName(const CW8GameStore& store, const std::wstring& text,
                                          bool skipPrefix) {
    // substr(4) throws on a text shorter than four characters, so such a text is answered with
    // null first.
    if (skipPrefix && text.size() < 4)
        return nullptr;
    const std::wstring wanted = skipPrefix ? text.substr(4) : text;
    const int codePage = store.Settings().text.codePage;
    return FindNpc(store, [&](const RecordView& npc) {
        return SameIgnoringCase(vl::NarrowToWide(npc.GetNarrow(W8NpcLayout::kScript), codePage), wanted);
    });
}

const std::uint8_t* FindFirstRecruitableNpc(const CW8GameStore& store) {
    return FindNpc(store, [](const RecordView& npc) { return npc.GetInt(W8NpcLayout::kRecruitable) != 0; });
}

bool IsRecruitableNpcFilter(const CW8GameStore& store, int index) {
    const W8DatabaseFile& npcs = store.Database(W8Database::Npcs);
    // The length is tested first, since the flag test reads its byte without knowing where the
    // record ends.
    return npcs.RecordLength(index) >= W8NpcLayout::kFixedSize && IsNpcRecruitable(npcs.Record(index));
}
