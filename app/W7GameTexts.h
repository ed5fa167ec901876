#pragma once
// What the game vocabulary needs of the W6/W7 message texts and stored names. The texts are decoded and
// turned into display text by the text code, which sits above the data store; the text code lends the
// store one of these (GameDataServices::gameTexts), and the vocabulary reads through it.

#include <cstdint>
#include <string>
#include <vector>

// How one stored string of a list becomes an entry.
enum class GameTextForm : int {
    AsStored,   // through the game language's character table alone
    Folded,     // every letter that follows a non-blank lower-cased first
    RecordName, // like a stored record name ('/' a blank, '=' the joining word)
};

class IW7GameTexts {
public:
    virtual ~IW7GameTexts() = default;
    // Appends one entry per stored string from code to the last string of the text holding it; false (and
    // nothing appended) when no text holds the code.
    virtual bool ReadTextList(std::uint16_t code, GameTextForm form,
                              std::vector<std::wstring>& list) const = 0;
    // The one string of a code as stored text; false when no text holds the code.
    virtual bool ReadTextString(std::uint16_t code, std::wstring& text) const = 0;
    // Replaces the one string of a code; false when that could not be done.
    virtual bool WriteTextString(std::uint16_t code, const std::wstring& text) = 0;
    // A stored record name as display text.
    virtual std::wstring StoredNameToText(const std::string& stored) const = 0;
    // Display text back to a stored name, in the bytes the game itself stores (German umlauts and sharp s
    // in their high-byte form).
    virtual std::string TextToStoredName(const std::wstring& text) const = 0;
};
