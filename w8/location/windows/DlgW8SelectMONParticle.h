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
    void ShowNone(bool show) { m_none = show; }
    // Where the model files come from; by default the kind's folder in its archive and mirror folder.
    void SetFiles(std::vector<std::wstring> files, W8ModelFileReader read);

    // After OK: the model file and the system's index (empty and -1 after "None").
    const std::wstring& GetModelName() const { return m_name; }
    std::int32_t GetIndex() const { return m_index; }
    wxTreeCtrl* GetTree() const { return m_tree; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void UseStoreFiles();
    void UpdateOk();

    wxTreeCtrl* m_tree = nullptr;
    std::unique_ptr<CImageList> m_images;
    std::int32_t m_kind = 44;
    std::wstring m_name;
    std::int32_t m_index = -1;
    bool m_none = false;
    bool m_filesGiven = false;
    std::vector<std::wstring> m_files;
    W8ModelFileReader m_read;
};
