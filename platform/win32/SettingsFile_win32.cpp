// Reading, locking and atomically replacing the settings file with plain kernel32 calls.
#include "platform/win32/SettingsFile_win32.h"

#include <cstdint>

#include "platform/win32/Text_win32.h"

namespace sorvane::win32 {
namespace {

constexpr int kMaxTempAttempts = 100;
constexpr DWORD kChunk = 65536;
// Only what says how the user sees the file travels to the new copy. Read-only never does: such a
// file is not replaced. Archive is set on every file just written, which is what it means.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// A copy of the settings file that a write left behind when the program was killed mid-write
// is this old, in 100 ns units, before it is cleared away; a live write takes milliseconds.
constexpr ULONGLONG kStaleTempAge = 600ULL * 10000000ULL;

UniqueKernelObject Owned(HANDLE handle) {
  return UniqueKernelObject(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// The mutex name for a settings file. File names on Windows do not heed ASCII letter case, nor
// which slash separates the folders, so neither changes the name.
std::string LockName(const char* path) {
  std::uint32_t hash = 2166136261u;
  for (const char* p = path; *p != '\0'; ++p) {
    char c = *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '/') c = '\\';
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  std::string name = "Local\\Sorvane-settings-";
  for (int shift = 28; shift >= 0; shift -= 4) name += "0123456789abcdef"[(hash >> shift) & 15];
  return name;
}

// Where the file's name starts. A trail byte of a double-byte character may be '\' in code page
// 932, so the path is walked character by character rather than searched from the back.
std::size_t NameStart(const std::string& path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '\\' || c == '/' || c == ':') {
      start = i + 1;
    } else if (IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(c)) && i + 1 < path.size()) {
      ++i;
    }
  }
  return start;
}

void AppendHex(std::string& text, unsigned long value) {
  char digits[8];
  int count = 0;
  do {
    digits[count++] = "0123456789abcdef"[value & 15];
    value >>= 4;
  } while (value != 0);
  while (count > 0) text += digits[--count];
}

bool IsHex(std::string_view text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return !text.empty();
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > kChunk ? kChunk : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// A fresh file ".<name>.<hex>" beside the target, so that the move stays on one
// volume. CREATE_NEW: a name another writer has just taken is never opened twice.
UniqueKernelObject CreateTempFile(const std::string& path, std::size_t nameStart,
                                  std::string& tempPath) {
  static unsigned long counter = 0;
  for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt) {
    tempPath.assign(path, 0, nameStart);
    tempPath += '.';
    tempPath.append(path, nameStart, std::string::npos);
    tempPath += '.';
    AppendHex(tempPath, GetCurrentProcessId());
    AppendHex(tempPath, counter++);
    AppendHex(tempPath, GetTickCount());
    UniqueKernelObject file = Owned(CreateFileA(tempPath.c_str(), GENERIC_WRITE, 0, nullptr,
                                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return {};
}

// Deletes the temporary copies ".<name>.<hex>" beside `path` that a killed write left behind.
void RemoveStaleTemps(const std::string& path, std::size_t nameStart) {
  std::string pattern(path, 0, nameStart);
  const std::size_t prefixStart = pattern.size();
  pattern += '.';
  pattern.append(path, nameStart, std::string::npos);
  pattern += '.';
  const std::size_t prefixLength = pattern.size() - prefixStart;
  pattern += '*';
  WIN32_FIND_DATAA found{};
  const HANDLE first = FindFirstFileA(pattern.c_str(), &found);
  const UniqueFind search(first == INVALID_HANDLE_VALUE ? nullptr : first);
  if (!search) return;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  const std::string_view prefix = std::string_view(pattern).substr(prefixStart, prefixLength);
  do {
    // The pattern also matches short 8.3 names, so the long name is checked whole.
    const std::string_view name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        name.substr(0, prefixLength) != prefix || !IsHex(name.substr(prefixLength)) ||
        ticks(now) - ticks(found.ftLastWriteTime) <= kStaleTempAge) {
      continue;
    }
    std::string stale(path, 0, nameStart);
    stale.append(name);
    (void)DeleteFileA(stale.c_str());
  } while (FindNextFileA(search.Get(), &found));
}

}  // namespace

std::string SettingsFiles::ToNarrow(const std::wstring& text) { return AnsiFromWide(text); }

std::wstring SettingsFiles::ToWide(const std::string& text) { return WideFromAnsi(text); }

const char* SettingsFiles::WriteTarget(const char* path) { return path; }

bool SettingsFiles::Lock(const char* path) {
  if (lock_ && lockedPath_ == path) return lock_.Held();
  // The earlier file's lock goes first: this copy never waits while it keeps another copy waiting.
  lock_.Reset();
  lockedPath_ = path;
  return lock_.Take(CreateMutexA(nullptr, FALSE, LockName(path).c_str()), lockWaitMs_);
}

FileSnapshot SettingsFiles::Read(const char* path) {
  FileSnapshot snapshot;
  // Shared for writing and deleting: an editor holding the file open must not hide its values.
  UniqueKernelObject file =
      Owned(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      snapshot.state = FileState::Missing;
    }
    return snapshot;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file.Get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.Get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return snapshot;
  }
  // More than half the address space of a 32-bit process could never be held in memory.
  if (info.nFileSizeHigh != 0 || info.nFileSizeLow > 0x7FFFFFFFu) return snapshot;
  std::string bytes;
  bytes.reserve(info.nFileSizeLow);
  char chunk[kChunk];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr)) return snapshot;
    if (got == 0) break;
    bytes.append(chunk, got);
  }
  snapshot.state = FileState::Read;
  snapshot.bytes = std::move(bytes);
  snapshot.attributes = info.dwFileAttributes;
  return snapshot;
}

bool SettingsFiles::MayReplace(const char* path, const FileSnapshot& original) {
  if ((original.attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  // A path whose attributes cannot be read any more counts as a link too: its bits are all set.
  return (GetFileAttributesA(path) & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool SettingsFiles::Replace(const char* file, std::string_view bytes,
                            const FileSnapshot& original) {
  const std::string path = file;
  const std::size_t nameStart = NameStart(path);
  if (nameStart == path.size()) return false;
  std::string tempPath;
  UniqueKernelObject temp = CreateTempFile(path, nameStart, tempPath);
  if (!temp) return false;
  // The bytes reach the disk before the move, so a crash leaves either the old file or the new.
  bool ok = WriteAll(temp.Get(), bytes) && FlushFileBuffers(temp.Get());
  ok = CloseHandle(temp.Release()) && ok;
  const DWORD kept = original.attributes & kKeptAttributes;
  if (ok && kept != 0) ok = SetFileAttributesA(tempPath.c_str(), kept) != 0;
  ok = ok && MoveFileExA(tempPath.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) {
    (void)DeleteFileA(tempPath.c_str());
    return false;
  }
  RemoveStaleTemps(path, nameStart);
  return true;
}

}  // namespace sorvane::win32
