#pragma once
// The text picker of the W6/W7 record editors: the text tree of the database, the chosen text shown as
// editor text, and "None" for a field that names no text. PickTextForField runs it for one 16-bit field.

#include "ui/windows/DlgResizing.h"

#include <cstdint>

class CW7TextStore;
class CImageViewer;
class CW7W6TextTreeCtrl;
class wxTreeEvent;

class CDlgW7SelectText : public CDlgResizing {
public:
    enum {
        kIdd = 264,
        kIdcNone = 3,
        kIdcPreview = 1154,
        kIdcText = 1148,
        kIdcApplySymbols = 1625,
        kIdcShowSymbols = 1626,
        kIdcTree = 2123,
        kIdcShowInternal = 2125,
    };

    explicit CDlgW7SelectText(wxWindow* parent = nullptr);

    // The database to pick from; without one, the loaded game's.
    void SetTextStore(const CW7TextStore* store, int language);
    // The options PickTextForField gives; a bound of 0 is no bound, the range is [fromCode, toCode).
    void SetOptions(int selectedCode, bool expandSelected, bool showInternal, std::uint16_t fromCode,
                    std::uint16_t toCode);
    // After OK: the chosen code, 0 for None.
    int GetSelectedCode() const { return m_nSelectedCode; }
    CW7W6TextTreeCtrl* GetTree() const { return m_pTree; }
    CImageViewer* GetPreview() const { return m_pPreview; }
    // After a change of the tree's selection.
    void OnSelectionChanged();

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    void RefreshTree(int code);
    void UpdatePreview();
    void OnTreeSelChanged(wxTreeEvent& event);

    CW7W6TextTreeCtrl* m_pTree = nullptr;
    CImageViewer* m_pPreview = nullptr;
    const CW7TextStore* m_pStore = nullptr;
    int m_nLanguage = 0;
    bool m_bShowInternal = false;
    unsigned m_nDisplayFlags = 0x02;
    int m_nSelectedCode = 0;
    int m_nStartCode = 0;
    bool m_bExpand = false;
    std::uint16_t m_nLowerBound = 0;
    std::uint16_t m_nUpperBound = 0;
};

// Lets the user choose a text for a 16-bit code field: true after Select (the chosen code stored) or None
// (0 stored); false after Cancel, the field unchanged.
bool PickTextForField(wxWindow* parent, std::uint16_t& codeField, bool expandSelected, bool showInternalTexts,
                      std::uint16_t fromCode, std::uint16_t toCode, const CW7TextStore* store = nullptr,
                      int language = 0);
