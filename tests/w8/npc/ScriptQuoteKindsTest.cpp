/*
 * Checks how a phrase text maps to a quote kind, and how accepting a kind with a text gives either
 * 0 and the phrase to keep, or a refusal id and an empty phrase.
 */
#include "w8/npc/ScriptQuoteKinds.h"

#include "resources/StringIds.h"

#include <gtest/gtest.h>

TEST(ScriptQuoteKinds, KindsOfPhrasesAndWhatOkMakesOfThem) {
    EXPECT_EQ(ScriptQuoteKindOf(L"blank"), 4);
    EXPECT_EQ(ScriptQuoteKindOf(L"Empty"), 1);
    // One trailing space is enough to make this kind 0, the same as free text.
    EXPECT_EQ(ScriptQuoteKindOf(L"CLASSIFIED "), 0);
    EXPECT_EQ(ScriptQuoteKindOf(L"Hello"), 0);

    struct Case {
        int kind;
        const wchar_t* text;
        unsigned refusal;
        const wchar_t* phrase;
    } cases[] = {
        {0, L"Welcome, traveller.", 0, L"Welcome, traveller."},
        {0, L"unknown", kIdsQuoteIsReserved, L""},
        {0, L"", kIdsQuoteIsEmpty, L""},
        {4, L"anything", 0, L"BLANK"},
        {2, L"", 0, L"UNKNOWN"},
    };
    for (const Case& c : cases) {
        std::wstring phrase;
        EXPECT_EQ(AcceptScriptQuote(c.kind, c.text, phrase), c.refusal) << c.text;
        EXPECT_EQ(phrase, c.phrase) << c.text;
    }
}
