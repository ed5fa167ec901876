#pragma once
// The location editor's document without its window: the open location (the model's files and undo
// history), whether it is modified, the pages registered for its tabs with the notices one page sends
// another, and saving it all in one call (the level files first, then what the pages keep beside them).
// The editor window, the page tests and the fuzz targets share it; each adds what a page reaches of the
// view through ILocationEditor (the 3D view, the status line), which does nothing here. Messages go
// through ShowMessage, to the model's asker unless a subclass answers them itself.

#include "w8/location/W8LocationEditorModel.h"
#include "w8/location/W8LocationPageController.h"

#include <array>
#include <functional>
#include <memory>

class W8LocationDocument : public ILocationEditor {
public:
    static constexpr int kTabCount = W8LocationEditorSettings::kTabCount;

    explicit W8LocationDocument(std::unique_ptr<W8LocationEditorModel> model = nullptr);
    ~W8LocationDocument() override;
    W8LocationDocument(const W8LocationDocument&) = delete;
    W8LocationDocument& operator=(const W8LocationDocument&) = delete;

    W8LocationEditorModel& Model() { return *m_model; }
    const W8LocationEditorModel& Model() const { return *m_model; }

    // ---- pages ----
    // The tab of a kind's page (0, General, for kinds without a page of their own).
    static int GetPageIndexForKind(int kind);
    // The page of a tab (0: the General page); null forgets it.
    void SetPage(int tab, W8LocationPageController* page);
    // A page registered at the tab of its kind.
    void AddPage(W8LocationPageController& page) {
        SetPage(GetPageIndexForKind(page.GetEntityKind()), &page);
    }
    // The page of a tab, or the General page when the tab has none (null when there is none either).
    W8LocationPageController* GetPage(int tab) const;
    W8LocationPageController* PageOfKind(int kind) const { return GetPage(GetPageIndexForKind(kind)); }

    // ---- the modified state and saving ----
    bool IsModified() const { return m_model->IsModified(); }
    // Asks whether to save (and, when the terrain's submeshes are damaged, whether to save them so), then
    // writes the level files as one set, then each page's data beside them (the General page's first).
    // Every failure is shown and keeps the location modified; true when everything was written.
    bool Save();

    // ---- ILocationEditor: the files and the history ----
    CW8LevelSTS& GetSTS() override { return m_model->GetSTS(); }
    CW8LevelPVL& GetPVL() override { return m_model->GetPVL(); }
    CW8LevelOCT& GetOCT() override { return m_model->GetOCT(); }
    CW8LevelRLK& GetRLK() override { return m_model->GetRLK(); }
    CW8LevelWPT& GetWPT() override { return m_model->GetWPT(); }
    CW8LevelLVL& GetLVL() override { return m_model->GetLVL(); }
    W8AutomapFilters& GetAutomapFilters() override { return m_model->GetAutomapFilters(); }
    W8LocationUndoStore& GetUndoStore() override { return m_model->Undo(); }
    CW8GameStore* GetGameStore() override { return m_model->Store(); }
    int GetLocation() const override { return m_model->GetLocation(); }
    // True marks a change the undo history does not hold (steps mark themselves); false takes the files as
    // they are for the saved ones.
    void SetModified(bool modified) override;
    void CommitPendingEdit() override { m_model->CommitPendingEdit(); }
    void OnEntityInserted(std::int32_t entity, int kind) override { m_model->OnEntityInserted(entity, kind); }
    void OnEntityRemoved(std::int32_t entity, int kind, bool redraw) override {
        (void)redraw;
        m_model->OnEntityRemoved(entity, kind);
    }

    // ---- ILocationEditor: notices to the page of a kind ----
    void NotifyPageOfType(int sourceKind, int targetKind, const std::set<std::int32_t>* changed, int extra,
                          int changeCode) override;
    // To the physical walls page.
    void NotifyTerrainFaces(const W8TerrainFacesNotice& notice) override;
    // To the dynamic objects page.
    void NotifyObjectFromTerrain(const W8LocationObject& object, int textureLocation) override;

    // ---- ILocationEditor: the view, which this document has not ----
    void SetStatusText(const std::wstring& text, std::uint32_t colour) override { (void)text, (void)colour; }
    int ShowMessage(const std::wstring& text, unsigned style) override;
    void SetSelectionFromPage(const std::vector<std::int32_t>& indices, int kind, int firstFace,
                              int endFace) override {
        (void)indices, (void)kind, (void)firstFace, (void)endFace;
    }
    void UpdateEntityIn3D(std::int32_t entity, int kind) override { (void)entity, (void)kind; }
    void MoveEntityIn3D(std::int32_t entity, int kind, vl::Vec3 position) override {
        (void)entity, (void)kind, (void)position;
    }
    void Redraw3D() override {}
    void RebuildLayer(int kind) override { (void)kind; }
    void GoToEntity(int kind, std::int32_t entity) override { (void)kind, (void)entity; }
    vl::Vec3 GetCameraPosition(bool convert, int kind) override {
        return (void)convert, (void)kind, vl::Vec3{};
    }

protected:
    // For a subclass whose model needs its own members first.
    void SetModel(std::unique_ptr<W8LocationEditorModel> model);
    // Runs work that makes the user wait (a window shows the busy cursor meanwhile).
    virtual void RunBusy(const std::function<void()>& work) { work(); }
    // The history or the modified state changed: a step was done, undone or redone, or a change marked.
    virtual void OnHistoryChanged() {}
    // A notice is about to reach the page of a tab, which may ask the user through its window: a window
    // whose pages are built when first shown builds that one now.
    virtual void PreparePage(int tab) { (void)tab; }

private:
    // The page a notice goes to, made ready for it.
    W8LocationPageController* PreparedPageOfKind(int kind);

    std::unique_ptr<W8LocationEditorModel> m_model;
    std::array<W8LocationPageController*, kTabCount> m_pages{};
};
