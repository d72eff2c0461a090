"""Headless libpurple client processes (purple_test_client) and a Prosody
server for the end-to-end drivers, with the helpers their cases share."""

import os
import re
import subprocess
import sys
import threading
import time

from processes import WAIT, end_with_this_script, free_port, stop_process, wait_listening
from suite import Failure, Suite  # noqa: F401 (the cases take them from here)

PASSWORD = "zorvek-test"
BULLET = "\u2022 "

QUERY_TAIL = "<br>Use an argument with this command to set the translation method."
# The module ends every line of the list with "<br>"; the bridge drops the
# last one, which would show as an empty line.
STATE_LIST = "0 - None<br>1 - To English (assume from Zorvek)<br>2 - To Zorvek (assume from English)"
STATE_NAMES = {0: "None", 1: "To English (assume from Zorvek)", 2: "To Zorvek (assume from English)"}
# Where the whole problem is told, as every short line about it says.
DETAILS = "Configure Plugin for Zorvek Translator in Tools > Plugins"
NOT_FOUND = f"Zorvek cannot run (module not found; see {DETAILS})"
HELD_BACK = NOT_FOUND + ": what you send here is held back, not sent, until it runs."
XHTML_HEAD = ("<html xmlns='http://jabber.org/protocol/xhtml-im'>"
              "<body xmlns='http://www.w3.org/1999/xhtml'><p>")
XHTML_TAIL = "</p></body></html>"


def escaped(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def unescaped(text):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def bare(name):
    """A conversation's name without an XMPP resource: libpurple renames an
    IM to the sender's full address when a message arrives."""
    return name.split("/", 1)[0]


def invalid_state(argument):
    """The refusal of a translation command's argument, as one shown line."""
    return f"{argument} is not a valid translation state. Valid states are:<br>{STATE_LIST}"


def html_escaped(text):
    """Plain text as the HTML a conversation line holds."""
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def expect_refusal(flags, line, typed):
    """`line` is the one line refusing the message `typed`: an error, the
    reason in a few words, and the text as typed with its markup as markup
    (its line breaks as spaces)."""
    if not {"error", "nolog"} <= flags:
        raise Failure(f"the refusal is not an error line: {flags} {line!r}")
    expected = f"Not sent: {html_escaped(NOT_FOUND)}. As typed: " + re.sub(r"<br\s*/?>", " ", typed)
    expect_equal(line, expected, "the refusal")
    if "<br" in line.lower() or "\n" in line:
        raise Failure(f"the refusal is more than one line: {line!r}")


def set_reply(direction, state):
    return f"Translation {direction} set to: {STATE_NAMES[state]}"


def query_reply(direction, state):
    return f"{direction.capitalize()} translation is: {STATE_NAMES[state]}{QUERY_TAIL}"


def client_environment(ui=None):
    """Under AddressSanitizer, a client's memory errors end it, but leaks are
    not checked: libpurple and its protocol plug-ins leave many at exit. With
    `ui` the client calls itself by that user interface id."""
    environment = dict(os.environ)
    if "ASAN_OPTIONS" in environment:
        environment["ASAN_OPTIONS"] += ":detect_leaks=0"
    environment.pop("ZORVEK_PURPLE_UI", None)
    if ui:
        environment["ZORVEK_PURPLE_UI"] = ui
    return environment


class Client:
    """One headless libpurple client process and the events it reports. A
    thread reads its events as they come, so a client never waits on a full
    pipe however much the driver sends it at once."""

    def __init__(self, name, args, work, trace=False, folder=None, run=1, ui=None):
        self.name = name
        self.args = args
        self.folder = folder or os.path.join(work, name)
        os.makedirs(self.folder, exist_ok=True)
        label = name if run == 1 else f"{name}-{run}"
        command = [args.client, self.folder]
        if trace:
            command = ["strace", "-f", "-qq", "-e", "trace=connect,sendto,sendmsg",
                       "-o", os.path.join(work, f"{label}.strace")] + command
        self.stderr = open(os.path.join(work, f"{label}.stderr"), "w")
        self.transcript = open(os.path.join(work, f"{label}.events"), "wb")  # every event, for a failure's reader
        self.pending = []  # events not yet taken by a wait
        self.patience = WAIT  # how long a message may take to arrive
        self.ended = False
        self.condition = threading.Condition()
        # A client also ends when its stdin closes.
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self.stderr, bufsize=0, preexec_fn=end_with_this_script,
                                        env=client_environment(ui))
        self.reader = threading.Thread(target=self._read_events, daemon=True)
        self.reader.start()
        self.wait_for(lambda e: e[0] == "ready", "start")

    def _read_events(self):
        partial = b""
        descriptor = self.process.stdout.fileno()
        while True:
            try:
                chunk = os.read(descriptor, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                break
            self.transcript.write(chunk)
            partial += chunk
            *lines, partial = partial.split(b"\n")
            events = [[unescaped(f) for f in line.decode("utf-8", "replace").split("\t")] for line in lines]
            with self.condition:
                self.pending.extend(events)
                self.condition.notify_all()
        with self.condition:
            self.ended = True
            self.condition.notify_all()

    def do(self, *fields):
        self.do_lines([fields])

    def do_lines(self, lines):
        """Writes many commands at once."""
        data = "".join("\t".join(escaped(str(f)) for f in fields) + "\n" for fields in lines).encode()
        try:
            self.process.stdin.write(data)
            self.process.stdin.flush()
        except OSError as error:
            raise Failure(f"{self.name}: cannot write to the client: {error}")

    def wait_for(self, matches, what, timeout=WAIT):
        """Takes the first event that `matches`, waiting at most `timeout`;
        returns it with the events still pending before it."""
        deadline = time.monotonic() + timeout
        with self.condition:
            while True:
                for index, event in enumerate(self.pending):
                    if matches(event):
                        before = self.pending[:index]
                        del self.pending[index]
                        return event, before
                remaining = deadline - time.monotonic()
                if self.ended:
                    raise Failure(f"{self.name}: client exited (status {self.process.poll()}) before {what}; "
                                  f"had {self.pending[-5:]}")
                if remaining <= 0:
                    raise Failure(f"{self.name}: no {what} within {timeout:.0f} s; had {self.pending[-5:]}")
                self.condition.wait(remaining)

    def collect(self, matches, count, what, timeout):
        """Takes the first `count` events that match, in order, waiting at most
        `timeout` in all; on time out says how many came."""
        deadline = time.monotonic() + timeout
        taken = []
        looked = 0  # pending events before this one were looked at and kept
        with self.condition:
            while len(taken) < count:
                kept = self.pending[:looked]
                for event in self.pending[looked:]:
                    if len(taken) < count and matches(event):
                        taken.append(event)
                    else:
                        kept.append(event)
                self.pending[:] = kept
                looked = len(kept)
                if len(taken) == count:
                    break
                remaining = deadline - time.monotonic()
                if self.ended or remaining <= 0:
                    raise Failure(f"{self.name}: {len(taken)} of {count} {what} within {timeout:.0f} s; "
                                  f"last pending {self.pending[-3:]}")
                self.condition.wait(remaining)
        return taken

    def shown(self, conversation, what, flags=None, sender=None):
        """The text of the next message `conversation` shows (with those flags, from that sender)."""
        event, _ = self.wait_for(
            lambda e: e[0] == "shown" and bare(e[1]) == bare(conversation)
            and (flags is None or flags in e[2].split(",")) and (sender is None or e[4] == sender), what,
            self.patience)
        return event[3]

    def shown_exactly(self, conversation, what, flags=None):
        """The text of the next message the conversation of exactly that
        name shows: a room's occupant's IM ("room@server/nick") apart from
        the room and from its other occupants."""
        event, _ = self.wait_for(
            lambda e: e[0] == "shown" and e[1] == conversation and (flags is None or flags in e[2].split(",")),
            what, self.patience)
        return event[3]

    def _system_lines_before(self, conversation, before, with_flags=False):
        # Replies are written while a command or a menu item runs, so they
        # come before its result; they are system messages, not logged.
        lines = [e for e in before if e[0] == "shown" and bare(e[1]) == bare(conversation)
                 and {"system", "nolog"} <= set(e[2].split(","))]
        with self.condition:
            for line in lines:
                self.pending.remove(line)
        return [(set(line[2].split(",")), line[3]) if with_flags else line[3] for line in lines]

    def command(self, conversation, line, with_flags=False):
        """Types a command; returns its status and the system lines it
        showed, each as (flags, text) when `with_flags`."""
        self.do("say", conversation, line)
        event, before = self.wait_for(lambda e: e[0] == "command", f"result of {line}")
        return event[1], self._system_lines_before(conversation, before, with_flags)

    def setting(self, conversation, word):
        """The state number that `/word` says the conversation has."""
        status, replies = self.command(conversation, "/" + word)
        for number, name in STATE_NAMES.items():
            if replies == [query_reply("input" if word == "zorvek_in" else "output", number)]:
                return number
        raise Failure(f"{self.name}: /{word} in {conversation}: {status} {replies}")

    def send(self, conversation, text):
        """Sends a message; returns it as the sender's own conversation
        shows it, which is what was typed, before the bridge."""
        self.do("say", conversation, text)
        return self.shown(conversation, "the message sent", "send")

    def send_with_long_tag(self, conversation, text):
        """Sends a message holding a tag longer than a socket's first write
        takes, then white space between stanzas, as a keep-alive is: newer
        expat in Debian defers parsing a token begun in an earlier read until
        at least as much again has come, so Prosody would hold the message
        until the client's next traffic."""
        shown = self.send(conversation, text)
        self.do("raw", " " * 65536)
        self.wait_for(lambda e: e[0] == "raw-sent", "the white space written")
        return shown

    def menu(self, conversation):
        """The conversation's extended menu, each item as "Top > Item"."""
        self.do("menu", conversation)
        event, _ = self.wait_for(lambda e: e[0] == "menu", "the conversation menu")
        return event[1:]

    def choose(self, conversation, item):
        """Chooses a menu item as the UI does; returns the system lines it showed."""
        self.do("choose", conversation, item)
        event, before = self.wait_for(lambda e: e[0] in ("chosen", "no-menu-item"), f"choosing {item}")
        if event[0] != "chosen":
            raise Failure(f"{self.name}: no menu item {item!r} in {conversation}")
        return self._system_lines_before(conversation, before)

    def actions(self):
        self.do("actions")
        event, _ = self.wait_for(lambda e: e[0] == "actions", "the plug-in actions")
        return event[1:]

    def act(self, label):
        self.do("action", label)
        event, _ = self.wait_for(lambda e: e[0] in ("acted", "no-action"), f"the action {label}")
        if event[0] != "acted":
            raise Failure(f"{self.name}: no plug-in action {label!r}")

    def preference(self, name):
        self.do("pref", name)
        event, _ = self.wait_for(lambda e: e[0] == "pref" and e[1] == name, f"the preference {name}")
        return event[2]

    def set_preference(self, kind, name, value):
        self.do(f"pref-{kind}", name, value)
        self.wait_for(lambda e: e[0] == "pref-set" and e[1] == name, f"setting {name}")

    def title(self, conversation):
        """The conversation window's title, once what the client was told
        before has run (a title changes from the main loop)."""
        self.do("ping")
        self.wait_for(lambda e: e[0] == "pong", "pong")
        self.do("title", conversation)
        event, _ = self.wait_for(lambda e: e[0] == "title", "the title")
        return event[2]

    def dialog(self):
        """The configure dialog's items: each label's text, or "preference=label"."""
        self.do("dialog")
        event, _ = self.wait_for(lambda e: e[0] == "dialog", "the configure dialog")
        return event[1:]

    def log_lines(self, category="zorvek_purple"):
        """How many debug lines of `category` the client was written so far."""
        self.do("log", category)
        event, _ = self.wait_for(lambda e: e[0] == "log", "the debug line count")
        return int(event[1])

    def system_lines(self, conversation, count, what):
        """The next `count` lines of the bridge's own (system, not logged)
        `conversation` shows, each as (flags, text)."""
        events = self.collect(lambda e: e[0] == "shown" and bare(e[1]) == bare(conversation)
                              and {"system", "nolog"} <= set(e[2].split(",")), count, what, self.patience)
        return [(set(e[2].split(",")), e[3]) for e in events]

    def nothing_shown(self, conversation, flags):
        """Fails when `conversation` showed a message with `flags` that no wait took."""
        self.do("ping")
        self.wait_for(lambda e: e[0] == "pong", "pong")
        with self.condition:
            left = [e for e in self.pending if e[0] == "shown" and bare(e[1]) == bare(conversation)
                    and flags in e[2].split(",")]
        if left:
            raise Failure(f"{self.name}: {conversation} showed {left}")

    def details(self):
        """Whether the bridge is loaded, its error, its description and the
        preferences its configure dialog offers."""
        self.do("details")
        event, _ = self.wait_for(lambda e: e[0] == "details", "the plug-in's details")
        return event[1] == "1", event[2], event[3], event[4].split(",") if event[4] else []

    def probed(self, folder):
        """Each file libpurple probed in `folder` at start: "name:ok", or its state and error."""
        self.do("plugins", folder)
        event, _ = self.wait_for(lambda e: e[0] == "plugins", "the probed plug-ins")
        return event[1:]

    def memory(self):
        """The client's resident memory in kB, message histories dropped, and
        whether AddressSanitizer's allocator holds it."""
        self.do("memory")
        event, _ = self.wait_for(lambda e: e[0] == "memory", "the memory figure")
        return int(event[1]), event[2] == "sanitizer"

    def load_bridge(self, bridge, module=None):
        self.do("load", bridge, *([] if module is None else [module]))
        event, _ = self.wait_for(lambda e: e[0] in ("plugin-loaded", "plugin-error"), "plug-in load")
        return event

    def join(self, room, nick):
        self.do("join", room, nick)
        self.wait_for(lambda e: e[0] == "joined" and e[1] == room, f"{self.name} joining {room}", 2 * WAIT)

    def sign_on_xmpp(self, port):
        self.do("account", "xmpp", self.name + "@localhost/zorvek", PASSWORD, str(port))
        self._sign_on()

    def sign_on_irc(self, port):
        self.do("account", "irc", self.name, str(port))
        self._sign_on()

    def _sign_on(self):
        self.wait_for(lambda e: e[0] == "account-added", "account")
        self.do("signon")
        event, _ = self.wait_for(lambda e: e[0] in ("signed-on", "connection-error"), "sign-on", 2 * WAIT)
        if event[0] != "signed-on":
            raise Failure(f"{self.name}: {event}")

    def stop(self):
        """Ends the client; returns its exit status, 0 when all went well."""
        if self.stderr.closed:
            return self.process.returncode
        if self.process.poll() is None:
            try:
                self.do("quit")
                self.process.wait(timeout=WAIT)
            except (Failure, subprocess.TimeoutExpired):
                stop_process(self.process, self.name)
        # A client also ends when its stdin closes, should strace, stopped
        # above, have left it running.
        try:
            self.process.stdin.close()
        except OSError:
            pass
        self.reader.join(timeout=WAIT)
        self.stderr.close()
        self.transcript.close()
        return self.process.returncode


def stop_all(clients, suite):
    """Stops every client still running; an exit status other than 0 fails the suite."""
    suite.stop_clients([client for client in clients if not client.stderr.closed], "its .stderr")


class Prosody:
    """Prosody with a generated configuration, data and log in `work`, and
    an account for each of `users`."""

    def __init__(self, config_template, work, users):
        data = os.path.join(work, "prosody")
        os.makedirs(data)
        with open(config_template) as template:
            config_text = template.read()
        for _attempt in range(3):  # another program may take the free port first
            port = free_port()
            config = os.path.join(data, "prosody.cfg.lua")
            with open(config, "w") as out:
                out.write(config_text.replace("@DATA_DIR@", data).replace("@PORT@", str(port)))
            for user in users:
                subprocess.run(["prosodyctl", "--config", config, "register", user, "localhost", PASSWORD],
                               check=True, timeout=WAIT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.log = open(os.path.join(data, "stdout.txt"), "w")
            self.process = subprocess.Popen(["prosody", "--config", config, "-F"], stdout=self.log,
                                            stderr=subprocess.STDOUT, preexec_fn=end_with_this_script)
            if wait_listening(port, self.process):
                self.port = port
                return
            stop_process(self.process, "prosody")
            self.log.close()
        raise Failure("Prosody did not start; see " + data)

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


def unwrapped(text):
    """A received XMPP message without its XHTML-IM wrapper only."""
    if text.startswith(XHTML_HEAD) and text.endswith(XHTML_TAIL):
        return text[len(XHTML_HEAD):-len(XHTML_TAIL)]
    return text


def expect_equal(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}:\n  got      {str(actual)[:400]!r}\n  expected {str(expected)[:400]!r}")


class Cipher:
    """The letter substitution as learnt from the wire: what the module
    made of every letter, lower and upper case."""

    LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"

    def __init__(self, zorvek_letters):
        if len(zorvek_letters) != len(self.LETTERS) or sorted(zorvek_letters) != sorted(self.LETTERS):
            raise Failure(f"the letters did not come back as a substitution: {zorvek_letters!r}")
        for english, zorvek in zip(self.LETTERS, zorvek_letters):
            if english == zorvek or english.isupper() != zorvek.isupper():
                raise Failure(f"{english!r} became {zorvek!r}")
        self.to_zorvek = str.maketrans(self.LETTERS, zorvek_letters)

    def zorvek(self, text, keep=()):
        """`text` in Zorvek: letters outside tags and the (begin, end) spans of `keep`."""
        return self._translated(text, self.to_zorvek, keep)

    @staticmethod
    def _translated(text, table, keep):
        kept = bytearray(len(text))
        for begin, end in list(keep) + [m.span() for m in re.finditer(r"<[^>]*>?", text)]:
            kept[begin:end] = b"\1" * (end - begin)
        return "".join(c if kept[i] else c.translate(table) for i, c in enumerate(text))


def protected(text):
    """The spans a bridge leaves alone: entities of every form, web
    addresses, and the visible text of links."""
    spans = [m.span() for m in re.finditer(r"&(?:[A-Za-z][A-Za-z0-9]*|#[0-9]+|#[xX][0-9A-Fa-f]+);", text)]
    spans += [m.span() for m in re.finditer(r"(?:[A-Za-z][A-Za-z0-9+.-]*://|www\.)[^\s<>]*", text)]
    spans += [m.span(1) for m in re.finditer(r"<a\s[^>]*>(.*?)</a>", text, re.S)]
    return spans

