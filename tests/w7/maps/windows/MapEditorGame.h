#pragma once
// A demo game opened for the map window tests: the started store with its entity names, connected as the
// program's store together with a user helper for the map labels; both are put back when it goes.

#include "app/AppObjects.h"
#include "app/UserHelper.h"
#include "platform/Registry.h"
#include "tests/browsers/VocabularyGame.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/RegistryBinary.h"
#include "w7/maps/MapViewData.h"
#include "w7/maps/windows/W7MapViewer.h"

#include <wx/uiaction.h>

#include <string>

namespace map_window_tests {

struct MapEditorGame {
    browser_tests::VocabularyGame game;
    CUserHelper users;
    CGameData* previousData = GetGameData();
    CUserHelper* previousUsers = g_pUserHelper;

    MapEditorGame(const std::string& name, fixtures::DemoGame kind) : game(name, kind) {
        SetAppGameData(game.data.get());
        g_pUserHelper = &users;
    }
    ~MapEditorGame() {
        SetAppGameData(previousData);
        g_pUserHelper = previousUsers;
    }

    static void StoreViewData(const W7MapViewData& data) {
        const auto bytes = data.ToBytes();
        WriteRegBinary(L"", L"vmapdata", bytes.data(), bytes.size());
    }
    static W7MapViewData StoredViewData() {
        std::uint8_t bytes[W7MapViewData::kSize] = {};
        ReadRegBinary(L"", L"vmapdata", bytes, sizeof bytes);
        return W7MapViewData::FromBytes(bytes, sizeof bytes);
    }
};

// A click of the real pointer on a cell, scrolled into sight first.
inline void ClickCell(CW7MapViewer* view, const W7MapCellPos& cell) {
    view->ScrollCellIntoView(cell);
    fixtures::PumpEvents(50);
    wxUIActionSimulator input;
    input.MouseMove(view->GetCellScreenCenter(cell));
    fixtures::PumpEvents(60);
    input.MouseClick();
    fixtures::PumpEvents(150);
}

} // namespace map_window_tests
