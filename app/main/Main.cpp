// The editor's entry point.

#include "app/windows/ZEzuzUdoVod.h"

wxIMPLEMENT_APP(ZEzuzUdoVod);
