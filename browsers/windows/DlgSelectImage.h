#pragma once
// Picks a picture of an image list (the item pictures): every image with its number or name. In W8
// "Hide Original Images" leaves only the pictures that exist as loose files of the game folder; the
// choice is still the picture's index in the whole list.

#include "ui/windows/DlgResizing.h"

#include <functional>
#include <string>

class CExtListCtrl;
class CGameData;
class CImageList;
class wxDataViewEvent;

class CDlgSelectImage : public CDlgResizing {
public:
    enum { kIdd = 160, kIdcList = 1324, kIdcHideOriginal = 3053 };

    explicit CDlgSelectImage(wxWindow* parent);
    ~CDlgSelectImage() override;

    // The pictures, the one selected at first, and whether every picture is labelled with its number.
    void SetImageSource(CImageList* images, int start, bool label);
    // The store to ask for the game and its loose files (the application's by default). Before DoModal.
    void SetGameData(CGameData* data) { m_pData = data; }
    CExtListCtrl* GetList() const { return m_pList; }
    // The "Hide Original Images" state every picker starts with, kept for the whole run of the program.
    static bool& HideOriginalImages();

    // After OK: the chosen picture's index in the list.
    int m_nResult = -1;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void FillList();
    std::wstring RowLabel(int image) const;
    void OnActivated(wxDataViewEvent& event);

    CExtListCtrl* m_pList = nullptr;
    int m_nStart = 0;
    CImageList* m_pImages = nullptr;
    bool m_bLabel = false;
    CGameData* m_pData = nullptr;
};
