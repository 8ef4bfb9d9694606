// The press socket on a real socket in a fresh folder: what reaches the window from clients
// that write their lines whole, in pieces, wrongly or all at once; the lock that keeps one
// listener per executable; a socket left by a copy that crashed.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/posix/PressChannel_posix.h"
#include "tests/unit/posix/TempFolder.h"

using sorvane::posix::AddressIn;
using sorvane::posix::PressAddress;
using sorvane::posix::PressListener;
using sorvane::posix::SendPress;
using sorvane::posix::UniqueFd;

namespace {

// A listener whose watched descriptors this test serves, as the event loop would.
struct Window {
  // Both lists stand before the listener, so they are destroyed after it and its callbacks can
  // still reach them while it goes. A descriptor is in the set from the listener's call with true
  // until its call with false.
  std::set<int> watched;
  std::vector<int> taken;
  PressListener listener{
      [this](int fd, bool on) { on ? (void)watched.insert(fd) : (void)watched.erase(fd); },
      [this](int n) { taken.push_back(n); }};

  // Serves every readable descriptor until none is.
  void Serve() {
    // One Ready call may leave bytes unread, so rounds repeat until one finds nothing readable.
    for (bool any = true; any;) {
      any = false;
      // A copy, since Ready can add or erase entries of the set through the callback, which could
      // invalidate an iterator over it.
      const std::vector<int> fds(watched.begin(), watched.end());
      for (int fd : fds) {
        pollfd p{fd, POLLIN, 0};
        // The zero timeout keeps poll from blocking. The second check skips a descriptor let go
        // earlier in this round: poll also returns 1 for a closed one, with POLLNVAL.
        if (poll(&p, 1, 0) == 1 && watched.count(fd) != 0) {
          listener.Ready(fd);
          any = true;
        }
      }
    }
  }
};

// Succeeds before the listener has accepted: the kernel queues the connection until Serve runs, so
// one thread can play both sides.
UniqueFd Connect(const PressAddress& address) {
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  std::strcpy(where.sun_path, address.socket.c_str());
  EXPECT_EQ(connect(fd.Get(), reinterpret_cast<const sockaddr*>(&where), sizeof where), 0);
  return fd;
}

// A failed ASSERT here leaves only this helper; the calling test goes on.
void Send(const UniqueFd& fd, const std::string& bytes) {
  ASSERT_EQ(write(fd.Get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

}  // namespace

TEST(PressChannel, LinesReachTheWindow_WholeInPiecesOrAtOnce_AndAWrongLineEndsItsClientOnly) {
  sorvane::test::TempFolder folder;
  const PressAddress address = AddressIn(folder.Path(), "/opt/a/Sorvane");
  Window window;
  ASSERT_TRUE(window.listener.Listen(address));
  std::string why;
  // The send returns before Serve has run, so it cannot depend on an answer from the window.
  EXPECT_EQ(SendPress(address, 7, why), 0) << why;
  window.Serve();
  EXPECT_EQ(window.taken, std::vector<int>{7});

  window.taken.clear();
  UniqueFd pieces = Connect(address);
  UniqueFd wrong = Connect(address);
  UniqueFd silent = Connect(address);
  // The line is cut inside the word and again inside the number: taking "press 1" before its
  // newline came would give 1 instead of 12.
  Send(pieces, "pre");
  window.Serve();
  Send(pieces, "ss 1");
  window.Serve();
  Send(pieces, "2\npress 3\n");
  Send(wrong, "press 13\npress 4\n");
  window.Serve();
  EXPECT_EQ(window.taken, (std::vector<int>{12, 3})) << "the wrong line's client ends unread";
  // 1,000 lines on one connection, more than one turn reads: every one counts.
  window.taken.clear();
  std::string flood;
  for (int i = 0; i < 1000; ++i) flood += "press " + std::to_string(1 + i % 12) + "\n";
  Send(pieces, flood);
  window.Serve();
  EXPECT_EQ(window.taken.size(), 1000u);
  // The last i is 999 = 83 * 12 + 3, so the last line says 4.
  EXPECT_EQ(window.taken.back(), 1 + 999 % 12);
}

TEST(PressChannel, AWrongLine_IsNotTaken_NorAnythingItsClientSendsAfter) {
  struct Case {
    const char* name;
    // A std::string built with a length, so that the garbage case keeps its zero byte.
    std::string bytes;
  } cases[] = {
      {"a number out of range", "press 0\n"},
      {"no number", "press \n"},
      {"another word", "push 3\n"},
      {"a line too long", "press 3" + std::string(100, ' ') + "\n"},
      {"garbage", std::string("\x01\xff\x00press 3\n", 12)},
  };
  for (const auto& c : cases) {
    sorvane::test::TempFolder folder;
    const PressAddress address = AddressIn(folder.Path(), "/opt/a/Sorvane");
    Window window;
    ASSERT_TRUE(window.listener.Listen(address));
    UniqueFd client = Connect(address);
    // The valid line goes in the same write, so it is already there to be read when the wrong one
    // is refused.
    Send(client, c.bytes + "press 5\n");
    window.Serve();
    EXPECT_TRUE(window.taken.empty()) << c.name;
    // The one descriptor left is the listening socket.
    EXPECT_EQ(window.watched.size(), 1u) << c.name << ": the client is let go";
  }
}

TEST(PressChannel, OneListenerPerExecutable_AndACrashedCopysSocketIsReplaced) {
  sorvane::test::TempFolder folder;
  const PressAddress address = AddressIn(folder.Path(), "/opt/a/Sorvane");
  const PressAddress other = AddressIn(folder.Path(), "/opt/b/Sorvane");
  EXPECT_NE(address.socket, other.socket);
  // What a copy that crashed leaves: a socket file no one listens at.
  {
    // Closing a bound socket does not remove its file, so the path stays taken after this block.
    UniqueFd stale(socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::strcpy(where.sun_path, address.socket.c_str());
    ASSERT_EQ(bind(stale.Get(), reinterpret_cast<const sockaddr*>(&where), sizeof where), 0);
  }
  std::string why;
  EXPECT_EQ(SendPress(address, 1, why), 1);
  {
    Window first, second, elsewhere;
    ASSERT_TRUE(first.listener.Listen(address));
    EXPECT_FALSE(second.listener.Listen(address)) << "a second copy of the same executable";
    ASSERT_TRUE(elsewhere.listener.Listen(other));
    // Arriving at the first window shows that the second's refused Listen left the socket in
    // place.
    EXPECT_EQ(SendPress(address, 2, why), 0) << why;
    EXPECT_EQ(SendPress(other, 9, why), 0) << why;
    first.Serve();
    elsewhere.Serve();
    EXPECT_EQ(first.taken, std::vector<int>{2});
    EXPECT_EQ(elsewhere.taken, std::vector<int>{9});
  }
  // Closed: nothing is left, and the next copy listens.
  EXPECT_EQ(access(address.socket.c_str(), F_OK), -1);
  EXPECT_EQ(access(address.lock.c_str(), F_OK), -1);
  EXPECT_EQ(SendPress(address, 1, why), 1);
  Window next;
  EXPECT_TRUE(next.listener.Listen(address));
}

TEST(PressChannel, AFolderTooLongForASocketNamesNone) {
  // The folder alone is 121 characters, more than the 108 bytes Linux gives sun_path.
  const PressAddress address = AddressIn("/" + std::string(120, 'x'), "/opt/a/Sorvane");
  EXPECT_TRUE(address.socket.empty());
  EXPECT_FALSE(address.why.empty());
  std::string why;
  EXPECT_EQ(SendPress(address, 1, why), 1);
  EXPECT_FALSE(why.empty());
}
