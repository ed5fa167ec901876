#pragma once
// Edits of one monster record held apart from the file (the entry dialog's working copy): the optional
// script block, the information block and the way points change the record's length, so each setter
// rebuilds the record in place and says whether its layout changed. The record must be whole
// (W8StsMonsterLength equals its size); a setter refuses anything else.

#include "platform/Math3D.h"

#include <cstdint>
#include <string>
#include <vector>

// Adds or removes the 76-byte script block; when present, stores the name in the ANSI code page (cut at a
// character boundary to fit 63 bytes) and the two numbers. changed tells whether the length changed.
bool SetStsMonsterScript(std::vector<std::uint8_t>& record, bool present, const std::wstring& name,
                         std::int32_t n1, std::int32_t n2, bool* changed = nullptr);
// Adds or removes the 32-byte information block (records of version 2 and up); the points are in edited
// units.
bool SetStsMonsterInfo(std::vector<std::uint8_t>& record, bool present, const vl::Vec3& p1,
                       const vl::Vec3& p2, bool* changed = nullptr);
// Replaces the way points (records of version 3 and up); the points are in edited units.
bool SetStsMonsterWayPoints(std::vector<std::uint8_t>& record, const std::vector<vl::Vec3>& points,
                            bool* changed = nullptr);
// The record's way points in edited units.
std::vector<vl::Vec3> GetStsMonsterWayPoints(const std::vector<std::uint8_t>& record);
