#pragma once
// The frame the usage views share: lists of referring records in groups, each group a caption above its
// list, stacked from the top in a fixed order, with a line for "nothing found" and a Close button. A
// caption holding "%i" shows the number of rows of its list. A double-click on a row runs the group's
// opener on the list (the opener reads the first selected row). The lists are filled when the window opens
// on a W6/W7 store; on any other store they stay empty.
//
// How the stack treats empty lists:
//   kHideEmpty    empty groups are hidden and the shown lists share the height equally; several groups
//                 on one stack level sit side by side, each keeping its place when another one is hidden;
//   kHideEmptyByRows  empty groups are hidden and each shown list gets room in proportion to its rows;
//   kShowAll      every group stays, whatever it holds.

#include "app/EntityKinds.h"
#include "platform/windows/Dialog.h"

#include <functional>
#include <string>
#include <vector>

class CExtListCtrl;
class CGameData;
class CGameDataScenarioRecords;
class CImageList;
class wxBoxSizer;
class wxDataViewEvent;
class wxStaticText;

class CDlgW7UsageListsBase : public CDialog {
public:
    enum {
        kIdcClose = 2,
        kIdcNoUsages = 2152,
    };
    enum StackRule { kHideEmpty, kHideEmptyByRows, kShowAll };
    using RowOpener = std::function<void(const CExtListCtrl& list)>;

    CExtListCtrl* GetList(int listId) const;
    // The caption as shown (its count filled in).
    std::wstring GetCaptionText(int captionId) const;
    // Whether the group of the list, or the nothing-found line, is shown.
    bool IsListShown(int listId) const;
    bool IsNoUsagesShown() const;

    // An opener for lists whose rows hold record indexes: runs open on the first selected row's index.
    static RowOpener ForSelectedRecord(std::function<void(int index)> open);

protected:
    CDlgW7UsageListsBase(unsigned templateId, wxWindow* parent, StackRule rule);
    ~CDlgW7UsageListsBase() override;

    // Declared by the derived constructor, in stack order; groups of one level share it side by side.
    void AddGroup(int level, int captionId, int listId, const std::wstring& caption, RowOpener opener = {});
    // The text of the nothing-found line (none without one) and lines shown under the lists.
    void SetNoUsagesText(const std::wstring& text) { m_noUsagesText = text; }
    void AddFootLine(int id, const std::wstring& text);

    // The window's title for what it shows; empty keeps the title it has.
    virtual std::wstring GetCaption() const { return {}; }
    // Fills the lists from the store's scenario; runs inside OnInitDialog before the captions, visibility
    // and widths are set.
    virtual void FillLists(CGameData& data, CGameDataScenarioRecords& records) = 0;

    // A list of records of one kind: its first column is named after the kind and shows each record's
    // name, with a picture out of `images` when given.
    static void StartRecordList(CExtListCtrl& list, EntityKind kind, CImageList* images = nullptr);
    // A row naming record `index` of the kind (with picture `image`, -1 for none) that keeps the index for
    // the opener; returns the row.
    static int AddRecordRow(CExtListCtrl& list, EntityKind kind, int index, int image = -1);

    void CreateControls() override;
    bool OnInitDialog() override;

private:
    struct Group {
        int level;
        int captionId;
        int listId;
        std::wstring caption;
        RowOpener opener;
        CExtListCtrl* list = nullptr;
        wxStaticText* label = nullptr;
        wxBoxSizer* box = nullptr;
    };
    struct FootLine {
        int id;
        std::wstring text;
    };

    void ArrangeGroups();
    void OnRowActivated(wxDataViewEvent& event);

    StackRule m_rule;
    std::vector<Group> m_groups;
    std::vector<FootLine> m_footLines;
    std::wstring m_noUsagesText;
    wxBoxSizer* m_stack = nullptr;
    std::vector<wxBoxSizer*> m_levels;
    wxStaticText* m_noUsages = nullptr;
};
