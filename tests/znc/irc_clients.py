"""A plain IRC client of the test's own, for a client attached to ZNC and for
a friend on the IRC server directly: it records the exact bytes it receives
(in a file, and line by line) and waits for lines with a bounded wait.
Python's standard library only."""

import os
import re
import select
import socket
import time

from irc_wire import quit_and_close
from suite import Failure

WAIT = 15.0  # seconds, the longest a line may take to arrive

PRIVMSG = re.compile(r"^(?:@\S+ )?:([^! ]+)\S* (PRIVMSG|NOTICE) (\S+) :(.*)$", re.S)


def parse_message(line):
    """(sender, command, target, text) of a PRIVMSG or NOTICE line, else None."""
    match = PRIVMSG.match(line)
    return match.groups() if match else None


class IrcClient:
    """Connected and registered by the constructor. `password` is sent as
    PASS (for ZNC, "user/network:password"); `caps` are asked for before
    registering."""

    def __init__(self, name, port, nick, work, password=None, caps=()):
        self.name = name
        self.nick = nick
        self.lines = []  # every line received, in order, without its CR LF
        self.taken = 0  # lines before this one were waited past
        self.partial = b""
        self.marks = 0
        self.record = open(os.path.join(work, f"{name}.irc"), "ab")
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
        if caps:
            self.send("CAP LS 302")
        if password is not None:
            self.send(f"PASS {password}")
        self.send(f"NICK {nick}")
        self.send(f"USER {nick} 0 * :{name}")
        if caps:
            self.wait(lambda line: " CAP " in line and " LS " in line, "the server's capabilities")
            self.send("CAP REQ :" + " ".join(caps))
            ack = self.wait(lambda line: " CAP " in line and (" ACK " in line or " NAK " in line), "CAP ACK")
            if " ACK " not in ack:
                raise Failure(f"{name}: capabilities refused: {ack}")
            self.send("CAP END")
        self.wait(lambda line: line.split(" ")[1:2] == ["001"], "welcome")

    def send(self, line):
        """`line` in UTF-8; a byte that is none is given as a surrogate escape ("\\udcff")."""
        self.socket.sendall(line.encode("utf-8", "surrogateescape") + b"\r\n")

    def read_some(self, timeout):
        ready, _, _ = select.select([self.socket], [], [], max(timeout, 0))
        if not ready:
            return
        chunk = self.socket.recv(1 << 16)
        if not chunk:
            raise Failure(f"{self.name}: the connection was closed")
        self.record.write(chunk)
        self.record.flush()
        self.partial += chunk
        *lines, self.partial = self.partial.split(b"\r\n")
        for raw in lines:
            line = raw.decode("utf-8", "replace")
            if line.startswith("PING "):
                self.send("PONG " + line[5:])
            self.lines.append(line)

    def wait(self, matches, what, timeout=WAIT):
        """The next line not yet waited past that `matches`; the lines before
        it are waited past too."""
        deadline = time.monotonic() + timeout
        while True:
            for index in range(self.taken, len(self.lines)):
                if matches(self.lines[index]):
                    self.taken = index + 1
                    return self.lines[index]
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise Failure(f"{self.name}: no {what} within {timeout:.0f} s; last lines: {self.lines[-4:]}")
            self.read_some(remaining)

    def sync(self):
        """The lines received up to the answer of a PING sent now: everything
        the other side sent before it answered."""
        self.marks += 1
        mark = f"zorvek-mark-{self.marks}"
        start = self.taken
        self.send(f"PING :{mark}")
        self.wait(lambda line: " PONG " in line and line.endswith(mark), f"the answer to {mark}")
        return [line for line in self.lines[start:self.taken - 1] if not line.startswith("PING ")]

    def messages(self, lines=None):
        """The PRIVMSG and NOTICE lines among `lines` (by default all since
        the last wait), as (sender, command, target, text)."""
        lines = self.sync() if lines is None else lines
        return [parsed for parsed in map(parse_message, lines) if parsed]

    def next_message(self, what, sender=None, command="PRIVMSG", target=None):
        """The next PRIVMSG (or NOTICE) received, from `sender` and to
        `target` if given."""
        def matches(line):
            parsed = parse_message(line)
            return (parsed is not None and parsed[1] == command and sender in (None, parsed[0]) and
                    target in (None, parsed[2]))
        return parse_message(self.wait(matches, what))

    def command(self, module, text):
        """What *module answers to `text`, line by line."""
        self.send(f"PRIVMSG {module} :{text}")
        return [message[3] for message in self.messages() if message[0] == module]

    def close(self):
        quit_and_close(self.socket)
        self.record.close()
