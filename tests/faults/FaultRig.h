// What the fault tests share: the real window core on fakes with the real Linux store behind it,
// and child processes that can fail, die or run as another user without taking the test along.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fakes/Fakes.h"
#include "tests/unit/posix/OrdinaryUser.h"
#include "tests/unit/posix/PosixProfileStore.h"
#include "tests/unit/posix/TempFolder.h"

namespace sorvane::faults {

constexpr char kFileName[] = "Sorvane.ini";
using test::BecomeNobody;
using test::kNobody;
using test::kNoGroup;

// A settings file as a user keeps it, with the three lines the program writes.
constexpr char kSettings[] =
    "; Sorvane settings\r\n"
    "[FTimer]\r\n"
    "F1=10\r\nF2=20\r\nF3=30\r\nF4=45\r\nF5=60\r\nF6=90\r\n"
    "F7=120\r\nF8=180\r\nF9=240\r\nF10=300\r\nF11=600\r\nF12=900\r\n"
    "\r\n"
    "[Window]\r\n"
    "Top=900\r\n"
    "Left=750\r\n"
    "Front=True\r\n";

// The timer window on fakes, with the settings module on the real store and the executable in
// `folder`, so the settings file is `folder`/Sorvane.ini.
class RealFileRig {
 public:
  explicit RealFileRig(const std::string& folder) {
    rig_.app.path = std::wstring(folder.begin(), folder.end());
    rig_.app.separator = L'/';
    rig_.app.exeName = L"Sorvane";
    Mod_IniFile::Attach({&store_, &rig_.box, &rig_.app});
  }

  fakes::Rig& Rig() { return rig_; }

  // Start-up, the window moved to (left, top) twips, then shut-down through the menu.
  void RunOnce(float left, float top, bool front) {
    rig_.form->Form_Load();
    rig_.window.left = left;
    rig_.window.top = top;
    if (rig_.front.Checked() != front) rig_.form->M_FRONT_Click();
    rig_.form->M_END_Click();
  }

  // The rows' durations as start-up read them, "10,20,...".
  std::string Durations() const {
    std::string out;
    for (const fakes::FakeLabel* time : rig_.time) {
      if (!out.empty()) out += ',';
      out += fakes::Narrow(time->Tag());
    }
    return out;
  }

  std::size_t Warnings() const { return rig_.box.shown.size(); }

 private:
  fakes::Rig rig_;
  PosixProfileStore store_;
};

// How a child process ended.
struct ChildEnd {
  int status = 0;
  std::string output;  // what the child wrote to its `out`
  bool Exited(int code = 0) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
  bool KilledBy(int signal) const { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }
};

// Runs `body` in a forked child and waits for it. The child ends with _exit, so nothing of the
// test program's own shut-down runs in it; its exit code is what `body` returns.
inline ChildEnd InChild(const std::function<int(std::string& out)>& body) {
  int fds[2];
  if (pipe(fds) != 0) return {-1, {}};
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    (void)close(fds[0]);
    std::string out;
    int code = 99;
    try {
      code = body(out);
    } catch (...) {
    }
    for (std::size_t done = 0; done < out.size();) {
      const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    _exit(code);
  }
  (void)close(fds[1]);
  ChildEnd end;
  char chunk[4096];
  for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) {
    end.output.append(chunk, static_cast<std::size_t>(n));
  }
  (void)close(fds[0]);
  (void)waitpid(pid, &end.status, 0);
  return end;
}

// The hidden temporary files a replacement of `name` leaves in `folder` when it is cut short.
inline std::vector<std::string> TempFilesOf(const std::string& folder, const std::string& name) {
  std::vector<std::string> temps;
  for (const std::string& entry : test::TempFolder::Names(folder)) {
    if (entry.rfind("." + name + ".", 0) == 0) temps.push_back(entry);
  }
  return temps;
}

}  // namespace sorvane::faults
