#pragma once
// "Modify Material": edits a private copy of one material (name, four textures, colours, alpha, shininess,
// the raw values and the flags) with a preview of its first texture. The rules live in W8MaterialForm;
// the caller reads the copy after OK.

#include "platform/windows/Dialog.h"
#include "w8/materials/W8MaterialForm.h"

#include <memory>

class CCtrlRGB;
class CImageViewer;
class CW8GameStore;
class FreeImageBitmap;

class CDlgW8ModifyMaterial : public CDialog {
public:
    enum : int {
        kIdd = 281,
        kIdcName = 1322,
        kIdcNameButton = 1449,
        kIdcTexture1 = 1323,
        kIdcTexture2 = 1324,
        kIdcTexture3 = 1325,
        kIdcTexture4 = 1326,
        kIdcTextureButton1 = 1450, // to 1453
        kIdcColoursHelp = 1454,
        kIdcFlagsHelp = 1455,
        kIdcFrequencyHelp = 1456,
        kIdcDiffuse = 2709, // ambient, emissive, specular follow
        kIdcAlpha = 2264,
        kIdcAlphaSpin = 2265,
        kIdcShininess = 2272,
        kIdcShininessSpin = 2273,
        kIdcF0 = 2292,
        kIdcBt = 2294,
        kIdcN = 2296,
        kIdcFrequency = 2298,
        kIdcDoubleSided = 2291,
        kIdcGlossy = 2300,
        kIdcFlag1 = 1566,
        kIdcGlass = 2301,
        kIdcPreview = 2540,
        kCmdExistingTexture = 32982,
        kCmdTextureFromDisk = 32984,
    };

    CDlgW8ModifyMaterial(wxWindow* parent, CW8GameStore* store);
    ~CDlgW8ModifyMaterial() override;

    W8MaterialForm& Form() { return m_form; }
    void SetMaterial(const W8Material& material, const std::wstring& folder, const std::wstring& archive) {
        m_form.SetMaterial(material, folder, archive);
    }
    void SetLevel(std::int32_t ownIndex, const CW8LevelPVL* level) { m_form.SetLevel(ownIndex, level); }
    // The edited copy (after OK).
    const W8Material& GetMaterial() const { return m_form.Material(); }

    // A command of a texture button's menu for slot 0 to 3 (the menu and tests run these).
    void RunTextureCommand(int slot, int command);
    CImageViewer* GetPreview() const { return m_preview; }
    CCtrlRGB* GetSwatch(int i) const { return m_swatches[std::size_t(i)]; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void FillTextures();
    void LoadPreview();
    void ShowHelp(unsigned id);

    W8MaterialForm m_form;
    CW8GameStore* m_store;
    std::unique_ptr<FreeImageBitmap> m_bitmap;
    CImageViewer* m_preview = nullptr;
    CCtrlRGB* m_swatches[4] = {};
    bool m_filling = false;
};
