#!/usr/bin/env python3
"""A stand-in for the reader on a pseudo-terminal, for serial_probe under wine.

    pty_peer.py <trace file> <link>

Links the pty's slave as <link> (e.g. $WINEPREFIX/dosdevices/com5) and answers lines:
  "WaitNoFinger" -> "0\\r\\n"
  "Stale"        -> "stale answer\\r\\n"
  "Chunks"       -> "WaitNo", "Finger\\r\\n0" and "\\r\\n", 0.2 s apart
  "Big"          -> 300,000 'A' and "\\r\\n"
  "Count<text>"  -> the length of <text> and "\\r\\n"
  "Unplug"       -> closes the pty (the reader is gone), then after 0.5 s opens a new
                    one behind the same link (plugged back)
Ends when killed or after 300 s.
"""
import os
import select
import sys
import termios
import time
import tty

log_path, link = sys.argv[1], sys.argv[2]
log = open(log_path, "a", buffering=1)


def note(text):
    log.write("%.3f %s\n" % (time.monotonic(), text))


def plug():
    master, slave = os.openpty()
    tty.setraw(slave)  # no echo or line editing before the port is configured
    tmp = link + ".new"
    if os.path.lexists(tmp):
        os.unlink(tmp)
    os.symlink(os.ttyname(slave), tmp)
    os.replace(tmp, link)
    note("plugged %s" % os.ttyname(slave))
    # The slave stays open here too, so the master reads no EIO while the port is closed.
    return master, slave


def settings(fd):
    iflag, oflag, cflag, lflag, ispeed, ospeed, cc = termios.tcgetattr(fd)
    return "lflag ECHO=%d ICANON=%d, oflag OPOST=%d, cflag CRTSCTS=%d, speed %o" % (
        bool(lflag & termios.ECHO), bool(lflag & termios.ICANON),
        bool(oflag & termios.OPOST), bool(cflag & termios.CRTSCTS), ospeed)


def write_all(fd, data):
    while data:
        _, ready, _ = select.select([], [fd], [], 1.0)
        if ready:
            data = data[os.write(fd, data):]


master, slave = plug()
pending = b""
deadline = time.monotonic() + 300
while time.monotonic() < deadline:
    ready, _, _ = select.select([master], [], [], 0.1)
    if not ready:
        continue
    try:
        data = os.read(master, 65536)
    except OSError:
        continue
    pending += data
    while b"\n" in pending:
        line, pending = pending.split(b"\n", 1)
        note("got %r (%s)" % (line, settings(master)))
        if line == b"WaitNoFinger":
            os.write(master, b"0\r\n")
        elif line == b"Stale":
            os.write(master, b"stale answer\r\n")
        elif line == b"Chunks":
            for part in (b"WaitNo", b"Finger\r\n0", b"\r\n"):
                os.write(master, part)
                time.sleep(0.2)
        elif line == b"Big":
            write_all(master, b"A" * 300000 + b"\r\n")
        elif line.startswith(b"Count"):
            os.write(master, b"%d\r\n" % (len(line) - 5))
        elif line == b"Unplug":
            os.close(master)
            os.close(slave)
            master = None
            note("unplugged")
            time.sleep(0.5)
            master, slave = plug()
            pending = b""
note("done")
