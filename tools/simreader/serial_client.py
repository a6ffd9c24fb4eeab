#!/usr/bin/env python3
"""Talks to a reader (or dacta-simreader) as a plain serial client: sends each
request line given and prints the reply line. Needs pyserial (python3-serial)."""
import sys

import serial


def main():
    if len(sys.argv) < 2:
        print("usage: serial_client.py PORT [REQUEST...]", file=sys.stderr)
        return 2
    requests = sys.argv[2:] or ["WaitNoFinger"]
    with serial.Serial(sys.argv[1], baudrate=115200, timeout=5) as port:
        for request in requests:
            port.reset_input_buffer()
            port.write(request.encode() + b"\n")
            reply = port.readline()
            if reply.replace(b"\r", b"").rstrip(b"\n") == request.encode():
                reply += port.readline()  # the echo; the result follows
            print(f"{request!r} -> {reply!r}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
