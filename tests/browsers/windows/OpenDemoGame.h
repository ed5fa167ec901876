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
#include "tests/browsers/VocabularyGame.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dialog_tests {

class NumberedTexts : public browser_tests::ListOnlyTexts {
public:
    bool ReadTextList(std::uint16_t code, GameTextForm, std::vector<std::wstring>& list) const override {
        for (int i = 0; i < 120; ++i)
            list.push_back(L"t" + std::to_wstring(code) + L"_" + std::to_wstring(i));
        return true;
    }
};

// Entity names are left to each test, which may install a resolver of its own.
struct OpenGame : browser_tests::VocabularyGame {
    explicit OpenGame(fixtures::DemoGame game)
        : VocabularyGame(std::string("attack-dialogs-") + fixtures::DemoGameFolderName(game), game,
                         std::make_shared<NumberedTexts>(), false) {}
    std::size_t ItemSize() const {
        return data->IsW8() ? W8ItemLayout::kSize : std::size_t(data->GetRecordSize(W7Table::Items));
    }
};

} // namespace dialog_tests
