"""An IRC server of the test's own for what no real server relays: names of
hundreds of bytes and odd bytes. It takes one connection on 127.0.0.1 (a
ZNC network's), registers it, answers PINGs, and sends whatever the test
gives it. Python's standard library only."""

import socket
import threading
import time

WAIT = 15.0


class ScriptedServer:
    def __init__(self):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.connection = None
        self.nick = None
        self.registered = threading.Event()
        self.lines = []  # every line received, in order
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        try:
            self.connection, _ = self.listener.accept()
        except OSError:
            return
        partial = b""
        user = False
        while True:
            try:
                chunk = self.connection.recv(1 << 16)
            except OSError:
                return
            if not chunk:
                return
            partial += chunk
            *lines, partial = partial.split(b"\r\n")
            for raw in lines:
                line = raw.decode("utf-8", "replace")
                with self.lock:
                    self.lines.append(line)
                words = line.split(" ")
                if words[0] == "CAP" and words[1:2] == ["LS"]:
                    self.send_now(":irc.test CAP * LS :")
                elif words[0] == "NICK":
                    self.nick = words[1].lstrip(":")
                elif words[0] == "USER":
                    user = True
                elif words[0] == "PING":
                    self.send_now(":irc.test PONG irc.test " + " ".join(words[1:]))
                if user and self.nick and not self.registered.is_set():
                    self.send_now(f":irc.test 001 {self.nick} :Welcome")
                    self.send_now(f":irc.test 005 {self.nick} CHANTYPES=# PREFIX=(ov)@+ :are supported")
                    self.send_now(f":irc.test 376 {self.nick} :End of MOTD")
                    self.registered.set()

    def send_now(self, line):
        self.connection.sendall(line.encode("utf-8", "surrogateescape") + b"\r\n")

    def send(self, line):
        """Sends `line` to ZNC once it is registered."""
        if not self.registered.wait(WAIT):
            raise RuntimeError("ZNC did not register with the scripted server")
        self.send_now(line)

    def wait_line(self, matches, what):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            with self.lock:
                for line in self.lines:
                    if matches(line):
                        return line
            time.sleep(0.02)
        raise RuntimeError(f"the scripted server got no {what}")

    def stop(self):
        for closing in (self.connection, self.listener):
            if closing is not None:
                try:
                    closing.close()
                except OSError:
                    pass
