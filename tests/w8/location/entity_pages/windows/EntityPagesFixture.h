#pragma once
// A location editor window over the demo W8 game with the pages of this folder registered.

#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/location/entity_pages/windows/EntityPages.h"

#include <string>
#include <vector>

namespace fixtures {

class EntityPagesWindowTest : public LocationEditorWindowTest {
protected:
    void SetUp() override {
        RegisterW8EntityPages();
        LocationEditorWindowTest::SetUp();
    }
    // The texts of a list's first column, top to bottom.
    static std::vector<std::wstring> ListNames(CExtListCtrl* list) {
        std::vector<std::wstring> names;
        for (int row = 0; row < list->GetItemCount(); ++row)
            names.push_back(list->GetItemText(row, 0));
        return names;
    }
};

} // namespace fixtures
