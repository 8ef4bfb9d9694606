// Reading, locking and atomically replacing the settings file with plain kernel32 calls.
#include "platform/win32/SettingsFile_win32.h"

#include <cstdint>

#include "platform/win32/Failure_win32.h"
#include "platform/win32/Path_win32.h"
#include "platform/win32/Text_win32.h"

namespace sorvane::win32 {
namespace {

constexpr int kMaxTempAttempts = 100;
constexpr DWORD kChunk = 65536;
// Only what says how the user sees the file travels to the new copy. Read-only never does: such a
// file is not replaced. Archive is set on every file just written, which is what it means.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// kStaleCopySeconds in the file times' 100 ns units.
constexpr ULONGLONG kStaleTempAge = kStaleCopySeconds * 10000000ULL;

UniqueKernelObject Owned(HANDLE handle) {
  return UniqueKernelObject(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// The settings files are opened and deleted through these two, each one call of the system's
// rather than one at every use: on i686 each call of an import is a relocation of its own.
[[gnu::noinline]] UniqueKernelObject OpenFile(const std::wstring& path, DWORD access, DWORD share,
                                              DWORD disposition,
                                              DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return Owned(CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr));
}
[[gnu::noinline]] bool Remove(const std::wstring& path) { return DeleteFileW(path.c_str()) != 0; }

// Takes the mutex named after a settings file into `lock`. File names on Windows do not heed
// ASCII letter case, nor which slash separates the folders, so neither changes the name.
bool TakeLock(HeldMutex& lock, const std::wstring& path, DWORD waitMs) {
  std::uint32_t hash = 2166136261u;
  for (wchar_t c : path) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if (c == L'/') c = L'\\';
    hash = (hash ^ static_cast<std::uint32_t>(c)) * 16777619u;
  }
  wchar_t name[40];
  (void)wsprintfW(name, L"Local\\Sorvane-settings-%08lx", static_cast<unsigned long>(hash));
  return lock.Take(CreateMutexW(nullptr, FALSE, name), waitMs);
}

// The name of a temporary copy of the file, ".<name>.sorvane-tmp-<32 hex digits>": a fixed mark
// and a fixed length, so that no file of the user's is taken for one by chance.
constexpr wchar_t kTempMark[] = L".sorvane-tmp-";
constexpr std::size_t kTempDigits = 32;

// Whether `text` is exactly the digits of a temporary copy's name.
bool IsTempDigits(const wchar_t* text) {
  std::size_t count = 0;
  for (; text[count] != L'\0'; ++count) {
    const wchar_t c = text[count];
    if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'))) return false;
  }
  return count == kTempDigits;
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

// ".<name><suffix>" beside the file `path` whose name starts at `nameStart`: the names of the
// file's temporary copies and of its journal.
std::wstring BesideName(const std::wstring& path, std::size_t nameStart, const wchar_t* suffix) {
  std::wstring name(path, 0, nameStart);
  name += L'.';
  name.append(path, nameStart, std::wstring::npos);
  name += suffix;
  return name;
}

// A fresh file ".<name>.sorvane-tmp-<digits>" beside the target, so that the move stays on one
// volume. CREATE_NEW: a name another writer has just taken is never opened twice.
UniqueKernelObject CreateTempFile(const std::wstring& path, std::size_t nameStart,
                                  std::wstring& tempPath) {
  static unsigned long counter = 0;
  for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt) {
    tempPath = BesideName(path, nameStart, kTempMark);
    LARGE_INTEGER count{};
    (void)QueryPerformanceCounter(&count);
    wchar_t suffix[kTempDigits + 1];
    // The process, its own count, and the performance counter whole (which tells more apart
    // than the tick count would beside it).
    (void)wsprintfW(suffix, L"%08lx%08lx%08lx%08lx", GetCurrentProcessId(), counter++,
                    static_cast<unsigned long>(count.HighPart),
                    static_cast<unsigned long>(count.LowPart));
    tempPath += suffix;
    UniqueKernelObject file = OpenFile(tempPath, GENERIC_WRITE, 0, CREATE_NEW);
    if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return {};
}

// An error that says another program holds the file open in a way that keeps this one out.
bool Held(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

// Whether another program holds `path` open without letting it be deleted, which keeps a move
// from replacing it: the move itself only says access is denied, as it does for a file the user
// may not delete.
bool HeldAgainstReplacing(const std::wstring& path) {
  const UniqueKernelObject probe =
      OpenFile(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
  return !probe && Held(GetLastError());
}

// Every byte of an open file from its start, as many as its size at the open, with what the handle
// tells of the file in `info`; false for a folder, for a file of 2 GiB or more (more than half the
// address space of a 32-bit process could never be held in memory), and on a failed read, with
// the read's error in `error`.
bool ReadWhole(HANDLE file, BY_HANDLE_FILE_INFORMATION& info, std::string& bytes, DWORD& error) {
  if (!GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || info.nFileSizeHigh != 0 ||
      info.nFileSizeLow > 0x7FFFFFFFu) {
    return false;
  }
  const DWORD size = info.nFileSizeLow;
  bytes.resize(size);
  DWORD got = 0;
  if (!ReadFile(file, bytes.data(), size, &got, nullptr)) {
    error = GetLastError();
    bytes.clear();
    return false;
  }
  bytes.resize(got);
  return true;
}

// Whether the test's fault point makes `step` fail (a kill there never returns).
bool FaultAt(const char* step) { return settingsFaultPoint != nullptr && settingsFaultPoint(step); }

// The file's bytes made `bytes`, in place and on disk; `steps`: with the fault points of the
// first write.
bool PutInPlace(HANDLE file, std::string_view bytes, bool steps = false) {
  return SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 && WriteAll(file, bytes) &&
         !(steps && FaultAt("new bytes written")) && SetEndOfFile(file) && FlushFileBuffers(file) &&
         !(steps && FaultAt("file written"));
}

// The journal of an in-place write of `path`: the file's old bytes, whole, beside it, there under
// this name only from the moment they are on disk until the new ones are.
std::wstring JournalOf(const std::wstring& path, std::size_t nameStart) {
  return BesideName(path, nameStart, L".sorvane-journal");
}

// Deletes the temporary copies beside `path` that a killed write left behind: only files of the
// shape the program gives its own, and only once they are old. A file dated in the future (a
// share's clock ahead) is not old: it may be another copy's write in progress.
void RemoveStaleTemps(const std::wstring& path, std::size_t nameStart) {
  std::wstring pattern = BesideName(path, nameStart, kTempMark);
  const std::size_t prefixLength = pattern.size() - nameStart;
  pattern += L'*';
  WIN32_FIND_DATAW found{};
  const HANDLE first = FindFirstFileW(pattern.c_str(), &found);
  const UniqueFind search(first == INVALID_HANDLE_VALUE ? nullptr : first);
  if (!search) return;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  std::wstring stale(path, 0, nameStart);
  do {
    // The pattern also matches short 8.3 names, so the long name is checked whole.
    const ULONGLONG written = ticks(found.ftLastWriteTime);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        wcsncmp(found.cFileName, pattern.c_str() + nameStart, prefixLength) != 0 ||
        !IsTempDigits(found.cFileName + prefixLength) || written > ticks(now) ||
        ticks(now) - written <= kStaleTempAge) {
      continue;
    }
    stale.resize(nameStart);
    stale += found.cFileName;
    (void)Remove(stale);
  } while (FindNextFileW(search.Get(), &found));
}

// The name of the file `path` reaches, through the links the system follows as it opens it (a
// Unix symbolic link under Wine, which shows no reparse point; a symbolic link of NTFS), as the
// name of an open handle gives it; `path` itself when it reaches no file, or the name cannot be
// had.
std::wstring FinalPath(const std::wstring& path) {
  const UniqueKernelObject file =
      OpenFile(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
               FILE_FLAG_BACKUP_SEMANTICS);
  if (!file) return path;
  std::wstring name(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length =
        GetFinalPathNameByHandleW(file.Get(), name.data(), static_cast<DWORD>(name.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return path;
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    name.resize(length);
  }
  return path;
}

}  // namespace

std::string SettingsFiles::ToNarrow(const std::wstring& text) { return AnsiFromWide(text); }

std::wstring SettingsFiles::ToWide(const std::string& text) { return WideFromAnsi(text); }

const std::wstring* SettingsFiles::WriteTarget(const std::wstring& path) {
  target_ = FinalPath(SystemPath(path));
  return &target_;
}

bool SettingsFiles::Lock(const std::wstring& path) {
  if (lock_ && lockedPath_ == path) return lock_.Held();
  // The earlier file's lock goes first: this copy never waits while it keeps another copy waiting.
  lock_.Reset();
  lockedPath_ = path;
  return TakeLock(lock_, path, lockWaitMs_);
}

FileSnapshot SettingsFiles::Read(const std::wstring& path) {
  FileSnapshot snapshot;
  readName_ = SystemPath(path);
  PutBackCutWrite(FinalPath(readName_), path);
  // Shared for writing and deleting: an editor holding the file open must not hide its values.
  UniqueKernelObject file =
      OpenFile(readName_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
               OPEN_EXISTING);
  if (!file) {
    switch (GetLastError()) {
      case ERROR_SHARING_VIOLATION:
      case ERROR_LOCK_VIOLATION:
        snapshot.state = FileState::Busy;
        break;
      case ERROR_PATH_NOT_FOUND:
      case ERROR_INVALID_DRIVE:
      case ERROR_NOT_READY:
      case ERROR_BAD_NETPATH:
      case ERROR_BAD_NET_NAME:
        // The folder, drive or share is not there: said once a run, then taken as missing.
        if (!unreachableReported_) {
          unreachableReported_ = true;
          throw Failure("The settings file's folder cannot be reached.");
        }
        [[fallthrough]];
      case ERROR_FILE_NOT_FOUND:
        snapshot.state = FileState::Missing;
        break;
    }
    return snapshot;
  }
  if (GetFileType(file.Get()) != FILE_TYPE_DISK) return snapshot;
  // The size at the open: a writer replaces the file by a move, or writes a file of several
  // names in place under the lock of the copies of the program.
  BY_HANDLE_FILE_INFORMATION info{};
  DWORD error = 0;
  if (!ReadWhole(file.Get(), info, snapshot.bytes, error)) {
    // A range another program locked.
    if (Held(error)) snapshot.state = FileState::Busy;
    return snapshot;
  }
  snapshot.state = FileState::Read;
  snapshot.attributes = info.dwFileAttributes;
  snapshot.links = info.nNumberOfLinks;
  return snapshot;
}

void SettingsFiles::Pause(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

bool SettingsFiles::MayReplace(const std::wstring& path, const FileSnapshot& original) {
  if ((original.attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  // A path whose attributes cannot be read any more counts as a link too: its bits are all set.
  return (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

WriteResult SettingsFiles::Replace(const std::wstring& file, std::string_view bytes,
                                   const FileSnapshot& original) {
  const std::wstring& path = file;
  const std::size_t nameStart = path.rfind(L'\\') + 1;
  if (nameStart == path.size()) return WriteResult::Failed;
  std::wstring tempPath;
  UniqueKernelObject temp = CreateTempFile(path, nameStart, tempPath);
  if (!temp) return WriteResult::Failed;
  // The bytes reach the disk before the move, so a crash leaves either the old file or the new.
  bool ok = WriteAll(temp.Get(), bytes) && FlushFileBuffers(temp.Get());
  ok = CloseHandle(temp.Release()) && ok;
  const DWORD kept = original.attributes & kKeptAttributes;
  if (ok && kept != 0) ok = SetFileAttributesW(tempPath.c_str(), kept) != 0;
  ok = ok && MoveFileExW(tempPath.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) {
    (void)Remove(tempPath);
    return HeldAgainstReplacing(path) ? WriteResult::Busy : WriteResult::Failed;
  }
  RemoveStaleTemps(path, nameStart);
  return WriteResult::Written;
}

// Journaled: the old bytes on disk first, under the journal's name, then the new bytes, then the
// journal gone. A write cut anywhere leaves the old file, or the journal beside it with the old
// bytes, which the next read puts back.
WriteResult SettingsFiles::Rewrite(const std::wstring& file, std::string_view bytes,
                                   const FileSnapshot&) {
  const std::wstring& path = file;
  const std::size_t nameStart = path.rfind(L'\\') + 1;
  if (nameStart == path.size()) return WriteResult::Failed;
  const std::wstring journal = JournalOf(path, nameStart);
  // Another copy's write cut short since this one read the file: the next try reads it again,
  // put back.
  if (GetFileAttributesW(journal.c_str()) != INVALID_FILE_ATTRIBUTES) return WriteResult::Busy;
  // Shared for reading only: a program that has the file open for writing keeps this write out.
  const UniqueKernelObject target =
      OpenFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
  if (!target) return Held(GetLastError()) ? WriteResult::Busy : WriteResult::Failed;
  BY_HANDLE_FILE_INFORMATION info{};
  std::string old;
  DWORD error = 0;
  if (!ReadWhole(target.Get(), info, old, error)) {
    return Held(error) ? WriteResult::Busy : WriteResult::Failed;
  }
  std::wstring tempPath;
  UniqueKernelObject temp = CreateTempFile(path, nameStart, tempPath);
  if (!temp) return WriteResult::Failed;
  bool saved = WriteAll(temp.Get(), old) && FlushFileBuffers(temp.Get());
  saved = CloseHandle(temp.Release()) && saved && !FaultAt("journal being written");
  saved = saved && MoveFileExW(tempPath.c_str(), journal.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
  if (!saved) {
    (void)Remove(tempPath);
    return WriteResult::Failed;
  }
  // Without its journal on disk, the file is not touched.
  if (FaultAt("journal written")) {
    (void)Remove(journal);
    return WriteResult::Failed;
  }
  // A failed write puts the old bytes back, and the journal goes only once they are; one that
  // cannot be put back is left for the next read.
  const bool written = PutInPlace(target.Get(), bytes, true);
  if (written || PutInPlace(target.Get(), old)) (void)Remove(journal);
  return written ? WriteResult::Written : WriteResult::Failed;
}

// The file put back to the bytes of the journal a cut in-place write left, before anything reads
// it; the journal goes once they are on disk, and the user hears of it once.
void SettingsFiles::PutBackCutWrite(const std::wstring& path, const std::wstring& shown) {
  const std::size_t nameStart = path.rfind(L'\\') + 1;
  if (nameStart == 0 || nameStart == path.size()) return;
  const std::wstring journal = JournalOf(path, nameStart);
  std::string old;
  {
    // Closed before the journal is deleted.
    const UniqueKernelObject saved =
        OpenFile(journal, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    BY_HANDLE_FILE_INFORMATION info{};
    DWORD error = 0;
    if (!saved || !ReadWhole(saved.Get(), info, old, error)) {
      return;
    }
  }
  {
    const UniqueKernelObject target =
        OpenFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    if (!target || !PutInPlace(target.Get(), old)) return;
  }
  if (!Remove(journal)) return;
  notice_ = CutWriteNotice(shown);
}

std::wstring SettingsFiles::TakeNotice() {
  std::wstring notice;
  notice.swap(notice_);
  return notice;
}

}  // namespace sorvane::win32
