#pragma once
// Storing an edited map back into the data store.

class CGameData;
class W7Map;

// Stores both parts of the map as record index (each only when its bytes differ) and clears the map's
// modified flag; the parts changed as SetMapRecord answers, -1 for an index outside the table (the map
// then stays modified).
int StoreMapRecord(CGameData& data, int index, W7Map& map);
