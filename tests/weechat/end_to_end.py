#!/usr/bin/env python3
"""The WeeChat bridge end to end: headless WeeChat processes, each with its
own home folder, chatting over an ngircd server that this script starts on
127.0.0.1 on a free port. "you" (alice) runs the bridge; "friend" (bob) runs
without it first, so that what he is shown is what went over the wire, and
then loads it. Two plain IRC clients of this script's own read the exact bytes
of the wire: carol in the channel, and one named like a service. A small IRC
server of the script's own on 127.0.0.1 sends what a hostile or unusual server
may (nick changes, messages to a channel's operators, an action with text
after it, colours). Further WeeChats start for one case each: mia, whose
module is missing at start; a newcomer installed as the README says; one
upgraded from the plug-in options of an earlier version; and one with the
plug-in alone in a prefix. Everything it writes stays in the --work folder;
it stops only the processes it started.

Each WeeChat is typed into through its fifo plug-in and read through the
files its logger plug-in writes, one per buffer.

Exits 0 when every case passes, 1 when one fails, and 77 (skipped) when
weechat-headless, its fifo plug-in, ngircd or strace is not installed.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from checks import expect_ciphered, expect_equal, wait_until  # noqa: E402
from hostile_server import HostileServer  # noqa: E402
from irc_wire import WireTap  # noqa: E402
from ngircd_suite import run_over_ngircd  # noqa: E402
from processes import end_with_this_script, stop_process  # noqa: E402
import setting_texts  # noqa: E402
from setting_texts import TO_ENGLISH, TO_ZORVEK  # noqa: E402
from suite import Failure, empty_folder, missing_tools, skipped  # noqa: E402

WAIT = 15.0  # seconds, the longest any single step may take

SERVER = "t"  # WeeChat's name for the IRC server
# The bridge's lines in WeeChat start with "zorvek: ".
QUERY_TAIL = "zorvek: " + setting_texts.QUERY_TAIL
STATE_LIST = ["zorvek: " + line for line in setting_texts.STATE_LIST]
LOG_SUFFIX = ".weechatlog"
ALPHABET = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ"
CORE = "core.weechat"
OUTSIDE = "zorvek: /zorvek_out: translation settings belong to IRC queries and channels; type it in one of them"
CANNOT_RUN = "Zorvek cannot run (module not found; see /zorvek status)"
# The prefixes of logged lines that are no one's message: WeeChat's own
# notes, joins and parts, errors.
NOT_MESSAGES = ("", "--", "-->", "<--", "=!=")
ANSI = re.compile(r"\x1b\[[0-9;]*m")  # the colours of logger.file.color_lines


class WeeChat:
    """One headless WeeChat process with its home folder, which outlives the
    process so that a new start finds the old settings."""

    def __init__(self, name, nick, args, port, plugin=None, trace=False, connect=True, autoload=()):
        self.name = name
        self.home = os.path.join(args.work, name)
        os.makedirs(self.home, exist_ok=True)
        self.fifo = os.path.join(self.home, "fifo")
        # Buffer name (lower case) -> how many of its logged lines are taken;
        # a new start takes none of the lines an earlier one logged.
        self.read_lines = {}
        logs = os.path.join(self.home, "logs")
        for log in os.listdir(logs) if os.path.isdir(logs) else []:
            if log.endswith(LOG_SUFFIX):
                self.skip_to_end(log[:-len(LOG_SUFFIX)])
        commands = [
            f"/set fifo.file.path {self.fifo}",
            "/set logger.file.flush_delay 0",  # by default the logger writes every 120 s
            f"/set irc.server_default.nicks {nick}",
            "/set irc.server_default.anti_flood_prio_high 0",
            "/set irc.server_default.anti_flood_prio_low 0",
            "/set weechat.bar.status.items [zorvek]",
        ]
        if port is not None:
            commands += [f"/server add {SERVER} 127.0.0.1/{port} -notls",
                         f"/set irc.server.{SERVER}.addresses 127.0.0.1/{port}"]
        if plugin is not None:
            commands.append(f"/plugin load {plugin}")
        if connect:
            commands.append(f"/connect {SERVER}")
        # Only the plug-ins the test needs, no scripts, nothing fetched.
        command = ["weechat-headless", "-d", self.home, "-P", ",".join(["irc", "fifo", "logger", *autoload]), "-s", "-a", "--stdout",
                   "-r", ";".join(commands)]
        if trace:
            # WeeChat connects in a child it forks, so follow children.
            command = ["strace", "-f", "-qq", "-e", "trace=connect,sendto,sendmsg",
                       "-o", os.path.join(args.work, f"{name}.strace")] + command
        self.output = open(os.path.join(args.work, f"{name}.stdout"), "ab")
        self.output_start = self.output.tell()
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self.output,
                                        stderr=subprocess.STDOUT, preexec_fn=end_with_this_script)
        wait_until(lambda: os.path.exists(self.fifo) and self.process.poll() is None, f"{name}'s fifo")
        if connect:
            self.wait_line(f"irc.server.{SERVER}", lambda line: "Welcome to the Internet Relay Network" in line[2],
                           f"{name} connected")
        self.marks = 0

    def type(self, buffer, text):
        """Types `text` (a line or a command) into the buffer of that full name."""
        if self.process.poll() is not None:
            raise Failure(f"{self.name}: WeeChat has exited with status {self.process.returncode}")
        if "\n" in text:
            raise Failure("one line at a time")
        descriptor = os.open(self.fifo, os.O_WRONLY | os.O_NONBLOCK)
        try:
            os.write(descriptor, f"{buffer} *{text}\n".encode())
        finally:
            os.close(descriptor)

    def lines(self, buffer):
        """Every line its logger wrote for the buffer: (date, prefix, message)."""
        path = os.path.join(self.home, "logs", buffer.lower() + LOG_SUFFIX)
        try:
            with open(path, encoding="utf-8", errors="replace") as log:
                text = log.read()
        except FileNotFoundError:
            return []
        # A line is only whole once its newline is written.
        return [tuple((line.split("\t", 2) + ["", ""])[:3]) for line in text.split("\n")[:-1]]

    def wait_line(self, buffer, matches, what):
        """Takes the next logged line of the buffer that `matches` (skipping
        those before it); returns it and the lines skipped."""
        key = buffer.lower()

        def found():
            lines = self.lines(buffer)
            for index in range(self.read_lines.get(key, 0), len(lines)):
                if matches(lines[index]):
                    skipped = lines[self.read_lines.get(key, 0):index]
                    self.read_lines[key] = index + 1
                    return lines[index], skipped
            return None
        try:
            return wait_until(found, what)
        except Failure as failure:
            raise Failure(f"{self.name}: {failure}; {buffer} ends with {self.lines(buffer)[-3:]}") from None

    def message(self, buffer, what, prefix=None):
        """The text of the next message logged in the buffer (from a nick or an action)."""
        line, _ = self.wait_line(buffer, lambda line: line[1] not in NOT_MESSAGES and
                                 (prefix is None or line[1] == prefix), what)
        return line[2]

    def command(self, buffer, command, where=None, prefixes=False):
        """Types a command; returns what it printed in `where` (by default
        the same buffer) up to a mark printed after it, but for messages,
        which stay for a wait for them; with `prefixes`, each line as
        (prefix, text)."""
        where = where or buffer
        start = len(self.lines(where))
        self.marks += 1
        mark = f"zorvek-test-mark-{self.marks}"
        self.type(buffer, command)
        self.type(buffer, f"/print -buffer {where} {mark}")

        def marked():
            lines = self.lines(where)[start:]
            for index, line in enumerate(lines):
                if ANSI.sub("", line[2]) == mark:
                    return ([(line[1], line[2]) if prefixes else line[2] for line in lines[:index]
                             if line[1] in NOT_MESSAGES],)
            return None
        try:
            return wait_until(marked, f"the output of {command}")[0]
        except Failure as failure:
            raise Failure(f"{self.name}: {failure}; {where} ends with {self.lines(where)[-3:]}") from None

    def skip_to_end(self, buffer):
        self.read_lines[buffer.lower()] = len(self.lines(buffer))

    def stdout_since_start(self):
        self.output.flush()
        with open(self.output.name, "rb") as out:
            out.seek(self.output_start)
            return out.read().decode("utf-8", "replace")

    def stop(self):
        """Quits WeeChat (which writes its settings); returns its exit status."""
        if self.process.poll() is None:
            try:
                self.type("core.weechat", "/quit")
                self.process.wait(timeout=WAIT)
            except (OSError, Failure, subprocess.TimeoutExpired):
                stop_process(self.process, self.name)
        self.output.close()
        return self.process.returncode


def bar_item(client, buffer, raw=False):
    """The text of the bar item "zorvek" in the status bar while `buffer` is
    shown. Headless WeeChat draws no bars, but its dump holds their content."""
    # Its content is built anew when the buffer shown changes.
    client.type(buffer, "/buffer core.weechat")
    client.type(buffer, f"/buffer {buffer}")
    client.command(buffer, "/debug dump core", where="core.weechat")
    contents = re.findall(r"items_content\[\d+\]\[\d+\]: '(.*)' \(item: '\[zorvek\]'", client.stdout_since_start())
    if not contents:
        raise Failure("no bar item \"zorvek\" in the dump")
    # Without its colour codes, and the brackets the bar puts around it.
    text = contents[-1] if raw else re.sub(r"\.F?\d\d|\.b.", "", contents[-1])
    if text == "(null)":  # an empty item
        return ""
    return text[1:-1] if text.startswith("[") and text.endswith("]") else text


def run(args, server, suite):
    clients = []
    taps = []
    query = f"irc.{SERVER}.bob"  # your query with the friend
    friends_query = f"irc.{SERVER}.alice"
    room = f"irc.{SERVER}.#room"
    typed = "Hello Bob, are you there? It is 5 o'clock."
    cipher = {}  # each letter's substitute in Zorvek

    def zorvek(text):
        return "".join(cipher.get(c, c) for c in text)

    def start(*start_args, **start_kwargs):
        client = WeeChat(*start_args, **start_kwargs)
        clients.append(client)
        return client

    def stop(client):
        clients.remove(client)
        status = client.stop()
        if status != 0:
            raise Failure(f"{client.name} exited with status {status}")

    try:
        you = start("you", "alice", args, server.port, plugin=args.plugin, trace=args.trace_network)
        friend = start("friend", "bob", args, server.port, trace=args.trace_network)
        carol = WireTap("carol", server.port, "#room")
        taps.append(carol)
        service = WireTap("HelpServ", server.port)
        taps.append(service)
        you.type(f"irc.server.{SERVER}", "/query bob")

        def command_replies():
            expect_equal(you.command(query, "/zorvek_out 2"), [f"zorvek: Translation output set to: {TO_ZORVEK}"],
                         "/zorvek_out 2")
            expect_equal(you.command(query, "/zorvek_in"), ["zorvek: Input translation is: None", QUERY_TAIL],
                         "/zorvek_in alone")
            # An error has WeeChat's error prefix.
            expect_equal(you.command(query, "/zorvek_out 7", prefixes=True),
                         [("=!=", line) for line in ["zorvek: 7 is not a valid translation state. Valid states are:"]
                          + STATE_LIST], "/zorvek_out 7")
            # Only a state's digit sets it: anything else changes nothing (the next case's wire shows it).
            for bad in ("abc", "on", "2x", "0x2", "1 2", "-1", "02"):
                expect_equal(you.command(query, f"/zorvek_out {bad}", prefixes=True),
                             [("=!=", line) for line in [f"zorvek: {bad} is not a valid translation state. "
                                                         "Valid states are:"] + STATE_LIST], f"/zorvek_out {bad}")
            expect_equal(you.command(query, "/zorvek_out"), [f"zorvek: Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                         "the setting after a bad number")
            # WeeChat prints help in its core buffer.
            help_lines = you.command(query, "/help zorvek_out", where="core.weechat")
            shown = "\n".join(help_lines)
            for wanted in ("/zorvek_out  [0|1|2]", "messages you send", "2: " + TO_ZORVEK, "0: None"):
                if wanted not in shown:
                    raise Failure(f"/help zorvek_out does not say {wanted!r}:\n{shown}")

        suite.case("the commands reply in the buffer, and /help explains them", command_replies)

        def query_message_goes_out_in_zorvek():
            you.type(query, typed)
            expect_equal(you.message(query, "your message"), typed, "what your buffer shows")
            # Nothing of the commands before was sent: this is the friend's first line.
            wire = friend.message(friends_query, "the message from you")
            expect_ciphered(wire, typed)

        suite.case("a query message goes out with every letter substituted; your buffer shows what you typed",
                   query_message_goes_out_in_zorvek)

        def angle_brackets_are_text():
            text = "I <3 you, a<b and c>d, <<ok>>"
            you.type(query, text)
            expect_ciphered(friend.message(friends_query, "the message with < and >"), text)

        suite.case("< and > are text: every letter around them is translated", angle_brackets_are_text)

        def action_stays_an_action():
            you.type(query, "/me waves hello")
            expect_equal(you.message(query, "your action", " *"), "alice waves hello", "your action as shown")
            shown = friend.message(friends_query, "the action from you", " *")
            if not shown.startswith("alice "):
                raise Failure(f"the friend is shown {shown!r}")
            expect_ciphered(shown[len("alice "):], "waves hello")

        suite.case("an action has its words translated and stays an action", action_stays_an_action)

        def other_ctcp_untouched():
            you.type(query, "/ctcp bob VERSION")
            friend.wait_line(f"irc.server.{SERVER}", lambda line: line[2] == "CTCP requested by alice: VERSION",
                             "the CTCP request as sent")
            you.wait_line(f"irc.server.{SERVER}", lambda line: line[2].startswith("CTCP reply from bob: VERSION "),
                          "the friend's answer")

        suite.case("another CTCP message goes untouched, and is answered", other_ctcp_untouched)

        def services_never_translated():
            service_query = f"irc.{SERVER}.HelpServ"  # the fifo wants the case of the nick
            you.type(f"irc.server.{SERVER}", "/query HelpServ")
            expect_equal(you.command(service_query, "/zorvek_out 2"), [f"zorvek: Translation output set to: {TO_ZORVEK}"],
                         "/zorvek_out 2 with HelpServ")
            you.type(service_query, "register alice secret")
            expect_equal(service.next_message("the message to the service"),
                         ("alice", "HelpServ", "register alice secret"), "what the service receives")

        suite.case("a message to a service is never translated", services_never_translated)

        def channel_has_its_own_settings():
            for client in (you, friend):
                client.type(f"irc.server.{SERVER}", "/join #room")
                client.wait_line(room, lambda line: "has joined #room" in line[2] and "carol" not in line[2],
                                 f"{client.name} in #room")
            # A new buffer starts at None, whatever the query holds.
            expect_equal(bar_item(you, room), "Zorvek in:off out:off", "the bar item in #room")
            expect_equal(bar_item(you, query), "Zorvek in:off out:Zorvek", "the bar item in the query")
            you.type(room, "plain words")
            expect_equal(carol.next_message("your plain message"), ("alice", "#room", "plain words"),
                         "the wire with None")
            expect_equal(friend.message(room, "your plain message"), "plain words", "what the friend is shown")
            expect_equal(you.command(room, "/zorvek_out 2"), [f"zorvek: Translation output set to: {TO_ZORVEK}"],
                         "/zorvek_out 2 in #room")
            you.type(room, "Hello room")
            sender, target, wire = carol.next_message("your message in #room")
            expect_equal((sender, target), ("alice", "#room"), "the message's sender and target")
            expect_ciphered(wire, "Hello room")
            expect_equal(friend.message(room, "your message in #room"), wire, "what the friend is shown")
            expect_equal(bar_item(you, room), "Zorvek in:off out:Zorvek", "the bar item in #room after the change")
            # Every letter's substitute, for the lines the hostile server sends.
            you.type(room, ALPHABET)
            wire = carol.next_message("the alphabet")[2]
            expect_ciphered(wire, ALPHABET)
            cipher.update(zip(ALPHABET, wire))
            friend.message(room, "the alphabet")

        suite.case("a channel has settings of its own, shown by the bar item", channel_has_its_own_settings)

        def formatting_codes_in_place():
            url = "http://Example.com/Zorvek?Q=1"
            text = ("\x02bold\x02 \x0304,12red\x03 \x1ditalic\x1d \x1funder\x1f \x16rev\x16 \x0fplain "
                    f"\x04FFaa00hex\x04 see {url} or www.Example.org now")
            you.type(room, text)
            _, _, wire = carol.next_message("the formatted message")
            start = text.index("\x04FFaa00") + 1
            protected = set(range(start, start + 6))
            for address in (url, "www.Example.org"):
                start = text.index(address)
                protected |= set(range(start, start + len(address)))
            expect_ciphered(wire, text, protected)
            friend.message(room, "the formatted message")

        suite.case("formatting codes, hex colours and web addresses cross in place", formatting_codes_in_place)

        def friend_with_bridge_reads_english():
            expect_equal(friend.command("core.weechat", f"/plugin load {args.plugin}"), ['Plugin "zorvek" loaded'],
                         "the friend loading the bridge")
            expect_equal(friend.command(friends_query, "/zorvek_in 1"), [f"zorvek: Translation input set to: {TO_ENGLISH}"],
                         "/zorvek_in 1")
            you.type(query, typed)
            expect_equal(friend.message(friends_query, "your message"), f"[Translated: {typed}]",
                         "what the friend is shown")
            text = "I <3 you, a<b and c>d"
            you.type(query, text)
            expect_equal(friend.message(friends_query, "the message with < and >"), f"[Translated: {text}]",
                         "what the friend is shown")
            you.type(query, "/me waves hello")
            expect_equal(friend.message(friends_query, "your action", " *"), "alice [Translated: waves hello]",
                         "the action the friend is shown")
            # The friend's #room is his own: still None there.
            you.type(room, "Hello room")
            expect_equal(friend.message(room, "your message in #room"), carol.next_message("the same")[2],
                         "the friend's #room, still at None")

        suite.case("the friend with the bridge and /zorvek_in 1 reads what you typed", friend_with_bridge_reads_english)

        def formatting_comes_back():
            expect_equal(friend.command(room, "/zorvek_in 1")[0], f"zorvek: Translation input set to: {TO_ENGLISH}",
                         "/zorvek_in 1 in #room")
            text = "\x02bold\x02 \x0304,12red\x03 \x1ditalic\x1d \x04FFaa00hex\x04 see http://Example.com/Zorvek"
            you.skip_to_end(room)
            you.type(room, text)
            carol.next_message("the formatted message")
            # Both loggers strip the formatting codes alike.
            own = you.message(room, "your formatted message")
            expect_equal(friend.message(room, "your formatted message"), f"[Translated: {own}]",
                         "what the friend is shown")

        suite.case("formatted text comes back as typed", formatting_comes_back)

        def long_message_in_pieces():
            words = " ".join(f"Zorvek{n}" for n in range(250))  # about 2,000 characters
            you.type(query, words)
            pieces = []
            while len(" ".join(pieces)) < len(words):
                shown = friend.message(friends_query, f"piece {len(pieces) + 1} of the long message")
                if not (shown.startswith("[Translated: ") and shown.endswith("]")):
                    raise Failure(f"piece {len(pieces) + 1} is not bracketed: {shown[:80]!r}")
                pieces.append(shown[len("[Translated: "):-1])
            # WeeChat cuts at spaces and leaves them out.
            expect_equal(" ".join(pieces), words, "the pieces joined")
            if len(pieces) < 4:
                raise Failure(f"{len(pieces)} pieces; WeeChat was expected to cut the message")

        suite.case("a long message goes in pieces, each translated and bracketed", long_message_in_pieces)

        def settings_survive_a_restart():
            nonlocal you
            stop(you)
            you = start("you", "alice", args, server.port, plugin=args.plugin)
            you.type(f"irc.server.{SERVER}", "/query bob")
            expect_equal(you.command(query, "/zorvek_out"), [f"zorvek: Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                         "the query's setting after the restart")
            expect_equal(you.command(query, "/zorvek_in"), ["zorvek: Input translation is: None", QUERY_TAIL],
                         "the other setting after the restart")
            you.type(query, typed)
            expect_equal(friend.message(friends_query, "your message"), f"[Translated: {typed}]",
                         "what the friend is shown")

        suite.case("the settings of each buffer survive a restart", settings_survive_a_restart)

        def names_kept_as_typed():
            you.type(f"irc.server.{SERVER}", "/join #room")
            you.wait_line(room, lambda line: "has joined #room" in line[2], "you in #room again")
            text = "carol: see #room and #Zorvek, then dave: ok"
            you.type(room, text)
            _, _, wire = carol.next_message("the addressed message")
            kept = set(range(len("carol")))
            for name in ("#room", "#Zorvek"):
                kept |= set(range(text.index(name), text.index(name) + len(name)))
            expect_ciphered(wire, text, kept)
            friend.message(room, "the addressed message")
            # Someone not in the channel is no addressee.
            you.type(room, "dave: hello")
            expect_ciphered(carol.next_message("the message to no member")[2], "dave: hello")
            friend.message(room, "the message to no member")

        suite.case("in a channel a member addressed and channel names go as typed", names_kept_as_typed)

        def buffer_option_takes_effect():
            option = f"zorvek.buffer.irc.{SERVER}.#room"

            def sent(text):
                you.type(room, text)
                wire = carol.next_message(f"your message {text!r}")[2]
                friend.message(room, f"your message {text!r}")
                return wire

            you.command(CORE, f'/set {option} "in:0 out:0"')
            expect_equal(sent("plain again"), "plain again", "the wire after /set out:0")
            expect_equal(bar_item(you, room), "Zorvek in:off out:off", "the bar item after /set")
            you.command(CORE, f'/set {option} "in:0 out:2"')
            expect_ciphered(sent("Zorvek again"), "Zorvek again")
            # A value that is no setting is refused, and changes nothing.
            for bad in ("sideways", "in:0x2 out:2", "in:0 out:2x", "in:0  out:0", "in: 0 out:0", "in:0 out:0 ",
                        "in:0 out:0 original:on", "in:1 out:2 original:1 original:1"):
                replies = you.command(CORE, f'/set {option} "{bad}"', prefixes=True)
                if not any(prefix == "=!=" for prefix, _ in replies):
                    raise Failure(f"/set of {bad!r} printed {replies}")
            expect_ciphered(sent("Still Zorvek"), "Still Zorvek")
            you.command(CORE, f"/unset {option}")
            expect_equal(sent("unset plain"), "unset plain", "the wire after /unset")
            # The file, written by /save, edited and read again by /reload.
            you.command(room, "/zorvek_out 2")
            you.command(CORE, "/save zorvek")
            path = os.path.join(you.home, "zorvek.conf")
            with open(path) as conf:
                text = conf.read()
            line = next((line for line in text.splitlines() if "#room" in line and "out:2" in line), None)
            if line is None:
                raise Failure(f"zorvek.conf does not hold #room's setting:\n{text}")
            with open(path, "w") as conf:
                conf.write(text.replace(line, line.replace("out:2", "out:0")))
            you.command(CORE, "/reload zorvek")
            expect_equal(sent("edited plain"), "edited plain", "the wire after the edited file was reloaded")
            you.command(room, "/zorvek_out 2")
            expect_ciphered(sent("Back in Zorvek"), "Back in Zorvek")

        suite.case("/set, /unset, /save and /reload of a buffer's option take effect at the next message",
                   buffer_option_takes_effect)

        def commands_outside_conversations():
            for buffer in (CORE, f"irc.server.{SERVER}"):
                expect_equal(you.command(buffer, "/zorvek_out 2", prefixes=True), [("=!=", OUTSIDE)],
                             f"/zorvek_out 2 in {buffer}")
                expect_equal(bar_item(you, buffer), "", f"the bar item in {buffer}")
            # /fset's buffer shows no lines of its own: the reply goes to the core buffer.
            you.command(CORE, "/plugin load fset")
            you.type(CORE, "/fset zorvek")
            expect_equal(you.command("fset.fset", "/zorvek_out 2", where=CORE, prefixes=True), [("=!=", OUTSIDE)],
                         "/zorvek_out 2 in /fset's buffer")
            status = you.command("fset.fset", "/zorvek status", where=CORE)
            if len(status) != 1 or not status[0].startswith("zorvek: user_zorvek is loaded from "):
                raise Failure(f"/zorvek status in /fset's buffer: {status}")
            you.command(CORE, "/plugin unload fset")
            stored = you.command(CORE, "/set zorvek.buffer.*")
            if any("core" in line or "server" in line or "fset" in line for line in stored):
                raise Failure(f"a setting was stored for a buffer that is no conversation: {stored}")

        suite.case("the commands outside a query or channel say where settings belong, and store nothing",
                   commands_outside_conversations)

        hostile = HostileServer(WAIT)
        taps.append(hostile)
        hostile_channel = "irc.h.#c"

        def hostile_server_joined():
            you.type(CORE, f"/server add h 127.0.0.1/{hostile.port} -notls")
            you.type(CORE, "/connect h")
            hostile.accept()
            hostile.wait(lambda line: line.startswith("USER "), "registration")
            you.wait_line("irc.server.h", lambda line: "Welcome to the Internet Relay Network" in line[2],
                          "the welcome of the hostile server")
            you.type("irc.server.h", "/join #c")
            hostile.wait(lambda line: line.startswith("JOIN "), "join")
            you.wait_line(hostile_channel, lambda line: "has joined #c" in line[2], "you in #c")
            for command in ("/zorvek_in 1", "/zorvek_out 2"):
                you.command(hostile_channel, command)

        suite.case("a second, hostile server of the test's own on 127.0.0.1", hostile_server_joined)

        def settings_follow_a_nick_change():
            you.type("irc.server.h", "/query eve")
            for command in ("/zorvek_in 1", "/zorvek_out 2"):
                you.command("irc.h.eve", command)
            hostile.send(":eve!u@127.0.0.1 NICK :eve2")
            you.wait_line(hostile_channel, lambda line: "eve2" in line[2], "eve's new nick in #c")
            you.wait_line("irc.h.eve2", lambda line: line[2] == "zorvek: Zorvek settings follow eve to eve2 (received: "
                          "English, sent: Zorvek).", "the line that says the settings followed")
            expect_equal(bar_item(you, "irc.h.eve2"), "Zorvek in:English out:Zorvek", "the bar item of eve2's query")
            hostile.send(f":eve2!u@127.0.0.1 PRIVMSG alice :{zorvek('Hello again')}")
            expect_equal(you.message("irc.h.eve2", "eve2's message"), "[Translated: Hello again]",
                         "what eve2's query shows")
            you.type("irc.h.eve2", "Hi there")
            line = hostile.wait(lambda line: line.startswith("PRIVMSG eve2 "), "your message to eve2")
            expect_equal(line, f"PRIVMSG eve2 :{zorvek('Hi there')}", "what goes to eve2")
            stored = you.command(CORE, "/set zorvek.buffer.irc.h.*")
            stored = [line.strip() for line in stored]
            if not any(line.startswith("zorvek.buffer.irc.h.eve2 = ") for line in stored) or \
                    any(line.startswith("zorvek.buffer.irc.h.eve = ") for line in stored):
                raise Failure(f"the stored options after the nick change: {stored}")

        suite.case("a nick change takes the query's settings and its option to the new nick",
                   settings_follow_a_nick_change)

        def status_message_follows_the_channel():
            hostile.send(f":eve2!u@127.0.0.1 PRIVMSG @#c :{zorvek('For the operators')}")
            line, _ = you.wait_line(hostile_channel, lambda line: "Translated" in line[2] or "operators" in line[2]
                                    or zorvek("operators") in line[2], "the message to #c's operators")
            if "[Translated: For the operators]" not in line[2]:
                raise Failure(f"#c shows {line}")
            you.type(hostile_channel, "/msg @#c Ops only")
            line = hostile.wait(lambda line: line.startswith("PRIVMSG @#c "), "your message to #c's operators")
            expect_equal(line, f"PRIVMSG @#c :{zorvek('Ops only')}", "what goes to @#c")

        suite.case("a message to a channel's operators (@#c) has the channel's settings, both ways",
                   status_message_follows_the_channel)

        def action_with_text_after_it():
            hostile.send(f":eve2!u@127.0.0.1 PRIVMSG #c :\x01ACTION {zorvek('waves')}\x01 extra")
            line, skipped = you.wait_line(hostile_channel, lambda line: line[1] not in NOT_MESSAGES[1:],
                                          "eve2's action")
            expect_equal(line[1:], (" *", "eve2 [Translated: waves] extra"), "the action as shown")
            mark = you.command(hostile_channel, "/print -buffer irc.server.h zorvek-test-ctcp",
                               where="irc.server.h")
            if any("CTCP" in text for text in mark):
                raise Failure(f"the rest was taken for a CTCP message: {mark}")

        suite.case("an action with text after its closing mark is one line: its words translated, the rest as it came",
                   action_with_text_after_it)

        def bracket_drawn_plain():
            you.command(CORE, "/set logger.file.color_lines on")
            hostile.send(f":eve2!u@127.0.0.1 PRIVMSG #c :{zorvek('Red')} \x0304")
            you.wait_line(hostile_channel, lambda line: "Translated: Red" in line[2], "eve2's coloured message")
            you.command(CORE, "/set logger.file.color_lines off")
            shown = next(line[2] for line in reversed(you.lines(hostile_channel)) if "Translated: Red" in line[2])
            # The log's ANSI colours: a reset between the colour and the bracket.
            if not re.search(r"\[Translated: Red \x1b\[[0-9;]*m+\x1b\[0m\]", shown):
                raise Failure(f"the bracket after a colour: {shown!r}")

        suite.case("a received text ending in a colour has a reset before the closing bracket", bracket_drawn_plain)

        def nick_change_to_a_channel_moves_nothing():
            hostile.send(":eve2!u@127.0.0.1 NICK :#c")
            you.command(CORE, "/print sync")
            expect_equal(you.command(hostile_channel, "/zorvek_in"),
                         [f"zorvek: Input translation is: {TO_ENGLISH}", QUERY_TAIL], "#c's own setting")
            stored = [line.strip() for line in you.command(CORE, "/set zorvek.buffer.irc.h.*")]
            if not any(line.startswith("zorvek.buffer.irc.h.eve2 = ") for line in stored):
                raise Failure(f"a server's NICK to a channel name moved eve2's settings: {stored}")

        suite.case("a server's NICK to a channel's name moves no settings", nick_change_to_a_channel_moves_nothing)

        def nick_change_onto_settings_of_its_own():
            # fay's query translates both ways; gus, who has no query, chose to send into English.
            you.type("irc.server.h", "/query fay")
            for command in ("/zorvek_in 1", "/zorvek_out 2"):
                you.command("irc.h.fay", command)
            you.command(CORE, '/set zorvek.buffer.irc.h.gus "in:0 out:1"')
            hostile.send(":fay!u@127.0.0.1 NICK :gus")
            line, _ = you.wait_line("irc.h.gus", lambda line: line[2].startswith("zorvek: "), "what the query is told")
            expect_equal(line[2], "zorvek: gus has Zorvek settings of its own, kept (received: off, sent: English); "
                         "fay's (received: English, sent: Zorvek) are dropped.", "what the query is told")
            you.type("irc.h.gus", "Hi Gus")
            decipher = {wire: typed for typed, wire in cipher.items()}
            expect_equal(hostile.wait(lambda line: line.startswith("PRIVMSG gus "), "your message to gus"),
                         "PRIVMSG gus :" + "".join(decipher.get(c, c) for c in "Hi Gus"), "gus's own setting on the wire")
            stored = [line.strip() for line in you.command(CORE, "/set zorvek.buffer.irc.h.*")]
            if not any(line.startswith('zorvek.buffer.irc.h.gus = "in:0 out:1"') for line in stored) or \
                    any(line.startswith("zorvek.buffer.irc.h.fay = ") for line in stored):
                raise Failure(f"the stored options after the nick change: {stored}")
            # Whoever takes the nick fay next starts from None.
            hostile.send(f":fay!u@127.0.0.1 PRIVMSG alice :{zorvek('New here')}")
            expect_equal(you.message("irc.h.fay", "the new fay's message"), zorvek("New here"), "the new fay's query")

        suite.case("a nick change onto a nick with settings of its own keeps them, drops the old, and says so",
                   nick_change_onto_settings_of_its_own)

        def names_of_any_length_and_bytes():
            # Names too long for a log file's name are looked at through the
            # bar item, the stored options and the wire.
            mid, long_a, long_b, odd = "m" * 320, "n" * 1100 + "a", "n" * 1100 + "b", "o=d\x02d#\u00eb"
            for nick in (mid, long_a, long_b, odd):
                you.type("irc.server.h", f"/query {nick}")
            for nick in (mid, long_a, odd):
                you.type(f"irc.h.{nick}", "/zorvek_out 2")
            you.type(f"irc.h.{long_a}", "/zorvek_in 1")
            # kit, with settings, takes a nick too long to be an option's name.
            kit = "k" * 1100 + "z"
            you.type("irc.server.h", "/query kit")
            you.command("irc.h.kit", "/zorvek_out 2")
            hostile.send(":kit!u@127.0.0.1 JOIN #c")
            hostile.send(f":kit!u@127.0.0.1 NICK :{kit}")
            you.wait_line(hostile_channel, lambda line: "is now known as" in line[2] and kit in line[2], "kit's new nick")
            for nick, typed in ((mid, "Hello middle"), (odd, "Hello odd"), (long_a, "Hello long"), (long_b, "Hello other"),
                                (kit, "Hello kit")):
                you.type(f"irc.h.{nick}", typed)
                expect_equal(hostile.wait(lambda line: line.startswith(f"PRIVMSG {nick} "), f"your message to {nick[:8]}"),
                             f"PRIVMSG {nick} :{typed if nick == long_b else zorvek(typed)}", f"the wire to {nick[:8]}")

            def stored():
                names = {}
                for line in you.command(CORE, "/set zorvek.buffer.irc.h.*"):
                    match = re.match(r'\s*zorvek\.buffer\.(.*) = "([^"]*)"', line)
                    if match:
                        names[match.group(1)] = match.group(2)
                return names
            names = stored()
            for nick, value in ((mid, "in:0 out:2"), (odd, "in:0 out:2")):
                expect_equal(names.get(f"irc.h.{nick}"), value, f"the option of {nick[:8]}, named as the buffer")
            fitted = {name: value for name, value in names.items() if len(name) > 400}
            if sorted(fitted.values()) != ["in:0 out:2", "in:1 out:2"] or \
                    any(len(name.encode()) != 1024 or not re.search(r"~[0-9a-f]{32}$", name) for name in fitted):
                raise Failure(f"the options of the long names: { {name[:12] + '...' + name[-34:]: value for name, value in fitted.items()} }")
            if "irc.h.kit" in names:
                raise Failure("kit's option stayed after the nick change")
            for attempt in ("", " after /reload zorvek"):
                expect_equal(bar_item(you, f"irc.h.{long_a}"), "Zorvek in:English out:Zorvek", f"{long_a[:8]}...a{attempt}")
                expect_equal(bar_item(you, f"irc.h.{long_b}"), "Zorvek in:off out:off", f"{long_b[:8]}...b{attempt}")
                expect_equal(bar_item(you, f"irc.h.{kit}"), "Zorvek in:off out:Zorvek", f"{kit[:8]}...z{attempt}")
                you.command(CORE, "/save zorvek")
                you.command(CORE, "/reload zorvek")
            expect_equal(stored(), names, "the options after /save and /reload")
            # The fitted option stands for its conversation: a change to it is that conversation's.
            fitted_a = next(name for name, value in fitted.items() if value == "in:1 out:2")
            you.command(CORE, f'/set zorvek.buffer.{fitted_a} "in:0 out:0"')
            expect_equal(bar_item(you, f"irc.h.{long_a}"), "Zorvek in:off out:off", f"{long_a[:8]}...a after /set")
            if you.process.poll() is not None:
                raise Failure("WeeChat has exited")

        suite.case("names of any length and bytes from a server: each conversation's settings apart, under names "
                   "zorvek.conf holds", names_of_any_length_and_bytes)

        def fail_closed():
            missing = os.path.join(args.work, "missing", "user_zorvek.so")
            os.makedirs(os.path.dirname(missing), exist_ok=True)
            mia = start("mia", "mia", args, server.port, plugin=args.plugin)
            mia.command(CORE, f"/set zorvek.file.module_path {missing}")
            stop(mia)
            mia = start("mia", "mia", args, server.port, plugin=args.plugin)
            # At load a line, with where the whole problem is told; the places only there.
            line = mia.wait_line(CORE, lambda line: "cannot run" in line[2], "the problem at load")[0]
            expect_equal(line[1:], ("=!=", f"zorvek: {CANNOT_RUN}."), "the problem at load")
            status = mia.command(CORE, "/zorvek status", prefixes=True)
            if len(status) != 1 or status[0][0] != "=!=" or missing not in status[0][1] or \
                    "set zorvek.file.module_path" not in status[0][1] or "/zorvek_out 0" not in status[0][1]:
                raise Failure(f"/zorvek status: {status}")
            mias_query = f"irc.{SERVER}.carol"
            mia.type(f"irc.server.{SERVER}", "/join #room")
            mia.wait_line(room, lambda line: "has joined #room" in line[2], "mia in #room")
            mia.type(f"irc.server.{SERVER}", "/query carol")
            # Chosen while the module cannot run: kept, and the buffer says what that means.
            for buffer in (mias_query, room):
                expect_equal(mia.command(buffer, "/zorvek_out 2", prefixes=True),
                             [("", f"zorvek: Translation output set to: {TO_ZORVEK}"),
                              ("=!=", f"zorvek: {CANNOT_RUN}: what you send here is held back, not sent, until it runs.")],
                             f"/zorvek_out 2 in {buffer} while the module cannot run")
                mia.command(buffer, "/zorvek_in 1")
            long_text = " ".join(f"Secret{n}" for n in range(250))  # about 2,000 bytes
            for buffer, text in ((mias_query, "secret words"), (mias_query, "/me waves"), (room, "room secret"),
                                 (mias_query, "x" * 150 + " " + "y" * 150), (room, long_text)):
                before = len(mia.lines(buffer))
                mia.skip_to_end(buffer)
                mia.type(buffer, text)
                typed = text.replace("/me ", "")
                lines = []
                while " ".join(lines) != typed:
                    line, skipped = mia.wait_line(buffer, lambda line: line[1] == "=!=", f"the refusal of {text[:40]!r}")
                    prefix = f"zorvek: Not sent: {CANNOT_RUN}. As typed: "
                    if not line[2].startswith(prefix) or len(f"{line[1]}\t{line[2]}".encode()) > 512:
                        raise Failure(f"the refusal: {line[2]!r}")
                    lines.append(line[2][len(prefix):])
                    if not typed.startswith(" ".join(lines)):
                        raise Failure(f"the refusal of {text[:40]!r} does not carry it: {lines}")
                # One line where it fits; and nothing shown as if sent.
                if len(typed) < 400 and len(lines) != 1:
                    raise Failure(f"{len(lines)} refusal lines for {text!r}")
                mia.command(buffer, "/print sync")
                shown = [line for line in mia.lines(buffer)[before:] if line[1] not in NOT_MESSAGES]
                expect_equal(shown, [], f"what {buffer} shows as sent of {text[:40]!r}")
            # Nothing went out: the next thing carol receives from mia is a notice.
            mia.type(mias_query, "/notice carol probe")
            carol.wait(lambda line: line.startswith(":mia!") and " NOTICE carol :probe" in line, "mia's notice")
            sent = [message for message in carol.messages if message[0] == "mia"]
            expect_equal(sent, [], "what mia sent while the module could not run")
            expect_equal(bar_item(mia, mias_query), "Zorvek in:English out:Zorvek cannot run",
                         "the bar item while the module cannot run")
            if not re.search(r"\.F?\d\dcannot run", bar_item(mia, mias_query, raw=True)):
                raise Failure("\"cannot run\" is not in a colour of its own")
            # Received messages: shown as they came, the buffer told once.
            for buffer, target in ((mias_query, "mia"), (room, "#room")):
                before = len(mia.lines(buffer))
                for text in ("First one", "Second one"):
                    carol.send(f"PRIVMSG {target} :{zorvek(text)}")
                    line, _ = mia.wait_line(buffer, lambda line: line[1].lstrip("@+") == "carol", f"carol's {text!r}")
                    expect_equal(line[2], zorvek(text), "a message shown as it came")
                mia.command(buffer, "/print sync")
                notices = [line[2] for line in mia.lines(buffer)[before:] if line[1] == "=!="]
                if len(notices) != 1 or not notices[0].startswith("zorvek: Received messages are not translated"):
                    raise Failure(f"{buffer} was told {notices}")
            # The file put back: the next message goes in Zorvek, no restart.
            shutil.copy(args.module, missing)
            mia.type(mias_query, "Now it works")
            expect_equal(carol.next_message("mia's message once the module is back"),
                         ("mia", "carol", zorvek("Now it works")), "the wire once the module is back")
            carol.send(f"PRIVMSG mia :{zorvek('Read it')}")
            expect_equal(mia.message(mias_query, "carol's message once the module is back", "carol"),
                         "[Translated: Read it]", "a message received once the module is back")
            expect_equal(bar_item(mia, mias_query), "Zorvek in:English out:Zorvek", "the bar item once it runs")
            stop(mia)

        suite.case("with the module missing nothing goes out untranslated, and each buffer says so once it runs again",
                   fail_closed)

        def one_user_install():
            # As the README installs it: the plug-in among WeeChat's, the
            # module in a folder of its own in WeeChat's data folder.
            home = os.path.join(args.work, "newcomer")
            for folder in ("plugins", "zorvek"):
                os.makedirs(os.path.join(home, folder), exist_ok=True)
            shutil.copy(args.plugin, os.path.join(home, "plugins", "zorvek.so"))
            shutil.copy(args.module, os.path.join(home, "zorvek", "user_zorvek.so"))
            newcomer = start("newcomer", "nia", args, None, connect=False, autoload=("zorvek",))
            # Loaded at start before the logger, so its lines are read from /plugin list.
            listed = newcomer.command(CORE, "/plugin list zorvek")
            if not any(line.strip().startswith("zorvek: Chat in Zorvek") for line in listed):
                raise Failure(f"zorvek is not loaded at start: {listed}")
            log = newcomer.stdout_since_start()
            if re.search(r"(?i)error|failed|unable|not found", log):
                raise Failure(f"WeeChat's log at start tells of an error: {log}")
            replies = newcomer.command(CORE, "/plugin reload zorvek", prefixes=True)
            expect_equal(replies, [("", 'Plugin "zorvek" unloaded'), ("", 'Plugin "zorvek" loaded')],
                         "/plugin reload zorvek")
            replies = newcomer.command(CORE, "/plugin unload zorvek", prefixes=True)
            replies += newcomer.command(CORE, "/plugin load zorvek", prefixes=True)
            expect_equal(replies, [("", 'Plugin "zorvek" unloaded'), ("", 'Plugin "zorvek" loaded')],
                         "/plugin unload zorvek, /plugin load zorvek")
            stop(newcomer)

        suite.case("installed for one user as the README says, it loads by its name with no error",
                   one_user_install)

        def old_options_moved():
            home = os.path.join(args.work, "upgrader")
            os.makedirs(home, exist_ok=True)
            with open(os.path.join(home, "plugins.conf"), "w") as conf:
                conf.write(f'[var]\nzorvek.module_path = "{args.module}"\n'
                           f'zorvek.settings.irc.{SERVER}.Bob = "in:1 out:2"\n'
                           f'zorvek.settings.irc.{SERVER}.#room = "in:0 out:2"\n'
                           f'[desc]\nzorvek.module_path = "path of the user_zorvek.so module"\n')
            upgrader = start("upgrader", "uma", args, None, plugin=args.plugin, connect=False)
            upgrader.wait_line(CORE, lambda line: line[2] == "zorvek: 3 values moved from plugins.var.zorvek to "
                               "zorvek.conf (/fset zorvek shows them)", "the note of the move")
            stored = [line.strip() for line in upgrader.command(CORE, "/set zorvek.*")]
            for wanted in (f'zorvek.buffer.irc.{SERVER}.bob = "in:1 out:2"',
                           f'zorvek.buffer.irc.{SERVER}.#room = "in:0 out:2"',
                           f'zorvek.file.module_path = "{args.module}"'):
                if not any(line.startswith(wanted) for line in stored):
                    raise Failure(f"no {wanted} in {stored}")
            left = [line.strip() for line in upgrader.command(CORE, "/set plugins.*zorvek*")]
            if any(line.startswith("plugins.") for line in left):
                raise Failure(f"the old options are still there: {left}")
            stop(upgrader)
            upgrader = start("upgrader", "uma", args, None, plugin=args.plugin, connect=False)
            since_start = upgrader.command(CORE, "/print sync")
            moved = [line for line in since_start if "moved" in line]
            stop(upgrader)
            expect_equal(moved, [], "a second start's notes")

        suite.case("the values of plugins.var.zorvek move to zorvek.conf once, and the core buffer says so",
                   old_options_moved)

        def module_found_or_reported():
            # The plug-in installed alone, as a package lays it out: the
            # module is looked for in WeeChat's data folder, beside the
            # plug-in, then where the module installs.
            prefix = os.path.join(args.work, "prefix")
            plugin_folder = os.path.join(prefix, args.plugin_dir)
            installed_module = os.path.join(prefix, args.module_dir, "user_zorvek.so")
            os.makedirs(plugin_folder, exist_ok=True)
            plugin = os.path.join(plugin_folder, "zorvek.so")
            shutil.copy(args.plugin, plugin)
            lone = start("lone", "dave", args, None, plugin=plugin, connect=False)
            core = "core.weechat"
            own = os.path.join(lone.home, "zorvek", "user_zorvek.so")
            beside = os.path.join(plugin_folder, "user_zorvek.so")
            line = lone.wait_line(core, lambda line: "cannot run" in line[2], "the problem at load")[0]
            expect_equal(line[1:], ("=!=", f"zorvek: {CANNOT_RUN}."), "the problem at load")
            status = lone.command(core, "/zorvek", prefixes=True)
            if len(status) != 1 or not status[0][1].startswith("zorvek: Zorvek cannot run: user_zorvek is not loaded"):
                raise Failure(f"/zorvek: {status}")
            places = [status[0][1].find(place + ";") for place in (own, beside, installed_module)]
            if -1 in places or places != sorted(places):
                raise Failure(f"/zorvek does not name {own}, {beside}, {installed_module} in order: {status[0][1]}")
            expect_equal(lone.command(core, "/zorvek status"), [status[0][1]], "/zorvek status")
            not_a_library = os.path.join(args.work, "not_a_library.so")
            with open(not_a_library, "w") as out:
                out.write("not a library\n")
            # The file the option names is the only one tried.
            replies = lone.command(core, f"/set zorvek.file.module_path {not_a_library}")
            if not any(not_a_library in line and beside not in line for line in replies):
                raise Failure(f"the problem with a file that is no library does not name it alone: {replies}")
            replies = lone.command(core, f"/set zorvek.file.module_path {args.module}")
            if f"zorvek: user_zorvek is loaded from {args.module}." not in replies:
                raise Failure(f"setting the option printed {replies}")
            expect_equal(lone.command(core, "/zorvek status"), [f"zorvek: user_zorvek is loaded from {args.module}."],
                         "/zorvek status once loaded")
            # Where installation puts it, it is found with the option empty.
            os.makedirs(os.path.dirname(installed_module), exist_ok=True)
            shutil.copy(args.module, installed_module)
            replies = lone.command(core, "/set zorvek.file.module_path \"\"")
            if f"zorvek: user_zorvek is loaded from {installed_module}." not in replies:
                raise Failure(f"with the module installed beside the prefix's plug-in folder: {replies}")
            stop(lone)

        suite.case("a missing or broken module names the places searched; the option loads one without a restart",
                   module_found_or_reported)
    finally:
        for tap in taps:
            tap.close()
        suite.stop_clients(clients, "{}.stdout")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--plugin", required=True, help="the built zorvek.so")
    parser.add_argument("--module", required=True, help="the built user_zorvek.so")
    parser.add_argument("--plugin-dir", required=True, help="where the plug-in installs, under the prefix")
    parser.add_argument("--module-dir", required=True, help="where the module installs, under the prefix")
    parser.add_argument("--weechat-plugins", required=True, help="the folder of WeeChat's own plug-ins")
    parser.add_argument("--work", required=True)
    parser.add_argument("--trace-network", action="store_true",
                        help="trace every connect and send of WeeChat; fail on any address off loopback")
    args = parser.parse_args()

    missing = missing_tools(["weechat-headless", "ngircd"] + (["strace"] if args.trace_network else []))
    for plugin in ("irc", "fifo", "logger"):
        if not os.path.exists(os.path.join(args.weechat_plugins, plugin + ".so")):
            missing.append(f"WeeChat's {plugin} plug-in")
    if missing:
        return skipped(missing, "weechat-headless weechat-plugins ngircd strace")

    args.work = empty_folder(args.work)
    args.plugin = os.path.abspath(args.plugin)
    args.module = os.path.abspath(args.module)
    return run_over_ngircd(args, run, 2, "both WeeChats")


if __name__ == "__main__":
    sys.exit(main())
