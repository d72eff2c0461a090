#!/usr/bin/env python3
"""The bridge end to end: two headless libpurple clients, "you" with the
bridge and "friend" first without it, then with it, chatting over a Prosody
server that this script starts on 127.0.0.1 on a free port. Everything it
writes stays in the --work folder; it stops only the processes it started.

Exits 0 when every case passes, 1 when one fails, and 77 (skipped) when
Prosody (or, for --trace-network, strace) is not installed.
"""

import argparse
import os
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import time

SKIPPED = 77
WAIT = 15.0  # seconds, the longest any single step may take

YOU = "you@localhost/zorvek"
FRIEND = "friend@localhost/zorvek"
PASSWORD = "zorvek-test"

QUERY_TAIL = "<br>Use an argument with this command to set the translation method."
# The module ends every line of the list with "<br>"; the bridge drops the
# last one, which would show as an empty line.
STATE_LIST = "0 - None<br>1 - To English (assume from Zorvek)<br>2 - To Zorvek (assume from English)"
XHTML_HEAD = ("<html xmlns='http://jabber.org/protocol/xhtml-im'>"
              "<body xmlns='http://www.w3.org/1999/xhtml'><p>")
XHTML_TAIL = "</p></body></html>"


class Failure(Exception):
    pass


def escaped(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def unescaped(text):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def end_with_this_script():
    """Runs in a child before it starts: the kernel sends it SIGTERM should
    this script die first (killed by a test timeout), so no server is left."""
    try:
        import ctypes
        libc = ctypes.CDLL(None, use_errno=True)
        PR_SET_PDEATHSIG = 1
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    except (OSError, AttributeError):
        pass


def stop_process(process, name):
    """Ends a process this script started, by its id: asks, then insists."""
    if process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        print(f"{name} did not stop; killing pid {process.pid}")
        process.kill()
        process.wait(timeout=WAIT)


def client_environment():
    """Under AddressSanitizer, a client's memory errors end it, but leaks are
    not checked: libpurple and its protocol plug-ins leave many at exit."""
    environment = dict(os.environ)
    if "ASAN_OPTIONS" in environment:
        environment["ASAN_OPTIONS"] += ":detect_leaks=0"
    return environment


class Client:
    """One headless libpurple client process and the events it reports."""

    def __init__(self, name, args, work, trace):
        self.name = name
        user_folder = os.path.join(work, name)
        os.makedirs(user_folder)
        command = [args.client, user_folder]
        if trace:
            command = ["strace", "-f", "-qq", "-e", "trace=connect,sendto,sendmsg",
                       "-o", os.path.join(work, f"{name}.strace")] + command
        self.stderr = open(os.path.join(work, f"{name}.stderr"), "w")
        self.transcript = open(os.path.join(work, f"{name}.events"), "wb")  # every event, for a failure's reader
        # A client also ends when its stdin closes.
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self.stderr, bufsize=0, preexec_fn=end_with_this_script,
                                        env=client_environment())
        self.partial = b""
        self.pending = []  # events not yet taken by a wait
        self.wait_for(lambda e: e[0] == "ready", "start")

    def do(self, *fields):
        self.process.stdin.write(("\t".join(escaped(f) for f in fields) + "\n").encode())
        self.process.stdin.flush()

    def _read(self, deadline):
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            return False
        ready, _, _ = select.select([self.process.stdout], [], [], remaining)
        if not ready:
            return False
        chunk = os.read(self.process.stdout.fileno(), 1 << 16)
        if not chunk:
            raise Failure(f"{self.name}: client exited (status {self.process.wait(timeout=WAIT)})")
        self.transcript.write(chunk)
        self.partial += chunk
        *lines, self.partial = self.partial.split(b"\n")
        for line in lines:
            self.pending.append([unescaped(f) for f in line.decode("utf-8", "replace").split("\t")])
        return True

    def wait_for(self, matches, what, timeout=WAIT):
        """Takes the first event that `matches`, waiting at most `timeout`;
        returns it with the events still pending before it."""
        deadline = time.monotonic() + timeout
        while True:
            for index, event in enumerate(self.pending):
                if matches(event):
                    before = self.pending[:index]
                    del self.pending[index]
                    return event, before
            if not self._read(deadline):
                raise Failure(f"{self.name}: no {what} within {timeout:.0f} s; had {self.pending[-5:]}")

    def shown(self, conversation, what, flags=None, sender=None):
        """The text of the next message `conversation` shows (with those flags, from that sender)."""
        event, _ = self.wait_for(
            lambda e: e[0] == "shown" and e[1] == conversation and (flags is None or flags in e[2].split(","))
            and (sender is None or e[4] == sender), what)
        return event[3]

    def command(self, contact, line):
        """Types a command; returns its status and the replies it showed."""
        self.do("say", contact, line)
        event, before = self.wait_for(lambda e: e[0] == "command", f"result of {line}")
        # Replies are written while the command runs, so they come before its
        # result; they are system messages, not logged.
        replies = [e for e in before
                   if e[0] == "shown" and e[1] == contact and {"system", "nolog"} <= set(e[2].split(","))]
        for reply in replies:
            self.pending.remove(reply)
        return event[1], [reply[3] for reply in replies]

    def send(self, contact, text):
        """Sends a message; returns it as the sender's own conversation
        shows it, which is what was typed, before the bridge."""
        self.do("say", contact, text)
        return self.shown(contact, "the message sent", "send")

    def load_bridge(self, bridge, module=None):
        self.do("load", bridge, *([] if module is None else [module]))
        event, _ = self.wait_for(lambda e: e[0] in ("plugin-loaded", "plugin-error"), "plug-in load")
        return event

    def sign_on(self, port):
        self.do("account", self.name + "@localhost/zorvek", PASSWORD, str(port))
        self.wait_for(lambda e: e[0] == "account-added", "account")
        self.do("signon")
        event, _ = self.wait_for(lambda e: e[0] in ("signed-on", "connection-error"), "sign-on", 2 * WAIT)
        if event[0] != "signed-on":
            raise Failure(f"{self.name}: {event}")

    def stop(self):
        """Ends the client; returns its exit status, 0 when all went well."""
        if self.process.poll() is None:
            try:
                self.do("quit")
                self.process.wait(timeout=WAIT)
            except (OSError, subprocess.TimeoutExpired):
                stop_process(self.process, self.name)
        self.stderr.close()
        self.transcript.close()
        return self.process.returncode


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Server:
    """Prosody with a generated configuration, data and log in `work`."""

    def __init__(self, args, work):
        data = os.path.join(work, "prosody")
        os.makedirs(data)
        with open(args.prosody_config) as template:
            config_text = template.read()
        self.port = None
        for _attempt in range(3):  # another program may take the free port first
            port = free_port()
            config = os.path.join(data, "prosody.cfg.lua")
            with open(config, "w") as out:
                out.write(config_text.replace("@DATA_DIR@", data).replace("@PORT@", str(port)))
            for user in ("you", "friend"):
                subprocess.run(["prosodyctl", "--config", config, "register", user, "localhost", PASSWORD],
                               check=True, timeout=WAIT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            command = ["prosody", "--config", config, "-F"]
            self.log = open(os.path.join(data, "stdout.txt"), "w")
            self.process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT,
                                            preexec_fn=end_with_this_script)
            if self._listening(port):
                self.port = port
                return
            stop_process(self.process, "prosody")
            self.log.close()
        raise Failure("Prosody did not start; see " + data)

    def _listening(self, port):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline and self.process.poll() is None:
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=1):
                    return True
            except OSError:
                time.sleep(0.1)
        return False

    def stop(self):
        stop_process(self.process, "prosody")
        self.log.close()


def without_xhtml(text):
    """A received message as the sender typed its markup: XMPP carries it as
    XHTML-IM, wrapped, with <b> as a styled span and <i> as <em>."""
    if text.startswith(XHTML_HEAD) and text.endswith(XHTML_TAIL):
        text = text[len(XHTML_HEAD):-len(XHTML_TAIL)]
    text = re.sub(r"<span style='font-weight: bold;'>(.*?)</span>", r"<b>\1</b>", text)
    return re.sub(r"<em>(.*?)</em>", r"<i>\1</i>", text)


def unbracketed(shown):
    """The texts inside the consecutive "[Translated: ...]" parts, joined,
    and how many parts there were."""
    parts = shown.split("[Translated: ")
    if parts[0] != "" or not all(p.endswith("]") for p in parts[1:]):
        raise Failure(f"not in bracketed parts: {shown[:200]}...")
    return "".join(p[:-1] for p in parts[1:]), len(parts) - 1


def expect_equal(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}:\n  got      {actual[:300]!r}\n  expected {expected[:300]!r}")


def long_message():
    """20,000 characters with 65 bold pairs, two of them placed so that a tag
    lies across each place where the module would cut (8191, 16382)."""
    filler = "Zorvek letters travel far, and the tags stay where they are. "
    chars = list((filler * (20000 // len(filler) + 1))[:20000])
    opens = [150 + k * 304 for k in range(65)]
    opens[26] = 8189  # "<b>" over 8191
    opens[53] = 16320  # "</b>" at 16380, over 16382
    for start in opens:
        chars[start:start + 3] = "<b>"
        chars[start + 60:start + 64] = "</b>"
    return "".join(chars)


class Suite:
    def __init__(self):
        self.failures = []

    def case(self, name, body):
        try:
            body()
            print(f"PASS {name}")
        except Failure as failure:
            print(f"FAIL {name}: {failure}")
            self.failures.append(name)
        sys.stdout.flush()


def run(args, work):
    server = Server(args, work)
    clients = []
    suite = Suite()
    try:
        you = Client("you", args, work, args.trace_network)
        clients.append(you)
        friend = Client("friend", args, work, args.trace_network)
        clients.append(friend)

        def you_sign_on_with_the_bridge():
            expect_equal(you.load_bridge(args.bridge), ["plugin-loaded"], "loading the bridge")
            you.sign_on(server.port)
            friend.sign_on(server.port)

        suite.case("both sign on, you with the bridge", you_sign_on_with_the_bridge)
        if suite.failures:
            return suite

        def command_replies():
            expect_equal(you.command(FRIEND, "/zorvek_out 2"),
                         ("ok", ["Translation output set to: To Zorvek (assume from English)"]), "/zorvek_out 2")
            expect_equal(you.command(FRIEND, "/zorvek_in"), ("ok", ["Input translation is: None" + QUERY_TAIL]),
                         "bare /zorvek_in")
            expect_equal(you.command(FRIEND, "/zorvek_out 7"),
                         ("ok", ["7 is not a valid translation state. Valid states are:<br>" + STATE_LIST]),
                         "/zorvek_out 7")
            expect_equal(you.command(FRIEND, "/zorvek_out"),
                         ("ok", ["Output translation is: To Zorvek (assume from English)" + QUERY_TAIL]),
                         "the setting after a bad number")

        suite.case("commands reply in the conversation", command_replies)

        def other_commands_are_not_taken():
            for line in ("/zorvek_inx 1", "/zorvek 1", "/ZORVEK_IN 1"):
                status, replies = you.command(FRIEND, line)
                expect_equal((status, replies), ("not-found", []), line)

        suite.case("another slash command is not taken", other_commands_are_not_taken)

        typed = "Hello <b>bold</b> world, are you there?"
        zorvek = {}

        def friend_without_bridge_sees_zorvek():
            # Your own conversation shows what you typed; what went out is
            # what the friend receives.
            expect_equal(you.send(FRIEND, typed), typed, "what your conversation shows")
            received = friend.shown(YOU, "message from you", "recv")
            zorvek["received"] = received
            went = without_xhtml(received)
            if len(went) != len(typed) or went == typed:
                raise Failure(f"the friend is shown {received!r} for {typed!r}")
            for place, (was, now) in enumerate(zip(typed, went)):
                if not was.isascii() or not was.isalpha() or typed.rfind("<", 0, place) > typed.rfind(">", 0, place):
                    expect_equal(now, was, f"character {place}, not a letter outside a tag")
                elif now == was:
                    raise Failure(f"letter {place} {was!r} unchanged")

        suite.case("a message with markup reaches the friend in Zorvek, tags intact",
                   friend_without_bridge_sees_zorvek)

        def friend_with_bridge_reads_english():
            expect_equal(friend.load_bridge(args.bridge), ["plugin-loaded"], "the friend loading the bridge")
            expect_equal(friend.command(YOU, "/zorvek_in 1"),
                         ("ok", ["Translation input set to: To English (assume from Zorvek)"]), "/zorvek_in 1")
            you.send(FRIEND, typed)
            received = friend.shown(YOU, "message from you", "recv")
            expect_equal(received, "[Translated: Hello <span style='font-weight: bold;'>bold</span> world, "
                                   "are you there?]", "what the friend is shown")

        suite.case("the friend with /zorvek_in 1 reads the words you typed", friend_with_bridge_reads_english)

        def friend_answers_in_zorvek():
            expect_equal(friend.command(YOU, "/zorvek_out 2")[0], "ok", "/zorvek_out 2")
            expect_equal(you.command(FRIEND, "/zorvek_in 1")[0], "ok", "/zorvek_in 1")
            friend.send(YOU, "Yes, <i>here</i>.")
            expect_equal(you.shown(FRIEND, "message from the friend", "recv"),
                         "[Translated: Yes, <em>here</em>.]", "what you are shown")

        suite.case("the other way round", friend_answers_in_zorvek)

        def entities_come_back():
            entities = "Tom &amp; Jerry &lt;3 &quot;hi&quot;"
            you.send(FRIEND, entities)
            expect_equal(friend.shown(YOU, "message from you", "recv"), f"[Translated: {entities}]",
                         "what the friend is shown")

        suite.case("entities come back as typed", entities_come_back)

        def long_message_both_ways():
            text = long_message()
            for sender, receiver, to, frm in ((you, friend, FRIEND, YOU), (friend, you, YOU, FRIEND)):
                sender.send(to, text)
                received = receiver.shown(frm, "the long message", "recv")
                inner, parts = unbracketed(received)
                expect_equal(without_xhtml(inner), text, f"the long message {sender.name} sent")
                if parts != 3:
                    raise Failure(f"{parts} bracketed parts, expected 3")

        suite.case("a 20,000-character message arrives whole and translated, both ways", long_message_both_ways)

        def none_shows_the_message_as_it_came():
            expect_equal(friend.command(YOU, "/zorvek_in 0")[0], "ok", "/zorvek_in 0")
            you.send(FRIEND, typed)
            expect_equal(friend.shown(YOU, "message from you", "recv"), zorvek["received"],
                         "what the friend is shown")

        suite.case("with None a message is shown as it came", none_shows_the_message_as_it_came)

        def chat_room():
            room = "zorvek@conference.localhost"
            for client in (you, friend):
                client.do("join", room, client.name)
                client.wait_for(lambda e: e[0] == "joined" and e[1] == room, f"{client.name} joining {room}")
            # On joining, libpurple asks the room which traffic it takes and
            # sends plain text only until the answer comes. The answer comes
            # before the room's echo of a first message, so one round trip
            # makes the room carry markup.
            you.do("say", room, "ready")
            you.shown(room, "the room's echo of a first message", sender="you")
            friend.shown(room, "a first message in the room", "recv", "you")
            expect_equal(you.command(room, "/zorvek_out"),
                         ("ok", ["Output translation is: To Zorvek (assume from English)" + QUERY_TAIL]),
                         "/zorvek_out in the room")
            expect_equal(friend.command(room, "/zorvek_in 1")[0], "ok", "/zorvek_in 1 in the room")
            you.do("say", room, "Hello <b>room</b>")
            expect_equal(friend.shown(room, "your message in the room", "recv", "you"),
                         "[Translated: Hello <span style='font-weight: bold;'>room</span>]", "what the friend is shown")
            # The room echoes what you send; your copy is not taken for a received message.
            echo = you.shown(room, "your message in the room", sender="you")
            if echo.startswith("[Translated: "):
                raise Failure(f"your own message was bracketed: {echo!r}")

        suite.case("a chat room works like an IM", chat_room)

        if args.short:
            return suite

        def load_errors():
            # libpurple keeps a plug-in's load error for the rest of the
            # session, so each case has a client of its own.
            not_a_library = args.prosody_config
            for number, (path, error) in enumerate((
                    ("/nonexistent/user_zorvek.so", "module not found: /nonexistent/user_zorvek.so"),
                    (not_a_library, f"cannot load module {not_a_library}: "),
                    (args.incomplete_module, f"entry point missing: OnReceiveIM in {args.incomplete_module}"))):
                broken = Client(f"broken{number}", args, work, False)
                clients.append(broken)
                event = broken.load_bridge(args.bridge, path)
                if event[0] != "plugin-error" or not event[1].startswith(error):
                    raise Failure(f"with {path}: {event}, expected the error {error!r}")

        suite.case("a missing or broken module file gives the load error", load_errors)
        return suite
    finally:
        for client in clients:
            status = client.stop()
            if status != 0:
                print(f"FAIL {client.name} exited with status {status}; see {client.name}.stderr")
                suite.failures.append(f"{client.name} exit")
        server.stop()


def off_loopback(trace_file):
    """The connects and sends in an strace log that leave the machine."""
    leaving = []
    with open(trace_file) as trace:
        for line in trace:
            for match in re.finditer(r"sa_family=(AF_\w+)(.*?)\}", line):
                family, rest = match.groups()
                if family in ("AF_UNIX", "AF_NETLINK", "AF_UNSPEC"):
                    continue
                if family == "AF_INET" and 'inet_addr("127.0.0.1")' in rest:
                    continue
                if family == "AF_INET6" and ('"::1"' in rest or '"::ffff:127.0.0.1"' in rest):
                    continue
                leaving.append(line.strip())
    return leaving


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--client", required=True)
    parser.add_argument("--bridge", required=True)
    parser.add_argument("--incomplete-module", required=True)
    parser.add_argument("--prosody-config", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--trace-network", action="store_true",
                        help="trace every connect and send; fail on any address off loopback")
    parser.add_argument("--short", action="store_true", help="the typical road only")
    args = parser.parse_args()

    needed = ["prosody", "prosodyctl"] + (["strace"] if args.trace_network else [])
    missing = [tool for tool in needed if shutil.which(tool) is None]
    if missing:
        print("skipped: not installed: " + " ".join(missing))
        return SKIPPED

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    started = time.monotonic()
    try:
        suite = run(args, work)
    except Failure as failure:
        print(f"FAIL setting up: {failure}")
        return 1
    failures = list(suite.failures)
    if args.trace_network:
        traces = [os.path.join(work, f) for f in sorted(os.listdir(work)) if f.endswith(".strace")]
        leaving = [line for trace in traces for line in off_loopback(trace)]
        if len(traces) != 2 or leaving:
            print("FAIL everything stays on 127.0.0.1: " + ("\n  ".join(leaving) or f"traces: {traces}"))
            failures.append("loopback")
        else:
            print("PASS every connect and send of both clients went to 127.0.0.1 or a local socket")
    print(f"{len(failures)} failed, in {time.monotonic() - started:.1f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
