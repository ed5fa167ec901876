#pragma once
// The Camera Routes page without its window: the routes of the location in one list and the points of the
// selected route in a second; adding (new, or a copy of a route of any location), renaming, changing the
// speed factor, deleting and pasting routes, inserting and deleting points, and moving and turning a whole
// route or the selected points from the 3D view, each as one undo step.

#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/W8PvlCameraRoute.h"
#include "w8/location/entity_pages/W8ListPage.h"

#include <functional>
#include <optional>

class W8LocationCamerasPage : public W8ListPage<kW8KindCameraRoute> {
public:
    static constexpr int kRouteImage = 17;
    static constexpr int kPointImage = 18;
    // The 3D view draws every point with this many faces: point p owns faces 22p to 22p + 21.
    static constexpr int kFacesPerPoint = 22;
    static constexpr int kMaxInsertedPoints = 1000;

    // What the page asks the user; each false when cancelled.
    struct Questions {
        // A route's name (the name dialog, 19 characters).
        std::function<bool(std::wstring& name)> name;
        // The creation dialog: start, finish (stored units) and the amount of points.
        std::function<bool(vl::Vec3& start, vl::Vec3& finish, int& amount)> points;
        // The speed factor, 1 to 100.
        std::function<bool(float& speed)> speed;
        // How many points to insert, 1 to 1000.
        std::function<bool(int& count)> pointCount;
        // The location entity picker for routes.
        std::function<bool(int& level, std::int32_t& index)> pick;
    };

    explicit W8LocationCamerasPage(ILocationEditor& editor, std::int32_t initialEntity = -1)
        : W8ListPage(editor, initialEntity) {}

    void SetQuestions(Questions questions) { m_ask = std::move(questions); }

    // ---- the page contract ----
    void SelectEntity(std::int32_t index, int kind, int firstFace, int endFace) override;
    void SyncSelection() override;
    void MoveSelection(vl::Vec3 delta) override;
    void RotateSelection(vl::Vec3 axis, float angle) override;
    void DeleteSelection() override;
    void BeginTransform(int mode) override;
    void EndTransform(int mode) override { (void)mode, EndEntityTransform(SelectedPointBytes()); }
    void PasteFromClipboard() override;
    std::wstring GetEntityName(std::int32_t index, int kind) const override;
    int GetTransformCaps(std::int32_t index) const override;
    vl::Vec3 GetSelectionPosition() const override;
    W8Transform GetEntityTransform(std::int32_t index) const override;
    void UndoStep(const W8LocationUndoStep& step) override { AfterReplay(true, step); }
    void RedoStep(const W8LocationUndoStep& step) override { AfterReplay(false, step); }

    // ---- the points list ----
    const std::vector<W8PageRow>& PointRows() const { return m_pointRows; }
    const std::vector<int>& SelectedPoints() const { return m_selectedPoints; }
    void OnPointSelectionChanged(std::vector<int> rows);
    // Check box 2361: moves and turns apply to the whole route rather than to the selected points.
    bool IsWholeRoute() const { return m_wholeRoute; }
    void SetWholeRoute(bool whole);

    // ---- the page's commands ----
    // Appends a route as one "Addition" step under a name no other route has; -1 when refused.
    std::int32_t AddRoute(W8PvlCameraRoute route);
    // create: a new route from the creation dialog; else a copy of a picked route of any location.
    std::int32_t NewRoute(bool create);
    // what 0 renames, 1 changes the speed factor (the first selected route).
    bool EditRoute(int what);
    bool DeleteRoute(int row, bool ask);
    bool InsertPoints(int pointRow);
    bool DeletePoints();
    // The dynamic objects and triggers that name the selected route (the menu's go-to entries).
    std::vector<W8GoToEntry> AffectingEntities() const;

    // A route's row and a point's row as the lists show them.
    static W8PageRow MakeRow(const W8PvlCameraRoute& route, std::int32_t index);
    static W8PageRow MakePointRow(const W8Placement& point, int number);

private:
    void Fill() override;
    void RefreshRow(std::int32_t index) override;
    void FillPoints(bool keepSelection);
    std::optional<W8PvlCameraRoute> Route(std::int32_t index) const;
    std::int32_t SelectedRoute() const;
    void RefreshRoute(std::int32_t index);
    // Asks for a name until it is accepted or the user cancels.
    bool AskName(W8PvlCameraRoute& route, std::int32_t index);
    std::vector<std::uint8_t> SelectedPointBytes() const;
    void SelectPointsFrom(const std::vector<std::uint8_t>& bytes);
    void AfterReplay(bool undo, const W8LocationUndoStep& step);

    Questions m_ask;
    std::vector<W8PageRow> m_pointRows;
    std::vector<int> m_selectedPoints;
    bool m_wholeRoute = true;
    std::vector<std::int32_t> m_transformPoints;
};
