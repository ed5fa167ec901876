#pragma once
// The location editor's pages of this folder, registered with the editor window.

// Registers each page's tab once; later calls change nothing.
void RegisterW8EntityPages();
