#!/usr/bin/env python3
"""The ZNC module end to end: a ZNC of the test's own, with the module
installed in its data folder as a user installs it, connected to an ngircd
server on 127.0.0.1, both started here on free ports. Attached to ZNC, as
the user alice: a "desktop" client that asked for znc.in/self-message and a
"phone" that did not; on the server directly: her friend bob, who runs no
bridge, so that what he receives is what went over the wire, and a service.
Every client is this script's own and records the exact bytes it receives
(NAME.irc in the work folder).

As root, the whole run happens in a network namespace of its own with
loopback alone, ZNC and Chromium running as an unprivileged user; strace
records every connect and send of ZNC (and of Chromium) and the run fails if
any went off loopback. The settings page is driven by headless Chromium
through its DevTools protocol on a pipe, and its screenshot is kept in the
work folder.

Exits 0 when every case passes, 1 when one fails, and 77 (skipped) when
ZNC, ngircd or strace is not installed.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import ngircd  # noqa: E402
from checks import expect_ciphered, expect_equal, positions, wait_until  # noqa: E402
from processes import call_error, off_loopback  # noqa: E402
from setting_texts import QUERY_TAIL, STATE_LIST, TO_ENGLISH, TO_ZORVEK  # noqa: E402
from suite import Failure, Suite, empty_folder, missing_tools, skipped  # noqa: E402

from irc_clients import IrcClient  # noqa: E402
from scripted_server import ScriptedServer  # noqa: E402
import znc_server  # noqa: E402
from znc_server import Network, Znc  # noqa: E402
import web_page  # noqa: E402

MODULE = "*zorvek"
TIMESTAMP = r"\[\d\d:\d\d:\d\d\] "  # what ZNC puts before replayed text for clients without server-time


SET_REPLIES = {"out": "Translation output set to: ", "in": "Translation input set to: "}
SETTING_NAMES = {"0": "None", "1": TO_ENGLISH, "2": TO_ZORVEK}
CANNOT_RUN = "Zorvek cannot run (module not found; see /msg *zorvek show)"
HELD_BACK = CANNOT_RUN + ": what you send here is held back, not sent, until it runs."
IRC_LINE_BYTES = 512  # CR LF included


def expect_set(client, command, where=None):
    """Sends `command` ("out bob 2") to the module: it answers that the
    setting is now the one the number names. `where` tells a failure apart."""
    direction, _, state = command.split(" ")
    expect_equal(client.command(MODULE, command), [SET_REPLIES[direction] + SETTING_NAMES[state]],
                 command if where is None else f"{command} {where}")


def online(friend, nicks):
    """Waits until every one of `nicks` is on the server (ZNC connected them)."""
    def all_there():
        friend.send("ISON " + " ".join(nicks))
        reply = friend.wait(lambda line: line.split(" ")[1:2] == ["303"], "ISON's answer")
        return set(reply.split(":", 2)[2].split()) >= set(nicks)
    wait_until(all_there, "connection of " + ", ".join(nicks), poll=0.1)  # an ISON a poll


def module_state(show):
    """What the answer of `show` says of the module, its lines (cut at
    spaces to fit IRC lines) joined again."""
    starts = [index for index, line in enumerate(show)
              if line.startswith(("Zorvek cannot run", "user_zorvek is loaded"))]
    if not starts:
        raise Failure(f"show says nothing of the module: {show}")
    return " ".join(show[starts[0]:])


def own_folder(path):
    """Makes `path` a folder of the user ZNC runs as, when the test runs as root."""
    os.makedirs(path, exist_ok=True)
    if os.getuid() == 0:
        user = znc_server.unprivileged_user()
        os.chown(path, user.pw_uid, user.pw_gid)
    return path


def expect_short_lines(work):
    """Every line *zorvek sent any client of the run, as the client received
    its bytes, fits an IRC line: prefix, command and CR LF included (tags
    aside, which IRC counts apart)."""
    longest = 0
    for record in glob.glob(os.path.join(work, "*.irc")):
        for raw in open(record, "rb").read().split(b"\r\n"):
            line = re.sub(rb"^@\S+ ", b"", raw)
            if line.startswith(b":*zorvek!"):
                longest = max(longest, len(line) + 2)
                if len(line) + 2 > IRC_LINE_BYTES:
                    raise Failure(f"a line of {len(line) + 2} bytes in {os.path.basename(record)}: {line[:120]!r}...")
    if longest == 0:
        raise Failure("no line from *zorvek was recorded")


def run(args, server, suite, traces):
    password = znc_server.PASSWORD
    home = args.home_root
    # The module of network v, to take away.
    spare_module = os.path.join(own_folder(os.path.join(home, "spare")), "user_zorvek.so")
    shutil.copy(args.module, spare_module)
    # The library that must not run for mallory, and the file it would leave.
    fixture = os.path.join(own_folder(os.path.join(home, "fixture")), "fixture.so")
    shutil.copy(args.marker_fixture, fixture)
    with open(os.path.join(home, "fixture", "notes.txt"), "w") as notes:
        notes.write("not a library\n")
    marker = os.path.join(own_folder(os.path.join(home, "marker")), "ran")
    hostile = ScriptedServer()
    networks = [Network("t", "alice", channels=["#room"]), Network("u", "alice2", flood_protected=True),
                # A relative path is taken from ZNC's data folder.
                Network("v", "alice3", argument="../spare/user_zorvek.so"),
                Network("h", "alice4", port=hostile.port)]
    znc = Znc(args.work, home, args.znc_module, args.module, args.template_dir, server.port,
              {"alice": networks, "mallory": [Network("m", "mallory"), Network("n", "mallory2")]},
              trace=os.path.join(args.work, "znc.strace"), admins=("alice",),
              environment={"ZORVEK_TEST_MARKER": marker})
    traces.append(znc.trace)
    clients = []

    def attach(name, network="t", caps=(), nick="alice", user="alice"):
        client = IrcClient(name, znc.port, nick, args.work, password=f"{user}/{network}:{password}", caps=caps)
        clients.append(client)
        client.sync()  # what ZNC sends on attaching: joins, playback
        return client

    def detach(client):
        clients.remove(client)
        client.close()

    typed = "Hello Bob, are you there? It is 5 o'clock."
    wire_of = {}  # what went over the wire for a text typed with "To Zorvek"

    znc.start()
    try:
        friend = IrcClient("friend", server.port, "bob", args.work)
        clients.append(friend)
        friend.send("JOIN #room")
        friend.wait(lambda line: line.split(" ")[1:2] == ["366"], "joining #room")
        service = IrcClient("service", server.port, "HelpServ", args.work)
        clients.append(service)
        online(friend, ["alice", "alice2", "alice3", "mallory", "mallory2"])
        desktop = attach("desktop", caps=["znc.in/self-message"])
        phone = attach("phone")

        def commands_and_help():
            shown = "\n".join(desktop.command(MODULE, "help"))
            for wanted in ("in", "out", "show", "clear", "TARGET [0|1|2]", "messages from TARGET",
                           "your messages to TARGET"):
                if wanted not in shown:
                    raise Failure(f"help does not say {wanted!r}:\n{shown}")
            expect_set(desktop, "out bob 2")
            expect_equal(desktop.command(MODULE, "in bob"), ["Input translation is: None", QUERY_TAIL], "in bob")
            # Anything but a state's digit is refused, and changes nothing:
            # the next case sends in Zorvek.
            for bad in ("7", "abc", "on", "2x", "0x2", "1 2", "-1", "２"):
                expect_equal(desktop.command(MODULE, f"out BOB {bad}"),
                             [f"{bad} is not a valid translation state. Valid states are:"] + STATE_LIST,
                             f"out BOB {bad}")
            expect_equal(desktop.command(MODULE, "out Bob"), [f"Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                         "the setting after a bad number, by the nick in another case")
            expect_equal(desktop.command(MODULE, "out"), ["Name a nick or a channel: out TARGET [0|1|2]"],
                         "out without a target")
            table = desktop.command(MODULE, "show")
            if not any("bob" in line and TO_ZORVEK in line for line in table):
                raise Failure(f"show lists no bob with {TO_ZORVEK}: {table}")
            # Alice is an admin: she is told the file, by its resolved name.
            expect_equal(module_state(table), f"user_zorvek is loaded from {os.path.realpath(znc.module_data())}/user_zorvek.so.",
                         "the module's state")
            # The phone was told nothing of the desktop's commands.
            expect_equal(phone.messages(), [], "what the phone was sent meanwhile")

        suite.case("commands to *zorvek answer the client that typed them, with the module's own replies",
                   commands_and_help)

        def sending_in_a_query():
            phone.send(f"PRIVMSG bob :{typed}")
            sender, _, target, wire = friend.next_message("the phone's message", sender="alice")
            expect_equal(target, "bob", "the message's target")
            expect_ciphered(wire, typed)
            wire_of[typed] = wire
            # The desktop asked for self-message: it is shown what was typed.
            echo = desktop.next_message("the echo of the phone's message")
            expect_equal(echo, ("alice", "PRIVMSG", "bob", typed), "the echo on the desktop")
            second = "Is the river high today?"
            desktop.send(f"PRIVMSG bob :{second}")
            wire = friend.next_message("the desktop's message", sender="alice")[3]
            expect_ciphered(wire, second)
            # To bob and a service at once: ZNC hands each its own copy,
            # which follows its own setting.
            both = "Both of you, at once"
            desktop.send(f"PRIVMSG HelpServ,bob :{both}")
            expect_ciphered(friend.next_message("bob's copy", sender="alice")[3], both)
            expect_equal(service.next_message("the service's copy")[3], both, "the service's copy")
            # A line from another module comes whole: refused, none gets it as typed.
            desktop.command("*status", "loadmod send_raw")
            desktop.send(f"PRIVMSG *send_raw :server alice t PRIVMSG HelpServ,bob :{both}")
            notices = [m[1:] for m in desktop.messages() if m[0] == MODULE]
            expect_equal(notices, [("NOTICE", "alice", "Not sent: a message to several targets at once is not "
                                                       f"translated; send it to each. As typed: {both}")],
                         "a raw line to bob and the service")
            desktop.command("*status", "unloadmod send_raw")
            # ZNC echoes a query line only to clients that asked for it.
            expect_equal([m for m in phone.messages() if m[2] == "bob"], [], "what the phone was shown")

        suite.case("a query line goes out in Zorvek; the other attached client is shown what was typed",
                   sending_in_a_query)

        def receiving_in_a_query():
            expect_set(desktop, "in bob 1")
            friend.send(f"PRIVMSG alice :{wire_of[typed]}")
            for client in (desktop, phone):
                expect_equal(client.next_message("the friend's message", sender="bob")[3], f"[Translated: {typed}]",
                             f"what the {client.name} is shown")

        suite.case("the friend's Zorvek is shown translated on every attached client", receiving_in_a_query)

        def angle_brackets_are_text():
            text = "I <3 you, a<b and c>d, <<ok>>"
            desktop.send(f"PRIVMSG bob :{text}")
            expect_ciphered(friend.next_message("the message with < and >", sender="alice")[3], text)

        suite.case("< and > are text: every letter around them is translated", angle_brackets_are_text)

        def actions():
            desktop.send("PRIVMSG bob :\x01ACTION waves hello\x01")
            wire = friend.next_message("the action", sender="alice")[3]
            if not (wire.startswith("\x01ACTION ") and wire.endswith("\x01")):
                raise Failure(f"the friend got no action: {wire!r}")
            expect_ciphered(wire[len("\x01ACTION "):-1], "waves hello")
            friend.send(f"PRIVMSG alice :{wire}")
            for client in (desktop, phone):
                expect_equal(client.next_message("the friend's action", sender="bob")[3],
                             "\x01ACTION [Translated: waves hello]\x01", f"the action the {client.name} is shown")

        suite.case("an action has its words translated both ways and stays an action", actions)

        def others_untouched():
            for text in ("\x01VERSION\x01", "\x01PING 1234567\x01", "\x01CLIENTINFO ACTION\x01"):
                desktop.send(f"PRIVMSG bob :{text}")
                expect_equal(friend.next_message("the CTCP", sender="alice")[3], text, "the CTCP on the wire")
            desktop.send("NOTICE bob :Hello as a notice")
            expect_equal(friend.next_message("the notice", sender="alice", command="NOTICE")[3], "Hello as a notice",
                         "the notice on the wire")
            friend.send(f"NOTICE alice :{wire_of[typed]}")
            expect_equal(desktop.next_message("the friend's notice", sender="bob", command="NOTICE")[3],
                         wire_of[typed], "the friend's notice as shown")

        suite.case("other CTCPs and notices pass untouched, both ways", others_untouched)

        def services_untouched():
            expect_set(desktop, "out HelpServ 2")
            expect_set(desktop, "in HelpServ 1")
            desktop.send("PRIVMSG HelpServ :register alice secret")
            expect_equal(service.next_message("the line to the service")[1:], ("PRIVMSG", "HelpServ",
                                                                                "register alice secret"),
                         "what the service received")
            service.send("PRIVMSG alice :You are now registered")
            expect_equal(desktop.next_message("the service's answer", sender="HelpServ")[3], "You are now registered",
                         "the service's answer as shown")

        suite.case("what goes to or comes from a service is never translated", services_untouched)

        def a_channel():
            expect_set(desktop, "out #Room 2")
            expect_set(desktop, "in #room 1")
            text = "bob: see #room and #other, Hello room"
            desktop.send(f"PRIVMSG #room :{text}")
            sender, _, target, wire = friend.next_message("the channel message", sender="alice")
            expect_equal(target, "#room", "the channel message's target")
            expect_ciphered(wire, text, positions(text, "bob") | positions(text, "#room") | positions(text, "#other"))
            expect_equal(phone.next_message("the desktop's channel line", target="#room")[1:], ("PRIVMSG", "#room", text),
                         "what the phone is shown")
            friend.send(f"PRIVMSG #room :{wire}")
            for client in (desktop, phone):
                expect_equal(client.next_message("the friend's channel line", sender="bob")[3],
                             f"[Translated: {text}]", f"what the {client.name} is shown")

        suite.case("a channel has settings of its own; a member addressed and channel names stay as typed",
                   a_channel)

        def formatting_in_place():
            url = "http://Example.com/Zorvek?Q=1"
            text = f"\x02bold\x02 \x0304,12red\x03 \x1ditalic\x1d \x0fplain \x04FFaa00hex\x04 see {url} now"
            desktop.send(f"PRIVMSG #room :{text}")
            wire = friend.next_message("the formatted line", sender="alice")[3]
            start = text.index("\x04FFaa00") + 1
            expect_ciphered(wire, text, set(range(start, start + 6)) | positions(text, url))
            friend.send(f"PRIVMSG #room :{wire}")
            expect_equal(desktop.next_message("the formatted line back", sender="bob")[3], f"[Translated: {text}]",
                         "the formatted line as shown")

        suite.case("formatting codes, hex colours and web addresses cross in place", formatting_in_place)

        def two_networks():
            other = attach("desktop-u", network="u", caps=["znc.in/self-message"], nick="alice2")
            expect_equal(other.command(MODULE, "show")[0],
                         "No target has a setting: everything is sent as typed and shown as received.",
                         "show on the second network")
            expect_equal(other.command(MODULE, "out bob"), ["Output translation is: None", QUERY_TAIL],
                         "out bob on the second network")
            other.send(f"PRIVMSG bob :{typed}")
            expect_equal(friend.next_message("the second network's line", sender="alice2")[3], typed,
                         "the second network's line on the wire")
            expect_set(other, "in bob 1", "on the second network")
            # The first network's settings hold on the one copy of the module.
            desktop.send(f"PRIVMSG bob :{typed}")
            expect_equal(friend.next_message("the first network's line", sender="alice")[3], wire_of[typed],
                         "the first network's line on the wire")
            expect_equal(desktop.command(MODULE, "in bob"), [f"Input translation is: {TO_ENGLISH}", QUERY_TAIL],
                         "in bob on the first network")
            friend.send(f"PRIVMSG alice2 :{wire_of[typed]}")
            expect_equal(other.next_message("the friend's line on the second network", sender="bob")[3],
                         f"[Translated: {typed}]", "the friend's line on the second network")
            # This network keeps ZNC's flood protection: beyond its burst,
            # lines wait in ZNC's queue and go out from a timer, each still
            # translated on its way.
            expect_set(other, "out bob 2", "on the second network")
            lines = [f"{typed} {number}" for number in range(9)]
            for line in lines:
                other.send(f"PRIVMSG bob :{line}")
            for line in lines:
                expect_ciphered(friend.next_message("a line from ZNC's queue", sender="alice2")[3], line)
            detach(other)

        suite.case("two networks of one user keep their settings apart and share one copy of the module",
                   two_networks)

        def module_missing():
            lone = attach("desktop-v", network="v", caps=["znc.in/self-message"], nick="alice3")
            expect_set(lone, "out bob 2", "with the module the argument names")
            expect_set(lone, "in bob 1", "with the module the argument names")
            os.remove(spare_module)
            replies = lone.command("*status", "reloadmod zorvek ../spare/user_zorvek.so")
            if not any("zorvek" in line and "eloaded" in line for line in replies):
                raise Failure(f"reloadmod answered {replies}")
            table = lone.command(MODULE, "show")
            if not any("bob" in line and TO_ZORVEK in line for line in table):
                raise Failure(f"the setting is gone after the reload: {table}")
            problem = module_state(table)
            if not problem.startswith("Zorvek cannot run: user_zorvek is not loaded; looked in, in order: 1) "):
                raise Failure(f"show says {problem!r}")
            # The argument is the only place looked in; show names the ways out.
            looked_in = problem.split(" To fix it, ")[0]
            if spare_module not in looked_in or znc.module_data() in looked_in or " 2) " in looked_in:
                raise Failure(f"the problem does not name the argument alone: {problem}")
            if "clear TARGET" not in problem:
                raise Failure(f"show names no way to send as typed: {problem!r}")

            def refused(text, what):
                """`text` sent to bob is refused: one notice, over as many
                lines as the text takes, each a whole IRC line, and nothing
                on the wire."""
                lone.send(f"PRIVMSG bob :{text}")
                lines = [m for m in lone.messages() if m[0] == MODULE]
                if not lines or any(m[1] != "NOTICE" or m[2] != "alice3" for m in lines):
                    raise Failure(f"{what}: *zorvek said {lines}")
                notice = " ".join(m[3] for m in lines)
                head = f"Not sent: {CANNOT_RUN}. As typed: "
                if not notice.startswith(head) or notice[len(head):].split() != text.split():
                    raise Failure(f"{what}: the notice says {notice!r}")
                return lines

            secret = "meet me at the old mill"
            expect_equal(len(refused(secret, "a short line")), 1, "lines of the notice of a short line")
            long_text = " ".join(f"word{number:03}-\u00e9t\u00e9" for number in range(40))
            if len(refused(long_text, "a long line")) < 2:
                raise Failure("the notice of a long line was not cut")
            # Nothing went out: the friend's next line from ZNC is one sent after it.
            desktop.send("PRIVMSG #room :\x01VERSION\x01")
            sender, _, target, _ = friend.next_message("the line after the refused one")
            expect_equal((sender, target), ("alice", "#room"), "the friend's next line")
            # What bob sends is shown as it came, and the client is told why, once.
            start = lone.taken
            for _ in range(2):
                friend.send(f"PRIVMSG alice3 :{wire_of[typed]}")
                expect_equal(lone.next_message("bob's line", sender="bob")[3], wire_of[typed], "bob's line as shown")
            lone.sync()
            told = [text for sender, _, _, text in lone.messages(lone.lines[start:]) if sender == MODULE]
            expect_equal(told, [f"Received messages are not translated: {CANNOT_RUN}."], "about the lines received")
            # A choice made meanwhile is kept, by a command or on the page,
            # and what is sent is held back until the module runs again.
            expect_equal(lone.command(MODULE, "out bob 0"), [SET_REPLIES["out"] + "None", CANNOT_RUN + "."],
                         "out bob 0 without it")
            lone.send("PRIVMSG bob :sent as typed while it cannot run")
            expect_equal(friend.next_message("the line with None", sender="alice3")[3],
                         "sent as typed while it cannot run", "the line with None")
            expect_equal(lone.command(MODULE, "out bob 2"), [SET_REPLIES["out"] + TO_ZORVEK, HELD_BACK],
                         "out bob 2 without it")
            refused(secret, "the line after out bob 2")
            page = web_page.Http(znc.port).log_in("alice")
            path = "/mods/network/v/zorvek/"
            token = web_page.csrf_token(page.request(path)[1])
            expect_equal(lone.command(MODULE, "out bob 0")[0], SET_REPLIES["out"] + "None", "out bob 0 again")
            status, body = page.request(path, {"target": "bob", "in": "1", "out": "2", "_CSRF_Check": token})
            if "held back, not sent, until it runs" not in body:
                raise Failure(f"the page saved without saying what is held back ({status}): {body[-1500:]}")
            expect_equal(lone.command(MODULE, "out bob"), [f"Output translation is: {TO_ZORVEK}", HELD_BACK],
                         "the page's choice without the module")
            refused(secret, "the line after the page's choice")
            # The module back: the next line goes in Zorvek, with no reload.
            shutil.copy(args.module, spare_module)
            lone.send(f"PRIVMSG bob :{secret}")
            expect_ciphered(friend.next_message("the line once the module is back", sender="alice3")[3], secret)
            os.remove(spare_module)
            lone.command("*status", "reloadmod zorvek ../spare/user_zorvek.so")
            expect_equal(lone.command(MODULE, "clear bob"),
                         ["Both settings of bob are None: sent as typed, shown as received."], "clear bob")
            lone.send("PRIVMSG bob :now as typed")
            expect_equal(friend.next_message("the line after clear", sender="alice3")[3], "now as typed",
                         "the line after clear")
            shutil.copy(args.module, spare_module)
            detach(lone)

        suite.case("without the module nothing is sent: one notice with the text; a choice made meanwhile is kept",
                   module_missing)

        def arguments_of_a_user_who_is_no_admin():
            mallory = attach("mallory-m", network="m", nick="mallory", user="mallory")
            expect_set(mallory, "out bob 2", "for mallory")
            # What a user can leave in ZNC's data folder without a shell:
            # a file under her own folder there (as a stock module writes
            # one), and a link to the library.
            planted = os.path.join(own_folder(os.path.join(znc.folder, "users", "mallory", "moddata", "planted")),
                                   "planted.so")
            shutil.copy(fixture, planted)
            link = os.path.join(znc.folder, "link.so")
            os.symlink(fixture, link)
            znc.give_away(planted)
            system_library = next((path for path in ("/lib/x86_64-linux-gnu/libc.so.6", "/lib/aarch64-linux-gnu/libc.so.6",
                                                     "/usr/lib/libc.so.6") if os.path.exists(path)), "/usr/lib/libc.so.6")
            arguments = [("an absolute path", fixture), ("a relative path out of the data folder", "../fixture/fixture.so"),
                         ("a link", "link.so"), ("a file in the data folder", "users/mallory/moddata/planted/planted.so"),
                         ("a system library", system_library), ("a missing file", "../fixture/missing.so"),
                         ("a file that is no library", "../fixture/notes.txt")]
            answers = {}
            for what, argument in arguments:
                mallory.send(f"PRIVMSG *status :reloadmod zorvek {argument}")
                replies = [f"{sender}: {text}".replace(argument, "ARGUMENT")
                           for sender, _, _, text in mallory.messages()]
                refusal_told = any("Only a ZNC admin may name a file" in line for line in replies)
                answers[what] = replies
                # Loaded all the same, from the module's own places, with the
                # settings kept; the first command is the first try to load.
                command_replies = mallory.command(MODULE, "out bob")
                if os.path.exists(marker):
                    raise Failure(f"{what}: the library ran in ZNC")
                if not znc.running():
                    raise Failure(f"{what}: ZNC ended")
                if not refusal_told:
                    raise Failure(f"{what}: reloadmod answered {replies}")
                expect_equal(command_replies, [f"Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                             f"out bob after {what}")
            expect_equal(answers["a missing file"], answers["a file that is no library"],
                         "the answers for a missing file and one that is no library")
            mallory.send(f"PRIVMSG bob :{typed}")
            expect_equal(friend.next_message("mallory's line", sender="mallory")[3], wire_of[typed], "mallory's line")
            # No reply and no page of hers names a place of the server's.
            shown = mallory.command(MODULE, "show") + mallory.command(MODULE, "help")
            _, body = web_page.Http(znc.port).log_in("mallory").request("/mods/network/m/zorvek/")
            if 'id="zorvek-status"' not in body:
                raise Failure(f"mallory's page has no status: {body[-1500:]}")
            for text in shown + [body]:
                for place in (home, os.path.realpath(home), "/lib/", "/usr/"):
                    if place in text:
                        raise Failure(f"mallory is shown {place!r}: {text[:600]}")
            # The same argument from an admin is loaded (the marker shows the
            # library would have run), and reported by its resolved name.
            admin = attach("desktop-v2", network="v", nick="alice3")
            admin.send("PRIVMSG *status :reloadmod zorvek link.so")
            replies = [text for _, _, _, text in admin.messages()]
            if not any(os.path.realpath(fixture) in line for line in replies):
                raise Failure(f"an admin's link is not reported by the file it leads to: {replies}")
            admin.command(MODULE, "out bob")  # the first try to load it
            if not os.path.exists(marker):
                raise Failure("the library did not run for an admin: the test would see nothing")
            os.remove(marker)
            admin.command("*status", "reloadmod zorvek ../spare/user_zorvek.so")
            detach(admin)
            mallory.command("*status", "reloadmod zorvek")
            detach(mallory)

        suite.case("a file named by a user who is no admin never runs; her replies name no place of the server's",
                   arguments_of_a_user_who_is_no_admin)

        def one_copy_through_reloads():
            senders = {"u": ("alice", "alice2"), "m": ("mallory", "mallory"), "n": ("mallory", "mallory2"),
                       "t": ("alice", "alice")}
            attached = {"t": desktop}
            for network in ("u", "m", "n"):
                user, nick = senders[network]
                attached[network] = attach(f"reload-{network}", network=network, nick=nick, user=user)
            for network in ("u", "m", "n"):
                expect_set(attached[network], "out bob 2", f"on network {network}")

            def works(network, step):
                """The network's commands are answered and its setting holds on the wire."""
                client = attached[network]
                expect_equal(client.command(MODULE, "out bob"), [f"Output translation is: {TO_ZORVEK}", QUERY_TAIL],
                             f"out bob on {network} {step}")
                text = f"Check of {network} {step}"
                client.send(f"PRIVMSG bob :{text}")
                expect_ciphered(friend.next_message(f"the line of {network} {step}", sender=senders[network][1])[3],
                                text)
                if not znc.running():
                    raise Failure(f"ZNC ended {step}")

            # The file away, one network reloaded, the file back: the copy
            # the others run is not set up again.
            data_module = os.path.join(znc.module_data(), "user_zorvek.so")
            os.rename(data_module, data_module + ".aside")
            attached["m"].command("*status", "reloadmod zorvek")
            expect_equal(attached["m"].command(MODULE, "out bob 2"), [SET_REPLIES["out"] + TO_ZORVEK, HELD_BACK],
                         "out bob 2 on m without the file")
            os.rename(data_module + ".aside", data_module)
            for network in ("m", "n", "u", "t"):
                works(network, "after the reload without the file")
            # Unloaded and loaded again in several orders, down to none.
            for order in (("m", "n", "u"), ("u", "t", "n", "m"), ("n", "m", "t", "u")):
                step = "after unloading " + ", ".join(order)
                for number, network in enumerate(order):
                    attached[network].command("*status", "unloadmod zorvek")
                    for other in attached:
                        if other not in order[:number + 1]:
                            works(other, f"{step}: {network} unloaded")
                for network in reversed(order):
                    attached[network].command("*status", "loadmod zorvek")
                    works(network, f"{step}: {network} loaded again")
            for network in ("u", "m", "n"):
                detach(attached[network])

        suite.case("one copy of the module, set up once: reloads and unloads in any order over two users",
                   one_copy_through_reloads)

        def hostile_names():
            client = attach("desktop-h", network="h", nick="alice4")
            odd = "\u00e9\u00df[]\\^{}|`_-\udcff\udcfe"
            first = "n" + odd * 30  # over 300 bytes
            second = first[:-1] + "X"  # the same but for its last byte
            third = "m" + odd * 31
            for name in (first, second, third):
                if len(name.encode("utf-8", "surrogateescape")) < 300:
                    raise Failure("the names are too short")
            expect_set(client, f"in {first} 1", "for a long nick")
            expect_set(client, "out dave 1", "for dave")

            def shown(name, what):
                hostile.send(f":{name}!u@h PRIVMSG alice4 :{wire_of[typed]}")
                return client.next_message(what, command="PRIVMSG")[3]

            expect_equal(shown(first, "the long nick's line"), f"[Translated: {typed}]", "the long nick's line")
            expect_equal(shown(second, "the other long nick's line"), wire_of[typed], "the other long nick's line")
            # A name beyond any IRC line, with control bytes: shown as it came.
            expect_equal(shown("\x01\x02" + "x" * 1000, "the longest name's line"), wire_of[typed],
                         "the longest name's line")
            # The long nick takes a new name: its settings follow it.
            hostile.send(f":{first}!u@h NICK :{third}")
            notice = client.next_message("the notice of the nick change", command="NOTICE")[3]
            if not notice.startswith("Zorvek settings follow ") or "received: English" not in notice:
                raise Failure(f"the nick change was told as {notice!r}")
            expect_equal(shown(third, "the renamed nick's line"), f"[Translated: {typed}]", "the renamed nick's line")
            expect_equal(shown(first, "the old nick's line"), wire_of[typed], "a line from the old nick")
            # To a nick with settings of its own: they are kept.
            hostile.send(f":{third}!u@h NICK :dave")
            notice = client.next_message("the notice of the clash", command="NOTICE")[3]
            if not notice.startswith("dave has Zorvek settings of its own, kept"):
                raise Failure(f"the clash was told as {notice!r}")
            expect_equal(shown("dave", "dave's line"), wire_of[typed], "dave's line")
            # Only dave has settings now: no long nick kept any.
            rows = [line for line in client.command(MODULE, "show") if line.startswith("| ")][1:]
            if len(rows) != 1 or not re.match(rf"^\| dave +\| None +\| {re.escape(TO_ENGLISH)} +\|$", rows[0]):
                raise Failure(f"show after the renames lists {rows}")
            expect_equal(client.command(MODULE, f"in {second} 2"), [SET_REPLIES["in"] + TO_ZORVEK],
                         "a setting for the other long nick")
            if not any("..." in line for line in client.command(MODULE, "show")):
                raise Failure("show does not list the long nick, shortened")
            if not znc.running():
                raise Failure("ZNC ended")
            detach(client)

        suite.case("names of any length and bytes from a server: ZNC stays up, their settings apart, renames followed",
                   hostile_names)

        if args.chromium or args.web:
            web_page.cases(suite, args, znc, desktop, friend, wire_of, typed)

        def restart_and_playback():
            nonlocal desktop, phone
            for client in (desktop, phone):
                detach(client)
            znc.stop()
            znc.start()
            online(friend, ["alice", "alice2"])
            desktop = attach("desktop-again", caps=["znc.in/self-message"])
            table = desktop.command(MODULE, "show")
            for target, received, sent in (("bob", TO_ENGLISH, TO_ZORVEK), ("#room", TO_ENGLISH, TO_ZORVEK)):
                if not any(re.search(rf"\| {re.escape(target)} .*{re.escape(received)}.*{re.escape(sent)}", line)
                           for line in table):
                    raise Failure(f"show after the restart has no {target}: {table}")
            # The settings of a long name, under a key fitted to ZNC's store, are read again and listed.
            rows = [line for line in attach("desktop-h-again", network="h", nick="alice4").command(MODULE, "show")
                    if line.startswith("| ")][1:]
            if len(rows) != 2 or not any("..." in row and TO_ZORVEK in row for row in rows):
                raise Failure(f"show on network h after the restart lists {rows}")
            desktop.send(f"PRIVMSG bob :{typed}")
            expect_equal(friend.next_message("the line after the restart", sender="alice")[3], wire_of[typed],
                         "the line after the restart")
            # Buffered while the desktop is attached, for the client to come.
            friend.send(f"PRIVMSG alice :{wire_of[typed]}")
            friend.send(f"PRIVMSG #room :{wire_of[typed]}")
            friend.send(f"PRIVMSG alice :\x01ACTION {wire_of[typed]}\x01")
            for _ in range(3):
                desktop.next_message("the friend's line", sender="bob")
            tablet = attach("tablet")
            replayed = tablet.messages(tablet.lines)
            texts = [text for sender, _, _, text in replayed if sender == "bob"]
            wanted = [(rf"^{TIMESTAMP}\[Translated: {re.escape(typed)}\]$", "the query line"),
                      (rf"^\x01ACTION {TIMESTAMP}\[Translated: {re.escape(typed)}\]\x01$", "the action"),
                      (rf"^{TIMESTAMP}\[Translated: {re.escape(typed)}\]$", "the channel line")]
            for pattern, what in wanted:
                if not any(re.match(pattern, text) for text in texts):
                    raise Failure(f"the playback has no {what} translated: {texts}")
            if not any(target == "#room" for sender, _, target, _ in replayed if sender == "bob"):
                raise Failure(f"the playback has nothing of #room: {replayed}")
            # Neither the buffer nor anything else gives the attaching client the cipher.
            leaked = [line for line in tablet.lines if wire_of[typed] in line]
            expect_equal(leaked, [], "playback lines with the cipher")
            phone = tablet

        suite.case("settings survive a restart; a client attaching later is played back the translations",
                   restart_and_playback)

        def load():
            expect_set(desktop, "in bob 1")
            crowd = [attach(f"load-{number:02}") for number in range(args.load_clients - 2)]
            receivers = [desktop, phone] + crowd
            before = znc.memory_kib()
            started = time.monotonic()
            memory = [before]
            batch = 250
            for first in range(0, args.load_lines, batch):
                for number in range(first, min(first + batch, args.load_lines)):
                    friend.send(f"PRIVMSG alice :{wire_of[typed]} {number}")
                friend.sync()
                last = min(first + batch, args.load_lines) - 1
                for client in receivers:
                    client.wait(lambda line: line.endswith(f" {last}]"), f"line {last}")
                memory.append(znc.memory_kib())
            elapsed = time.monotonic() - started
            for client in receivers:
                got = [parse_text(line) for line in client.lines]
                numbers = [int(text[:-1].rsplit(" ", 1)[1]) for text in got
                           if text is not None and text.startswith(f"[Translated: {typed} ")]
                if numbers[-args.load_lines:] != list(range(args.load_lines)):
                    raise Failure(f"{client.name} got {len(numbers)} lines, not 0 to {args.load_lines - 1} in order")
            print(f"LOAD {args.load_lines} lines through the module to {len(receivers)} attached clients in "
                  f"{elapsed:.1f} s; ZNC's resident memory {before} KiB before, {memory[-1]} KiB after, "
                  f"between {min(memory)} and {max(memory)} KiB over {len(memory)} samples, one every {batch} lines")
            for client in crowd:
                detach(client)

        suite.case("a crowd of attached clients is delivered every line of a long run", load)
        suite.case("every line *zorvek sent a client fits an IRC line", lambda: expect_short_lines(args.work))
    finally:
        for client in list(clients):
            client.close()
        znc.stop()
        hostile.stop()

    def places_looked_in():
        # A ZNC whose data folder for the module lacks user_zorvek.so: the
        # places in order, then the one where installation puts it, found
        # from the ZNC module's folder as a package lays them out.
        lone = Znc(args.work, home, args.znc_module, None, args.template_dir, server.port,
                   {"dave": [Network("t", "dave")]}, trace=os.path.join(args.work, "lone.strace"), name="lone",
                   admins=("dave",))
        traces.append(lone.trace)
        lone.start()
        client = None
        try:
            client = IrcClient("dave", lone.port, "dave", args.work, password=f"dave/t:{password}")
            problem = module_state(client.command(MODULE, "show"))
            data = os.path.realpath(lone.module_data()) + "/user_zorvek.so"
            installed = os.path.join(os.path.realpath(lone.folder), "user_zorvek", "user_zorvek.so")
            if not problem.startswith("Zorvek cannot run: user_zorvek is not loaded; looked in, in order: 1) "):
                raise Failure(f"show says {problem!r}")
            for place in (data, installed):
                if place not in problem:
                    raise Failure(f"the problem does not name {place}: {problem}")
            if problem.index(data) > problem.index(installed):
                raise Failure(f"the data folder is not looked in before the installed place: {problem}")
            os.makedirs(os.path.dirname(installed))
            shutil.copy(args.module, installed)
            lone.give_away(os.path.dirname(installed))
            expect_equal(client.command(MODULE, "out bob"), ["Output translation is: None", QUERY_TAIL],
                         "out bob once the module is in place")
            expect_equal(module_state(client.command(MODULE, "show")), f"user_zorvek is loaded from {installed}.",
                         "where it is loaded from")
        finally:
            if client is not None:
                client.close()
            lone.stop()

    suite.case("a missing module names every place looked in; the installed place is found from the ZNC module's",
               places_looked_in)


def parse_text(line):
    match = re.match(r"^:bob!\S* PRIVMSG alice :(.*)$", line)
    return match.group(1) if match else None


def enter_namespace():
    """As root: runs this script again in a network namespace of its own
    (unshare --net) with loopback alone (127.0.0.1, and 127.0.0.2 for glibc's
    address look-up), where Chromium alone may run; returns its exit status."""
    command = ["unshare", "--net", "--", sys.executable, os.path.abspath(__file__), "--in-namespace"] + sys.argv[1:]
    return subprocess.call(command)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--znc-module", required=True, help="the built zorvek.so (ZNC module)")
    parser.add_argument("--module", required=True, help="the built user_zorvek.so")
    parser.add_argument("--template-dir", required=True, help="the ZNC module's tmpl folder")
    parser.add_argument("--marker-fixture", required=True, help="the library that leaves a marker when loaded")
    parser.add_argument("--work", required=True)
    parser.add_argument("--load-clients", type=int, default=20)
    parser.add_argument("--load-lines", type=int, default=10000)
    parser.add_argument("--web", action="store_true", help="check the page over HTTP even without Chromium")
    parser.add_argument("--in-namespace", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()

    missing = missing_tools(["znc", "ngircd", "strace"])
    if missing:
        return skipped(missing, "znc ngircd strace")
    if os.getuid() == 0 and not args.in_namespace:
        if shutil.which("unshare") and shutil.which("ip"):
            return enter_namespace()
        print("running without a network namespace of its own (no unshare or ip)")
    if args.in_namespace:
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        subprocess.run(["ip", "addr", "add", "127.0.0.2/8", "dev", "lo"], check=True)
    args.chromium = args.in_namespace and shutil.which("chromium") is not None
    if not args.chromium:
        print("SKIP the page in Chromium: " + ("chromium is not installed" if args.in_namespace else
                                               "it runs only as root, in a network namespace of its own"))

    for name in ("znc_module", "module", "template_dir", "marker_fixture"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    args.work = empty_folder(args.work)
    if os.getuid() == 0:
        os.chmod(args.work, 0o755)
    suite = Suite()
    traces = []
    try:
        server = ngircd.NgircdServer(args.work)
    except RuntimeError as error:
        print(f"FAIL setting up: {error}")
        return 1
    # ZNC's and Chromium's folders, where their unprivileged user can reach
    # them (the work folder may lie under a home only root can enter);
    # copied into the work folder at the end.
    args.home_root = tempfile.mkdtemp(prefix="zorvek-znc-")
    os.chmod(args.home_root, 0o755)
    try:
        run(args, server, suite, traces)
    except (Failure, RuntimeError, OSError) as failure:
        print(f"FAIL setting up: {failure}")
        suite.failures.append("setup")
    finally:
        server.stop()
        shutil.copytree(args.home_root, os.path.join(args.work, "homes"), symlinks=True, ignore_dangling_symlinks=True)
        shutil.rmtree(args.home_root, ignore_errors=True)
    # Nothing of ZNC's (nor Chromium's) left loopback. In the namespace
    # nothing else can be reached: what tried is named.
    for trace in traces + web_page.traces(args):
        if not os.path.exists(trace):
            print(f"FAIL nothing goes off loopback: no trace {trace}")
            suite.failures.append("loopback")
            continue
        leaving = off_loopback(trace)
        refused = [call for call in leaving if call_error(call) in ("ENETUNREACH", "EHOSTUNREACH")]
        sent = [call for call in leaving if call not in refused]
        connects = [line for line in open(trace) if "connect(" in line]
        name = os.path.basename(trace)
        if sent or not connects:
            print(f"FAIL nothing goes off loopback ({name}): " + ("\n  ".join(sent) or "no connect traced"))
            suite.failures.append("loopback")
        else:
            print(f"PASS every connect and send in {name} went to loopback or a local socket"
                  + (f"; {len(refused)} tries off loopback found no network: " + "; ".join(refused) if refused
                     else ""))
    return suite.exit_status()


if __name__ == "__main__":
    sys.exit(main())
