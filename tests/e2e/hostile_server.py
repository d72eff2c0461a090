"""A small IRC server of the test's own on 127.0.0.1, for what ngircd never
sends: names of any length and bytes, a case mapping or STATUSMSG of its
own. It registers one client, answers PING, puts it in the channels it
joins with the members given, and sends whatever lines a case writes, as a
hostile or unusual server may. What the client sends is read line by line.
Python's standard library only."""

import select
import socket
import time

from suite import Failure

NAME = "hostile.test"
ISUPPORT = "NETWORK=Hostile CHANTYPES=# PREFIX=(ov)@+ STATUSMSG=@+"


class HostileServer:
    def __init__(self, wait, isupport=ISUPPORT, members=("eve",)):
        self.wait_seconds = wait
        self.isupport = isupport
        self.members = list(members)
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.connection = None
        self.partial = b""
        self.nick = "*"
        self.received = []  # every line the client sent, in order

    def accept(self):
        self.listener.settimeout(self.wait_seconds)
        try:
            self.connection, _ = self.listener.accept()
        except socket.timeout:
            raise Failure("the client did not connect to the hostile server") from None

    def send(self, line):
        """Sends `line`; a str is sent as UTF-8, with lone surrogates as the bytes they stand for."""
        data = line if isinstance(line, bytes) else line.encode("utf-8", "surrogateescape")
        self.connection.sendall(data + b"\r\n")

    def answer(self, line):
        """What a server answers to registration, PING and JOIN."""
        words = line.split(" ")
        command = words[0].upper()
        if command == "CAP" and words[1:2] == ["LS"]:
            self.send(f":{NAME} CAP * LS :")
        elif command == "NICK" and len(words) > 1:
            self.nick = words[1].lstrip(":")
        elif command == "USER":
            self.send(f":{NAME} 001 {self.nick} :Welcome to the Internet Relay Network {self.nick}")
            self.send(f":{NAME} 005 {self.nick} {self.isupport} :are supported by this server")
            self.send(f":{NAME} 372 {self.nick} :- {NAME} message of the day")
            self.send(f":{NAME} 376 {self.nick} :End of MOTD")
        elif command == "PING":
            self.send(f":{NAME} PONG {NAME} :{' '.join(words[1:]).lstrip(':')}")
        elif command == "JOIN" and len(words) > 1 and words[1] != ":":
            channel = words[1]
            self.send(f":{self.nick}!u@127.0.0.1 JOIN {channel}")
            names = " ".join([self.nick] + ["@" + member for member in self.members])
            self.send(f":{NAME} 353 {self.nick} = {channel} :{names}")
            self.send(f":{NAME} 366 {self.nick} {channel} :End of NAMES list")

    def wait(self, matches, what):
        """The next line the client sends that `matches`, answering every line on the way."""
        deadline = time.monotonic() + self.wait_seconds
        while True:
            *lines, self.partial = self.partial.split(b"\r\n")
            for index, raw in enumerate(lines):
                line = raw.decode("utf-8", "surrogateescape")
                self.received.append(line)
                self.answer(line)
                if matches(line):
                    self.partial = b"\r\n".join(lines[index + 1:] + [self.partial])
                    return line
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise Failure(f"the hostile server got no {what} within {self.wait_seconds:.0f} s")
            ready, _, _ = select.select([self.connection], [], [], remaining)
            if ready:
                chunk = self.connection.recv(1 << 16)
                if not chunk:
                    raise Failure("the client closed its connection to the hostile server")
                self.partial += chunk

    def quiet_for(self, seconds):
        """The lines the client sends within `seconds`, each answered."""
        taken = []
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            saved, self.wait_seconds = self.wait_seconds, max(0.01, end - time.monotonic())
            try:
                taken.append(self.wait(lambda line: True, "line"))
            except Failure:
                pass
            finally:
                self.wait_seconds = saved
        return taken

    def close(self):
        for sock in (self.connection, self.listener):
            if sock is not None:
                sock.close()
