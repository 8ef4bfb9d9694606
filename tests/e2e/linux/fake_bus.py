#!/usr/bin/python3
"""A D-Bus server that answers up to one step and then stays silent: fake_bus.py SOCKET STEP.

STEP is where every connection stops getting answers:
  connect   accepted, never a word
  auth      the authentication answered, then nothing
  hello     the authentication and the registration (Hello) answered; every later call is read
            and never answered
  embed     also the bus's own calls (AddMatch) and the registry's Embed answered; the listener
            queries that follow are read and never answered
  listened  also the listener queries answered, naming a screen reader that listens for every
            object event; every later call (a key handed to the screen reader) is read and never
            answered
  deaf      as listened, and once the first key is handed to the screen reader the socket is
            never read again: what the program writes fills its socket buffer
Every connection is held open until the server is ended. With a third argument, the server
appends each method call's member name to that file as it reads it.
"""
import socket
import struct
import sys
import threading

STEPS = ["connect", "auth", "hello", "embed", "listened", "deaf"]
METHOD_CALL, METHOD_RETURN = 1, 2
NO_REPLY_EXPECTED = 1
# The screen reader the listener queries name, and the registry's own names.
READER = ":1.9"
ROOT_PATH = "/org/a11y/atspi/accessible/root"
LISTENER_QUERIES = ["GetRegisteredEvents", "GetKeystrokeListeners", "GetDeviceEventListeners"]


def read_line(conn, buffer):
    while b"\r\n" not in buffer:
        data = conn.recv(4096)
        if not data:
            return None, buffer
        buffer += data
    line, _, rest = buffer.partition(b"\r\n")
    return line, rest


def header_fields(message, length):
    """The header fields of a little-endian message as {code: value} (strings and numbers)."""
    fields, at, end = {}, 16, 16 + length
    while at < end:
        at += -at % 8
        code, size = message[at], message[at + 1]
        signature = message[at + 2:at + 2 + size].decode()
        at += 3 + size
        if signature in ("s", "o"):
            at += -at % 4
            (count,) = struct.unpack_from("<I", message, at)
            fields[code] = message[at + 4:at + 4 + count].decode()
            at += 5 + count
        elif signature == "g":
            count = message[at]
            fields[code] = message[at + 1:at + 1 + count].decode()
            at += 2 + count
        elif signature == "u":
            at += -at % 4
            (fields[code],) = struct.unpack_from("<I", message, at)
            at += 4
        else:
            raise ValueError("header field of type " + signature)
    return fields


def read_message(conn, buffer):
    """One whole message from the buffer and the socket: (type, flags, serial, member), rest."""
    while True:
        if len(buffer) >= 16:
            body, serial, length = struct.unpack_from("<III", buffer, 4)
            total = 16 + ((length + 7) & ~7) + body
            if len(buffer) >= total:
                member = header_fields(buffer, length).get(3, "")
                return (buffer[1], buffer[2], serial, member), buffer[total:]
        data = conn.recv(4096)
        if not data:
            return None, buffer
        buffer += data


def pad(data, alignment):
    return data + b"\0" * (-len(data) % alignment)


def string(text, at):
    """A string or object path marshalled at offset `at` of the body (aligned to 4 there)."""
    raw = text.encode()
    return b"\0" * (-at % 4) + struct.pack("<I", len(raw)) + raw + b"\0"


def body_of(member):
    """The reply's signature and body for a call the bus answers."""
    if member == "Hello":
        return "s", string(":1.1", 0)
    if member == "Embed":
        first = string(":1.0", 0)
        return "(so)", first + string(ROOT_PATH, len(first))
    if member == "GetRegisteredEvents":
        # One listener, padded to the 8-byte alignment of its struct.
        element = string(READER, 0)
        element += string("object:", len(element))
        return "a(ss)", struct.pack("<I", len(element)) + b"\0" * 4 + element
    if member == "GetKeystrokeListeners":
        return "a(souua(iisi)u(bbb))", struct.pack("<I", 0) + b"\0" * 4
    if member == "GetDeviceEventListeners":
        return "a(sou)", struct.pack("<I", 0) + b"\0" * 4
    return "", b""


def reply(serial, member):
    signature, body = body_of(member)
    fields = struct.pack("<BBcxI", 5, 1, b"u", serial)  # REPLY_SERIAL
    if signature:
        fields += struct.pack("<BBcx", 8, 1, b"g")  # SIGNATURE
        fields += bytes([len(signature)]) + signature.encode() + b"\0"
    header = struct.pack("<cBBBIII", b"l", METHOD_RETURN, 1, 1, len(body), 1, len(fields)) + fields
    return pad(header, 8) + body


def answers(step, member, queries_left):
    """Whether the bus at this step answers the call."""
    if member == "Hello":
        return True
    if STEPS.index(step) < STEPS.index("embed"):
        return False
    if member in ("AddMatch", "RemoveMatch", "Embed"):
        return True
    return step in ("listened", "deaf") and member in queries_left


def serve(conn, step, log):
    buffer = b""
    if step == "connect":
        return
    line, buffer = read_line(conn, buffer)
    if line is None:
        return
    conn.sendall(b"OK 0123456789abcdef0123456789abcdef\r\n")
    if step == "auth":
        return
    while True:
        line, buffer = read_line(conn, buffer)
        if line is None:
            return
        if line == b"BEGIN":
            break
        conn.sendall(b"AGREE_UNIX_FD\r\n" if line == b"NEGOTIATE_UNIX_FD" else b"ERROR\r\n")
    queries_left = set(LISTENER_QUERIES)
    while True:
        message, buffer = read_message(conn, buffer)
        if message is None:
            return
        kind, flags, serial, member = message
        if kind != METHOD_CALL:
            continue
        if log:
            with open(log, "a") as out:
                out.write(member + "\n")
        if step == "deaf" and member == "NotifyListenersSync":
            return
        if flags & NO_REPLY_EXPECTED or not answers(step, member, queries_left):
            continue
        conn.sendall(reply(serial, member))
        queries_left.discard(member)


def main():
    path, step = sys.argv[1], sys.argv[2]
    if step not in STEPS:
        sys.exit("unknown step " + step)
    log = sys.argv[3] if len(sys.argv) > 3 else None
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(16)
    held = []
    while True:
        conn = server.accept()[0]
        held.append(conn)
        threading.Thread(target=serve, args=(conn, step, log), daemon=True).start()


if __name__ == "__main__":
    main()
