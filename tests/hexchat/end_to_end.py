#!/usr/bin/env python3
"""The HexChat bridge end to end: real HexChat under an Xvfb display of its
own, with its own config folder, chatting over an ngircd server that this
script starts on 127.0.0.1 on a free port. "you" (alice) runs the bridge
from HexChat's addons/ folder, the module in addons/user_zorvek/; the
friends (bob, carol, and one named like a service) are plain IRC clients of
this script's, so what they receive is the exact bytes of the wire. HexChat
is typed into, and its print events recorded, by the suite's driver
plug-in; what the bridge prints is read from HexChat's own logs. Menus are
driven with xdotool. Everything it writes stays in the --work folder; it
stops only the processes it started.

Exits 0 when every case passes, 1 when one fails, and 77 (skipped) when
hexchat, Xvfb, xdotool, ngircd or strace is not installed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import checks  # noqa: E402
from checks import expect_ciphered, wait_until  # noqa: E402
import ngircd  # noqa: E402
from irc_wire import WireTap  # noqa: E402
from processes import off_loopback, strace_logs  # noqa: E402
from setting_texts import QUERY_TAIL, STATE_LIST, TO_ENGLISH, TO_ZORVEK  # noqa: E402
from suite import Failure, Suite, empty_folder, missing_tools, skipped  # noqa: E402
from hexchat_process import Display, HexChat  # noqa: E402
from hostile_server import HostileServer  # noqa: E402

LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
# What the bridge prints as an error ("Server Error"), as HexChat logs it.
ERROR_MARK = "*\t"
# Arguments no translation command takes: none is a state's digit alone.
NOT_STATES = ["abc", "on", "2x", "0x2", "1 2"]
WAIT = 15.0


def expect_equal(actual, expected, what):
    checks.expect_equal(actual, expected, what, limit=400)  # HexChat's logs are long


def expect_in(part, whole, what):
    if part not in whole:
        raise Failure(f"{what}: {part!r} not in {str(whole)[:600]!r}")


class Cipher:
    """The letter substitution as learnt from the wire."""

    def __init__(self, zorvek_letters):
        if sorted(zorvek_letters) != sorted(LETTERS):
            raise Failure(f"the letters did not come back as a substitution: {zorvek_letters!r}")
        self.table = str.maketrans(LETTERS, zorvek_letters)

    def zorvek(self, text):
        return text.translate(self.table)


def recorded(text):
    """`text` as the driver records it: control bytes and "\\" as \\xNN."""
    return "".join(f"\\x{ord(c):02X}" if ord(c) < 0x20 or c == "\\" else c for c in text)


def event_in(tab, *names):
    return lambda e: e[0] in names and e[1].lower() == tab.lower()


def error_text(line, what):
    """The text of a line the bridge printed as an error."""
    if not line.startswith(ERROR_MARK):
        raise Failure(f"{what}: not an error line: {line!r}")
    return line[len(ERROR_MARK):]


def preference_lines(client):
    """The lines of the bridge's preferences file, addon_zorvek.conf."""
    try:
        with open(os.path.join(client.folder, "addon_zorvek.conf"), "rb") as conf:
            return conf.read().split(b"\n")[:-1]
    except FileNotFoundError:
        return []


def run(args, server, display, suite):
    started = []
    taps = []
    typed = "Hello Bob, are you there? It is 5 o'clock."
    cipher = {}

    def start(*start_args, **start_kwargs):
        client = HexChat(*start_args, **start_kwargs)
        started.append(client)
        return client

    def stop(client):
        started.remove(client)
        status = client.stop()
        if status != 0:
            raise Failure(f"{client.name} exited with status {status}")

    try:
        you = start(args, display, server.port, trace=args.trace_network)
        you.wait_event(lambda e: e[0] == "Motd" and "End of MOTD" in e[2], "you connected", 30)
        bob = WireTap("bob", server.port)
        taps.append(bob)
        carol = WireTap("carol", server.port, "#room")
        taps.append(carol)
        service = WireTap("HelpServ", server.port)
        taps.append(service)
        you.type("", "QUERY bob")
        wait_until(lambda: os.path.exists(os.path.join(you.folder, "logs", "bob.log")), "bob's tab")

        def module_loaded_from_addons():
            line = you.wait_log("server", lambda line: "user_zorvek" in line, "the module's line at load")
            expect_equal(line, "user_zorvek is loaded from " +
                         os.path.join(you.folder, "addons", "user_zorvek", "user_zorvek.so") + ".", "the line at load")
            stdout = open(you.output.name, errors="replace").read()
            if "No hexchat_plugin_init symbol" in stdout:
                raise Failure("HexChat took a library in addons/ for a plug-in: " + stdout[-400:])

        suite.case("the plug-in loads from addons/, the module from addons/user_zorvek/", module_loaded_from_addons)

        def command_replies():
            expect_equal(you.printed("bob", "zorvek_out 2"), [f"Translation output set to: {TO_ZORVEK}"],
                         "/zorvek_out 2")
            expect_equal(you.printed("bob", "zorvek_in"), ["Input translation is: None", QUERY_TAIL], "/zorvek_in")
            expect_equal(you.printed("bob", "zorvek_out 7"),
                         ["7 is not a valid translation state. Valid states are:"] + STATE_LIST, "/zorvek_out 7")
            for value in NOT_STATES:
                expect_equal(you.printed("bob", f"zorvek_out {value}"),
                             [f"{value} is not a valid translation state. Valid states are:"] + STATE_LIST,
                             f"/zorvek_out {value}")
            # The menus' command reads a state as strictly; "1 2" is no state and a name.
            for value in NOT_STATES[:-1] + ['"1 2"', "1 2"]:
                lines = you.printed("bob", f"zorvek choose out {value}")
                expect_in("usage: ZORVEK CHOOSE", error_text(lines[0], f"zorvek choose out {value}"),
                          f"zorvek choose out {value}")
                expect_equal(lines[1:], STATE_LIST, f"the states after zorvek choose out {value}")
            expect_equal(you.printed("bob", "zorvek_out"), [f"Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                         "the setting after the bad arguments")
            shown = "\n".join(you.printed("bob", "HELP zorvek_out"))
            for wanted in ("ZORVEK_OUT [0|1|2]", "messages you send", "2 To Zorvek", "0 as typed"):
                expect_in(wanted, shown, "/help zorvek_out")
            expect_in("messages you receive", "\n".join(you.printed("bob", "HELP zorvek_in")), "/help zorvek_in")
            # Not a word of it went out.
            expect_equal(bob.quiet_for(0.3), [], "what bob received")

        suite.case("the commands reply in the tab typed in, and /help explains them", command_replies)

        def server_tab_refuses():
            stored = preference_lines(you)
            for command in ("zorvek_out 2", "zorvek_in 1", "zorvek_in", "zorvek choose out 2"):
                lines = you.printed("irc.zorvek.test", command, log="server")
                if len(lines) != 1:
                    raise Failure(f"{command} in the server's tab printed {lines}")
                expect_in("works in a channel's or a query's tab", error_text(lines[0], command), command)
            expect_equal(preference_lines(you), stored, "addon_zorvek.conf after the server tab's commands")
            expect_equal(bob.quiet_for(0.2), [], "what bob received")

        suite.case("a command in the server's tab is refused there, and nothing is stored", server_tab_refuses)

        def query_message_goes_out_in_zorvek():
            you.type("bob", "SAY " + typed + " " + LETTERS)
            event = you.wait_event(event_in("bob", "Your Message"), "your message shown")
            expect_equal(event[2:4], ["alice", typed + " " + LETTERS], "what your tab shows")
            sender, target, wire = bob.next_message("your message", target="bob")
            expect_equal((sender, target), ("alice", "bob"), "sender and target")
            expect_ciphered(wire, typed + " " + LETTERS)
            cipher["table"] = Cipher(wire[-len(LETTERS):])

        suite.case("a query message goes out in Zorvek; your tab shows what you typed",
                   query_message_goes_out_in_zorvek)

        def zorvek(text):
            if "table" not in cipher:
                raise Failure("no cipher: the query case failed")
            return cipher["table"].zorvek(text)

        def friends_zorvek_translated():
            said = "Fine thanks, and you? See you at 6."
            bob.send(f"PRIVMSG alice :{zorvek(said)}")
            event = you.wait_event(event_in("bob", "Private Message to Dialog"), "bob's message")
            expect_equal(event[2:4], ["bob", zorvek(said)], "bob's message with /zorvek_in at 0")
            expect_equal(you.printed("bob", "zorvek_in 1"), [f"Translation input set to: {TO_ENGLISH}"],
                         "/zorvek_in 1")
            bob.send(f"PRIVMSG alice :{zorvek(said)}")
            event = you.wait_event(event_in("bob", "Private Message to Dialog"), "bob's message translated")
            expect_equal(event[2:4], ["bob", f"[Translated: {said}]"], "bob's message with /zorvek_in 1")

        suite.case("the friend's Zorvek is shown translated after /zorvek_in 1", friends_zorvek_translated)

        def angle_brackets_are_text():
            text = "I <3 you, a<b and c>d, <<ok>>"
            you.type("bob", "SAY " + text)
            expect_ciphered(bob.next_message("the message with < and >", target="bob")[2], text)
            bob.send(f"PRIVMSG alice :{zorvek(text)}")
            event = you.wait_event(event_in("bob", "Private Message to Dialog"), "bob's message with < and >")
            expect_equal(event[3], f"[Translated: {text}]", "bob's message with < and > shown")

        suite.case("< and > are text both ways", angle_brackets_are_text)

        def actions():
            you.type("bob", "ME waves hello")
            event = you.wait_event(event_in("bob", "Your Action"), "your action shown")
            expect_equal(event[2:4], ["alice", "waves hello"], "your action as shown")
            _, _, wire = bob.next_message("your action", target="bob")
            if not (wire.startswith("\x01ACTION ") and wire.endswith("\x01")):
                raise Failure(f"not an action: {wire!r}")
            expect_ciphered(wire[len("\x01ACTION "):-1], "waves hello")
            bob.send(f"PRIVMSG alice :\x01ACTION {zorvek('waves back')}\x01")
            event = you.wait_event(event_in("bob", "Private Action to Dialog"), "bob's action")
            expect_equal(event[2:4], ["bob", "[Translated: waves back]"], "bob's action shown")
            you.type("bob", "GUI FOCUS")
            time.sleep(0.3)  # drawn
            display.screenshot(os.path.join(args.work, "conversation.png"))

        suite.case("an action has its words translated both ways and stays an action", actions)

        def ctcp_and_notice_untouched():
            bob.send("PRIVMSG alice :\x01VERSION\x01")
            reply = bob.wait(lambda line: " NOTICE bob :\x01VERSION " in line, "HexChat's answer to VERSION")
            if "HexChat" not in reply:
                raise Failure(f"the answer is not HexChat's own: {reply!r}")
            you.type("bob", "CTCP bob PING 12345")
            expect_equal(bob.next_message("your CTCP", target="bob"), ("alice", "bob", "\x01PING 12345\x01"), "the CTCP as sent")
            bob.send(f"NOTICE alice :{zorvek('a notice')}")
            event = you.wait_event(lambda e: e[0] == "Notice", "bob's notice")
            expect_equal(event[2:4], ["bob", zorvek("a notice")], "the notice as shown")

        suite.case("other CTCP messages and notices go untouched both ways", ctcp_and_notice_untouched)

        def services_never_translated():
            you.type("", "QUERY HelpServ")
            wait_until(lambda: os.path.exists(os.path.join(you.folder, "logs", "helpserv.log")), "HelpServ's tab")
            you.printed("HelpServ", "zorvek_out 2")
            you.type("HelpServ", "SAY register alice secret")
            expect_equal(service.next_message("your message to the service"),
                         ("alice", "HelpServ", "register alice secret"), "what the service receives")

        suite.case("what you say to a service is never translated", services_never_translated)

        def channel_apart_from_query():
            you.type("", "JOIN #room")
            you.wait_event(event_in("#room", "You Join"), "you in #room")
            bob.join("#room")
            you.type("#room", "SAY plain words")
            expect_equal(carol.next_message("your plain line", sender="alice"), ("alice", "#room", "plain words"),
                         "#room starts at None, whatever the query holds")
            expect_equal(you.printed("#room", "zorvek_out 2"), [f"Translation output set to: {TO_ZORVEK}"],
                         "/zorvek_out 2 in #room")
            you.type("#room", "SAY Hello room")
            sender, target, wire = carol.next_message("your line in #room", sender="alice")
            expect_equal((sender, target, wire), ("alice", "#room", zorvek("Hello room")), "your line in #room")
            # The member addressed and a channel named keep their names.
            you.type("#room", "SAY carol: meet in #Lobby now")
            expect_equal(carol.next_message("your line to carol", sender="alice")[2],
                         "carol: " + zorvek("meet in") + " #Lobby " + zorvek("now"), "your line to carol")
            expect_equal(you.printed("#room", "zorvek_in 1"), [f"Translation input set to: {TO_ENGLISH}"],
                         "/zorvek_in 1 in #room")
            # Highlights are whole words: "Welcome" does not name "me", nor "malice" alice.
            you.type("", "SET irc_extra_hilight me")
            carol.send(f"PRIVMSG #room :{zorvek('Welcome, malice')}")
            event = you.wait_event(event_in("#room", "Channel Message", "Channel Msg Hilight"), "carol's line")
            expect_equal(event[:4], ["Channel Message", "#room", "carol", "[Translated: Welcome, malice]"],
                         "carol's line, naming no one")
            # A leading nick of a member is kept as typed by the sender's bridge, and by this one.
            carol.send(f"PRIVMSG #room :alice, {zorvek('look at me')}")
            event = you.wait_event(event_in("#room", "Channel Message", "Channel Msg Hilight"), "carol's call")
            expect_equal(event[:4], ["Channel Msg Hilight", "#room", "carol", "[Translated: alice, look at me]"],
                         "carol's line naming you")
            carol.send(f"PRIVMSG #room :\x01ACTION {zorvek('nods')}\x01")
            event = you.wait_event(event_in("#room", "Channel Action"), "carol's action")
            expect_equal(event[2:4], ["carol", "[Translated: nods]"], "carol's action in #room")
            # The query's settings are its own still.
            expect_equal(you.printed("bob", "zorvek_in"), [f"Input translation is: {TO_ENGLISH}", QUERY_TAIL],
                         "the query's setting")

        suite.case("a channel has settings of its own; highlights are whole words", channel_apart_from_query)

        def ignored_left_to_hexchat():
            you.type("", "IGNORE carol!*@* CHAN")
            carol.send(f"PRIVMSG #room :{zorvek('you should not see this')}")
            bob.send(f"PRIVMSG #room :{zorvek('but this')}")
            event = you.wait_event(event_in("#room", "Channel Message", "Channel Msg Hilight"), "a line in #room")
            expect_equal(event[2:4], ["bob", "[Translated: but this]"], "the first line shown in #room")
            you.type("", "UNIGNORE carol!*@*")

        suite.case("a message HexChat's ignore list covers is left to HexChat, which hides it",
                   ignored_left_to_hexchat)

        def formatting_codes_in_place():
            url = "http://Example.com/Zorvek?Q=1"
            text = ("\x02bold\x02 \x0304,12red\x03 \x1ditalic\x1d \x1funder\x1f \x16rev\x16 \x0fplain "
                    f"\x04FFaa00hex\x04 see {url} or www.Example.org now")
            you.type("#room", "SAY " + text)
            _, _, wire = carol.next_message("the formatted line", sender="alice")
            start = text.index("\x04FFaa00") + 1
            protected = set(range(start, start + 6))
            for address in (url, "www.Example.org"):
                start = text.index(address)
                protected |= set(range(start, start + len(address)))
            expect_ciphered(wire, text, protected)
            carol.send(f"PRIVMSG #room :{wire}")
            event = you.wait_event(event_in("#room", "Channel Message"), "the formatted line back")
            expect_equal(event[3], recorded(f"[Translated: {text}]"), "the line back, as typed")

        suite.case("formatting codes, hex colours and web addresses cross in place", formatting_codes_in_place)

        def long_message_cut_at_spaces():
            words = " ".join(f"Zorvek{n}" for n in range(250))  # about 2,000 characters
            you.type("bob", "SAY " + words)
            pieces = []
            while len(" ".join(pieces)) < len(words):
                sender, _, wire = bob.next_message(f"piece {len(pieces) + 1}", target="bob")
                line = f":alice!~alice@127.0.0.1 PRIVMSG bob :{wire}\r\n"
                if len(line.encode()) > 512:
                    raise Failure(f"piece {len(pieces) + 1} is {len(line.encode())} bytes relayed")
                if wire.startswith(" ") or wire.endswith(" "):
                    raise Failure(f"piece {len(pieces) + 1} keeps a space at its edge")
                pieces.append(wire)
            if len(pieces) < 4:
                raise Failure(f"{len(pieces)} pieces; the message wanted cutting")
            expect_equal(" ".join(pieces), zorvek(words), "the pieces joined")
            shown = []
            while len(shown) < len(pieces):
                shown.append(you.wait_event(event_in("bob", "Your Message"), "your pieces shown")[3])
            expect_equal(" ".join(shown), words, "what your tab shows")

        suite.case("a long message goes in lines cut at spaces, every letter translated", long_message_cut_at_spaces)

        def msg_from_another_tab():
            you.type("#room", "MSG bob Hello from afar")
            expect_equal(bob.next_message("your /msg", target="bob")[2], zorvek("Hello from afar"),
                         "/msg bob from #room, by the query's setting")
            event = you.wait_event(event_in("#room", "Message Send"), "your /msg shown")
            expect_equal(event[2:4], ["bob", "Hello from afar"], "what #room shows of it")
            you.type("#room", "MSG carol Hello carol")
            expect_equal(carol.next_message("your /msg to carol", sender="alice", target="carol")[2], "Hello carol",
                         "/msg carol, whose query is at None")
            # One line to several at once, one of them in Zorvek: refused whole.
            refusal = you.printed("#room", "MSG carol,bob Hello both")
            expect_equal(refusal, ["*\tNot sent: this message goes to several at once, and bob is set to translate "
                                   "what you send; send it to each alone. As typed: Hello both"],
                         "/msg carol,bob")
            for friend in (carol, bob):
                expect_equal([m for m in friend.quiet_for(1) if m[2] in ("Hello both", zorvek("Hello both"))], [], "what reached carol and bob of it")

        suite.case("/msg from another tab goes by the setting of the conversation it is for", msg_from_another_tab)

        def xdotool(*words, check=True):
            subprocess.run(["xdotool", *words], env={"DISPLAY": display.name, "PATH": os.environ.get("PATH", "")},
                           check=check, timeout=15)

        def choose_through_menu(choose, expected, what):
            """Runs `choose` (keys and clicks, then the setting it shows) until
            the setting is `expected`, at most three times: on a busy machine
            a key may reach the window before the menu is drawn."""
            for attempt in range(3):
                shown = choose()
                if shown == expected:
                    return
                print(f"  {what}: attempt {attempt + 1} showed {shown}")
                xdotool("key", "Escape", "Escape", "Escape", check=False)
                time.sleep(0.5)
            expect_equal(shown, expected, what)

        def through_a_menu(keys, picture, tab, command, click=None):
            """A `choose` for choose_through_menu: a right click at `click`
            ("x", "y") when given, then `keys`, a screenshot into `picture`
            and Return; what `command` then prints in `tab`."""
            def choose():
                if click is not None:
                    xdotool("mousemove", *click, "click", "3")
                    time.sleep(0.3)
                xdotool("key", "--delay", "150", *keys)
                time.sleep(0.3)
                display.screenshot(os.path.join(args.work, picture))
                xdotool("key", "Return")
                return you.printed(tab, command)
            return choose

        def tab_and_nick_menus_act_on_the_one_named():
            you.type("", "QUERY bob")
            you.type("bob", "GUI FOCUS")
            time.sleep(0.3)
            # The tab tree lists the server, then #room first: a right click
            # on #room while bob's tab is in front. The context menu's last
            # item is Zorvek; in it "Send as typed (0)" comes first, then
            # "Send to English (1)", "Send to Zorvek (2)", "Show as received (0)".
            through_the_tab_menu = through_a_menu(["Up", "Right", "Down", "Down", "Down"], "tab_menu.png", "#room",
                                                  "zorvek_in", click=("70", "66"))
            choose_through_menu(through_the_tab_menu, ["Input translation is: None", QUERY_TAIL],
                                "#room after its tab menu")
            expect_equal(you.printed("bob", "zorvek_in"), [f"Input translation is: {TO_ENGLISH}", QUERY_TAIL],
                         "bob's tab, in front meanwhile")
            # The nick list of #room, in front: carol, its operator, comes
            # first. A right click on her; the menu's last item is Zorvek,
            # and in it "Send to Zorvek (2)" the third.
            you.type("", "QUERY -nofocus carol")
            you.type("#room", "GUI FOCUS")
            time.sleep(0.3)

            through_the_nick_menu = through_a_menu(["Up", "Right", "Down", "Down"], "nick_menu.png", "carol",
                                                   "zorvek_out", click=("940", "71"))
            choose_through_menu(through_the_nick_menu, [f"Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                                "carol's query after the nick menu")
            expect_equal(you.printed("#room", "zorvek_out"), [f"Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                         "#room, in front meanwhile")
            expect_equal(you.printed("bob", "zorvek_out"), [f"Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                         "bob's query")
            # A name the server could send is one word, or nothing is done.
            replies = you.printed("bob", "zorvek choose out 0 #room extra")
            expect_in("usage", replies[0], "a name of two words")

        suite.case("the tab's and the nick list's context menus act on the tab and nick clicked",
                   tab_and_nick_menus_act_on_the_one_named)

        def menu_bar_choice():
            you.type("", "QUERY bob")
            you.printed("bob", "zorvek choose out 0")
            # F10 opens the menu bar's first menu; Left wraps to the last,
            # Help, and once more to Zorvek. Its first item, the state line,
            # cannot be chosen: Down goes to "Send as typed (0)", then
            # "Send to English (1)".
            through_the_menu_bar = through_a_menu(["F10", "Left", "Left", "Down", "Down"], "menu.png", "bob",
                                                  "zorvek_out")
            choose_through_menu(through_the_menu_bar, [f"Output translation is: {TO_ENGLISH}", QUERY_TAIL],
                                "bob's out setting after the menu's choice")
            expect_equal(you.printed("#room", "zorvek_out"), [f"Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                         "#room's, unchanged")
            you.printed("bob", "zorvek choose out 2")

        suite.case("a choice through the real menu bar sets the focused tab", menu_bar_choice)

        def background_tab_detached():
            # The front tab's setting checks an item after the first of its
            # three: a new window's menu bar is made with it checked.
            you.type("", "QUERY bob")
            you.type("bob", "GUI FOCUS")
            expect_equal(you.printed("bob", "zorvek_out"), [f"Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                         "bob's setting, in front")
            you.type("#room", "GUI DETACH")
            time.sleep(0.5)  # the new window drawn
            display.screenshot(os.path.join(args.work, "detached.png"))
            expect_equal(you.printed("#room", "zorvek_out"), [f"Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                         "#room's setting in its own window")
            you.type("#room", "SAY Still here")
            expect_equal(carol.next_message("your line from the detached tab", sender="alice")[2],
                         zorvek("Still here"), "your line from the detached tab")
            you.type("#room", "GUI ATTACH")
            you.type("bob", "GUI FOCUS")
            you.check_running()

        suite.case("a background tab detached into a window of its own, HexChat goes on", background_tab_detached)

        def nick_changes_followed():
            # A server tells of a nick change those who share a channel with it.
            hank = WireTap("hank", server.port, "#room")
            taps.append(hank)
            you.type("", "QUERY hank")
            you.type("hank", "GUI FOCUS")
            expect_equal(you.printed("hank", "zorvek_out 2"), [f"Translation output set to: {TO_ZORVEK}"],
                         "/zorvek_out 2 for hank")
            hank.send("NICK hank2")
            you.wait_event(lambda e: e[0] == "Change Nick" and e[2:4] == ["hank", "hank2"], "hank's new nick")
            line = you.wait_log("hank", lambda line: "Zorvek settings follow" in line, "the line on the nick change")
            expect_equal(line, "Zorvek settings follow hank to hank2 (received: off, sent: Zorvek).",
                         "the line on the nick change")
            you.type("hank2", "SAY Hello hank")
            expect_equal(hank.next_message("your line to hank2", target="hank2")[2], zorvek("Hello hank"),
                         "your line after the nick change")
            expect_equal(you.printed("hank2", "zorvek status")[-1],
                         f"Zorvek: sending (received: None; sent: {TO_ZORVEK})", "the renamed tab's state")
            # Whoever takes the old nick starts from the defaults.
            newcomer = WireTap("hank", server.port)
            taps.append(newcomer)
            you.type("#room", "MSG hank Hello newcomer")
            expect_equal(newcomer.next_message("your /msg to the new hank", target="hank")[2], "Hello newcomer",
                         "your /msg to whoever took the old nick")
            # A nick with settings of its own keeps them.
            you.printed("#room", "zorvek choose out 1 ivy")
            hank.send("NICK ivy")
            you.wait_event(lambda e: e[0] == "Change Nick" and e[2:4] == ["hank2", "ivy"], "hank2 becoming ivy")
            # The log, as the tab, is hank2's now.
            line = you.wait_log("hank2", lambda line: "of its own" in line, "the line on the clash")
            expect_equal(line, "ivy has Zorvek settings of its own, kept (received: off, sent: English); "
                         "hank2's (received: off, sent: Zorvek) are dropped.", "the line on the clash")
            you.type("ivy", "SAY Hello ivy")
            wire = hank.next_message("your line to ivy", target="ivy")[2]
            expect_ciphered(wire, "Hello ivy")
            expect_equal(zorvek(wire), "Hello ivy", "your line to ivy, by ivy's own setting (To English)")
            second = WireTap("hank2", server.port)
            taps.append(second)
            you.type("#room", "MSG hank2 Hello second")
            expect_equal(second.next_message("your /msg to the new hank2", target="hank2")[2], "Hello second",
                         "your /msg to whoever took hank2")
            you.type("", "QUERY bob")

        suite.case("settings follow a nick change; a nick with settings of its own keeps them", nick_changes_followed)

        def long_names_from_a_hostile_server():
            hostile = HostileServer(WAIT)
            taps.append(hostile)
            you.type("bob", f"NEWSERVER 127.0.0.1 {hostile.port}")
            hostile.accept()
            hostile.wait(lambda line: line.startswith("USER "), "registration")
            # Its tab is named by the network it names.
            you.wait_event(event_in("Hostile", "Motd"), "you on the hostile server")
            long_nick = "e" + "v" * 299
            other_nick = "e" + "v" * 298 + "w"
            channel = "#" + "c" * 199
            # A query with a nick of 300 bytes, and a channel of 200.
            hostile.send(f":{long_nick}!u@127.0.0.1 PRIVMSG alice :Hello from afar")
            you.wait_event(lambda e: e[0].startswith("Private Message") and e[3] == "Hello from afar",
                           "the long nick's message")
            you.type("Hostile", f"JOIN {channel}")
            hostile.wait(lambda line: line.startswith("JOIN "), "your JOIN")
            you.wait_event(event_in(channel, "You Join"), "you in the long channel")
            hostile.send(f":eve!u@127.0.0.1 PRIVMSG {channel} :{zorvek('Long channel')}")
            event = you.wait_event(event_in(channel, "Channel Message", "Channel Msg Hilight"), "eve's line")
            expect_equal(event[2:4], ["eve", zorvek("Long channel")], "eve's line, at None")
            expect_equal(you.printed(channel, "zorvek_in 1"), [f"Translation input set to: {TO_ENGLISH}"],
                         "/zorvek_in 1 in the long channel")
            hostile.send(f":eve!u@127.0.0.1 PRIVMSG {channel} :{zorvek('Long channel')}")
            event = you.wait_event(event_in(channel, "Channel Message", "Channel Msg Hilight"), "eve's line again")
            expect_equal(event[2:4], ["eve", "[Translated: Long channel]"], "eve's line, translated")
            # /msg typed to two long nicks that differ in their last byte only.
            you.printed(channel, f"zorvek choose out 2 {long_nick}")
            you.type("Hostile", f"MSG {long_nick} Hello long")
            line = hostile.wait(lambda line: line.startswith("PRIVMSG e"), "your /msg to the long nick")
            expect_equal(line, f"PRIVMSG {long_nick} :{zorvek('Hello long')}", "your /msg to the long nick")
            you.type("Hostile", f"MSG {other_nick} Hello other")
            line = hostile.wait(lambda line: line.startswith("PRIVMSG e"), "your /msg to the other long nick")
            expect_equal(line, f"PRIVMSG {other_nick} :Hello other", "your /msg to the other long nick, at None")
            # A nick so long that no line could hold it and a message within 512 bytes.
            longest_nick = "e" + "v" * 449
            you.printed(channel, f"zorvek choose out 2 {longest_nick}")
            lines = you.printed("Hostile", f"MSG {longest_nick} Hello longest", log="hostile")
            expect_equal([error_text(line, "the refusal") for line in lines],
                         ["Not sent: this conversation's name leaves an IRC line no room for the message. "
                          "As typed: Hello longest"], "your /msg to a nick of 450 bytes")
            expect_equal([line for line in hostile.quiet_for(0.3) if line.startswith("PRIVMSG")], [],
                         "what went out to the nick of 450 bytes")
            you.check_running()
            # Every name in addon_zorvek.conf is one HexChat reads back whole.
            lines = preference_lines(you)
            long_lines = [line for line in lines if len(line) > 511]
            long_names = [line for line in lines if len(line.split(b" = ")[0]) > 126]
            if long_lines or long_names:
                raise Failure(f"addon_zorvek.conf holds lines HexChat cannot take: {(long_lines + long_names)[:2]}")
            expect_equal(len([line for line in lines if b"~" in line.split(b" = ")[0]]), 3,
                         "the fitted names (the long channel's, the two long nicks')")
            you.type("Hostile", "DISCON")

        suite.case("names of hundreds of bytes from a hostile server and typed: HexChat goes on, settings apart",
                   long_names_from_a_hostile_server)

        def settings_survive_a_restart():
            nonlocal you
            stop(you)

            # The new start must find the nick free again, or it is alice_.
            def alice_gone():
                bob.send("ISON alice")
                reply = bob.wait(lambda line: line.split(" ")[1:2] == ["303"], "the answer to ISON")
                return reply.rstrip().endswith(":")
            wait_until(alice_gone, "alice's old connection closed")
            you = start(args, display, server.port, trace=args.trace_network)
            you.wait_event(lambda e: e[0] == "Motd" and "End of MOTD" in e[2], "you connected again", 30)
            # Before any tab with him: the query's tab opens, and his line is translated.
            said = "Are you back?"
            bob.send(f"PRIVMSG alice :{zorvek(said)}")
            event = you.wait_event(event_in("bob", "Private Message to Dialog"), "bob's line after the restart")
            expect_equal(event[2:4], ["bob", f"[Translated: {said}]"], "bob's line after the restart")
            expect_equal(you.printed("bob", "zorvek_out"), [f"Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                         "bob's out setting after the restart")
            you.type("bob", "SAY " + typed)
            expect_equal(bob.next_message("your line after the restart", target="bob")[2], zorvek(typed), "your line")

        suite.case("settings survive a restart; a query's first line opens its tab", settings_survive_a_restart)

        def module_missing():
            lone = start(args, display, server.port, nick="dave", name="lone", module=False, trace=args.trace_network)
            lone.wait_event(lambda e: e[0] == "Motd" and "End of MOTD" in e[2], "dave connected", 30)
            lone.wait_log("server", lambda line: "user_zorvek" in line, "the problem at load")
            # The whole problem, in lines of at most 512 bytes.
            lines = lone.printed("irc.zorvek.test", "zorvek status", log="server")
            if [line for line in lines if len(line.encode()) > 512]:
                raise Failure(f"/zorvek status printed a line too long: {lines}")
            for place in (os.path.join(lone.folder, "addons", "user_zorvek", "user_zorvek.so"),
                          os.path.join(lone.folder, "addons", "user_zorvek.so")):
                expect_in(place, " ".join(lines), "/zorvek status names every place")
            lone.type("", "QUERY carol")
            wait_until(lambda: os.path.exists(os.path.join(lone.folder, "logs", "carol.log")), "dave's tab")
            cannot_run = "Zorvek cannot run (module not found; see /zorvek status)"
            # The choice is kept all the same, and says what comes of it.
            expect_equal(lone.printed("carol", "zorvek_out 2"),
                         [f"Translation output set to: {TO_ZORVEK}",
                          cannot_run + ": what you send here is held back, not sent, until it runs."],
                         "/zorvek_out 2 without the module")
            expect_equal(lone.printed("carol", "zorvek_out"),
                         [f"Output translation is: {TO_ZORVEK}",
                          cannot_run + ": what you send here is held back, not sent, until it runs."],
                         "/zorvek_out without the module")
            expect_equal(lone.printed("carol", "zorvek status")[-1],
                         f"Zorvek: cannot run (received: None; sent: {TO_ZORVEK})", "the state shown")
            # The menus' way, in a channel, the same.
            lone.type("", "JOIN #room")
            lone.wait_event(event_in("#room", "You Join"), "dave in #room")
            lone.printed("#room", "zorvek choose out 2")
            text = "Keep this secret"
            for tab in ("carol", "#room"):
                lines = lone.printed(tab, "SAY " + text)
                expect_equal([error_text(line, f"the refusal in {tab}") for line in lines],
                             [f"Not sent: {cannot_run}. As typed: {text}"], f"typing in {tab} without the module")
            # A long text is refused in lines HexChat and a log take, all of it told.
            long_text = " ".join(f"secret{n}" for n in range(200))
            lines = [error_text(line, "a long refusal") for line in lone.printed("carol", "SAY " + long_text)]
            too_long = [line for line in lines if len(line.encode()) > 512]
            if len(lines) < 3 or too_long or not lines[0].startswith(f"Not sent: {cannot_run}. As typed: secret0 "):
                raise Failure(f"the long refusal: {len(lines)} lines, {len(too_long)} too long: {lines[:1]}")
            expect_equal(" ".join(lines)[len(f"Not sent: {cannot_run}. As typed: "):], long_text,
                         "the long text in the refusal's lines")
            expect_equal([m for m in carol.quiet_for(0.5) if m[0] == "dave"], [], "what carol received from dave")
            lone.printed("carol", "zorvek choose in 1")
            carol.send(f"PRIVMSG dave :{zorvek('one')}")
            carol.send(f"PRIVMSG dave :{zorvek('two')}")
            lone.wait_event(lambda e: e[0] == "Private Message to Dialog" and e[3] == zorvek("two"), "carol's lines")
            lone.wait_log("carol", lambda line: line.endswith("\t" + zorvek("two")), "carol's last line in the log")
            notices = [line for line in lone.log_lines("carol") if "Received messages are not translated" in line]
            expect_equal(len(notices), 1, "notices of untranslated messages")
            # Somewhere of the user's own choosing, which HexChat's user can read.
            chosen = os.path.join(args.home_root, "chosen", "user_zorvek.so")
            os.makedirs(os.path.dirname(chosen))
            shutil.copy(args.module, chosen)
            lines = lone.printed("carol", f"zorvek module {chosen}")
            expect_equal(lines, [f"user_zorvek is loaded from {chosen}."], "/zorvek module PATH")
            # The choices made while it could not run hold now.
            for tab in ("carol", "#room"):
                lone.type(tab, "SAY " + text)
                expect_equal(carol.next_message(f"dave's line in {tab}", sender="dave")[2], zorvek(text),
                             f"dave's line in {tab} once loaded")
            stop(lone)

        suite.case("without the module nothing is sent and the tab says so; every place is named", module_missing)

        def installed_layout():
            # As the packages lay it out: the plug-in in HexChat's system
            # plug-in folder, the module where the main package puts it.
            prefix = os.path.join(args.home_root, "prefix")
            plugins = os.path.join(prefix, args.plugin_dir)
            module = os.path.join(prefix, args.module_dir, "user_zorvek.so")
            os.makedirs(plugins)
            os.makedirs(os.path.dirname(module))
            shutil.copy(args.plugin, os.path.join(plugins, "zorvek.so"))
            shutil.copy(args.module, module)
            system = start(args, display, server.port, nick="erin", name="system", module=False,
                           system_plugins=plugins, trace=args.trace_network)
            system.wait_log("server", lambda line: "user_zorvek" in line, "the module's line at load")
            expect_equal(system.log_lines("server")[system.logs_read["server"] - 1],
                         f"user_zorvek is loaded from {module}.", "the module found from the system plug-in folder")
            stop(system)

        suite.case("installed as packaged, the plug-in finds the module by its relative path", installed_layout)
    finally:
        for tap in taps:
            tap.close()
        suite.stop_clients(started, "{}.stdout")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--plugin", required=True, help="the built zorvek.so for HexChat")
    parser.add_argument("--module", required=True, help="the built user_zorvek.so")
    parser.add_argument("--driver", required=True, help="the suite's driver plug-in")
    parser.add_argument("--plugin-dir", required=True, help="where the plug-in installs, under the prefix")
    parser.add_argument("--module-dir", required=True, help="where the module installs, under the prefix")
    parser.add_argument("--work", required=True)
    parser.add_argument("--trace-network", action="store_true",
                        help="trace every connect and send of HexChat; fail on any address off loopback")
    args = parser.parse_args()

    tools = ["hexchat", "Xvfb", "xdotool", "import", "ngircd"] + (["strace"] if args.trace_network else [])
    if os.getuid() == 0:
        tools.append("setpriv")
    missing = missing_tools(tools)
    if missing:
        return skipped(missing, "hexchat xvfb xdotool imagemagick ngircd strace")

    for name in ("plugin", "module", "driver"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    args.work = empty_folder(args.work)
    suite = Suite()
    try:
        server = ngircd.NgircdServer(args.work)
    except RuntimeError as error:
        print(f"FAIL setting up: {error}")
        return 1
    try:
        display = Display(args.work)
    except RuntimeError as error:
        server.stop()
        print(f"FAIL setting up: {error}")
        return 1
    # HexChat's folders, where its unprivileged user can reach them (the work
    # folder may lie under root's home); copied into the work folder at the end.
    args.home_root = tempfile.mkdtemp(prefix="zorvek-hexchat-")
    os.chmod(args.home_root, 0o755)
    try:
        run(args, server, display, suite)
    except Failure as failure:
        print(f"FAIL setting up: {failure}")
        suite.failures.append("setup")
    finally:
        display.stop()
        server.stop()
        shutil.copytree(args.home_root, os.path.join(args.work, "hexchat"), symlinks=True)
        shutil.rmtree(args.home_root, ignore_errors=True)
    if args.trace_network:
        traces = strace_logs(args.work)
        leaving = [line for trace in traces for line in off_loopback(trace)]
        # Each HexChat started connects to the server at least.
        unconnected = [trace for trace in traces if not [line for line in open(trace) if "connect(" in line]]
        if leaving or unconnected or len(traces) < 4:
            print("FAIL nothing goes off loopback: " + ("\n  ".join(leaving) or f"traces: {traces}"))
            suite.failures.append("loopback")
        else:
            print(f"PASS every connect and send of the {len(traces)} HexChat processes went to 127.0.0.1 or a local socket")
    return suite.exit_status()


if __name__ == "__main__":
    sys.exit(main())
