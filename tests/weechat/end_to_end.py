#!/usr/bin/env python3
"""The WeeChat bridge end to end: headless WeeChat processes, each with its
own home folder, chatting over an ngircd server that this script starts on
127.0.0.1 on a free port. "you" (alice) runs the bridge; "friend" (bob) runs
without it first, so that what he is shown is what went over the wire, and
then loads it. Two plain IRC clients of this script's own read the exact bytes
of the wire: carol in the channel, and one named like a service. Everything it
writes stays in the --work folder; it stops only the processes it started.

Each WeeChat is typed into through its fifo plug-in and read through the
files its logger plug-in writes, one per buffer.

Exits 0 when every case passes, 1 when one fails, and 77 (skipped) when
weechat-headless, its fifo plug-in, ngircd or strace is not installed.
"""

import argparse
import os
import re
import select
import shutil
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import ngircd  # noqa: E402
from processes import end_with_this_script, off_loopback, stop_process  # noqa: E402
from suite import Failure, Suite  # noqa: E402

SKIPPED = 77
WAIT = 15.0  # seconds, the longest any single step may take

SERVER = "t"  # WeeChat's name for the IRC server
QUERY_TAIL = "Use an argument with this command to set the translation method."
STATE_LIST = ["0 - None", "1 - To English (assume from Zorvek)", "2 - To Zorvek (assume from English)"]
TO_ZORVEK = "To Zorvek (assume from English)"
TO_ENGLISH = "To English (assume from Zorvek)"
LOG_SUFFIX = ".weechatlog"
# The prefixes of logged lines that are no one's message: WeeChat's own
# notes, joins and parts, errors.
NOT_MESSAGES = ("", "--", "-->", "<--", "=!=")


def expect_equal(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}:\n  got      {actual!r}\n  expected {expected!r}")


def wait_until(condition, what, timeout=WAIT):
    """The first true value of `condition()`, polled for at most `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"no {what} within {timeout:.0f} s")
        time.sleep(0.02)


def is_letter(c):
    return ("a" <= c <= "z") or ("A" <= c <= "Z")


def expect_ciphered(wire, typed, protected=()):
    """`wire` is `typed` with every ASCII letter replaced by another of the
    same case, except at the `protected` positions, and every other byte in
    its place."""
    if len(wire) != len(typed):
        raise Failure(f"{wire!r} has not the length of {typed!r}")
    for place, (was, now) in enumerate(zip(typed, wire)):
        if place in protected or not is_letter(was):
            if now != was:
                raise Failure(f"character {place} {was!r} became {now!r}: {wire!r}")
        elif now == was or not is_letter(now) or now.isupper() != was.isupper():
            raise Failure(f"letter {place} {was!r} became {now!r}: {wire!r}")


class WeeChat:
    """One headless WeeChat process with its home folder, which outlives the
    process so that a new start finds the old settings."""

    def __init__(self, name, nick, args, port, plugin=None, trace=False, connect=True):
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
        command = ["weechat-headless", "-d", self.home, "-P", "irc,fifo,logger", "-s", "-a", "--stdout",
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

    def command(self, buffer, command, where=None):
        """Types a command; returns what it printed in `where` (by default
        the same buffer) up to a mark printed after it, but for messages,
        which stay for a wait for them."""
        where = where or buffer
        start = len(self.lines(where))
        self.marks += 1
        mark = f"zorvek-test-mark-{self.marks}"
        self.type(buffer, command)
        self.type(buffer, f"/print -buffer {where} {mark}")

        def marked():
            lines = self.lines(where)[start:]
            for index, line in enumerate(lines):
                if line[2] == mark:
                    return ([line[2] for line in lines[:index] if line[1] in NOT_MESSAGES],)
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


class WireTap:
    """A plain IRC client of this script's: what it receives is the exact
    bytes that went over the wire."""

    def __init__(self, nick, port, channel=None):
        self.nick = nick
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
        self.partial = b""
        self.messages = []  # (sender, target, text) of each PRIVMSG received
        self.send(f"NICK {nick}")
        self.send(f"USER {nick} 0 * :{nick}")
        self.wait(lambda line: line.split(" ")[1:2] == ["001"], "welcome")
        if channel is not None:
            self.send(f"JOIN {channel}")
            self.wait(lambda line: line.split(" ")[1:2] == ["366"], f"joining {channel}")

    def send(self, line):
        self.socket.sendall(line.encode() + b"\r\n")

    def wait(self, matches, what):
        deadline = time.monotonic() + WAIT
        while True:
            *lines, self.partial = self.partial.split(b"\r\n")
            found = None
            for index, raw in enumerate(lines):
                line = raw.decode("utf-8", "replace")
                if line.startswith("PING "):
                    self.send("PONG " + line[5:])
                match = re.match(r":([^! ]+)\S* PRIVMSG (\S+) :(.*)$", line, re.S)
                if match:
                    self.messages.append(match.groups())
                if found is None and matches(line):
                    found = line
                    self.partial = b"\r\n".join(lines[index + 1:] + [self.partial])
                    return found
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise Failure(f"{self.nick}: no {what} within {WAIT:.0f} s")
            ready, _, _ = select.select([self.socket], [], [], remaining)
            if ready:
                chunk = self.socket.recv(1 << 16)
                if not chunk:
                    raise Failure(f"{self.nick}: the server closed the connection")
                self.partial += chunk

    def next_message(self, what):
        """The next PRIVMSG received: (sender, target, text)."""
        if not self.messages:
            self.wait(lambda line: " PRIVMSG " in line, what)
        return self.messages.pop(0)

    def close(self):
        try:
            self.send("QUIT")
        except OSError:
            pass
        self.socket.close()


def bar_item(client, buffer):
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
    text = re.sub(r"\.F\d\d|\.b.", "", contents[-1])
    return text[1:-1] if text.startswith("[") and text.endswith("]") else text


def run(args, server, suite):
    clients = []
    taps = []
    query = f"irc.{SERVER}.bob"  # your query with the friend
    friends_query = f"irc.{SERVER}.alice"
    room = f"irc.{SERVER}.#room"
    typed = "Hello Bob, are you there? It is 5 o'clock."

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
            expect_equal(you.command(query, "/zorvek_out 2"), [f"Translation output set to: {TO_ZORVEK}"],
                         "/zorvek_out 2")
            expect_equal(you.command(query, "/zorvek_in"), ["Input translation is: None", QUERY_TAIL],
                         "/zorvek_in alone")
            expect_equal(you.command(query, "/zorvek_out 7"),
                         ["7 is not a valid translation state. Valid states are:"] + STATE_LIST, "/zorvek_out 7")
            expect_equal(you.command(query, "/zorvek_out"), [f"Output translation is: {TO_ZORVEK}", QUERY_TAIL],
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
            expect_equal(you.command(service_query, "/zorvek_out 2"), [f"Translation output set to: {TO_ZORVEK}"],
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
            expect_equal(you.command(room, "/zorvek_out 2"), [f"Translation output set to: {TO_ZORVEK}"],
                         "/zorvek_out 2 in #room")
            you.type(room, "Hello room")
            sender, target, wire = carol.next_message("your message in #room")
            expect_equal((sender, target), ("alice", "#room"), "the message's sender and target")
            expect_ciphered(wire, "Hello room")
            expect_equal(friend.message(room, "your message in #room"), wire, "what the friend is shown")
            expect_equal(bar_item(you, room), "Zorvek in:off out:Zorvek", "the bar item in #room after the change")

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
            expect_equal(friend.command(friends_query, "/zorvek_in 1"), [f"Translation input set to: {TO_ENGLISH}"],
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
            expect_equal(friend.command(room, "/zorvek_in 1")[0], f"Translation input set to: {TO_ENGLISH}",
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
            expect_equal(you.command(query, "/zorvek_out"), [f"Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                         "the query's setting after the restart")
            expect_equal(you.command(query, "/zorvek_in"), ["Input translation is: None", QUERY_TAIL],
                         "the other setting after the restart")
            you.type(query, typed)
            expect_equal(friend.message(friends_query, "your message"), f"[Translated: {typed}]",
                         "what the friend is shown")

        suite.case("the settings of each buffer survive a restart", settings_survive_a_restart)

        def module_found_or_reported():
            # The plug-in installed alone, as a package lays it out: the
            # module is looked for beside it, then where the module installs.
            prefix = os.path.join(args.work, "prefix")
            plugin_folder = os.path.join(prefix, args.plugin_dir)
            installed_module = os.path.join(prefix, args.module_dir, "user_zorvek.so")
            os.makedirs(plugin_folder, exist_ok=True)
            plugin = os.path.join(plugin_folder, "zorvek_weechat.so")
            shutil.copy(args.plugin, plugin)
            lone = start("lone", "dave", args, None, plugin=plugin, connect=False)
            core = "core.weechat"
            beside = os.path.join(plugin_folder, "user_zorvek.so")
            problem = lone.wait_line(core, lambda line: line[2].startswith("zorvek: user_zorvek is not loaded"),
                                     "the problem at load")[0][2]
            for place in (beside, installed_module):
                if place not in problem:
                    raise Failure(f"the problem does not name {place}: {problem}")
            replies = lone.command(core, "/zorvek_out")
            if len(replies) != 1 or not replies[0].startswith("zorvek: user_zorvek is not loaded"):
                raise Failure(f"/zorvek_out without the module printed {replies}")
            not_a_library = os.path.join(args.work, "not_a_library.so")
            with open(not_a_library, "w") as out:
                out.write("not a library\n")
            # The file the option names is the only one tried.
            replies = lone.command(core, f"/set plugins.var.zorvek.module_path {not_a_library}")
            if not any(not_a_library in line and beside not in line for line in replies):
                raise Failure(f"the problem with a file that is no library does not name it alone: {replies}")
            replies = lone.command(core, f"/set plugins.var.zorvek.module_path {args.module}")
            if "zorvek: the module is loaded" not in replies:
                raise Failure(f"setting the option printed {replies}")
            expect_equal(lone.command(core, "/zorvek_out"), ["Output translation is: None", QUERY_TAIL],
                         "/zorvek_out once loaded")
            # Where installation puts it, it is found with the option empty.
            os.makedirs(os.path.dirname(installed_module), exist_ok=True)
            shutil.copy(args.module, installed_module)
            replies = lone.command(core, "/set plugins.var.zorvek.module_path \"\"")
            if "zorvek: the module is loaded" not in replies:
                raise Failure(f"with the module installed beside the prefix's plug-in folder: {replies}")
            stop(lone)

        suite.case("a missing or broken module names the places searched; the option loads one without a restart",
                   module_found_or_reported)
    finally:
        for tap in taps:
            tap.close()
        for client in list(clients):
            status = client.stop()
            if status != 0:
                print(f"FAIL {client.name} exited with status {status}; see {client.name}.stdout")
                suite.failures.append(f"{client.name} exit")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--plugin", required=True, help="the built zorvek_weechat.so")
    parser.add_argument("--module", required=True, help="the built user_zorvek.so")
    parser.add_argument("--plugin-dir", required=True, help="where the plug-in installs, under the prefix")
    parser.add_argument("--module-dir", required=True, help="where the module installs, under the prefix")
    parser.add_argument("--weechat-plugins", required=True, help="the folder of WeeChat's own plug-ins")
    parser.add_argument("--work", required=True)
    parser.add_argument("--trace-network", action="store_true",
                        help="trace every connect and send of WeeChat; fail on any address off loopback")
    args = parser.parse_args()

    missing = [tool for tool in ("weechat-headless", "ngircd") if shutil.which(tool) is None]
    if args.trace_network and shutil.which("strace") is None:
        missing.append("strace")
    for plugin in ("irc", "fifo", "logger"):
        if not os.path.exists(os.path.join(args.weechat_plugins, plugin + ".so")):
            missing.append(f"WeeChat's {plugin} plug-in")
    if missing:
        print("SKIP: not installed: " + ", ".join(missing) + " (Debian: weechat-headless weechat-plugins ngircd strace)")
        return SKIPPED

    args.work = os.path.abspath(args.work)
    args.plugin = os.path.abspath(args.plugin)
    args.module = os.path.abspath(args.module)
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    started = time.monotonic()
    suite = Suite()
    try:
        server = ngircd.NgircdServer(args.work)
    except RuntimeError as error:
        print(f"FAIL setting up: {error}")
        return 1
    try:
        run(args, server, suite)
    except Failure as failure:
        print(f"FAIL setting up: {failure}")
        suite.failures.append("setup")
    finally:
        server.stop()
    if args.trace_network:
        traces = [os.path.join(args.work, f) for f in sorted(os.listdir(args.work)) if f.endswith(".strace")]
        leaving = [line for trace in traces for line in off_loopback(trace)]
        connects = [line for trace in traces for line in open(trace) if "connect(" in line]
        if len(traces) != 2 or leaving or not connects:
            print("FAIL nothing goes off loopback: " + ("\n  ".join(leaving) or f"traces: {traces}"))
            suite.failures.append("loopback")
        else:
            print("PASS every connect and send of both WeeChats went to 127.0.0.1 or a local socket")
    print(f"{len(suite.failures)} failed, in {time.monotonic() - started:.1f} s")
    return 1 if suite.failures else 0


if __name__ == "__main__":
    sys.exit(main())
