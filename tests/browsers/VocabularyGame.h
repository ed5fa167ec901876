#pragma once
// A demo game as the browsers see it: the started store, a text helper loaded from it whose words serve as
// the record vocabulary and, unless asked not to, the store's entity names. Both are uninstalled again when
// it goes, so no test leaves a dangling vocabulary or name source behind.

#include "app/GameData.h"
#include "app/TextHelper.h"
#include "app/W7GameTexts.h"
#include "browsers/EntityNames.h"
#include "browsers/RecordVocabulary.h"
#include "platform/CodePage.h"
#include "tests/fixtures/OpenGameStore.h"

#include <cstdint>
#include <memory>
#include <string>

namespace browser_tests {

// Game texts that serve only lists (each test gives its own ReadTextList): no single texts, and stored
// names pass through as UTF-8.
class ListOnlyTexts : public IW7GameTexts {
public:
    bool ReadTextString(std::uint16_t, std::wstring&) const override { return false; }
    bool WriteTextString(std::uint16_t, const std::wstring&) override { return false; }
    std::wstring StoredNameToText(const std::string& stored) const override { return vl::Utf8ToWide(stored); }
    std::string TextToStoredName(const std::wstring& text) const override { return vl::WideToUtf8(text); }
};

struct VocabularyGame {
    std::unique_ptr<CGameData> data;
    CTextHelper text;

    // `gameTexts`, when given, replaces the store's message texts before the words are loaded.
    VocabularyGame(const std::string& name, fixtures::DemoGame game,
                   std::shared_ptr<IW7GameTexts> gameTexts = nullptr, bool entityNames = true)
        : data(fixtures::OpenDemoGameStore(name, game)) {
        if (gameTexts)
            data->Services().gameTexts = std::move(gameTexts);
        text.LoadStringArrays(*data);
        InstallTextHelperVocabulary(data->Services(), text);
        if (entityNames)
            InstallStoreEntityNames(*data);
        data->ConnectServices();
    }
    VocabularyGame(const VocabularyGame&) = delete;
    VocabularyGame& operator=(const VocabularyGame&) = delete;

    GameKind Game() const { return data->GetGameKind(); }
};

} // namespace browser_tests
