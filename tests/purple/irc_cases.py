"""The bridge over IRC: you and bob with the bridge, carol without it, in a
query and a channel on an ngircd server started on 127.0.0.1.

libpurple's IRC sends five lines at once and then one every two seconds,
and drops what is still queued when the client quits, so every case waits
until what it sent has arrived; it cuts a long message into lines by byte
count, each of which arrives as a message of its own."""

import os
import re
import shutil

from ngircd import NgircdServer
from purple_clients import (HELD_BACK, NOT_FOUND, Cipher, Client, Failure, expect_equal, expect_refusal, html_escaped,
                            invalid_state, query_reply, set_reply, stop_all)

CHANNEL = "#zorvek"
# A queued line leaves every two seconds once the first five have gone: the
# longest a line may take to arrive.
QUEUED = 40.0


def long_text():
    """About 2,000 characters of sentences, each numbered."""
    sentences = [f"Sentence {n} of the long message travels over IRC with its letters." for n in range(1, 31)]
    return " ".join(sentences)[:2000]


def run(args, work, suite, clients, trace, short):
    server = NgircdServer(work)
    try:
        _cases(args, work, suite, clients, trace, short, server)
    finally:
        stop_all(clients, suite)
        server.stop()


def _cases(args, work, suite, clients, trace, short, server):
    def start(name, **more):
        client = Client(name, args, work, trace, **more)
        client.patience = QUEUED
        clients.append(client)
        return client

    you, bob, carol = start("you"), start("bob"), start("carol")
    cipher = {}

    def everyone_signs_on():
        for client in (you, bob):
            expect_equal(client.load_bridge(args.bridge), ["plugin-loaded"], f"{client.name} loading the bridge")
        for client in (you, bob, carol):
            client.sign_on_irc(server.port)

    suite.case("IRC: you, bob and carol sign on, you and bob with the bridge", everyone_signs_on)
    if suite.failures:
        return

    def command_replies():
        for line, replies in (("/zorvek_out 2", [set_reply("output", 2)]), ("/zorvek_in", [query_reply("input", 0)]),
                              ("/zorvek_out", [query_reply("output", 2)])):
            expect_equal(you.command("bob", line), ("ok", replies), line)
        expect_equal(you.command("carol", "/zorvek_out"), ("ok", [query_reply("output", 0)]), "carol's query")
        for argument in ("abc", "on", "2x", "0x2", "1 2"):
            expect_equal(you.command("bob", "/zorvek_out " + argument), ("ok", [invalid_state(argument)]),
                         f"/zorvek_out {argument}")
        expect_equal(you.command("bob", "/zorvek_out"), ("ok", [query_reply("output", 2)]),
                     "the setting after the refused arguments")

    suite.case("IRC: commands reply in a query, each query its own", command_replies)

    def round_trip_in_a_query():
        expect_equal(bob.command("you", "/zorvek_in 1")[0], "ok", "bob's /zorvek_in 1")
        for text in ("Hello Bob, are you there?", "Tom &amp; Jerry &lt;3 &quot;hi&quot;"):
            expect_equal(you.send("bob", text), text, "your own line")
            expect_equal(bob.shown("you", "your message", "recv"), f"[Translated: {text}]", "what bob is shown")
        expect_equal(bob.command("you", "/zorvek_out 2")[0], "ok", "bob's /zorvek_out 2")
        expect_equal(you.command("bob", "/zorvek_in 1")[0], "ok", "your /zorvek_in 1")
        bob.send("you", "Yes, here I am.")
        expect_equal(you.shown("bob", "bob's answer", "recv"), "[Translated: Yes, here I am.]", "what you are shown")

    suite.case("IRC: the round trip in a query", round_trip_in_a_query)

    def round_trip_in_a_channel():
        for client in (you, bob, carol):
            client.join(CHANNEL, client.name)
        expect_equal(you.command(CHANNEL, "/zorvek_out"), ("ok", [query_reply("output", 0)]), "a new channel's")
        expect_equal(you.command(CHANNEL, "/zorvek_out 2")[0], "ok", "your /zorvek_out 2")
        expect_equal(bob.command(CHANNEL, "/zorvek_in 1")[0], "ok", "bob's /zorvek_in 1")
        typed = "Hello channel, says you: " + Cipher.LETTERS
        you.do("say", CHANNEL, typed)
        expect_equal(bob.shown(CHANNEL, "your line", "recv", "you"), f"[Translated: {typed}]", "what bob is shown")
        went = carol.shown(CHANNEL, "your line", "recv", "you")
        cipher["table"] = Cipher(went[-len(Cipher.LETTERS):])
        expect_equal(went, cipher["table"].zorvek(typed), "what carol is shown")
        # libpurple's IRC shows your line itself, as it went out.
        expect_equal(you.shown(CHANNEL, "your own line", sender="you"), typed, "your own line")
        expect_equal(bob.command(CHANNEL, "/zorvek_out 2")[0], "ok", "bob's /zorvek_out 2")
        expect_equal(you.command(CHANNEL, "/zorvek_in 1")[0], "ok", "your /zorvek_in 1")
        bob.do("say", CHANNEL, "Bob is here too")
        expect_equal(you.shown(CHANNEL, "bob's line", "recv", "bob"), "[Translated: Bob is here too]",
                     "what you are shown")
        expect_equal(carol.shown(CHANNEL, "bob's line", "recv", "bob"), cipher["table"].zorvek("Bob is here too"),
                     "what carol is shown")
        expect_equal(bob.shown(CHANNEL, "bob's own line", sender="bob"), "Bob is here too", "bob's own line")

    suite.case("IRC: the round trip in a channel, your own line as typed", round_trip_in_a_channel)

    if short:
        return

    def names_kept():
        zorvek = cipher["table"].zorvek
        # Your channel sends in Zorvek, bob's shows it in English (the case before).
        typed = "bob, see you in #zorvek and #Other-Place. Bring carol: she knows"
        you.do("say", CHANNEL, typed)
        keep = [(0, 5), (typed.index("#zorvek"), typed.index("#zorvek") + 7),
                (typed.index("#Other"), typed.index("#Other") + len("#Other-Place"))]
        expect_equal(carol.shown(CHANNEL, "your line", "recv", "you"), zorvek(typed, keep), "what carol is shown")
        expect_equal(bob.shown(CHANNEL, "your line", "recv", "you"), f"[Translated: {typed}]",
                     "what bob is shown")
        expect_equal(you.shown(CHANNEL, "your own line", sender="you"), typed, "your own line")
        # Not a member: translated like any word.
        you.do("say", CHANNEL, "zed: hello")
        expect_equal(carol.shown(CHANNEL, "your line", "recv", "you"), zorvek("zed: hello"), "a name of no member")
        you.shown(CHANNEL, "your own line", sender="you")
        bob.shown(CHANNEL, "your line", "recv", "you")
        # An action keeps its words' meaning, and your own line shows what you typed.
        expect_equal(you.command(CHANNEL, "/me waves to #zorvek")[0], "ok", "/me")
        expect_equal(carol.shown(CHANNEL, "your action", "recv", "you"), "/me " + zorvek("waves to ") + "#zorvek",
                     "the action carol is shown")
        expect_equal(you.shown(CHANNEL, "your own action", sender="you"), "/me waves to #zorvek", "your own action")
        # In a query, channel names too, both ways.
        you.do("say", "bob", "Join #zorvek now")
        expect_equal(bob.shown("you", "your message", "recv"), "[Translated: Join #zorvek now]", "what bob is shown")

    suite.case("IRC: an addressee who is a member, and channel names, go as typed; your own action as typed",
               names_kept)

    def module_gone_at_start():
        zorvek = cipher["table"].zorvek
        module = os.path.join(work, "dave-module", "user_zorvek.so")
        os.makedirs(os.path.dirname(module))
        shutil.copy(args.module, module)
        dave = start("dave")
        expect_equal(dave.load_bridge(args.bridge, module), ["plugin-loaded"], "dave loading the bridge")
        dave.sign_on_irc(server.port)
        dave.join(CHANNEL, "dave")
        for conversation, line in (("carol", "/zorvek_out 2"), ("carol", "/zorvek_in 1"), (CHANNEL, "/zorvek_out 2")):
            expect_equal(dave.command(conversation, line)[0], "ok", line)
        expect_equal(dave.stop(), 0, "dave's exit status")
        clients.remove(dave)
        os.remove(module)
        dave = start("dave", folder=dave.folder, run=2)
        expect_equal(dave.load_bridge(args.bridge), ["plugin-loaded"], "loading the bridge, the module gone")
        dave.sign_on_irc(server.port)
        dave.join(CHANNEL, "dave")

        for conversation, text in (("carol", "Secret plans for tonight"), (CHANNEL, "The channel's secret")):
            dave.do("say", conversation, text)
            expect_refusal(*dave.system_lines(conversation, 1, "the refusal")[0], text)
        status, lines = dave.command("carol", "/me waves secretly", with_flags=True)
        expect_equal(len(lines), 1, "the lines of the action's refusal")
        expect_refusal(*lines[0], "/me waves secretly")
        dave.nothing_shown("carol", "send")
        dave.nothing_shown(CHANNEL, "send")
        # What carol receives from dave next is what he sends as typed.
        for conversation in ("carol", CHANNEL):
            dave.choose(conversation, "Zorvek > Send as typed")
            dave.do("say", conversation, "As typed, on purpose")
        expect_equal(carol.shown("dave", "dave's first message", "recv"), "As typed, on purpose",
                     "the first thing carol is shown from dave")
        expect_equal(carol.shown(CHANNEL, "dave's first line", "recv", "dave"), "As typed, on purpose",
                     "the first line carol is shown from dave in the channel")
        # Received: as they came, one notice.
        for n in range(3):
            carol.do("say", "dave", f"Line {n}")
        expect_equal([dave.shown("carol", f"carol's line {n}", "recv") for n in range(3)],
                     [f"Line {n}" for n in range(3)], "carol's lines, as they came")
        [(_, notice)] = dave.system_lines("carol", 1, "the notice")
        expect_equal(notice, f"Received messages are not translated: {html_escaped(NOT_FOUND)}.", "the notice")
        dave.nothing_shown("carol", "system")
        # Zorvek chosen in the menu while the module cannot run: kept, and
        # what is sent held back; the file back: the next goes in Zorvek.
        expect_equal(dave.choose("carol", "Zorvek > Send in Zorvek"),
                     [f"Now sending in Zorvek to carol. {html_escaped(HELD_BACK)}"], "choosing Zorvek")
        dave.do("say", "carol", "Held back, never plain")
        expect_refusal(*dave.system_lines("carol", 1, "the refusal")[0], "Held back, never plain")
        shutil.copy(args.module, module)
        dave.do("say", "carol", "Back in Zorvek")
        expect_equal(carol.shown("dave", "dave's message", "recv"), zorvek("Back in Zorvek"), "what carol is shown")

    suite.case("IRC: the module gone at start: nothing goes out in a query or a channel, each says so, one "
               "notice for what comes in, and the file put back is used at once", module_gone_at_start)

    def long_message_in_lines():
        text = long_text()
        you.do("say", "bob", text)
        parts = []
        while sum(len(re.sub(r"\s", "", p)) for p in parts) < len(re.sub(r"\s", "", text)):
            shown = bob.shown("you", f"line {len(parts) + 1} of the long message", "recv")
            if not shown.startswith("[Translated: ") or not shown.endswith("]"):
                raise Failure(f"line {len(parts) + 1} is not bracketed: {shown[:80]!r}")
            parts.append(shown[len("[Translated: "):-1])
        if len(parts) < 2:
            raise Failure(f"{len(text)} characters came in {len(parts)} line(s)")
        # The server strips the space a cut leaves at the end of a line.
        expect_equal(re.sub(r"\s", "", "".join(parts)), re.sub(r"\s", "", text), "every letter, in English")
        print(f"  {len(text)} characters came as {len(parts)} messages of {[len(p) for p in parts]} characters")

    suite.case("IRC: a 2,000-character message comes as several lines, every letter translated",
               long_message_in_lines)

    def settings_follow_a_nick():
        # Last: bob takes other nicks. libpurple renames your query with him
        # to his new nick; its settings go with it, unless the new nick has
        # settings of its own, which it keeps.
        expect_equal(bob.command("you", "/nick robert")[0], "ok", "bob's /nick robert")
        [(_, line)] = you.system_lines("robert", 1, "the line on the settings")
        expect_equal(line, "Zorvek settings follow bob to robert (received: English, sent: Zorvek).", "the line")
        you.do("say", "robert", "Still in Zorvek")
        expect_equal(bob.shown("you", "your message", "recv"), "[Translated: Still in Zorvek]", "what bob is shown")
        expect_equal((you.setting("bob", "zorvek_out"), you.setting("bob", "zorvek_in")), (0, 0),
                     "the settings of whoever takes the nick bob next")
        expect_equal(you.command("zed", "/zorvek_out 1"), ("ok", [set_reply("output", 1)]), "zed's own setting")
        expect_equal(bob.command("you", "/nick zed")[0], "ok", "bob's /nick zed")
        [(_, line)] = you.system_lines("zed", 1, "the line on the settings")
        expect_equal(line, "zed has Zorvek settings of its own, kept (received: off, sent: English); robert's "
                     "(received: English, sent: Zorvek) are dropped.", "the line")
        expect_equal((you.setting("zed", "zorvek_out"), you.setting("zed", "zorvek_in")), (1, 0), "zed's settings")
        expect_equal((you.setting("robert", "zorvek_out"), you.setting("robert", "zorvek_in")), (0, 0),
                     "robert's settings")

    suite.case("IRC: a query's settings follow the nick, but for a nick with settings of its own",
               settings_follow_a_nick)
