#pragma once
// The W6/W7 message texts and stored names of the data store as the game vocabulary reads them: the text
// store decoded and converted through the game language's character table.

#include "app/W7GameTexts.h"

class CGameData;

class CW7GameTextSource : public IW7GameTexts {
public:
    explicit CW7GameTextSource(CGameData& data) : m_data(data) {}

    bool ReadTextList(std::uint16_t code, GameTextForm form, std::vector<std::wstring>& list) const override;
    bool ReadTextString(std::uint16_t code, std::wstring& text) const override;
    bool WriteTextString(std::uint16_t code, const std::wstring& text) override;
    std::wstring StoredNameToText(const std::string& stored) const override;
    std::string TextToStoredName(const std::wstring& text) const override;

private:
    CGameData& m_data;
};

// Lends the store a text source, so the vocabulary and the record names read the message texts.
void InstallW7GameTextSource(CGameData& data);
