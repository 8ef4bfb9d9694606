// Whether the D-Bus server at an address answers, found out without ever waiting for it: the
// program's loop hears the replies to an authentication and a registration, or gives up.
#pragma once

#include <functional>
#include <string>

#include "platform/posix/UniqueHandle_posix.h"

namespace sorvane::fltk {

// The socket a D-Bus address names: the first "unix:path=" or "unix:abstract=" entry, its
// escapes undone; abstract names begin with '\0'. Empty for any other transport.
std::string SocketOfAddress(const std::string& address);

class BusProbe {
 public:
  using Done = std::function<void(bool answered)>;
  // Connects to the server at `address`, offers the EXTERNAL authentication, registers with
  // the bus (Hello) and calls `done` from the loop once: true when the server accepted both,
  // false when it refused, closed, cannot be reached or stayed silent at either for `seconds`
  // in all. Nothing is called once the probe has gone.
  BusProbe(const std::string& address, double seconds, Done done);
  ~BusProbe();
  BusProbe(const BusProbe&) = delete;
  BusProbe& operator=(const BusProbe&) = delete;

 private:
  static void Readable(int fd, void* data);
  static void TimedOut(void* data);
  void Finish(bool answered);

  posix::UniqueFd socket_;
  std::string reply_;
  bool registering_ = false;  // authenticated, the reply to Hello awaited
  Done done_;
};

}  // namespace sorvane::fltk
