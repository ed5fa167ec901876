#include "w7/media/W7GameTextSource.h"

#include "app/GameData.h"
#include "w7/media/CharacterTables.h"
#include "w7/media/TextDatabase.h"

#include <memory>

bool CW7GameTextSource::ReadTextList(std::uint16_t code, GameTextForm form,
                                     std::vector<std::wstring>& list) const {
    const CW7TextStore& store = m_data.GetTextStore();
    if (code == 0 || !store.FindTextBlock(code))
        return false;
    return GetTextStringList(store, m_data.GetGameLanguage(), list, code, form == GameTextForm::Folded,
                             form == GameTextForm::RecordName);
}

bool CW7GameTextSource::ReadTextString(std::uint16_t code, std::wstring& text) const {
    std::vector<std::wstring> strings;
    if (!ReadTextList(code, GameTextForm::AsStored, strings) || strings.empty())
        return false;
    text = strings.front();
    return true;
}

bool CW7GameTextSource::WriteTextString(std::uint16_t code, const std::wstring& text) {
    return SetGameText(m_data.GetTextStore(), m_data.GetGameLanguage(), code, text);
}

std::wstring CW7GameTextSource::StoredNameToText(const std::string& stored) const {
    return FormatRecordName(stored, m_data.GetGameLanguage());
}

std::string CW7GameTextSource::TextToStoredName(const std::wstring& text) const {
    // The table gives the first byte that shows a character, which for the German umlauts is a font
    // position; the game itself stores them in their high-byte form, as the text editor does.
    int language = m_data.GetGameLanguage();
    std::string stored = WideToGameString(text, language);
    for (char& c : stored)
        c = char(GermanGlyphToHighByte(std::uint8_t(c), language));
    return stored;
}

void InstallW7GameTextSource(CGameData& data) {
    data.Services().gameTexts = std::make_shared<CW7GameTextSource>(data);
}
