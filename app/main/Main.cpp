// The editor's entry point: the application object with the parts above the data store connected to it.

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/windows/ZEzuzUdoVod.h"
#include "w7/maps/TextReferenceScans.h"
#include "w7/maps/UsageScans.h"
#include "w7/maps/W7ScenarioRecords.h"
#include "w7/media/TextFontLoader.h"
#include "platform/FormatW.h"

#include <memory>

namespace {

class CVorlaneApp : public ZEzuzUdoVod {
protected:
    // Moving a text shifts every reference to it in items, incidents, scripts and map events; clearing a
    // map goes through the map model. Both live below the windows but above the store.
    void ConnectStoreServices() override
    {
        CGameData& data = *GetGameData();
        if (data.IsW8())
            return;
        mRecords = std::make_unique<CGameDataScenarioRecords>(data);
        mReferences = std::make_unique<CW7TextReferenceUpdater>(TextScanContext{
            *mRecords, data.GetTextStore(), [](int map) { return vl::FormatW(L"Map %.2i", map); }});
        data.GetTextStore().SetReferences(mReferences.get());
        data.Services().clearMap = [this](CGameData&, int map) { ClearStoredMap(*mRecords, map); };
        // Services connect after the store has loaded, so the font is built here the first time.
        data.Services().reloadTextFonts = ReloadGameTextFonts;
        data.ReloadTextFonts();
    }

    int OnExit() override
    {
        if (GetGameData())
            GetGameData()->GetTextStore().SetReferences(nullptr);
        int result = ZEzuzUdoVod::OnExit();
        mReferences.reset();
        mRecords.reset();
        return result;
    }

private:
    std::unique_ptr<CGameDataScenarioRecords> mRecords;
    std::unique_ptr<CW7TextReferenceUpdater> mReferences;
};

} // namespace

wxIMPLEMENT_APP(CVorlaneApp);
