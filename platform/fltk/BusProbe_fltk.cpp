// A D-Bus server's first answers heard through FLTK's loop: a non-blocking connection, the
// EXTERNAL authentication as every D-Bus client opens, the registration (Hello), and a time
// limit.
#include "platform/fltk/BusProbe_fltk.h"

#include <FL/Fl.H>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/fltk/Guard_fltk.h"

namespace sorvane::fltk {
namespace {

// The longest first line a server sends: "OK " and a 32-digit GUID, or a REJECTED list.
constexpr std::size_t kMaxReply = 512;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A value of a D-Bus address with its %XX escapes undone; empty when one is broken.
std::string Unescaped(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out += value[i];
      continue;
    }
    const int high = i + 2 < value.size() ? HexDigit(value[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(value[i + 2]) : -1;
    if (low < 0) return {};
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::string Authentication() {
  std::string uid = std::to_string(getuid());
  std::string hex;
  char digits[3];
  for (char c : uid) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
    hex += digits;
  }
  return std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n";
}

void Append32(std::string& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xff);
}

void Pad(std::string& bytes, std::size_t alignment) {
  while (bytes.size() % alignment != 0) bytes += '\0';
}

// The first call every client makes once authenticated, as D-Bus marshals it (little-endian):
// the bus's Hello, which registers the connection. The bridge makes it waiting without a time
// limit, so it is made here first, where waiting costs nothing.
std::string Hello() {
  std::string message = {'l', 1, 0, 1};  // a method call, no flags, version 1
  Append32(message, 0);                  // no body
  Append32(message, 1);                  // the serial
  Append32(message, 0);                  // the header fields' length, set below
  const std::size_t fieldsStart = message.size();
  const auto field = [&message](char code, char type, const std::string& value) {
    Pad(message, 8);
    message += code;
    message += '\1';
    message += type;
    message += '\0';
    Pad(message, 4);
    Append32(message, static_cast<std::uint32_t>(value.size()));
    message += value;
    message += '\0';
  };
  field(1, 'o', "/org/freedesktop/DBus");
  field(6, 's', "org.freedesktop.DBus");
  field(2, 's', "org.freedesktop.DBus");
  field(3, 's', "Hello");
  const auto length = static_cast<std::uint32_t>(message.size() - fieldsStart);
  for (int i = 0; i < 4; ++i)
    message[12 + static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xff);
  Pad(message, 8);
  return message;
}

// A message's type, from the second byte of its header.
constexpr char kMethodReturn = 2;
constexpr std::size_t kHeaderBytes = 16;

}  // namespace

std::string SocketOfAddress(const std::string& address) {
  std::size_t start = 0;
  while (start <= address.size()) {
    std::size_t end = address.find(';', start);
    if (end == std::string::npos) end = address.size();
    const std::string entry = address.substr(start, end - start);
    start = end + 1;
    if (entry.rfind("unix:", 0) != 0) continue;
    std::size_t keyStart = 5;
    while (keyStart < entry.size()) {
      std::size_t keyEnd = entry.find(',', keyStart);
      if (keyEnd == std::string::npos) keyEnd = entry.size();
      const std::string pair = entry.substr(keyStart, keyEnd - keyStart);
      keyStart = keyEnd + 1;
      const std::size_t equals = pair.find('=');
      if (equals == std::string::npos) continue;
      const std::string key = pair.substr(0, equals);
      const std::string value = Unescaped(pair.substr(equals + 1));
      if (value.empty()) continue;
      if (key == "path") return value;
      if (key == "abstract") return std::string(1, '\0') + value;
    }
  }
  return {};
}

BusProbe::BusProbe(const std::string& address, double seconds, Done done) : done_(std::move(done)) {
  Fl::add_timeout(seconds, &BusProbe::TimedOut, this);
  const std::string path = SocketOfAddress(address);
  sockaddr_un server{};
  server.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof server.sun_path) return;
  std::memcpy(server.sun_path, path.data(), path.size());
  socket_.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socket_) return;
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() +
                                             (path[0] == '\0' ? 0 : 1));
  // A local socket connects at once or not at all; a full backlog counts as no answer.
  if (connect(socket_.Get(), static_cast<sockaddr*>(static_cast<void*>(&server)), length) != 0) {
    socket_.Reset();
    return;
  }
  // A few bytes into an empty socket buffer never wait.
  const std::string hello = Authentication();
  if (send(socket_.Get(), hello.data(), hello.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(hello.size())) {
    socket_.Reset();
    return;
  }
  Fl::add_fd(socket_.Get(), FL_READ, &BusProbe::Readable, this);
}

BusProbe::~BusProbe() {
  Fl::remove_timeout(&BusProbe::TimedOut, this);
  if (socket_) Fl::remove_fd(socket_.Get());
}

void BusProbe::Readable(int, void* data) {
  auto* self = static_cast<BusProbe*>(data);
  char buffer[128];
  const ssize_t got = recv(self->socket_.Get(), buffer, sizeof buffer, 0);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (got <= 0) {
    self->Finish(false);
    return;
  }
  self->reply_.append(buffer, static_cast<std::size_t>(got));
  if (self->registering_) {
    // The first message the bus sends is its reply to Hello.
    if (self->reply_.size() >= kHeaderBytes) self->Finish(self->reply_[1] == kMethodReturn);
    return;
  }
  const std::size_t end = self->reply_.find("\r\n");
  if (end == std::string::npos) {
    if (self->reply_.size() > kMaxReply) self->Finish(false);
    return;
  }
  if (self->reply_.rfind("OK ", 0) != 0) {
    self->Finish(false);
    return;
  }
  // Authenticated: the connection begins, and registers.
  self->registering_ = true;
  self->reply_.erase(0, end + 2);
  const std::string begin = "BEGIN\r\n" + Hello();
  if (send(self->socket_.Get(), begin.data(), begin.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(begin.size()))
    self->Finish(false);
  else if (self->reply_.size() >= kHeaderBytes)
    self->Finish(self->reply_[1] == kMethodReturn);
}

void BusProbe::TimedOut(void* data) { static_cast<BusProbe*>(data)->Finish(false); }

void BusProbe::Finish(bool answered) {
  Fl::remove_timeout(&BusProbe::TimedOut, this);
  if (socket_) {
    Fl::remove_fd(socket_.Get());
    socket_.Reset();
  }
  if (!done_) return;
  const Done done = std::move(done_);
  done_ = nullptr;
  Guarded([&] { done(answered); });
}

}  // namespace sorvane::fltk
