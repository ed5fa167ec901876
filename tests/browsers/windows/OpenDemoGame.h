#pragma once
// A demo game opened for the dialog tests, with numbered words for every vocabulary text, so each name a
// dialog shows is known and not empty.

#include "app/GameData.h"
#include "app/TextHelper.h"
#include "app/W7GameTexts.h"
#include "app/W7ScenarioContainer.h"
#include "app/W8Records.h"
#include "browsers/RecordVocabulary.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dialog_tests {

class NumberedTexts : public IW7GameTexts {
public:
    bool ReadTextList(std::uint16_t code, GameTextForm, std::vector<std::wstring>& list) const override {
        for (int i = 0; i < 120; ++i)
            list.push_back(L"t" + std::to_wstring(code) + L"_" + std::to_wstring(i));
        return true;
    }
    bool ReadTextString(std::uint16_t, std::wstring&) const override { return false; }
    bool WriteTextString(std::uint16_t, const std::wstring&) override { return false; }
    std::wstring StoredNameToText(const std::string& stored) const override { return vl::Utf8ToWide(stored); }
    std::string TextToStoredName(const std::wstring& text) const override { return vl::WideToUtf8(text); }
};

struct OpenGame {
    std::unique_ptr<CGameData> data = std::make_unique<CGameData>();
    CTextHelper text;

    explicit OpenGame(fixtures::DemoGame game) {
        std::string name = std::string("attack-dialogs-") + fixtures::DemoGameFolderName(game);
        std::string folder = fixtures::WriteDemoGame(fixtures::MakeTempFolder(name), game);
        EXPECT_TRUE(data->SetProfileName(vl::Utf8ToWide(name)));
        vl::Registry& registry = vl::GetRegistry();
        registry.DeleteKey(data->GetRegistryKey());
        registry.WriteString(data->GetRegistryKey(), L"gamepath", std::filesystem::path(folder).wstring());
        registry.WriteDword(data->GetRegistryKey(), L"gamelang", 0);
        EXPECT_TRUE(data->Initialize());
        data->Services().gameTexts = std::make_shared<NumberedTexts>();
        text.LoadStringArrays(*data);
        InstallTextHelperVocabulary(text);
    }
    ~OpenGame() { SetRecordVocabulary(nullptr); }
    GameKind Game() const { return data->GetGameKind(); }
    std::size_t ItemSize() const {
        return data->IsW8() ? W8ItemLayout::kSize : std::size_t(data->GetRecordSize(W7Table::Items));
    }
};

} // namespace dialog_tests
