// Runs a test's checks as an ordinary user: root reads and writes every file whatever its
// permission bits, and the test command runs as root.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace sorvane::test {

// The user nobody and the group nogroup, which every Debian system has.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// Gives up root for good, for nobody: the kernel then checks permissions as for anyone.
inline bool BecomeNobody() {
  return setgroups(0, nullptr) == 0 && setresgid(kNoGroup, kNoGroup, kNoGroup) == 0 &&
         setresuid(kNobody, kNobody, kNobody) == 0;
}

// Runs `checks` as an ordinary user: at once when the tests run as one; as root, in a forked
// child that has become nobody, whose failures (printed by the child) fail the test. The child
// ends with _exit, so nothing of the test program's own shut-down runs in it.
inline void AsOrdinaryUser(const std::function<void()>& checks) {
  if (geteuid() != 0) {
    checks();
    return;
  }
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0) << "fork failed";
  if (pid == 0) {
    int code = 2;
    if (BecomeNobody()) {
      try {
        checks();
        code = ::testing::Test::HasFailure() ? 1 : 0;
      } catch (...) {
        code = 3;
      }
    }
    std::fflush(nullptr);
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended with status " << status;
  ASSERT_NE(WEXITSTATUS(status), 2) << "could not become nobody";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "as nobody: the checks above failed (3: an exception)";
}

}  // namespace sorvane::test
