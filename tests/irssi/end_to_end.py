#!/usr/bin/env python3
"""The irssi module end to end: a real irssi (Debian's, unmodified) in a
tmux server of its own, with its own --home folder, chatting as alice over
an ngircd server that this script starts on 127.0.0.1 on a free port. The
module is installed for one user as the README says and loaded by its name.
Plain IRC clients of this script's own read the exact bytes of the wire:
bob, the friend in the query and in #room, and one named like a service. A
small IRC server of the script's own sends names of any length and bytes.
One irssi session serves most cases; a restart shows what is kept.
Everything it writes stays in the --work folder; it stops only the
processes it started, by their ids.

Exits 0 when every case passes, 1 when one fails, and 77 (skipped) when
irssi, tmux, ngircd or strace is not installed.
"""

import argparse
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from checks import expect_ciphered, expect_equal, positions, wait_until  # noqa: E402
from irc_wire import WireTap  # noqa: E402
from ngircd_suite import run_over_ngircd  # noqa: E402
import setting_texts  # noqa: E402
from setting_texts import TO_ENGLISH, TO_ZORVEK  # noqa: E402
from suite import Failure, empty_folder, missing_tools, skipped  # noqa: E402

from hostile_server import HostileServer  # noqa: E402
from irssi_process import Irssi  # noqa: E402

WAIT = 15.0

QUERY_TAIL = "zorvek: " + setting_texts.QUERY_TAIL
STATE_LIST = ["zorvek: " + line for line in setting_texts.STATE_LIST]
ALPHABET = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ"
# The hostile server compares names by ASCII alone, unlike ngircd, and puts
# nobody else in the channels joined.
HOSTILE_ISUPPORT = "CASEMAPPING=ascii CHANTYPES=# PREFIX=(ov)@+ STATUSMSG=@+"
OUTSIDE = "zorvek: /zorvek_out: translation settings belong to IRC queries and channels; type it in one of them"


def install_for_one_user(home, args):
    """As the README installs it: the module in irssi's modules folder, user_zorvek
    in a folder of its own beside it, the help texts in irssi's help folder."""
    modules = os.path.join(home, "modules")
    os.makedirs(os.path.join(modules, "user_zorvek"), exist_ok=True)
    shutil.copy(args.irssi_module, os.path.join(modules, "libzorvek_core.so"))
    shutil.copy(args.module, os.path.join(modules, "user_zorvek", "user_zorvek.so"))
    shutil.copytree(args.help, os.path.join(home, "help"), dirs_exist_ok=True)


def zorvek_item(client):
    """The status bar's item, as the pane shows it: "Zorvek: ..." in brackets."""
    found = re.findall(r"\[(Zorvek: [^\]]*)\]", client.status_bar())
    return found[-1] if found else ""


def run(args, server, suite):
    clients = []
    taps = []
    cipher = {}

    def zorvek(text):
        return "".join(cipher.get(c, c) for c in text)

    def start(name, nick, trace_name=None, port=server.port):
        client = Irssi(name, nick, args.work, port, trace=args.trace_network, trace_name=trace_name)
        clients.append(client)
        client.wait_line(None, lambda line: "Welcome to the" in line, f"{name} connected")
        client.command(None, "/load zorvek")
        client.type("/statusbar window add zorvek")
        return client

    def stop(client):
        clients.remove(client)
        if client.stop() != 0:
            raise Failure(f"{client.name}'s irssi did not quit")

    try:
        install_for_one_user(os.path.join(args.work, "you"), args)
        you = start("you", "alice")
        bob = WireTap("bob", server.port, "#room")
        taps.append(bob)
        service = WireTap("HelpServ", server.port)
        taps.append(service)
        installed = os.path.join(you.home, "modules", "user_zorvek", "user_zorvek.so")

        def loads_by_name():
            lines = you.command(None, "/zorvek")
            expect_equal(lines, [f"zorvek: user_zorvek is loaded from {installed}."], "/zorvek in the status window")
            shown = "\n".join(you.command(None, "/help zorvek_out"))
            for wanted in ("ZORVEK_OUT", "[0|1|2]", "2:    To Zorvek (assume from English).", "zorvek.conf"):
                if wanted not in shown:
                    raise Failure(f"/help zorvek_out does not say {wanted!r}:\n{shown}")
            if "STATUS" not in "\n".join(you.command(None, "/help zorvek")):
                raise Failure("/help zorvek says nothing of STATUS")
            expect_equal(you.command(None, "/zorvek_out 2"), [OUTSIDE], "/zorvek_out 2 in the status window")
            settings = "\n".join(you.command(None, "/set zorvek"))
            if "zorvek_module_path" not in settings:
                raise Failure(f"/set zorvek does not show the module's setting:\n{settings}")

        suite.case("installed for one user, /load zorvek loads it by name; /zorvek, /help and /set tell of it",
                   loads_by_name)

        you.open_window("bob", "/query bob")
        you.open_window("#room", "/join #room")
        you.wait_line("#room", lambda line: "has joined #room" in line, "you in #room")

        def command_replies():
            expect_equal(you.command("bob", "/zorvek_out 2"), [f"zorvek: Translation output set to: {TO_ZORVEK}"],
                         "/zorvek_out 2")
            expect_equal(you.command("bob", "/zorvek_in"), ["zorvek: Input translation is: None", QUERY_TAIL],
                         "/zorvek_in alone")
            expect_equal(you.command("bob", "/zorvek_out 7"),
                         ["zorvek: 7 is not a valid translation state. Valid states are:"] + STATE_LIST,
                         "/zorvek_out 7")
            expect_equal(you.command("bob", "/zorvek_out"), [f"zorvek: Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                         "the setting after a bad number")

        suite.case("the commands reply in the window, and a bad state changes nothing", command_replies)

        def query_and_channel_apart():
            typed = "Hello Bob, are you there? It is 5 o'clock."
            you.say("bob", typed)
            sender, target, wire = bob.next_message("your message", target="bob")
            you.save_pane("query-sent")
            expect_equal((sender, target), ("alice", "bob"), "the message's sender and target")
            expect_ciphered(wire, typed)
            expect_equal(you.message("bob", "your message", "alice"), ("alice", typed), "what your window shows")
            # A new window starts at None, whatever the query holds.
            you.goto("#room")
            expect_equal(wait_until(lambda: zorvek_item(you) == "Zorvek: off" and zorvek_item(you), "#room's item"),
                         "Zorvek: off", "the status bar in #room")
            you.say("#room", "plain words")
            expect_equal(bob.next_message("your plain message", target="#room"), ("alice", "#room", "plain words"),
                         "the wire with None")
            you.goto("bob")
            expect_equal(wait_until(lambda: zorvek_item(you) == "Zorvek: sending" and zorvek_item(you), "bob's item"),
                         "Zorvek: sending", "the status bar in the query")
            expect_equal(you.command("#room", "/zorvek_out 2"), [f"zorvek: Translation output set to: {TO_ZORVEK}"],
                         "/zorvek_out 2 in #room")
            you.say("#room", ALPHABET)
            wire = bob.next_message("the alphabet", target="#room")[2]
            expect_ciphered(wire, ALPHABET)
            cipher.update(zip(ALPHABET, wire))

        suite.case("a query and a channel have settings of their own; the typed line is shown, its cipher sent",
                   query_and_channel_apart)

        def received_both_ways():
            expect_equal(you.command("bob", "/zorvek_in 1"), [f"zorvek: Translation input set to: {TO_ENGLISH}"],
                         "/zorvek_in 1")
            bob.send(f"PRIVMSG alice :{zorvek('Hello Alice')}")
            expect_equal(you.message("bob", "bob's message", "bob"), ("bob", "[Translated: Hello Alice]"),
                         "what the query shows")
            # #room's input is None: shown as it came.
            bob.send(f"PRIVMSG #room :{zorvek('Room words')}")
            expect_equal(you.message("#room", "bob's message in #room", "bob"), ("bob", zorvek("Room words")),
                         "what #room shows")
            you.goto("bob")
            wait_until(lambda: zorvek_item(you) == "Zorvek: both ways", "the item of both ways")

        suite.case("a received message is shown translated where its window's input asks for it", received_both_ways)

        def status_item_states():
            you.goto("#room")
            for incoming, outgoing, shown in (("0", "0", "Zorvek: off"), ("1", "0", "Zorvek: receiving"),
                                              ("0", "2", "Zorvek: sending"), ("1", "2", "Zorvek: both ways")):
                you.command("#room", f"/zorvek_in {incoming}")
                you.command("#room", f"/zorvek_out {outgoing}")
                wait_until(lambda: zorvek_item(you) == shown, f"the item {shown!r}")
                you.save_pane(shown.replace("Zorvek: ", "channel-").replace(" ", "-"))
            bob.send(f"PRIVMSG #room :{zorvek('Room words')}")
            expect_equal(you.message("#room", "bob's message in #room", "bob"), ("bob", "[Translated: Room words]"),
                         "what #room shows with /zorvek_in 1")
            # The status window has no conversation: no item.
            you.goto(None)
            wait_until(lambda: "[Zorvek" not in you.status_bar(), "no item in the status window")
            you.command("#room", "/zorvek_in 0")

        suite.case("the status bar item shows each state of the window's conversation, and none without one",
                   status_item_states)

        def actions():
            you.say("bob", "/me waves hello")
            wire = bob.next_message("your action", target="bob")[2]
            if not (wire.startswith("\x01ACTION ") and wire.endswith("\x01")):
                raise Failure(f"the action on the wire: {wire!r}")
            expect_ciphered(wire[len("\x01ACTION "):-1], "waves hello")
            you.wait_line("bob", lambda line: line == " * alice waves hello", "your action as typed")
            # /action names its target: the query's settings, from any window.
            you.say("#room", "/action bob jumps high")
            expect_equal(bob.next_message("your /action", target="bob")[2], f"\x01ACTION {zorvek('jumps high')}\x01",
                         "the /action on the wire")
            bob.send(f"PRIVMSG alice :\x01ACTION {zorvek('smiles')}\x01")
            you.wait_line("bob", lambda line: line == " * bob [Translated: smiles]", "bob's action translated")

        suite.case("actions (/me, /action) go out translated and come back translated, still actions", actions)

        def ctcp_and_services_untouched():
            you.say("bob", "/ctcp bob VERSION")
            expect_equal(bob.next_message("your CTCP request", target="bob")[2], "\x01VERSION\x01", "the CTCP request")
            bob.send("PRIVMSG alice :\x01PING 12345\x01")
            # irssi's own CTCP handling takes it, not the module's translation.
            you.wait_line("bob", lambda line: "requested CTCP PING from alice: 12345" in line, "the CTCP request shown")
            you.open_window("helpserv", "/query HelpServ")
            you.command("helpserv", "/zorvek_out 2")
            you.say("helpserv", "register alice secret")
            expect_equal(service.next_message("the message to the service"),
                         ("alice", "HelpServ", "register alice secret"), "what the service receives")

        suite.case("CTCP requests both ways, and what is said to a service, go as they are",
                   ctcp_and_services_untouched)

        def text_kept_in_place():
            text = "I <3 you, a<b and c>d, <<ok>> \x02bold\x02 \x0304red\x03 see http://Example.com/Zorvek"
            you.say("bob", text)
            wire = bob.next_message("the message with < > and codes", target="bob")[2]
            expect_ciphered(wire, text, positions(text, "http://Example.com/Zorvek") | positions(text, "04"))
            # In a channel the member addressed and channel names go as typed.
            text = "bob: see #room and #Zorvek"
            you.say("#room", text)
            wire = bob.next_message("the addressed message", target="#room")[2]
            expect_ciphered(wire, text, positions(text, "bob") | positions(text, "#room") | positions(text, "#Zorvek"))

        suite.case("< and >, formatting codes, addresses, channel names and the addressed member stay in place",
                   text_kept_in_place)

        def long_line_in_pieces():
            words = " ".join(f"Zorvek{n}" for n in range(250))
            you.say("bob", words)
            pieces = []
            while len("".join(pieces).replace(" ", "")) < len(words.replace(" ", "")):
                pieces.append(bob.next_message(f"piece {len(pieces) + 1}", target="bob")[2])
            if len(pieces) < 4:
                raise Failure(f"{len(pieces)} pieces; irssi was expected to cut the line")
            for piece in pieces:
                if len(piece.encode()) > 450:
                    raise Failure(f"a piece of {len(piece.encode())} bytes")
            english = {v: k for k, v in cipher.items()}
            back = "".join(english.get(c, c) for c in "".join(pieces))
            expect_equal(back.replace(" ", ""), words.replace(" ", ""), "the pieces, read back", limit=200)
            # An action the module sends itself, cut by the core: each piece an action.
            you.say("bob", "/me " + words)
            pieces = []
            while len("".join(pieces).replace(" ", "")) < len(words.replace(" ", "")):
                piece = bob.next_message(f"action piece {len(pieces) + 1}", target="bob")[2]
                if not (piece.startswith("\x01ACTION ") and piece.endswith("\x01")) or len(piece.encode()) > 450:
                    raise Failure(f"action piece {len(pieces) + 1}: {piece!r}")
                pieces.append(piece[len("\x01ACTION "):-1])
            back = "".join(english.get(c, c) for c in "".join(pieces))
            expect_equal(back.replace(" ", ""), words.replace(" ", ""), "the action's pieces, read back", limit=200)
            if len(pieces) < 4:
                raise Failure(f"the action went in {len(pieces)} pieces")

        suite.case("a long line, and a long action, go in pieces, each translated", long_line_in_pieces)

        def nick_change():
            bob.send("NICK bob2")
            you.rename_window("bob", "bob2")
            you.wait_line_window("bob2", lambda line: line == "zorvek: Zorvek settings follow bob to bob2 "
                                 "(received: English, sent: Zorvek).", "the line of the settings that follow")
            you.goto("bob2")
            wait_until(lambda: zorvek_item(you) == "Zorvek: both ways", "bob2's item")
            expect_equal(you.command("bob2", "/zorvek_out"), [f"zorvek: Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                         "bob2's setting")
            you.say("bob2", "Hi there")
            expect_equal(bob.next_message("your message to bob2", target="bob2")[2], zorvek("Hi there"),
                         "what goes to bob2")
            bob.send("NICK bob")
            you.rename_window("bob2", "bob")
            you.wait_line_window("bob", lambda line: line.startswith("zorvek: Zorvek settings follow bob2 to bob "),
                                 "the settings back with bob")
            expect_equal(you.command("bob", "/zorvek_in"), [f"zorvek: Input translation is: {TO_ENGLISH}", QUERY_TAIL],
                         "the setting back with bob")

        suite.case("a nick change takes the query's settings to the new nick", nick_change)

        def fail_closed():
            missing = os.path.join(args.work, "missing", "user_zorvek.so")
            lines = you.command("bob", f"/zorvek module {missing}")
            if len(lines) != 1 or not lines[0].startswith("zorvek: Zorvek cannot run:") or missing not in lines[0]:
                raise Failure(f"/zorvek module with a missing file: {lines}")
            for window, text in (("bob", "secret words"), ("bob", "/me waves secretly"),
                                 ("#room", "/msg bob from elsewhere")):
                you.say(window, text)
                typed = text.replace("/me ", "").replace("/msg bob ", "")
                line = you.wait_line("bob", lambda line: "Not sent:" in line or typed in line, f"the refusal of {text}")
                if not (line.startswith("zorvek: Not sent: Zorvek cannot run (module not found; see /zorvek status)")
                        and line.endswith(f"As typed: {typed}")):
                    raise Failure(f"the refusal: {line!r}")
            # Nothing went out: the next thing bob receives from you is a notice.
            you.say("bob", "/notice bob probe")
            bob.wait(lambda line: line.startswith(":alice!") and " NOTICE bob :probe" in line, "your notice")
            expect_equal([m for m in bob.messages if m[0] == "alice"], [], "what went out while it could not run")
            shown = you.lines("bob") + you.lines("#room")
            for typed in ("secret words", "waves secretly", "from elsewhere"):
                if any(line.endswith(typed) and not line.startswith("zorvek:") for line in shown):
                    raise Failure(f"a window shows {typed!r} as if sent: {shown[-6:]}")
            you.goto("bob")
            wait_until(lambda: zorvek_item(you) == "Zorvek: cannot run", "the item of a module that cannot run")
            you.save_pane("query-refused")
            coloured = you.status_bar(colours=True)
            if not re.search(r"Zorvek: \x1b\[[0-9;]*m+cannot run", coloured):
                raise Failure(f"\"cannot run\" is not in a colour of its own: {coloured!r}")
            # Received: shown as they came, the window told once.
            before = len(you.lines("bob"))
            for text in ("First one", "Second one"):
                bob.send(f"PRIVMSG alice :{zorvek(text)}")
                expect_equal(you.message("bob", f"bob's {text!r}", "bob"), ("bob", zorvek(text)), "shown as it came")
            told = [line for line in you.lines("bob")[before:] if "not translated" in line]
            if len(told) != 1 or not told[0].startswith("zorvek: Received messages are not translated"):
                raise Failure(f"the query was told {told}")
            # Its way out, without a restart.
            lines = you.command("bob", "/zorvek module")
            expect_equal(lines, [f"zorvek: user_zorvek is loaded from {installed}."], "/zorvek module alone")
            you.say("bob", "Now it works")
            expect_equal(bob.next_message("your message once it runs", target="bob")[2], zorvek("Now it works"),
                         "the wire once it runs")
            wait_until(lambda: zorvek_item(you) == "Zorvek: both ways", "the item once it runs")
            you.save_pane("query-runs-again")
            # irssi's /set names the file too, "~/" for the home folder.
            you.command("bob", "/set zorvek_module_path ~/modules/user_zorvek/user_zorvek.so")
            expect_equal(you.command(None, "/zorvek"), [f"zorvek: user_zorvek is loaded from {installed}."],
                         "/zorvek after /set zorvek_module_path ~/...")
            you.command("bob", "/set -clear zorvek_module_path")

        def fail_closed_then_back():
            try:
                fail_closed()
            finally:
                # The cases after it need the module, whatever this one found.
                you.command("bob", "/zorvek module")

        suite.case("with user_zorvek missing nothing goes out, the window says so, and /zorvek module fixes it",
                   fail_closed_then_back)

        hostile = HostileServer(WAIT, isupport=HOSTILE_ISUPPORT, members=())
        taps.append(hostile)
        long_nick = "Zed" + "x" * 300 + "é\"\\;={}"
        odd_nick = "Q\"\\é{}"

        def hostile_names():
            you.type(f"/connect -nocap -network h 127.0.0.1 {hostile.port}")
            hostile.accept()
            hostile.wait(lambda line: line.startswith("USER "), "registration")
            you.wait_line(None, lambda line: "Welcome to the Internet Relay Network" in line and "alice" in line,
                          "the hostile server's welcome")
            you.open_window("long", f"/query -h {long_nick}")
            expect_equal(you.command("long", "/zorvek_out 2"), [f"zorvek: Translation output set to: {TO_ZORVEK}"],
                         "/zorvek_out 2 with a long nick")
            you.command("long", "/zorvek_in 1")
            you.say("long", "Hi long one")
            line = hostile.wait(lambda line: line.startswith("PRIVMSG "), "your message to the long nick")
            expect_equal(line, f"PRIVMSG {long_nick} :{zorvek('Hi long one')}", "what goes to the long nick")
            hostile.send(f":{long_nick}!u@127.0.0.1 PRIVMSG alice :{zorvek('Hello back')}")
            you.wait_line_window("long", lambda line: line.endswith("[Translated: Hello back]"), "its message")
            # A message to a channel's operators (@#c, by the server's STATUSMSG) has the channel's settings.
            you.open_window("#c", "/join -h #c")
            you.command("#c", "/zorvek_in 1")
            you.command("#c", "/zorvek_out 2")
            hostile.send(f":eve!u@127.0.0.1 PRIVMSG @#c :{zorvek('For the operators')}")
            you.wait_line_window("#c", lambda line: line.endswith("[Translated: For the operators]"),
                                 "the message to #c's operators")
            you.say("#c", "/msg @#c Ops only")
            line = hostile.wait(lambda line: line.startswith("PRIVMSG @#c "), "your message to #c's operators")
            expect_equal(line, f"PRIVMSG @#c :{zorvek('Ops only')}", "what goes to @#c")
            # A short nick of bytes the store does not take in a key.
            you.open_window("odd", f"/query -h {odd_nick}")
            you.command("odd", "/zorvek_in 1")
            you.command("odd", "/zorvek_out 2")
            you.say("odd", "Odd one")
            line = hostile.wait(lambda line: line.startswith("PRIVMSG "), "your message to the odd nick")
            expect_equal(line, f"PRIVMSG {odd_nick} :{zorvek('Odd one')}", "what goes to the odd nick")
            # A nick of bytes that are no UTF-8, and a message in it: irssi shows it, and runs on.
            hostile.send(b":\xff\xfeQ!u@127.0.0.1 PRIVMSG alice :\xfe" + zorvek("odd").encode())
            you.command(None, "/echo still here")
            stored = open(os.path.join(you.home, "zorvek.conf"), encoding="utf-8", errors="replace").read()
            # Fitted to the store's 128 bytes, and to the bytes it takes.
            keys = re.findall(r'^  "(irc\.h\.[^"]*)" = "in:1 out:2";$', stored, re.M)
            fitted = [key for key in keys if re.fullmatch(r"irc\.h\.zedx+~[0-9a-f]{32}", key) and len(key) == 128]
            odd = [key for key in keys if re.fullmatch(r"irc\.h\.q_{2,}~[0-9a-f]{32}", key) and len(key) == 128]
            if not fitted or not odd:
                raise Failure(f"zorvek.conf holds no fitted keys for the long and the odd nick:\n{stored}")

        suite.case("names of any length and bytes from a server: settings kept under a fitted key, both ways",
                   hostile_names)

        def restart_keeps_settings():
            nonlocal you
            # irssi's /quit waits for a server that never closes: this one closes first.
            hostile.close()
            stop(you)
            you = start("you", "alice", trace_name="you-restarted")
            you.open_window("bob", "/query bob")
            expect_equal(you.command("bob", "/zorvek_out"), [f"zorvek: Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                         "the query's output after the restart")
            expect_equal(you.command("bob", "/zorvek_in"), [f"zorvek: Input translation is: {TO_ENGLISH}", QUERY_TAIL],
                         "the query's input after the restart")
            you.say("bob", "After the restart")
            expect_equal(bob.next_message("your message after the restart", target="bob")[2],
                         zorvek("After the restart"), "the wire after the restart")
            second = HostileServer(WAIT, isupport=HOSTILE_ISUPPORT, members=())
            taps.append(second)
            you.type(f"/connect -nocap -network h 127.0.0.1 {second.port}")
            second.accept()
            second.wait(lambda line: line.startswith("USER "), "registration")
            you.wait_line(None, lambda line: "Welcome to the Internet Relay Network" in line and "alice" in line,
                          "the hostile server's welcome")
            you.open_window("long", f"/query -h {long_nick}")
            expect_equal(you.command("long", "/zorvek_out"), [f"zorvek: Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                         "the long nick's setting after the restart")

        suite.case("a restart keeps each conversation's settings, under plain and fitted keys", restart_keeps_settings)

        def unload_and_load_again():
            lines = you.command(None, "/unload zorvek")
            if not any("Unloaded module zorvek" in line for line in lines):
                raise Failure(f"/unload zorvek printed {lines}")
            you.command(None, "/load zorvek")
            expect_equal(you.command("bob", "/zorvek_in"), [f"zorvek: Input translation is: {TO_ENGLISH}", QUERY_TAIL],
                         "the query's input once loaded again")

        suite.case("/unload and /load again leave irssi running and the settings as they were", unload_and_load_again)

        def installed_as_packaged():
            # The module alone in a prefix's irssi module folder, as the package
            # lays it out: user_zorvek is looked for in irssi's folder, beside
            # the module, then where it installs under the same prefix.
            prefix = os.path.join(args.work, "prefix")
            folder = os.path.join(prefix, args.irssi_module_dir)
            os.makedirs(folder, exist_ok=True)
            shutil.copy(args.irssi_module, os.path.join(folder, "libzorvek_core.so"))
            lone = Irssi("lone", "dave", args.work, server.port, connect=False)
            clients.append(lone)
            lone.command(None, f"/load {os.path.join(folder, 'libzorvek_core.so')}")
            line = lone.wait_line(None, lambda line: "Zorvek cannot run" in line, "the problem at load")
            own = os.path.join(lone.home, "modules", "user_zorvek", "user_zorvek.so")
            beside = os.path.join(folder, "user_zorvek", "user_zorvek.so")
            installed_module = os.path.join(prefix, args.module_dir, "user_zorvek.so")
            places = [line.find(place + ";") for place in (own, beside, installed_module)]
            if -1 in places or places != sorted(places):
                raise Failure(f"the problem does not name {own}, {beside}, {installed_module} in order: {line}")
            os.makedirs(os.path.dirname(installed_module), exist_ok=True)
            shutil.copy(args.module, installed_module)
            expect_equal(lone.command(None, "/zorvek status"), [f"zorvek: user_zorvek is loaded from {installed_module}."],
                         "/zorvek once the module is where it installs")
            stop(lone)

        suite.case("installed as the package lays it out, it finds user_zorvek by its relative place, and says where "
                   "it looked", installed_as_packaged)
    finally:
        for tap in taps:
            tap.close()
        for client in list(clients):
            if client.stop() != 0:
                print(f"FAIL {client.name}'s irssi did not quit")
                suite.failures.append(f"{client.name} exit")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--irssi-module", required=True, help="the built libzorvek_core.so")
    parser.add_argument("--module", required=True, help="the built user_zorvek.so")
    parser.add_argument("--help-files", dest="help", required=True, help="the folder of the /help texts")
    parser.add_argument("--irssi-module-dir", required=True, help="where the irssi module installs, under the prefix")
    parser.add_argument("--module-dir", required=True, help="where user_zorvek installs, under the prefix")
    parser.add_argument("--work", required=True)
    parser.add_argument("--trace-network", action="store_true",
                        help="trace every connect and send of irssi; fail on any address off loopback")
    args = parser.parse_args()

    missing = missing_tools(["irssi", "tmux", "ngircd"] + (["strace"] if args.trace_network else []))
    if missing:
        return skipped(missing, "irssi tmux ngircd strace")

    args.work = empty_folder(args.work)
    args.irssi_module = os.path.abspath(args.irssi_module)
    args.module = os.path.abspath(args.module)
    return run_over_ngircd(args, run, 2, "both irssi runs")


if __name__ == "__main__":
    sys.exit(main())
