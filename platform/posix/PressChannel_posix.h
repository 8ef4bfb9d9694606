// A function key handed from `Sorvane --press N` to the copy of the same executable that runs for
// this user: a Unix socket the window listens at, and the sender's side.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/posix/UniqueHandle_posix.h"

namespace sorvane::posix {

// Where the copies of one executable meet: a socket and the lock its listener holds, named after
// the executable's real path, in $XDG_RUNTIME_DIR, or without one in /tmp/sorvane-<uid>, a
// folder of this user's alone (made 0700, and refused unless it is a folder of this user's that
// no one else may enter).
struct PressAddress {
  std::string socket;  // empty when no folder fits; `why` says why
  std::string lock;
  std::string why;
};
// The address for the running executable (/proc/self/exe), in the folder the environment names.
PressAddress AddressOfThisProgram();
// The address for an executable's real path in a folder, the part that needs no system call.
PressAddress AddressIn(const std::string& folder, const std::string& executable);

// The window's side. It never waits on a client: every descriptor is non-blocking, and each
// turn of the loop reads a bounded amount. A client of another user is dropped unread; a line
// that is not "press N" ends its client; a client that sends nothing holds one of a few places,
// the oldest given up for a new one.
class PressListener {
 public:
  // watch(fd, true) asks the event loop to call Ready(fd) once fd is readable, watch(fd, false)
  // to stop; take(n) gets each key handed over, 1 to 12.
  using Watch = std::function<void(int fd, bool on)>;
  using Take = std::function<void(int n)>;
  PressListener(Watch watch, Take take) : watch_(std::move(watch)), take_(std::move(take)) {}
  PressListener(const PressListener&) = delete;
  PressListener& operator=(const PressListener&) = delete;
  ~PressListener();

  // Listens at the address, unless another copy of the executable does already (it holds the
  // lock): then the presses go to that copy and this one takes none. A socket a copy left when it
  // crashed is replaced. False when this copy does not listen.
  bool Listen(const PressAddress& address);
  void Ready(int fd);

  // How many clients may wait with nothing sent.
  static constexpr std::size_t kMaxClients = 16;
  // At most this many bytes are read from one client each turn of the loop, and this many
  // clients accepted.
  static constexpr std::size_t kReadPerTurn = 512;
  static constexpr int kAcceptPerTurn = 32;

 private:
  struct Client {
    UniqueFd fd;
    std::string line;
  };
  void Accept();
  void Read(std::size_t index);
  void Drop(std::size_t index);

  Watch watch_;
  Take take_;
  UniqueFd lock_;
  UniqueFd socket_;
  std::string path_;
  std::string lockPath_;
  std::vector<Client> clients_;  // oldest first
};

// The sender's side: FN handed to the listening copy. Returns 0 when it took the key, 1 when no
// copy listens (with `why` saying more when it is not simply that none runs).
int SendPress(const PressAddress& address, int n, std::string& why);

}  // namespace sorvane::posix
