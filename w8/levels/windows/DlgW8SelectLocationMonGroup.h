#pragma once
// Picks a monster group of the W8 locations: a tree of the levels with monster groups (or one level's
// groups) beside the list of the selected group's monsters. The caller's STS is used for its own level;
// the others are read from the game.

#include "platform/windows/Dialog.h"

#include <map>
#include <memory>

class CExtListCtrl;
class CImageList;
class CW8LevelSTS;
class wxTreeCtrl;
class wxTreeItemId;

class CDlgW8SelectLocationMonGroup : public CDialog {
public:
    enum : int { kIdd = 238, kIdcMonsters = 1448, kIdcTree = 2000, kIdcNone = 3 };

    explicit CDlgW8SelectLocationMonGroup(wxWindow* parent);
    ~CDlgW8SelectLocationMonGroup() override;

    // The group selected at first (its index in the level's STS).
    void SetSelection(int level, int group) {
        m_level = level;
        m_group = group;
    }
    void SetSts(int level, const CW8LevelSTS* sts) {
        m_stsLevel = level;
        m_sts = sts;
    }
    void SetRootLevel(int level) { m_rootLevel = level; }
    void ShowNone(bool show) { m_none = show; }

    // After OK: the chosen group; -1 for both after "None".
    int GetLevel() const { return m_level; }
    int GetGroup() const { return m_group; }
    wxTreeCtrl* GetTree() const { return m_tree; }
    CExtListCtrl* GetMonsterList() const { return m_monsters; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    const CW8LevelSTS* StsOf(int level);
    void AddLevel(int level);
    void OnSelectionChanged();
    void FillMonsters();

    wxTreeCtrl* m_tree = nullptr;
    CExtListCtrl* m_monsters = nullptr;
    int m_level = -2;
    int m_group = -2;
    int m_shownLevel = -2;
    int m_shownGroup = -2;
    int m_rootLevel = -1;
    bool m_none = false;
    int m_stsLevel = -1;
    const CW8LevelSTS* m_sts = nullptr;
    std::map<int, std::unique_ptr<CW8LevelSTS>> m_read; // other levels' files, read for the occasion
    std::unique_ptr<CImageList> m_images;
};
