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
        mLevel = level;
        mGroup = group;
    }
    void SetSts(int level, const CW8LevelSTS* sts) {
        mStsLevel = level;
        mSts = sts;
    }
    void SetRootLevel(int level) { mRootLevel = level; }
    void ShowNone(bool show) { mNone = show; }

    // After OK: the chosen group; -1 for both after "None".
    int GetLevel() const { return mLevel; }
    int GetGroup() const { return mGroup; }
    wxTreeCtrl* GetTree() const { return mTree; }
    CExtListCtrl* GetMonsterList() const { return mMonsters; }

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

    wxTreeCtrl* mTree = nullptr;
    CExtListCtrl* mMonsters = nullptr;
    int mLevel = -2;
    int mGroup = -2;
    int mShownLevel = -2;
    int mShownGroup = -2;
    int mRootLevel = -1;
    bool mNone = false;
    int mStsLevel = -1;
    const CW8LevelSTS* mSts = nullptr;
    std::map<int, std::unique_ptr<CW8LevelSTS>> mRead; // other levels' files, read for the occasion
    std::unique_ptr<CImageList> mImages;
};
