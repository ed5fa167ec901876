#pragma once
// The location editor's terrain pages, registered with the editor window.

// Registers the Terrain tab once; later calls change nothing.
void RegisterW8TerrainPages();
