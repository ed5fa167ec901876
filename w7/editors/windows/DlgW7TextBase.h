#pragma once
// The W6/W7 text database dialog shared by the Text Editor and the text picker: the tree of texts and
// their strings, the selected one shown in the game font and as editor text, the search, the free-space
// counters, the usage views and the commands that change texts. While the database is being optimised
// (a timer drives the optimiser one text at a time) every control but Stop is ignored and the window
// does not close.

#include "ui/windows/DlgResizing.h"
#include "w7/editors/TextDatabaseCommands.h"

#include <wx/timer.h>
#include <wx/treebase.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CW7TextStore;
class CImageViewer;
class CTextOptimizer;
class CW7W6TextTreeCtrl;
class wxButton;
class wxTreeEvent;

class CDlgW7TextBase : public CDlgResizing {
public:
    enum {
        kIdd = 264,
        kIdcSelect = 1,
        kIdcClose = 2,
        kIdcNone = 3,
        kIdcViewReferences = 4,
        kIdcViewInvalid = 5,
        kIdcViewUnused = 6,
        kIdcOptimize = 7,
        kIdcStop = 8,
        kIdcDump = 9,
        kIdcFind = 1004,
        kIdcFindNext = 1031,
        kIdcFindPrev = 1032,
        kIdcByCode = 1033,
        kIdcBySize = 1034,
        kIdcSearch = 1147,
        kIdcText = 1148,
        kIdcPreview = 1154,
        kIdcApplySymbols = 1625,
        kIdcShowSymbols = 1626,
        kIdcCaseSensitive = 1797,
        kIdcProgress = 1876,
        kIdcTree = 2123,
        kIdcShowInternal = 2125,
        kIdcAdvancedInfo = 2126,
        kIdcFreeBytes = 2192,
        kIdcFreeHeaders = 2193,
        kIdcModifyText = 2195,
        kIdcAddText = 2196,
        kIdcDeleteText = 2197,
        kIdcMoveText = 2198,
        kIdcModifyString = 2199,
        kIdcAddString = 2200,
        kIdcDeleteString = 2201,
        kIdcOptimizing = 2606,
        // Right-click menu commands.
        kIdmModifyString = 32962,
        kIdmAddString = 32963,
        kIdmDeleteString = 32964,
        kIdmModifyText = 32965,
        kIdmAddText = 32966,
        kIdmDeleteText = 32967,
        kIdmMoveText = 32976,
        kIdmClearStrings = 33236,
    };

    CDlgW7TextBase(wxWindow* parent, bool modal);
    ~CDlgW7TextBase() override;

    // The database shown and changed; without one, the loaded game's.
    void SetTextStore(CW7TextStore* store, int language);
    // A bound of 0 is no bound; the range shown is [fromCode, toCode).
    void SetOptions(int selectedCode, bool expandSelected, bool showInternal, std::uint16_t fromCode,
                    std::uint16_t toCode);
    int GetSelectedCode() const { return m_nSelectedCode; }
    CW7W6TextTreeCtrl* GetTree() const { return m_pTree; }
    CImageViewer* GetPreview() const { return m_pPreview; }
    bool IsBusy() const { return m_bBusy; }
    // Select, None or Close (the preview's scroll bars share the small ids, so look them up here).
    wxButton* GetDialogButton(int id) const;
    // The file the dump goes to; by default the user chooses it.
    std::function<std::wstring()> chooseDumpFile;

    void OnSelectionChanged();
    void RefreshTree(int code);
    void FindText(int direction);
    // What the tree asks before a drag and tells after a drop.
    bool CanDragItem(wxTreeItemId item);
    void DropItem(wxTreeItemId dragged, wxTreeItemId target);
    // The commands of the buttons and the right-click menus.
    void ModifyTextOrString(std::uint16_t code, int index, bool isString);
    void AddTextOrString(std::uint16_t code, int index, bool isString);
    void DeleteTextOrString(std::uint16_t code, int index, bool isString);
    void ClearAllStrings(std::uint16_t code);
    bool MoveText(std::uint16_t code, std::uint16_t target, bool showMessages);
    void OptimizeTextDatabase();
    void DumpAllTexts();
    // One tick of the optimiser's timer.
    void ContinueOptimizing();

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnCancel() override;
    void OnDestroy() override;
    void SetSelectedCode(int code) { m_nSelectedCode = code; }

    CW7TextStore* m_pStore = nullptr;
    int m_nLanguage = 0;
    bool m_bModal;

private:
    void UpdatePreview();
    void UpdateCounters();
    void UpdateCommandButtons();
    // False while the store holds no texts (they could not be loaded): every command that would change
    // them is off.
    bool CanChangeTexts() const;
    void HighlightSearchText();
    void AfterChange(int codeToSelect);
    void ShowOptimizing(bool busy);
    void OnTreeSelChanged(wxTreeEvent& event);
    void OnTreeItemMenu(wxTreeEvent& event);
    void OnTimer(wxTimerEvent& event);
    bool RunButton(int id);
    bool Checked(int id) const;

    CW7W6TextTreeCtrl* m_pTree = nullptr;
    CImageViewer* m_pPreview = nullptr;
    wxButton* m_pSelect = nullptr;
    wxButton* m_pNone = nullptr;
    wxButton* m_pClose = nullptr;
    std::unique_ptr<CTextDatabaseCommands> m_pCommands;
    std::unique_ptr<CTextOptimizer> m_pOptimizer;
    wxTimer m_timer;
    bool m_bShowInternal = false;
    unsigned m_nDisplayFlags = 0x02;
    bool m_bStop = false;
    int m_nSearchPosition = -1;
    bool m_bBusy = false;
    int m_nSelectedCode = 0;
    int m_nStartCode = 0;
    bool m_bExpand = false;
    std::uint16_t m_nLowerBound = 0;
    std::uint16_t m_nUpperBound = 0;
};
