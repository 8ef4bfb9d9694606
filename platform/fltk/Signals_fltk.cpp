// The signal handler writes one byte into a pipe that the event loop watches (the self-pipe);
// all the work happens in the loop's callback.
#include "platform/fltk/Signals_fltk.h"

#include <FL/Fl.H>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/fltk/Guard_fltk.h"

namespace sorvane::fltk {

namespace {

volatile sig_atomic_t writeEnd = -1;

void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  if (writeEnd >= 0) (void)!write(writeEnd, &byte, 1);
  errno = saved;
}

}  // namespace

CloseSignals::CloseSignals(std::function<void()> close)
    : close_(std::move(close)), pipe_(posix::OpenPipe(O_CLOEXEC | O_NONBLOCK)) {
  if (!pipe_.read) return;
  writeEnd = pipe_.write.Get();
  Fl::add_fd(pipe_.read.Get(), FL_READ, &CloseSignals::Readable, this);
  struct sigaction action {};
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    const int s = kSignals[i];
    if (sigaction(s, nullptr, &previous_[i]) != 0) continue;
    // Started with nohup, the program must outlive its terminal: an ignored hang-up stays
    // ignored. (An ignored SIGINT is not kept so: a script's shell ignores it for every job it
    // starts in the background, and such a copy must still close on it.)
    if (s == SIGHUP && previous_[i].sa_handler == SIG_IGN) continue;
    if (sigaction(s, &action, nullptr) == 0) installed_[i] = true;
  }
}

// The pipe's ends close after this body, once no handler can write into them any more.
CloseSignals::~CloseSignals() {
  if (!pipe_.read) return;
  for (std::size_t i = 0; i < kSignalCount; ++i)
    if (installed_[i]) (void)sigaction(kSignals[i], &previous_[i], nullptr);
  Fl::remove_fd(pipe_.read.Get());
  writeEnd = -1;
}

void CloseSignals::Readable(int fd, void* data) {
  char bytes[16];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
  auto* self = static_cast<CloseSignals*>(data);
  Guarded([self] { self->close_(); });
}

}  // namespace sorvane::fltk
