/*
 * Builds a throwaway tree of frame, notebook, page and nested sizers, lays it out once and
 * destroys it, all in one call. Nothing is returned or kept. The label and spin button come from
 * the DialogHelpers factories, so they are made just as those factories make them for real
 * windows.
 */
#include "ui/windows/ControlsWarmUp.h"

#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

void WarmUpControls() {
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxString(), wxPoint(-400, -400), wxSize(300, 300));
    auto* tabs = new wxNotebook(frame, wxID_ANY);
    auto* page = new wxPanel(tabs, wxID_ANY);
    tabs->AddPage(page, "1");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, page, "1");
    auto* list = new CExtListCtrl(page, wxID_ANY);
    for (int column = 0; column < 3; ++column)
        list->InsertColumn(column, L"1");
    list->InsertItem(0, L"1");
    group->Add(list);
    group->Add(MakeLabel(page, L"1"));
    group->Add(new wxTextCtrl(page, wxID_ANY, "1"));
    group->Add(new wxTextCtrl(page, wxID_ANY, "1", wxDefaultPosition, wxDefaultSize, wxTE_READONLY));
    group->Add(new wxButton(page, wxID_ANY, "1", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
    group->Add(new wxCheckBox(page, wxID_ANY, "1"));
    group->Add(new wxRadioButton(page, wxID_ANY, "1", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    group->Add(new wxChoice(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(1, "1")));
    group->Add(MakeSpinButton(page, wxID_ANY));
    auto* tools =
        new wxToolBar(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT);
    tools->Realize();
    group->Add(tools);
    sizer->Add(group);
    page->SetSizer(sizer);
    // The frame has no sizer, so wxWidgets stretches its single child, the notebook, over the
    // client area.
    frame->Layout();
    // Destroy only queues a top-level window. wxWidgets deletes it, with its child controls and
    // the page's sizers, in later idle processing, so an event loop has to run afterwards.
    frame->Destroy();
}
