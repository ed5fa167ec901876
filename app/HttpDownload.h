#pragma once
// Downloads over libcurl. Only HTTPS addresses are fetched, except plain HTTP to this computer itself
// (127.0.0.0/8, ::1, localhost); redirects may lead only to HTTPS. Transfers run synchronously on the
// calling thread, with a connect timeout and a stall limit so a dead server cannot hang the program.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// Bytes received so far and the whole size (0 while the server has not said it).
using DownloadProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// True for https:// addresses and for http:// addresses of a loopback host.
bool IsAllowedDownloadUrl(const std::string& url);

// Fetches the address into memory; false (with the reason) for a refused address, a transfer error, an
// HTTP error status or a body larger than maxBytes.
bool HttpGet(const std::string& url, std::size_t maxBytes, std::string& body, std::wstring& error);

// Fetches the address into a temporary file beside target and renames it over target once the whole body
// arrived. A failed download leaves target as it was and no temporary file behind.
bool HttpDownloadFile(const std::string& url, const std::filesystem::path& target,
                      const DownloadProgress& progress, std::wstring& error);
