#!/usr/bin/python3
"""A D-Bus server that answers up to one step and then stays silent: fake_bus.py SOCKET STEP.

STEP is where every connection stops getting answers: "connect" (accepted, never a word),
"auth" (the authentication answered, then nothing), "hello" (the authentication and the
registration, Hello, answered; no call after it). Every connection is held open until the
server is ended.
"""
import socket
import struct
import sys
import threading


def read_line(conn, buffer):
    while b"\r\n" not in buffer:
        data = conn.recv(4096)
        if not data:
            return None, buffer
        buffer += data
    line, _, rest = buffer.partition(b"\r\n")
    return line, rest


def read_message(conn, buffer):
    """One whole message from the buffer and the socket: its serial and the rest."""
    while True:
        if len(buffer) >= 16:
            body, serial, fields = struct.unpack_from("<III", buffer, 4)
            total = 16 + ((fields + 7) & ~7) + body
            if len(buffer) >= total:
                return serial, buffer[total:]
        data = conn.recv(4096)
        if not data:
            return None, buffer
        buffer += data


def reply_to_hello(serial):
    name = b":1.1"
    body = struct.pack("<I", len(name)) + name + b"\0"
    fields = struct.pack("<BBcxI", 5, 1, b"u", serial)  # REPLY_SERIAL
    fields += struct.pack("<BBcx", 8, 1, b"g") + b"\x01s\0"  # SIGNATURE "s"
    header = struct.pack("<cBBBIII", b"l", 2, 1, 1, len(body), 1, len(fields)) + fields
    header += b"\0" * (-len(header) % 8)
    return header + body


def serve(conn, step):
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
    serial, buffer = read_message(conn, buffer)
    if serial is not None:
        conn.sendall(reply_to_hello(serial))


def main():
    path, step = sys.argv[1], sys.argv[2]
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(16)
    held = []
    while True:
        conn = server.accept()[0]
        held.append(conn)
        threading.Thread(target=serve, args=(conn, step), daemon=True).start()


if __name__ == "__main__":
    main()
