// The Unix socket through which `Sorvane --press N` reaches the window of the same executable.
#include "platform/posix/PressChannel_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace sorvane::posix {

namespace {

constexpr const char kPrefix[] = "press ";

// FNV-1a: the same path gives the same name in every copy; the name only tells executables
// apart, nothing rests on it being hard to guess (the folder is the user's own).
std::string NameOf(const std::string& executable) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (char c : executable) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  char name[32];
  (void)std::snprintf(name, sizeof name, "sorvane-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

// A folder only this user may enter: theirs, no link, no access for anyone else.
bool Private(const std::string& folder) {
  struct stat st {};
  return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
         (st.st_mode & 077) == 0;
}

sockaddr_un SocketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// The executable's real path; empty when /proc is not there.
std::string ThisExecutable() {
  char* real = realpath("/proc/self/exe", nullptr);
  if (real == nullptr) return {};
  std::string path(real);
  free(real);
  return path;
}

}  // namespace

PressAddress AddressIn(const std::string& folder, const std::string& executable) {
  PressAddress address;
  const std::string base = folder + "/" + NameOf(executable);
  if (base.size() + 6 > sizeof(sockaddr_un{}.sun_path)) {
    address.why = "the folder's path is too long for a socket: " + folder;
    return address;
  }
  address.socket = base + ".sock";
  address.lock = base + ".lock";
  return address;
}

PressAddress AddressOfThisProgram() {
  const std::string executable = ThisExecutable();
  if (executable.empty()) return {{}, {}, "the executable's path is unknown"};
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  std::string folder;
  if (runtime != nullptr && runtime[0] == '/') {
    folder = runtime;
  } else {
    folder = "/tmp/sorvane-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      return {{}, {}, "cannot make " + folder + ": " + std::strerror(errno)};
  }
  if (!Private(folder)) return {{}, {}, folder + " is not a folder of this user's alone"};
  return AddressIn(folder, executable);
}

PressListener::~PressListener() {
  while (!clients_.empty()) Drop(clients_.size() - 1);
  if (socket_) {
    watch_(socket_.Get(), false);
    // Only the lock's holder ever binds or removes the socket, and removes the lock's file while
    // it holds it, so that no file is left behind; a copy that locks the file after that finds
    // it gone from its path (Listen).
    (void)unlink(path_.c_str());
    (void)unlink(lockPath_.c_str());
  }
}

bool PressListener::Listen(const PressAddress& address) {
  if (address.socket.empty()) return false;
  UniqueFd lock(open(address.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock || flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) return false;
  // A lock taken on a file its holder removed meanwhile is no lock on the path.
  struct stat held {
  }, named{};
  if (fstat(lock.Get(), &held) != 0 || stat(address.lock.c_str(), &named) != 0 ||
      held.st_dev != named.st_dev || held.st_ino != named.st_ino)
    return false;
  // The lock is ours: a socket there is one a copy left when it ended without removing it.
  (void)unlink(address.socket.c_str());
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd) return false;
  const sockaddr_un where = SocketAddress(address.socket);
  if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) return false;
  if (chmod(address.socket.c_str(), 0600) != 0 || listen(fd.Get(), 64) != 0) {
    (void)unlink(address.socket.c_str());
    return false;
  }
  lock_ = std::move(lock);
  socket_ = std::move(fd);
  path_ = address.socket;
  lockPath_ = address.lock;
  watch_(socket_.Get(), true);
  return true;
}

void PressListener::Ready(int fd) {
  if (socket_ && fd == socket_.Get()) {
    Accept();
    return;
  }
  for (std::size_t i = 0; i < clients_.size(); ++i)
    if (clients_[i].fd.Get() == fd) {
      Read(i);
      return;
    }
}

void PressListener::Accept() {
  for (int n = 0; n < kAcceptPerTurn; ++n) {
    UniqueFd fd(accept4(socket_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd) return;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid())
      continue;
    if (clients_.size() >= kMaxClients) Drop(0);
    watch_(fd.Get(), true);
    clients_.push_back({std::move(fd), {}});
    // What it sent before it was accepted is read at once.
    Read(clients_.size() - 1);
  }
}

// Lines of "press N\n"; anything else ends the client.
void PressListener::Read(std::size_t index) {
  char bytes[kReadPerTurn];
  const ssize_t got = read(clients_[index].fd.Get(), bytes, sizeof bytes);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (got <= 0) {
    Drop(index);
    return;
  }
  for (ssize_t i = 0; i < got; ++i) {
    std::string& line = clients_[index].line;
    if (bytes[i] != '\n') {
      line += bytes[i];
      if (line.size() > sizeof kPrefix + 2) {
        Drop(index);
        return;
      }
      continue;
    }
    int n = 0;
    const std::string number =
        line.rfind(kPrefix, 0) == 0 ? line.substr(sizeof kPrefix - 1) : std::string();
    for (char c : number) n = c >= '0' && c <= '9' && n < 100 ? n * 10 + (c - '0') : 100;
    line.clear();
    if (number.empty() || n < 1 || n > 12) {
      Drop(index);
      return;
    }
    // The window may close in take_; the client is looked up again after.
    const int fd = clients_[index].fd.Get();
    take_(n);
    if (index >= clients_.size() || clients_[index].fd.Get() != fd) return;
  }
}

void PressListener::Drop(std::size_t index) {
  watch_(clients_[index].fd.Get(), false);
  clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(index));
}

int SendPress(const PressAddress& address, int n, std::string& why) {
  if (address.socket.empty()) {
    why = address.why;
    return 1;
  }
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) {
    why = std::strerror(errno);
    return 1;
  }
  // A window that takes no client for 2 s (stopped, say) is taken as none.
  timeval wait{2, 0};
  (void)setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  const sockaddr_un where = SocketAddress(address.socket);
  if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
    if (errno != ENOENT && errno != ECONNREFUSED) why = std::strerror(errno);
    return 1;
  }
  const std::string line = kPrefix + std::to_string(n) + "\n";
  if (write(fd.Get(), line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    why = std::strerror(errno);
    return 1;
  }
  return CloseChecked(fd) ? 0 : 1;
}

}  // namespace sorvane::posix
