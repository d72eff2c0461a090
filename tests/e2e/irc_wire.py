"""A plain IRC client of the driver's own on 127.0.0.1: what it receives is
the exact bytes that went over the wire, and what it sends goes out as
written. Python's standard library only."""

import re
import select
import socket
import time

from suite import Failure

WAIT = 15.0  # seconds, the longest a reply may take


class WireTap:
    def __init__(self, nick, port, channel=None):
        self.nick = nick
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
        self.partial = b""
        self.messages = []  # (sender, target, text) of each PRIVMSG received
        self.lines = []     # every line received, in order
        self.send(f"NICK {nick}")
        self.send(f"USER {nick} 0 * :{nick}")
        self.wait(lambda line: line.split(" ")[1:2] == ["001"], "welcome")
        if channel is not None:
            self.join(channel)

    def join(self, channel):
        self.send(f"JOIN {channel}")
        self.wait(lambda line: line.split(" ")[1:2] == ["366"], f"joining {channel}")

    def send(self, line):
        self.socket.sendall(line.encode() + b"\r\n")

    def wait(self, matches, what, wait=WAIT):
        """The first line received from now on that `matches`."""
        deadline = time.monotonic() + wait
        while True:
            *lines, self.partial = self.partial.split(b"\r\n")
            for index, raw in enumerate(lines):
                line = raw.decode("utf-8", "replace")
                self.lines.append(line)
                if line.startswith("PING "):
                    self.send("PONG " + line[5:])
                match = re.match(r":([^! ]+)\S* PRIVMSG (\S+) :(.*)$", line, re.S)
                if match:
                    self.messages.append(match.groups())
                if matches(line):
                    self.partial = b"\r\n".join(lines[index + 1:] + [self.partial])
                    return line
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise Failure(f"{self.nick}: no {what} within {wait:.0f} s")
            ready, _, _ = select.select([self.socket], [], [], remaining)
            if ready:
                chunk = self.socket.recv(1 << 16)
                if not chunk:
                    raise Failure(f"{self.nick}: the server closed the connection")
                self.partial += chunk

    def next_message(self, what, wait=WAIT, sender=None, target=None):
        """The next PRIVMSG received (from `sender`, to `target`, when given):
        (sender, target, text). Those of others stay for their own waits."""
        def wanted(message):
            return (sender is None or message[0] == sender) and (target is None or message[1].lower() == target.lower())

        def pop():
            for index, message in enumerate(self.messages):
                if wanted(message):
                    return self.messages.pop(index)
            return None
        message = pop()
        if message is None:
            self.wait(lambda line: bool([m for m in self.messages if wanted(m)]), what, wait)
            message = pop()
        return message

    def quiet_for(self, seconds):
        """The PRIVMSGs that come within `seconds`; none is the point."""
        try:
            self.wait(lambda line: False, "nothing", seconds)
        except Failure:
            pass
        taken, self.messages = self.messages, []
        return taken

    def close(self):
        quit_and_close(self.socket)


def quit_and_close(connection):
    """Says QUIT where the connection still takes it, then closes it."""
    try:
        connection.sendall(b"QUIT\r\n")
    except OSError:
        pass
    connection.close()
