// Reading, locking and atomically replacing the settings file with plain POSIX calls.
#include "platform/posix/SettingsFile_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "platform/posix/Utf8_posix.h"

namespace sorvane::posix {
namespace {

// More hops than this is a loop, as the kernel's own limit (SYMLOOP_MAX) has it.
constexpr int kMaxLinkHops = 40;
constexpr int kMaxTempAttempts = 100;
constexpr int kLockRetryMs = 10;

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Whether the open of `path` failed with `error` because its folder cannot be reached: the folder
// is not there (any more) or is no folder, or the storage under it has gone. A file that is only
// missing, in a folder that is there, is not such a failure; nor is one that is itself there but
// cannot be opened (a socket, a device node whose device is gone).
bool FolderUnreachable(int error, const std::string& path) {
  struct stat info {};
  switch (error) {
    case ENOENT:
      return stat(FolderOf(path).c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
    case ENOTDIR:
      return true;
    case EIO:
    case ENODEV:
    case ENXIO:
    case ESTALE:
    case ENOTCONN:
      return lstat(path.c_str(), &info) != 0;
    default:
      return false;
  }
}

// The name of a temporary copy of the file `name`, ".<name>.sorvane-tmp-<32 hex digits>": a fixed
// mark and a fixed length, so that no file of the user's is taken for one by chance.
constexpr char kTempMark[] = ".sorvane-tmp-";
constexpr char kJournalMark[] = ".sorvane-journal";
constexpr std::size_t kTempDigits = 32;

// Whether `entry` is a temporary copy of `name` by that shape, exactly.
bool IsTempOf(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + kTempMark;
  return entry.size() == prefix.size() + kTempDigits &&
         entry.compare(0, prefix.size(), prefix) == 0 &&
         entry.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
}

// A fresh hidden file beside the target, "<folder>/.<name>.sorvane-tmp-<digits>". It is opened
// with O_EXCL rather than through mkstemp so that `mode` passes the umask as a normal creation
// does.
UniqueFd CreateTempFile(const std::string& folder, const std::string& name, mode_t mode,
                        std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt) {
    timespec now{};
    (void)clock_gettime(CLOCK_REALTIME, &now);
    char suffix[kTempDigits + 1];
    std::snprintf(suffix, sizeof suffix, "%08x%08x%016llx", static_cast<unsigned>(getpid()),
                  counter.fetch_add(1),
                  static_cast<unsigned long long>(now.tv_sec) << 30 ^
                      static_cast<unsigned long long>(now.tv_nsec));
    tempPath = folder + "/." + name + kTempMark + suffix;
    UniqueFd fd(open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
    if (fd || errno != EEXIST) return fd;
  }
  return {};
}

// A read or write that failed for a reason that passes: another program holds the file (a lease
// or a mandatory lock), or a signal came.
bool Passing(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// Every byte of an open file, read from its start; false on a failed read.
bool ReadAll(int fd, std::string& bytes, int& error) {
  bytes.clear();
  char chunk[65536];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) return true;
    bytes.append(chunk, static_cast<std::size_t>(n));
    at += n;
  }
}

// The file's bytes made `bytes`, in place and on disk.
bool PutInPlace(int fd, std::string_view bytes) {
  for (off_t at = 0; !bytes.empty();) {
    const ssize_t n = pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    at += n;
  }
  return true;
}

// Removes the temporary copies of `name` in `folder` that a killed write left behind: only files
// of the shape the program gives its own, and only once they are old. A file dated in the future
// (a clock ahead on a share) is not old: it may be another copy's write in progress.
void RemoveStaleTemps(const std::string& folder, const std::string& name) {
  const UniqueDir dir(opendir(folder.c_str()));
  if (!dir) return;
  timespec now{};
  (void)clock_gettime(CLOCK_REALTIME, &now);
  while (const dirent* entry = readdir(dir.Get())) {
    if (!IsTempOf(entry->d_name, name)) continue;
    struct stat info {};
    if (fstatat(dirfd(dir.Get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const long long age =
        static_cast<long long>(now.tv_sec) - static_cast<long long>(info.st_mtime);
    if (S_ISREG(info.st_mode) && age > kStaleCopySeconds) {
      (void)unlinkat(dirfd(dir.Get()), entry->d_name, 0);
    }
  }
}

// Follows `path` through its symbolic links to the last one's target, which may not exist;
// false for a loop of links or a link that cannot be read.
bool FollowLinks(std::string& current) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
    ssize_t n = readlink(current.c_str(), target.data(), target.size());
    // A link that grew between lstat and readlink is treated as unreadable.
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return false;
    target.resize(static_cast<std::size_t>(n));
    current =
        (!target.empty() && target.front() == '/') ? target : FolderOf(current) + "/" + target;
  }
  return false;
}

// The journal of an in-place write of `path`: the file's old bytes, whole, beside it. It is
// there under this name only from the moment those bytes are on disk until the new ones are.
std::string JournalOf(const std::string& path) {
  return FolderOf(path) + "/." + NameOf(path) + kJournalMark;
}

// The folder's entries on disk: a rename or removal in it is durable from then on.
void SyncFolder(const std::string& folder) {
  const UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) (void)fsync(dir.Get());
}

// Whether the test's fault point makes `step` fail (a kill there never returns).
bool FaultAt(const char* step) { return settingsFaultPoint != nullptr && settingsFaultPoint(step); }

}  // namespace

// Paths come through here with the folder's bytes that are not UTF-8 as U+DC80..U+DCFF, and go
// to the system as those bytes again; a text read from the file never holds those units (ToWide
// gives U+FFFD).
std::string SettingsFiles::ToNarrow(const std::wstring& text) { return EncodePath(text); }

std::wstring SettingsFiles::ToWide(const std::string& text) { return DecodeUtf8(text); }

bool SettingsFiles::Lock(const std::wstring& path) {
  const std::string folder = FolderOf(EncodePath(path));
  if (lock_ && folder == lockedFolder_) return lockHeld_;
  lockHeld_ = false;
  lock_.Reset(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  lockedFolder_ = folder;
  if (!lock_) return false;
  for (int waited = 0; flock(lock_.Get(), LOCK_EX | LOCK_NB) != 0; waited += kLockRetryMs) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= kSettingsLockWaitMs) return false;
    const timespec pause{0, kLockRetryMs * 1000000L};
    (void)nanosleep(&pause, nullptr);
  }
  lockHeld_ = true;
  return true;
}

// The file put back to the bytes of the journal a cut in-place write left, before anything reads
// it; the journal goes once they are on disk, and the user hears of it once.
void SettingsFiles::PutBackCutWrite(const std::wstring& path) {
  std::string target = EncodePath(path);
  if (!FollowLinks(target)) return;
  const std::string journal = JournalOf(target);
  struct stat info {};
  if (lstat(journal.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  const UniqueFd saved(open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  std::string old;
  int error = 0;
  if (!saved || !ReadAll(saved.Get(), old, error)) return;
  const UniqueFd file(open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  if (!PutInPlace(file.Get(), old) || ftruncate(file.Get(), static_cast<off_t>(old.size())) != 0 ||
      fsync(file.Get()) != 0) {
    return;
  }
  if (unlink(journal.c_str()) != 0) return;
  SyncFolder(FolderOf(target));
  notice_ = CutWriteNotice(path);
}

std::wstring SettingsFiles::TakeNotice() {
  std::wstring notice;
  notice.swap(notice_);
  return notice;
}

FileSnapshot SettingsFiles::Read(const std::wstring& path) {
  FileSnapshot snapshot;
  PutBackCutWrite(path);
  const std::string name = EncodePath(path);
  // O_NONBLOCK: a FIFO put where the file should be must not hang the program in open().
  const int injected = settingsOpenError != nullptr ? settingsOpenError() : 0;
  const UniqueFd fd(
      injected != 0 ? -1 : open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) {
    const int error = injected != 0 ? injected : errno;
    if (Passing(error)) {
      snapshot.state = FileState::Busy;
      return snapshot;
    }
    const bool unreachable = FolderUnreachable(error, name);
    if (unreachable && !unreachableReported_) {
      unreachableReported_ = true;
      throw std::runtime_error("The settings file's folder cannot be reached.");
    }
    if (unreachable || error == ENOENT) snapshot.state = FileState::Missing;
    return snapshot;
  }
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return snapshot;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  int error = 0;
  if (!ReadAll(fd.Get(), bytes, error)) {
    if (Passing(error)) snapshot.state = FileState::Busy;
    return snapshot;
  }
  snapshot.state = FileState::Read;
  snapshot.bytes = std::move(bytes);
  snapshot.attributes = info.st_mode & 07777;
  snapshot.owner = info.st_uid;
  snapshot.group = info.st_gid;
  snapshot.links = static_cast<std::uint32_t>(info.st_nlink);
  return snapshot;
}

void SettingsFiles::Pause(int milliseconds) {
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

const std::wstring* SettingsFiles::WriteTarget(const std::wstring& path) {
  std::string current = EncodePath(path);
  if (!FollowLinks(current)) return nullptr;
  target_ = DecodePath(current);
  return EncodePath(target_) == current ? &target_ : nullptr;
}

bool SettingsFiles::MayReplace(const std::wstring& path, const FileSnapshot&) {
  return faccessat(AT_FDCWD, EncodePath(path).c_str(), W_OK, AT_EACCESS) == 0;
}

// The process keeps its default SIGXFSZ action: a write beyond RLIMIT_FSIZE then ends the
// program instead of failing with EFBIG. A program that wants that write to fail quietly ignores
// SIGXFSZ at start-up; this code never touches signals.
WriteResult SettingsFiles::Replace(const std::wstring& widePath, std::string_view bytes,
                                   const FileSnapshot& original) {
  const std::string path = EncodePath(widePath);
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  if (name.empty()) return WriteResult::Failed;
  const bool existed = original.state == FileState::Read;

  std::string tempPath;
  UniqueFd fd = CreateTempFile(folder, name, existed ? 0600 : 0666, tempPath);
  if (!fd) return WriteResult::Failed;
  bool ok = WriteAll(fd.Get(), bytes);
  if (ok && existed) {
    // Owner first: changing it may clear set-id bits that fchmod then puts back. A user who may
    // not hand the file to its owner keeps the new copy as their own; that is no reason to fail.
    const bool ownerKept = fchown(fd.Get(), original.owner, original.group) == 0;
    (void)ownerKept;
    ok = fchmod(fd.Get(), static_cast<mode_t>(original.attributes)) == 0;
  }
  ok = ok && fsync(fd.Get()) == 0;
  ok = CloseChecked(fd) && ok;
  ok = ok && rename(tempPath.c_str(), path.c_str()) == 0;
  if (!ok) {
    (void)unlink(tempPath.c_str());
    return WriteResult::Failed;
  }
  // The rename is only durable once the folder's entry is on disk; a folder that cannot be
  // opened or synced leaves the new file in place all the same.
  const UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) (void)fsync(dir.Get());
  RemoveStaleTemps(folder, name);
  return WriteResult::Written;
}

// Journaled: the old bytes on disk first, under the journal's name, then the new bytes, then the
// journal gone. A write cut anywhere leaves the old file, or the journal beside it with the old
// bytes, which the next read puts back.
WriteResult SettingsFiles::Rewrite(const std::wstring& widePath, std::string_view bytes,
                                   const FileSnapshot&) {
  const std::string path = EncodePath(widePath);
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  if (name.empty()) return WriteResult::Failed;
  const std::string journal = JournalOf(path);
  // Another copy's write cut short since this one read the file: the next try reads it again,
  // put back.
  struct stat info {};
  if (lstat(journal.c_str(), &info) == 0) return WriteResult::Busy;
  // No O_TRUNC: the old bytes stay until the new ones are written over them.
  const UniqueFd file(open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file) return Passing(errno) ? WriteResult::Busy : WriteResult::Failed;
  if (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return WriteResult::Failed;
  std::string old;
  int error = 0;
  if (!ReadAll(file.Get(), old, error)) {
    return Passing(error) ? WriteResult::Busy : WriteResult::Failed;
  }
  std::string tempPath;
  UniqueFd temp = CreateTempFile(folder, name, 0600, tempPath);
  if (!temp) return WriteResult::Failed;
  bool saved = WriteAll(temp.Get(), old) && fsync(temp.Get()) == 0;
  saved = CloseChecked(temp) && saved && !FaultAt("journal being written");
  saved = saved && rename(tempPath.c_str(), journal.c_str()) == 0;
  if (!saved) {
    (void)unlink(tempPath.c_str());
    return WriteResult::Failed;
  }
  SyncFolder(folder);
  // Without its journal on disk, the file is not touched.
  if (FaultAt("journal written")) {
    (void)unlink(journal.c_str());
    return WriteResult::Failed;
  }
  const auto put = [&](std::string_view text, bool first) {
    return PutInPlace(file.Get(), text) && !(first && FaultAt("new bytes written")) &&
           ftruncate(file.Get(), static_cast<off_t>(text.size())) == 0 && fsync(file.Get()) == 0 &&
           !(first && FaultAt("file written"));
  };
  // A failed write puts the old bytes back, and the journal goes only once they are; one that
  // cannot be put back is left for the next read.
  const bool written = put(bytes, true);
  if (written || put(old, false)) {
    (void)unlink(journal.c_str());
    SyncFolder(folder);
  }
  return written ? WriteResult::Written : WriteResult::Failed;
}

}  // namespace sorvane::posix
