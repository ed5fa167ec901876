#pragma once
// A demo game opened for the item editor tests: the store with its game programs connected, the
// vocabulary, and the helpers that read and write stored item records.

#include "platform/windows/WxMessageBox.h"
#include "tests/browsers/windows/OpenDemoGame.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/editors/ItemRecords.h"
#include "w7/editors/windows/W7PickerSources.h"
#include "w7/programs/GameProgramsService.h"

#include <functional>
#include <string>

namespace item_editor_tests {

struct ItemEditorGame : ItemRecords {
    browser_tests::VocabularyGame game;

    // Numbered words ("t<list>_<n>") make every vocabulary name known and visible.
    ItemEditorGame(const std::string& name, fixtures::DemoGame kind)
        : game(name, kind, std::make_shared<dialog_tests::NumberedTexts>()) {
        store = game.data.get();
        // Connected as the main window connects the store: it and its game programs tell through the
        // message box.
        game.data->SetAsk(vl::BoxAsk());
        EXPECT_TRUE(ConnectGamePrograms(*game.data));
        InstallW7PickerSources(*game.data);
    }
    ~ItemEditorGame() {
        UninstallW7PickerSources();
        DisconnectGamePrograms(*game.data);
    }

    // An editor of the given kind on `record`, modal; closed without saving after the script.
    template <class Editor> void RunEditor(int record, const std::function<void(Editor&)>& script) {
        Editor editor;
        editor.SetSources(game.data.get(), &game.text);
        editor.SetRecord(record);
        editor.SetModalEditor(true);
        fixtures::RunModal(editor, [&]() {
            script(editor);
            editor.SetModified(false);
            fixtures::Click(&editor, vl::kIdcCancel);
        });
    }
};

} // namespace item_editor_tests
