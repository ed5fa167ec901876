#pragma once
// Picks one entity of one kind from the W8 locations: a tree with one branch per level (filled on its
// first expansion) or, with a root level, that level's entities alone. The caller's level files are used
// for their own level; other levels are read from the game for the occasion.

#include "platform/windows/Dialog.h"
#include "w8/levels/W8LocationEntityList.h"

#include <functional>
#include <memory>
#include <string>

class CImageList;
class CW8GameStore;
class wxTreeCtrl;
class wxTreeEvent;
class wxTreeItemId;

// The layout of the tree pickers: the tree above a row of "&None", OK and Cancel.
wxTreeCtrl* CreatePickerTreeLayout(CDialog* dialog, int treeId, int noneId, wxSize size);

class CDlgW8SelectLocationEntity : public CDialog {
public:
    enum : int { kIdd = 251, kIdcTree = 2056, kIdcNone = 3 };

    explicit CDlgW8SelectLocationEntity(wxWindow* parent);
    ~CDlgW8SelectLocationEntity() override;
    // The entity selected at first (by index, or by name when index is -1) and the kind to pick.
    void Init(int level, const std::string& name, std::int32_t index, int kind);
    // The caller's files, used for level (the others are read from the game).
    void SetSource(int level, const W8LocationEntitySource& source) {
        m_sourceLevel = level;
        m_source = source;
    }
    void SetRootLevel(int level) { m_rootLevel = level; }
    // Only the entities the filter accepts (given the files of their level) are offered.
    using Filter = std::function<bool(const W8LocationEntitySource& source, std::int32_t index)>;
    void SetFilter(Filter filter) { m_filter = std::move(filter); }
    void SetCloneTitle(bool clone) { m_clone = clone; }
    void ShowNone(bool show) { m_none = show; }

    int GetLevel() const { return m_level; }
    std::int32_t GetIndex() const { return m_index; }
    int GetKind() const { return m_kind; }
    const std::string& GetEntityName() const { return m_name; }
    wxTreeCtrl* GetTree() const { return m_tree; }
    // Expands and fills the branch of a level (for tests and the initial selection); the branch or null.
    bool ExpandLevel(int level);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    void AddSkyBranches(CW8GameStore& store);
    void FillBranch(const wxTreeItemId& branch, int level);
    void UpdateOk();

    wxTreeCtrl* m_tree = nullptr;
    int m_level = 0;
    int m_rootLevel = -1;
    int m_kind = 0;
    std::string m_name;
    std::int32_t m_index = -1;
    bool m_clone = false;
    bool m_none = false;
    int m_sourceLevel = -1;
    W8LocationEntitySource m_source;
    std::unique_ptr<CImageList> m_images;
    Filter m_filter;
};
