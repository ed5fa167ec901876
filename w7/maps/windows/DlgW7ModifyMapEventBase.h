#pragma once
// The dialog of one map event: it edits the slot of a working map through the kind's form (MapEventForm)
// and writes the slot only on OK. The controls come from the form, each under the id its kind gives it;
// this class maps them to the form and back, and the dialogs of the kinds add only what the form cannot
// hold: previews, lists and trees they fill, and their own buttons. By itself it is the dialog of the
// No Monsters Zone, which shows only the Event ID.
//
// A view-only dialog lets the user look at everything (pickers and record editors included) but its OK is
// disabled and Enter closes it like Cancel.

#include "platform/windows/Dialog.h"
#include "w7/maps/MapEventForms.h"

#include <map>
#include <memory>

class CImageViewer;
class W7Map;
class wxSizer;

class CDlgW7ModifyMapEventBase : public CDialog {
public:
    enum { kIddNoMonstersZone = 174, kIdcEventId = 1545, kIdcMap = 1538, kIdcGoToDestination = 2809 };

    CDlgW7ModifyMapEventBase(unsigned templateId, wxWindow* parent);
    ~CDlgW7ModifyMapEventBase() override;

    // Before DoModal.
    void SetMapEvent(W7Map* map, int slot);
    void SetEditable(bool editable) { m_editable = editable; }

    bool IsEditable() const { return m_editable; }
    int GetKind() const { return m_kind; }
    const MapEventForm* GetForm() const { return m_form.get(); }
    // The kind's name in the caption (the game's own name of kind 33).
    std::wstring GetKindName() const;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

    // Kind dialogs: a view control of the form (list, tree, read-only text) is created here.
    virtual wxWindow* CreateView(int id);
    // After every change of the form: previews, lists and trees follow it.
    virtual void OnFormChanged(int changedId);
    // A button of the kind's own; true when handled.
    virtual bool OnKindButton(int id);

    MapEventForm& Form() { return *m_form; }
    W7Map* Map() const { return m_map; }
    int Slot() const { return m_slot; }
    // Shows the form's values and enabling in every control.
    void ShowForm();
    void ChangeForm(int id, int value);
    // The text preview over the placeholder of that id, and the text it shows.
    void ShowTextPreview(int previewId, std::uint16_t code);
    void ShowRecordName(const EventFormControl& c);

private:
    wxSizer* CreateControl(const EventFormControl& c);
    wxSizer* CreateSides();
    void FillList(const EventFormControl& c);
    void ShowControl(const EventFormControl& c);
    void ReadControl(int id);
    void Spin(int spinId, bool up);
    void OnToggle(wxCommandEvent& event);
    void PickText(const EventFormControl& c);
    void PickOffset(const EventFormControl& c);
    void PickRecord(const EventFormControl& c);
    void OpenRecord(const EventFormControl& c);
    void PlaySound(const EventFormControl& c);
    const EventFormControl* RowOfButton(int id) const;

    W7Map* m_map = nullptr;
    int m_slot = -1;
    int m_kind = kEventNone;
    bool m_editable = true;
    std::unique_ptr<MapEventForm> m_form;
    std::map<int, int> m_spinToEdit;
    std::map<int, CImageViewer*> m_previews;
    bool m_showing = false;
};
