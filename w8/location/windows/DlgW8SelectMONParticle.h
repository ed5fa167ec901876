#pragma once
// Picks a particle system of a monster, spell or missile model: a branch per model file that has
// particle systems, a leaf per system.

#include "platform/windows/Dialog.h"
#include "w8/location/W8LocationPickers.h"

#include <memory>

class CImageList;
class wxTreeCtrl;

class CDlgW8SelectMONParticle : public CDialog {
public:
    enum : int { kIdd = 251, kIdcTree = 2056, kIdcNone = 3 };

    explicit CDlgW8SelectMONParticle(wxWindow* parent);
    ~CDlgW8SelectMONParticle() override;
    // kind: 44 monster, 45 spell, 46 missile models; the file and system selected at first.
    void Init(std::int32_t kind, const std::wstring& name, std::int32_t index);
    void ShowNone(bool show) { mNone = show; }
    // Where the model files come from; by default the kind's folder in its archive and mirror folder.
    void SetFiles(std::vector<std::wstring> files, W8ModelFileReader read);

    // After OK: the model file and the system's index (empty and -1 after "None").
    const std::wstring& GetModelName() const { return mName; }
    std::int32_t GetIndex() const { return mIndex; }
    wxTreeCtrl* GetTree() const { return mTree; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void UseStoreFiles();
    void UpdateOk();

    wxTreeCtrl* mTree = nullptr;
    std::unique_ptr<CImageList> mImages;
    std::int32_t mKind = 44;
    std::wstring mName;
    std::int32_t mIndex = -1;
    bool mNone = false;
    bool mFilesGiven = false;
    std::vector<std::wstring> mFiles;
    W8ModelFileReader mRead;
};
