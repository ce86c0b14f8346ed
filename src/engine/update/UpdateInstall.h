#pragma once
// Downloading, checking and putting in place a new program file.
//
// The download goes into a new file of the program's own folder, made with
// O_EXCL under a random name (".<program>.download-<hex>"), mode 0600, and
// locked while it is written. It stops at the length the feed announced
// (never more than maxDownloadBytes). The file's length and Ed25519 signature
// are checked against the compiled-in key before anything else happens to it;
// until then it is never made executable. Only then is it synced, made
// 0755, the current program hard-linked to "<program>.previous", and the new
// file renamed over the program, after which the folder is synced. A reader
// of the program's path sees the old file or the new one, never part of one,
// and the running process keeps the image it started from.
//
// Every failure removes the download and leaves the program's file untouched.
// A download whose process was killed leaves its file behind unlocked;
// removeStaleDownloads() deletes such files at the next check.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/CancelFlag.h"
#include "engine/update/UpdateFeed.h"

namespace qf::update {

constexpr std::uint64_t maxDownloadBytes = 256ull << 20;

// The running program's file: /proc/self/exe resolved; empty when unknown.
std::filesystem::path runningExecutable();

// Whether the program file may replace itself: a regular file in a folder this
// user can write, outside /usr and /opt (those copies update through the
// package manager).
bool isUpdatableLocation(const std::filesystem::path& executable);

// The name a download for executable gets in its folder, minus the random part.
std::string downloadPrefix(const std::filesystem::path& executable);

// Deletes downloads left in the program's folder by a process that is gone
// (files not locked by a running download). Returns how many went.
int removeStaleDownloads(const std::filesystem::path& executable);

using Progress = std::function<void(std::uint64_t received, std::uint64_t total)>;

// Downloads, checks and installs release over executable. publicKeyBase64 is
// the compiled-in key. Blocks; throws Error, after which executable is as it was
// and no download file remains.
void installRelease(const Release& release, const std::string& publicKeyBase64,
                    const std::filesystem::path& executable, const CancelFlag* cancel, const Progress& progress = {});

}  // namespace qf::update
