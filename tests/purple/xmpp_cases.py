"""The bridge over XMPP: you with the bridge, bob first without it and then
with it, carol never with it, chatting in IMs and a room over a Prosody
server started on 127.0.0.1; then your client restarted, and a client whose
bridge finds no module until its preference names one."""

import os
import re
import shutil
import time

from processes import WAIT
from purple_clients import (BULLET, DETAILS, HELD_BACK, NOT_FOUND, Cipher, Client, Failure, Prosody, expect_equal,
                            expect_refusal, html_escaped, invalid_state, protected, query_reply, set_reply, stop_all, unwrapped,
                            without_xhtml)

YOU = "you@localhost"
BOB = "bob@localhost"
CAROL = "carol@localhost"
DAVE = "dave@localhost"
ROOM = "zorvek@conference.localhost"
MODULE_PATH = "/plugins/core/zorvek_purple/module_path"
SHOW_ORIGINAL = "/plugins/core/zorvek_purple/show_original"

MENU = ["Send in Zorvek", "Send in English", "Send as typed", "Show received in English", "Show received in Zorvek",
        "Show received as it came", "Show the original too"]
SEND_ITEMS = {2: "Send in Zorvek", 1: "Send in English", 0: "Send as typed"}
RECEIVE_ITEMS = {1: "Show received in English", 2: "Show received in Zorvek", 0: "Show received as it came"}
ACTIONS = ["New conversations: send in Zorvek", "New conversations: send in English",
           "New conversations: send as typed", "New conversations: show received in English",
           "New conversations: show received in Zorvek", "New conversations: show received as it came",
           "New conversations: show the original too"]
# A menu choice's line, in the menu's own words.
CONFIRMATIONS = {"Send in Zorvek": "Now sending in Zorvek to {}.", "Send in English": "Now sending in English to {}.",
                 "Send as typed": "Now sending as typed to {}.",
                 "Show received in English": "Now showing {}'s messages in English.",
                 "Show received in Zorvek": "Now showing {}'s messages in Zorvek.",
                 "Show received as it came": "Now showing {}'s messages as they come."}
ORIGINAL_ON = "Now showing {}'s messages with the original after a translation."
ORIGINAL_OFF = "Now showing {}'s messages without the original after a translation."

TYPED = "Hello <b>bold</b> world, are you there?"
ENTITIES = "Tom &amp; Jerry &eacute;t&eacute; &copy; Zorvek &#x263A; &#38; more"
# The entities libpurple's XMPP carries as entities or characters: it sends
# "&eacute;" as the text "&amp;eacute;", which a receiver reads as letters.
ENTITIES_CARRIED = "Tom &amp; Jerry &lt;3 &quot;Zorvek&quot; &copy; &#x263A; &#233; &#38; more"
ADDRESSES = "Read https://example.com/Some/Path?q=Zorvek&x=1 and www.example.org/Page soon"
ACTION = "/me waves hello"
# A room's nick of 400 bytes and more, with a slash, escapes and characters
# of every width in it.
ODD_NICK = "Z\u00f6rv\u00ebk/%7E~ \u2603\U0001F600 " * 25 + "end"


def titled(client, conversation):
    """A conversation window's title, without the resource XMPP adds to an
    IM's name once a message arrives."""
    return client.title(conversation).replace(conversation + "/zorvek", conversation)


def marked(items, chosen):
    """`items` with the mark on those in `chosen`."""
    return [BULLET + item if item in chosen else item for item in items]


def zorvek_menu(send, receive, original=False):
    chosen = {SEND_ITEMS[send], RECEIVE_ITEMS[receive]} | ({"Show the original too"} if original else set())
    return marked(MENU, chosen)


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


def long_link():
    """A link whose address alone is longer than the module takes at once."""
    address = "http://example.com/" + "/".join(f"Zorvek{n:04d}" for n in range(830))
    return f"See <a href='{address}'>The Visible Words</a> over there", address


def run(args, work, suite, clients, trace, short):
    server = Prosody(args.prosody_config, work, ["you", "bob", "carol", "dave", "eve", "frank"])
    try:
        _cases(args, work, suite, clients, trace, short, server)
    finally:
        stop_all(clients, suite)
        server.stop()


def _cases(args, work, suite, clients, trace, short, server):
    def start(name, **more):
        client = Client(name, args, work, trace, **more)
        clients.append(client)
        return client

    you, bob, carol = start("you"), start("bob"), start("carol")
    cipher = {}
    wire = {}  # what arrived where the bridge did not touch it

    def everyone_signs_on():
        expect_equal(you.load_bridge(args.bridge), ["plugin-loaded"], "loading the bridge")
        for client in (you, bob, carol):
            client.sign_on_xmpp(server.port)

    suite.case("you, bob and carol sign on, you with the bridge", everyone_signs_on)
    if suite.failures:
        return

    def command_replies():
        expect_equal(you.command(BOB, "/zorvek_out 2"), ("ok", [set_reply("output", 2)]), "/zorvek_out 2")
        expect_equal(you.command(BOB, "/zorvek_in"), ("ok", [query_reply("input", 0)]), "bare /zorvek_in")
        # Only a state's digit sets it: anything else is refused, as an
        # error, and changes nothing (bob, without the bridge, is shown
        # Zorvek in the next case).
        for argument, command in (("7", "zorvek_out"), ("abc", "zorvek_out"), ("on", "zorvek_out"),
                                  ("2x", "zorvek_out"), ("0x2", "zorvek_out"), ("1 2", "zorvek_out"),
                                  ("on", "zorvek_in"), ("1 2", "zorvek_in")):
            status, lines = you.command(BOB, f"/{command} {argument}", with_flags=True)
            expect_equal((status, [text for _, text in lines]), ("ok", [invalid_state(argument)]),
                         f"/{command} {argument}")
            if not {"error", "nolog"} <= lines[0][0]:
                raise Failure(f"/{command} {argument} is not answered as an error: {lines[0][0]}")
        expect_equal((you.setting(BOB, "zorvek_out"), you.setting(BOB, "zorvek_in")), (2, 0),
                     "the settings after the refused arguments")
        expect_equal(you.command(BOB, "/zorvek_out  0 "), ("ok", [set_reply("output", 0)]), "a digit amid spaces")
        expect_equal(you.command(BOB, "/zorvek_out 2"), ("ok", [set_reply("output", 2)]), "/zorvek_out 2 again")

    suite.case("commands reply in the conversation", command_replies)

    def other_commands_are_not_taken():
        for line in ("/zorvek_inx 1", "/zorvek 1", "/ZORVEK_IN 1"):
            expect_equal(you.command(BOB, line), ("not-found", []), line)

    suite.case("another slash command is not taken", other_commands_are_not_taken)

    def bob_without_bridge_sees_zorvek():
        # The letters at the end teach the driver the substitution, so that
        # later cases know every translation exactly.
        typed = TYPED + " " + Cipher.LETTERS
        # Your own conversation shows what you typed; what went out is what bob receives.
        expect_equal(you.send(BOB, typed), typed, "what your conversation shows")
        went = without_xhtml(bob.shown(YOU, "message from you", "recv"))
        if len(went) != len(typed) or went == typed:
            raise Failure(f"bob is shown {went!r} for {typed!r}")
        for place, (was, now) in enumerate(zip(typed, went)):
            if not was.isascii() or not was.isalpha() or typed.rfind("<", 0, place) > typed.rfind(">", 0, place):
                expect_equal(now, was, f"character {place}, not a letter outside a tag")
            elif now == was:
                raise Failure(f"letter {place} {was!r} unchanged")
        cipher["table"] = Cipher(went[-len(Cipher.LETTERS):])

    suite.case("a message with markup reaches bob in Zorvek, tags intact", bob_without_bridge_sees_zorvek)
    if "table" not in cipher:
        return
    zorvek = cipher["table"].zorvek

    def settings_per_conversation():
        # A new conversation starts at None both ways, whatever bob's has.
        expect_equal((you.setting(CAROL, "zorvek_out"), you.setting(CAROL, "zorvek_in")), (0, 0),
                     "carol's settings")
        text = "Good morning to both of you"
        you.send(BOB, text)
        you.send(CAROL, text)
        expect_equal(without_xhtml(bob.shown(YOU, "message from you", "recv")), zorvek(text), "what bob is shown")
        expect_equal(without_xhtml(carol.shown(YOU, "message from you", "recv")), text, "what carol is shown")
        # The incoming side: bob's conversation only. Bob's message renames
        # the conversation to his full address; its settings stay.
        expect_equal(you.command(BOB, "/zorvek_in 1"), ("ok", [set_reply("input", 1)]), "/zorvek_in 1 with bob")
        answer = zorvek("Fine, thank you")
        bob.send(YOU, answer)
        expect_equal(you.shown(BOB, "bob's message", "recv"), "[Translated: Fine, thank you]", "what you see of bob")
        carol.send(YOU, answer)
        expect_equal(without_xhtml(you.shown(CAROL, "carol's message", "recv")), answer, "what you see of carol")
        expect_equal((you.setting(BOB, "zorvek_out"), you.setting(BOB, "zorvek_in")), (2, 1),
                     "bob's settings after his message")
        expect_equal((you.setting(CAROL, "zorvek_out"), you.setting(CAROL, "zorvek_in")), (0, 0),
                     "carol's settings at the end")

    suite.case("a setting made with bob leaves carol's conversation alone", settings_per_conversation)

    def spans_go_out_untouched():
        link, address = long_link()
        for text in (ENTITIES, ADDRESSES, link, ENTITIES_CARRIED):
            # Carol's conversation sends as typed, so her copy shows what
            # libpurple's XMPP makes of a text (it turns "&copy;" into the
            # character, "&eacute;", which it does not know, into the text
            # "&amp;eacute;", and puts links around web addresses). Bob's
            # copy must be what she is shown of the exact translation.
            you.send_with_long_tag(CAROL, text)
            wire[text] = unwrapped(carol.shown(YOU, "the message as typed", "recv"))
            you.send_with_long_tag(CAROL, zorvek(text, protected(text)))
            expected = unwrapped(carol.shown(YOU, "the translation as typed", "recv"))
            you.send_with_long_tag(BOB, text)
            expect_equal(unwrapped(bob.shown(YOU, "the message in Zorvek", "recv")), expected,
                         f"what bob is shown of {text[:40]!r}")
        if address not in wire[link]:
            raise Failure("the link's address did not arrive whole")
        status, _ = you.command(BOB, ACTION)
        expect_equal(status, "ok", ACTION)
        expect_equal(bob.shown(YOU, "your action", "recv"), "/me " + zorvek("waves hello"), "bob's action")

    suite.case("entities, web addresses, a long link and an action go out as typed around Zorvek",
               spans_go_out_untouched)

    def bob_with_bridge_reads_english():
        expect_equal(bob.load_bridge(args.bridge), ["plugin-loaded"], "bob loading the bridge")
        expect_equal(bob.command(YOU, "/zorvek_in 1"), ("ok", [set_reply("input", 1)]), "/zorvek_in 1")
        you.send(BOB, TYPED)
        expect_equal(bob.shown(YOU, "message from you", "recv"),
                     "[Translated: Hello <span style='font-weight: bold;'>bold</span> world, are you there?]",
                     "what bob is shown")

    suite.case("bob with /zorvek_in 1 reads the words you typed", bob_with_bridge_reads_english)

    def bob_answers_in_zorvek():
        expect_equal(bob.command(YOU, "/zorvek_out 2")[0], "ok", "/zorvek_out 2")
        bob.send(YOU, "Yes, <i>here</i>.")
        expect_equal(you.shown(BOB, "message from bob", "recv"), "[Translated: Yes, <em>here</em>.]",
                     "what you are shown")

    suite.case("the other way round", bob_answers_in_zorvek)

    def paragraphs_of_another_client():
        # Other XMPP clients send several paragraphs, white space between
        # them, markup inside them; libpurple hands the XHTML on as it came.
        paragraphs = ["First one", "Second <strong>in bold</strong>", "Third <em>leaning</em> too"]
        xhtml = ("<p>{}</p>\n  <p>{}</p><p style='margin: 0'>{}</p>"
                 .format(*(zorvek(p) for p in paragraphs)))
        bob.do("raw", f"<message to='you@localhost/zorvek' type='chat' id='zorvek-paragraphs'>"
                      f"<body>{zorvek('First one')}</body><html xmlns='http://jabber.org/protocol/xhtml-im'>"
                      f"<body xmlns='http://www.w3.org/1999/xhtml'>{xhtml}</body></html></message>")
        bob.wait_for(lambda e: e[0] == "raw-sent", "the raw message written")
        expect_equal(you.shown(BOB, "bob's paragraphs", "recv"), f"[Translated: {'<br>'.join(paragraphs)}]",
                     "what you are shown")

    suite.case("every paragraph of another client's XHTML message is translated, joined by line breaks",
               paragraphs_of_another_client)

    def spans_come_back_as_typed():
        if len(wire) != 4:
            raise Failure("needs what carol was shown in the case before")
        for sender, receiver, to, frm in ((you, bob, BOB, YOU), (bob, you, YOU, BOB)):
            for text in (ENTITIES_CARRIED, ADDRESSES, long_link()[0]):
                sender.send_with_long_tag(to, text)
                expect_equal(receiver.shown(frm, "the message", "recv"), f"[Translated: {wire[text]}]",
                             f"what {receiver.name} is shown of {text[:40]!r} from {sender.name}")
            expect_equal(sender.command(to, ACTION)[0], "ok", ACTION)
            expect_equal(receiver.shown(frm, "the action", "recv"), "/me [Translated: waves hello]",
                         f"the action {receiver.name} is shown")

    suite.case("entities, web addresses, a long link and an action come back as typed, both ways",
               spans_come_back_as_typed)

    def long_message_both_ways():
        text = long_message()
        for sender, receiver, to, frm in ((you, bob, BOB, YOU), (bob, you, YOU, BOB)):
            sender.send(to, text)
            shown = receiver.shown(frm, "the long message", "recv")
            if not shown.startswith("[Translated: ") or not shown.endswith("]") or shown.count("[Translated: ") != 1:
                raise Failure(f"not one bracket around the whole message: {shown[:80]!r}...{shown[-80:]!r}")
            expect_equal(without_xhtml(shown[len("[Translated: "):-1]), text, f"the long message {sender.name} sent")

    suite.case("a 20,000-character message arrives whole, in one bracket, both ways", long_message_both_ways)

    def room_lines_as_typed():
        for client in (you, bob, carol):
            client.join(ROOM, client.name)
        # On joining, libpurple asks the room which traffic it takes and
        # sends plain text only until the answer comes. The answer comes
        # before the room's echo of a first message, so one round trip
        # makes the room carry markup.
        # It has no letters, so that no setting changes how it is shown.
        you.do("say", ROOM, "1, 2, 3")
        you.shown(ROOM, "the room's echo of a first message", sender="you")
        for client in (bob, carol):
            client.shown(ROOM, "a first message in the room", "recv", "you")
        expect_equal(you.command(ROOM, "/zorvek_out"), ("ok", [query_reply("output", 0)]), "a new room's setting")
        expect_equal(you.command(ROOM, "/zorvek_out 2")[0], "ok", "/zorvek_out 2 in the room")
        expect_equal(bob.command(ROOM, "/zorvek_in 1")[0], "ok", "/zorvek_in 1 in the room")
        typed = "Hello <b>room</b>, says you"
        you.do("say", ROOM, typed)
        expect_equal(bob.shown(ROOM, "your line", "recv", "you"),
                     "[Translated: Hello <span style='font-weight: bold;'>room</span>, says you]", "what bob is shown")
        expect_equal(without_xhtml(unwrapped(carol.shown(ROOM, "your line", "recv", "you"))), zorvek(typed),
                     "what carol is shown")
        # The room echoes what went out; your conversation shows what you typed.
        expect_equal(without_xhtml(unwrapped(you.shown(ROOM, "the room's echo of your line", sender="you"))), typed,
                     "your own line")
        # Another room has settings of its own.
        other = "other@conference.localhost"
        for client in (you, bob):
            client.join(other, client.name)
        expect_equal(you.command(other, "/zorvek_out"), ("ok", [query_reply("output", 0)]), "the other room's")
        you.do("say", other, "As typed here")
        expect_equal(unwrapped(bob.shown(other, "your line there", "recv", "you")), "As typed here",
                     "what bob is shown there")
        # Bob's line in the room, and your IM with bob, are not yours.
        bob.do("say", ROOM, "Bob in the room")
        expect_equal(unwrapped(carol.shown(ROOM, "bob's line", "recv", "bob")), "Bob in the room", "bob's line")
        expect_equal(unwrapped(you.shown(ROOM, "bob's line", "recv", "bob")), "Bob in the room",
                     "bob's line as you see it, incoming None")

    suite.case("your own room line is shown as typed while bob is shown Zorvek", room_lines_as_typed)

    if short:
        return

    def addressee_kept():
        # Your room line goes in Zorvek, bob's room shows it in English.
        typed = "bob: see you at <b>eight</b>, with carol"
        you.do("say", ROOM, typed)
        expect_equal(without_xhtml(unwrapped(carol.shown(ROOM, "your line", "recv", "you"))),
                     "bob: " + zorvek(typed[5:]), "what carol is shown")
        expect_equal(without_xhtml(bob.shown(ROOM, "your line", "recv", "you")).replace("<b>", "").replace("</b>", ""),
                     "[Translated: bob: see you at eight, with carol]", "what bob is shown")
        expect_equal(without_xhtml(unwrapped(you.shown(ROOM, "the room's echo", sender="you"))), typed, "your own line")
        # A name of no member is a word like any other; so is "bob" elsewhere.
        for text in ("zed: good night", "Tell bob: good night"):
            you.do("say", ROOM, text)
            expect_equal(unwrapped(carol.shown(ROOM, "your line", "recv", "you")), zorvek(text), f"{text!r}")
            bob.shown(ROOM, "your line", "recv", "you")
            you.shown(ROOM, "the room's echo", sender="you")

    suite.case("in a room, an addressee who is a member goes as typed", addressee_kept)

    def private_messages_of_a_room():
        # A private message from a room's occupant comes from
        # "room@server/nick": the nick tells bob from carol there, and each
        # has settings of his own.
        bob_there, carol_there = ROOM + "/bob", ROOM + "/carol"
        expect_equal(you.choose(bob_there, "Zorvek > Send in Zorvek"), [f"Now sending in Zorvek to {bob_there}."],
                     "choosing Zorvek for bob in the room")
        expect_equal(you.command(bob_there, "/zorvek_in 1"), ("ok", [set_reply("input", 1)]), "/zorvek_in 1 for bob")
        expect_equal((you.setting(carol_there, "zorvek_out"), you.setting(carol_there, "zorvek_in")), (0, 0),
                     "carol's settings in the room")
        expect_equal([i for i in you.menu(carol_there) if i.startswith("Zorvek > ")],
                     ["Zorvek > " + i for i in zorvek_menu(0, 0)], "carol's menu in the room")
        text = "Between the two of us"
        for to in (bob_there, carol_there):
            you.do("say", to, text)
        # Bob's bridge shows the room's private messages as they come.
        expect_equal(unwrapped(bob.shown_exactly(ROOM + "/you", "your private message", "recv")), zorvek(text),
                     "what bob is shown")
        expect_equal(unwrapped(carol.shown_exactly(ROOM + "/you", "your private message", "recv")), text,
                     "what carol is shown")
        for client in (bob, carol):
            client.do("say", ROOM + "/you", zorvek("Only for you"))
        shown = {who: you.shown_exactly(ROOM + "/" + who, f"{who}'s private message", "recv") for who in ("bob", "carol")}
        expect_equal((shown["bob"], unwrapped(shown["carol"])), ("[Translated: Only for you]", zorvek("Only for you")),
                     "what you are shown of bob and of carol")
        # A nick of any length and bytes is a name like any other, and is
        # kept across a restart (the case that restarts your client).
        expect_equal(you.command(ROOM + "/" + ODD_NICK, "/zorvek_out 1"), ("ok", [set_reply("output", 1)]),
                     "/zorvek_out 1 for a long nick")

    suite.case("a room's private messages: each occupant's settings its own, the wire shows it",
               private_messages_of_a_room)

    def show_the_original_too():
        expect_equal(you.choose(BOB, "Zorvek > Show the original too"), [ORIGINAL_ON.format(BOB)], "turning it on")
        bob.send(YOU, "Yes, <i>here</i>.")
        expect_equal(you.shown(BOB, "message from bob", "recv"),
                     "[Translated: Yes, <em>here</em>.]<br>Original: " + zorvek("Yes, <em>here</em>."),
                     "with the original")
        # Nothing translated, nothing added.
        carol.send(YOU, "As it came")
        expect_equal(unwrapped(you.shown(CAROL, "carol's message", "recv")), "As it came", "carol's message")
        expect_equal(you.menu(BOB)[-1], "Zorvek > " + BULLET + "Show the original too", "bob's mark")
        # It is bob's conversation's own: carol's and the room's stay off.
        expect_equal(you.menu(CAROL)[-1], "Zorvek > Show the original too", "carol's mark")
        expect_equal(you.command(ROOM, "/zorvek_in 1")[0], "ok", "/zorvek_in 1 in the room")
        bob.do("say", ROOM, zorvek("In the room"))
        expect_equal(unwrapped(you.shown(ROOM, "bob's line", "recv", "bob")), "[Translated: In the room]",
                     "the room without the original")
        expect_equal(you.command(ROOM, "/zorvek_in 0")[0], "ok", "/zorvek_in 0 in the room")
        expect_equal(you.choose(BOB, "Zorvek > Show the original too"), [ORIGINAL_OFF.format(BOB)],
                     "turning it off")
        bob.send(YOU, "Only this")
        expect_equal(you.shown(BOB, "message from bob", "recv"), "[Translated: Only this]", "without the original")
        expect_equal(you.preference(SHOW_ORIGINAL), "", "no preference for every conversation")

    suite.case("\"Show the original too\" adds the message as received", show_the_original_too)

    def conversation_menu():
        menu = you.menu(CAROL)
        zorvek_items = [item for item in menu if item == "Zorvek" or item.startswith("Zorvek > ")]
        expect_equal(zorvek_items, ["Zorvek"] + ["Zorvek > " + item for item in zorvek_menu(0, 0)],
                     "carol's menu")
        steps = ((SEND_ITEMS[2], (2, 0)), (RECEIVE_ITEMS[1], (2, 1)), (RECEIVE_ITEMS[2], (2, 2)),
                 (SEND_ITEMS[1], (1, 2)), (SEND_ITEMS[0], (0, 2)), (RECEIVE_ITEMS[0], (0, 0)))
        for item, (send, receive) in steps:
            expect_equal(you.choose(CAROL, "Zorvek > " + item), [CONFIRMATIONS[item].format(CAROL)],
                         f"choosing {item}")
            expect_equal([i for i in you.menu(CAROL) if i.startswith("Zorvek > ")],
                         ["Zorvek > " + i for i in zorvek_menu(send, receive)], f"the marks after {item}")
            expect_equal((you.setting(CAROL, "zorvek_out"), you.setting(CAROL, "zorvek_in")), (send, receive),
                         f"what the commands say after {item}")
            if item == SEND_ITEMS[2]:
                you.send(CAROL, "Chosen in the menu")
                expect_equal(unwrapped(carol.shown(YOU, "your message", "recv")), zorvek("Chosen in the menu"),
                             "what carol is shown")
        # Bob's conversation keeps its own marks.
        expect_equal([i for i in you.menu(BOB) if i.startswith("Zorvek > ")],
                     ["Zorvek > " + i for i in zorvek_menu(2, 1)], "bob's menu")

    suite.case("the conversation menu sets and shows each conversation's settings", conversation_menu)

    def plug_in_actions():
        expect_equal(you.actions(), marked(ACTIONS, {ACTIONS[2], ACTIONS[5]}), "the actions at first")
        you.act(ACTIONS[0])
        you.act(ACTIONS[3])
        you.act(ACTIONS[6])
        expect_equal(you.actions(), marked(ACTIONS, {ACTIONS[0], ACTIONS[3], ACTIONS[6]}),
                     "the actions after choosing")
        expect_equal((you.setting(DAVE, "zorvek_out"), you.setting(DAVE, "zorvek_in")), (2, 1),
                     "a new conversation's settings")
        expect_equal(you.menu(DAVE)[-1], "Zorvek > " + BULLET + "Show the original too",
                     "a new conversation shows the original")
        you.act(ACTIONS[6])
        expect_equal(you.menu("nobody@localhost")[-1], "Zorvek > Show the original too", "and after, does not")
        # Conversations with settings of their own keep them.
        expect_equal((you.setting(CAROL, "zorvek_out"), you.setting(CAROL, "zorvek_in")), (0, 0), "carol's")
        expect_equal((you.setting(BOB, "zorvek_out"), you.setting(BOB, "zorvek_in")), (2, 1), "bob's")

    suite.case("the plug-in actions set the defaults for new conversations", plug_in_actions)

    def settings_survive_a_restart():
        nonlocal you
        expect_equal(you.stop(), 0, "your client's exit status")
        prefs = os.path.join(you.folder, "prefs.xml")
        if not os.path.exists(prefs) or "zorvek_purple" not in open(prefs, encoding="utf-8").read():
            raise Failure("prefs.xml was not written with the bridge's preferences")
        clients.remove(you)
        restarted = time.time()
        you = start("you", folder=you.folder, run=2)
        expect_equal(you.load_bridge(args.bridge), ["plugin-loaded"], "loading the bridge again")
        you.sign_on_xmpp(server.port)
        # Bob writes first: the message arrives before your client has a
        # conversation with him, and is shown by his stored settings.
        bob.send(YOU, "Welcome back")
        expect_equal(you.shown(BOB, "bob's first message", "recv"), "[Translated: Welcome back]", "what you see")
        for contact, expected in ((BOB, (2, 1)), (CAROL, (0, 0)), (DAVE, (2, 1)), ("nobody@localhost", (2, 1))):
            expect_equal((you.setting(contact, "zorvek_out"), you.setting(contact, "zorvek_in")), expected,
                         f"the settings with {contact}")
        expect_equal(you.actions(), marked(ACTIONS, {ACTIONS[0], ACTIONS[3]}), "the defaults")
        you.send(BOB, "After the restart")
        expect_equal(bob.shown(YOU, "your message", "recv"), "[Translated: After the restart]", "what bob is shown")
        # The room replays its history on joining: your own line in it, as
        # it went out, is shown as you typed it.
        you.join(ROOM, "you")
        history = [without_xhtml(unwrapped(you.shown(ROOM, "your line replayed", "delayed", "you")))
                   for _line in range(2)]
        expect_equal(history, ["1, 2, 3", "Hello <b>room</b>, says you"], "your lines in the history")
        expect_equal(you.setting(ROOM, "zorvek_out"), 2, "the room's setting")
        expect_equal(you.setting(ROOM + "/" + ODD_NICK, "zorvek_out"), 1, "the setting with the long nick")
        names = re.findall(r"<pref name='([^']*)'", open(prefs, encoding="utf-8").read())
        longest = max(names, key=len)
        if len(longest.encode()) > 255 or not re.fullmatch(r"[A-Za-z0-9@._+%~-]+", longest):
            raise Failure(f"a preference name too long, or of bytes libpurple may not read back: {longest!r}")
        # A new conversation's first setting, the only change since libpurple
        # last wrote its preferences (a few seconds after the start): it
        # writes them again on quitting only when told of a change.
        deadline = time.monotonic() + WAIT
        while os.stat(prefs).st_mtime <= restarted:
            if time.monotonic() > deadline:
                raise Failure("libpurple did not write its preferences after the start")
            time.sleep(0.1)
        expect_equal(you.command("frank@localhost", "/zorvek_in 2"), ("ok", [set_reply("input", 2)]), "/zorvek_in 2")
        expect_equal(you.stop(), 0, "your client's exit status")
        clients.remove(you)
        you = start("you", folder=you.folder, run=3)
        expect_equal(you.load_bridge(args.bridge), ["plugin-loaded"], "loading the bridge a third time")
        you.sign_on_xmpp(server.port)
        expect_equal((you.setting("frank@localhost", "zorvek_out"), you.setting("frank@localhost", "zorvek_in")),
                     (2, 2), "the new conversation's settings")

    suite.case("the settings survive a restart of your client", settings_survive_a_restart)

    def module_fixed_in_place():
        # A plug-in folder with the bridge alone, and a module path set that
        # names no file: that path is the only place looked in.
        folder = os.path.join(work, "lonely")
        os.makedirs(folder)
        bridge = os.path.join(folder, "zorvek_purple.so")
        shutil.copy(args.bridge, bridge)
        shutil.copy(args.module, os.path.join(folder, "user_zorvek.so"))  # beside it, and still not taken
        dave = start("dave")
        missing = os.path.join(work, "nowhere", "user_zorvek.so")
        expect_equal(dave.load_bridge(bridge, missing), ["plugin-loaded"], "loading the bridge without a module")
        loaded, error, description, dialog = dave.details()
        expect_equal((loaded, error), (True, ""), "the plug-in loaded, no error set")
        if MODULE_PATH not in dialog:
            raise Failure(f"the configure dialog does not offer the module's path: {dialog}")
        problem = f"user_zorvek is not loaded; looked in, in order: 1) module not found: {missing}."
        if not description.startswith("Zorvek cannot run: " + problem + " To fix it, ") \
                or "\n\n" not in description or "Configure Plugin" not in description.split("\n")[0]:
            raise Failure(f"the details do not say what is wrong, first: {description!r}")
        dave.sign_on_xmpp(server.port)
        dave.send(BOB, "Hello as typed")
        expect_equal(unwrapped(bob.shown("dave@localhost", "dave's message", "recv")), "Hello as typed",
                     "a message without the module, its setting None")
        # A state chosen is kept: the next message is held back.
        expect_equal(dave.command(BOB, "/zorvek_out 2"),
                     ("ok", [set_reply("output", 2) + "<br>" + html_escaped(HELD_BACK)]),
                     "/zorvek_out 2 without a module")
        dave.do("say", BOB, "Held back")
        expect_refusal(*dave.system_lines(BOB, 1, "the refusal")[0], "Held back")
        # Broken files: a command says so in a few words, the details name
        # the file and its fault.
        for path, fault in ((args.prosody_config, args.prosody_config),
                            (args.incomplete_module, "OnReceiveIM")):
            dave.set_preference("string", MODULE_PATH, path)
            expect_equal(dave.command(BOB, "/zorvek_in"),
                         ("ok", [query_reply("input", 0).split("<br>")[0] + "<br>Zorvek cannot run (the module file "
                                 f"cannot be loaded; see {html_escaped(DETAILS)})."]), f"/zorvek_in with {path}")
            _, _, description, _ = dave.details()
            if not description.startswith("Zorvek cannot run: ") or path not in description.split("\n")[0] \
                    or fault not in description.split("\n")[0]:
                raise Failure(f"the details with {path}: {description!r}")
        dave.set_preference("string", MODULE_PATH, args.module)
        expect_equal(dave.command(BOB, "/zorvek_out"), ("ok", [query_reply("output", 2)]),
                     "the next command, with the module, the state kept")
        dave.send(BOB, "Hello in Zorvek")
        expect_equal(unwrapped(bob.shown("dave@localhost", "dave's message", "recv")), zorvek("Hello in Zorvek"),
                     "the next message")
        _, _, description, _ = dave.details()
        if not description.startswith(f"user_zorvek is loaded from {args.module}.\n\n"):
            raise Failure(f"the details after: {description!r}")
        expect_equal(dave.stop(), 0, "dave's exit status")
        clients.remove(dave)

    suite.case("without its module the bridge loads, says where it looked (the path set, alone), "
               "and takes the module once named", module_fixed_in_place)

    def module_gone_at_start():
        # Frank, a Finch user, chose Zorvek for bob and the room; the module
        # he named is gone when his client starts again.
        module_folder = os.path.join(work, "frank-module")
        os.makedirs(module_folder)
        module = os.path.join(module_folder, "user_zorvek.so")
        shutil.copy(args.module, module)
        frank = start("frank", ui="gnt-purple")
        expect_equal(frank.load_bridge(args.bridge, module), ["plugin-loaded"], "frank loading the bridge")
        frank.sign_on_xmpp(server.port)
        frank.join(ROOM, "frank")
        expect_equal(titled(frank, BOB), BOB, "the title of a conversation that translates nothing")
        for conversation, line in ((BOB, "/zorvek_out 2"), (BOB, "/zorvek_in 1"), (ROOM, "/zorvek_out 2")):
            expect_equal(frank.command(conversation, line)[0], "ok", line)
        expect_equal(titled(frank, BOB), BOB + " (Zorvek: both ways)", "the title with the module")
        expect_equal(titled(frank, ROOM), ROOM + " (Zorvek: sending)", "the room's title")
        expect_equal(frank.stop(), 0, "frank's exit status")
        clients.remove(frank)
        os.remove(module)

        frank = start("frank", folder=frank.folder, run=2, ui="gnt-purple")
        expect_equal(frank.load_bridge(args.bridge), ["plugin-loaded"], "loading the bridge, the module gone")
        frank.sign_on_xmpp(server.port)
        frank.join(ROOM, "frank")
        _, _, description, _ = frank.details()
        if not description.startswith(f"Zorvek cannot run: user_zorvek is not loaded; looked in, in order: "
                                      f"1) module not found: {module}. To fix it, "):
            raise Failure(f"the details: {description!r}")
        expect_equal(titled(frank, BOB), BOB + " (Zorvek: cannot run)", "the title while the module cannot run")

        # Nothing goes out: not a message, not an action, not a room line;
        # each refusal one line, the text as typed with its formatting.
        typed = "Secret plans for tonight, <b>module</b> gone &amp; more<br>and a <i>second</i> line"
        frank.do("say", BOB, typed)
        expect_refusal(*frank.system_lines(BOB, 1, "the line that it was not sent")[0], typed)
        status, lines = frank.command(BOB, "/me waves secretly", with_flags=True)
        expect_equal((status, len(lines)), ("ok", 1), "the action")
        expect_refusal(*lines[0], "/me waves secretly")
        frank.do("say", ROOM, "The room's secret")
        expect_refusal(*frank.system_lines(ROOM, 1, "the room's line that it was not sent")[0], "The room's secret")
        frank.nothing_shown(BOB, "send")
        # What bob receives next is what frank sends as typed: the refused
        # ones never left (one XMPP stream keeps its order).
        expect_equal(frank.choose(BOB, "Zorvek > Send as typed"),
                     [f"Now sending as typed to bob@localhost. {html_escaped(NOT_FOUND)}."],
                     "choosing Send as typed while the module cannot run")
        frank.send(BOB, "Sent as typed, on purpose")
        expect_equal(unwrapped(bob.shown("frank@localhost", "frank's first message", "recv")),
                     "Sent as typed, on purpose", "the first thing bob is shown")
        frank.choose(ROOM, "Zorvek > Send as typed")
        expect_equal(bob.command(ROOM, "/zorvek_in 0")[0], "ok", "bob's /zorvek_in 0 in the room")
        frank.do("say", ROOM, "Room line as typed")
        expect_equal(unwrapped(bob.shown(ROOM, "frank's first room line", "recv", "frank")), "Room line as typed",
                     "the first room line bob is shown from frank")

        # Received: as they came, and one notice for the conversation.
        for n in range(3):
            bob.send("frank@localhost", zorvek(f"Message {n}"))
        received = [unwrapped(frank.shown(BOB, f"bob's message {n}", "recv")) for n in range(3)]
        expect_equal(received, [zorvek(f"Message {n}") for n in range(3)], "bob's messages, as they came")
        [(flags, line)] = frank.system_lines(BOB, 1, "the notice")
        expect_equal((line, "error" in flags), (f"Received messages are not translated: {html_escaped(NOT_FOUND)}.",
                                                True), "the notice")
        frank.nothing_shown(BOB, "system")

        # Zorvek chosen while the module cannot run, in the menu and by a
        # command alike: kept, and what is sent is held back, never plain.
        expect_equal(frank.choose(BOB, "Zorvek > Send in Zorvek"),
                     [f"Now sending in Zorvek to bob@localhost. {html_escaped(HELD_BACK)}"],
                     "choosing Zorvek while the module cannot run")
        expect_equal(frank.command(ROOM, "/zorvek_out 2"),
                     ("ok", [set_reply("output", 2) + "<br>" + html_escaped(HELD_BACK)]),
                     "/zorvek_out 2 in the room while the module cannot run")
        for conversation in (BOB, ROOM):
            frank.do("say", conversation, "Held back, never plain")
            expect_refusal(*frank.system_lines(conversation, 1, "the refusal")[0], "Held back, never plain")
        expect_equal(titled(frank, BOB), BOB + " (Zorvek: cannot run)", "the title while held back")
        # The file put back: the next message goes in Zorvek, no restart.
        shutil.copy(args.module, module)
        frank.send(BOB, "Back in Zorvek")
        expect_equal(unwrapped(bob.shown("frank@localhost", "frank's message", "recv")), zorvek("Back in Zorvek"),
                     "what bob is shown")
        frank.do("say", ROOM, "Back in the room")
        expect_equal(without_xhtml(unwrapped(bob.shown(ROOM, "frank's room line", "recv", "frank"))),
                     zorvek("Back in the room"), "the next room line bob is shown from frank")
        bob.send("frank@localhost", zorvek("Readable again"))
        expect_equal(frank.shown(BOB, "bob's message", "recv"), "[Translated: Readable again]", "what frank sees")
        expect_equal(titled(frank, BOB), BOB + " (Zorvek: both ways)", "the title once the module is back")
        expect_equal(frank.choose(BOB, "Zorvek > Send in English"), ["Now sending in English to bob@localhost."],
                     "a choice once the module is back")
        for item in ("Send as typed", "Show received as it came"):
            frank.choose(BOB, "Zorvek > " + item)
        expect_equal(titled(frank, BOB), BOB, "the plain title when both are off")

        # A path typed a key at a time: nothing looked for, nothing logged,
        # the title showing the state last known.
        frank.choose(BOB, "Zorvek > Send in Zorvek")
        expect_equal(titled(frank, BOB), BOB + " (Zorvek: sending)", "the title before a path is typed")
        lines_before = frank.log_lines()
        typed_path = os.path.join(work, "typed", "user_zorvek.so")
        for end in range(1, len(typed_path) + 1):
            frank.set_preference("string", MODULE_PATH, typed_path[:end])
        expect_equal(frank.log_lines(), lines_before, "debug lines while a path is typed")
        expect_equal(titled(frank, BOB), BOB + " (Zorvek: sending)", "the title while a path is typed")
        _, _, description, _ = frank.details()
        if not description.startswith("The module's path changed: it is tried at the next message or command"):
            raise Failure(f"the details after a path is typed: {description!r}")
        # The dialog opened again looks at the path typed, once.
        dialog = frank.dialog()
        expect_equal(dialog[1].split(" To fix it, ")[0], f"Zorvek cannot run: user_zorvek is not loaded; looked in, "
                     f"in order: 1) module not found: {typed_path}.", "the dialog's line on the module")
        expect_equal(titled(frank, BOB), BOB + " (Zorvek: cannot run)", "the title once the path typed is tried")
        if MODULE_PATH + "=Path (empty: usual places):" not in dialog:
            raise Failure(f"the dialog: {dialog}")
        looked = frank.log_lines() - lines_before
        if looked == 0:
            raise Failure("opening the dialog looked for no module")
        frank.set_preference("string", MODULE_PATH, module)
        expect_equal(frank.dialog()[1], f"user_zorvek is loaded from {module}.", "the dialog with the module")
        expect_equal(titled(frank, BOB), BOB + " (Zorvek: sending)", "the title with the module")
        print(f"  {len(typed_path)} keys typed: no look for the module, no debug line; the dialog opened "
              f"after: {looked} line(s)")

    suite.case("the module gone at start: nothing goes out, each conversation says so, one notice for what "
               "comes in, Finch's title shows it, and the file put back is used at once", module_gone_at_start)

    def installed_for_one_user():
        # As the README installs it: the module in a folder of its own
        # beside the bridge, where libpurple does not probe it.
        folder = os.path.join(work, "eve")
        plugins = os.path.join(folder, "plugins")
        os.makedirs(os.path.join(plugins, "user_zorvek"))
        shutil.copy(args.bridge, os.path.join(plugins, "zorvek_purple.so"))
        shutil.copy(args.module, os.path.join(plugins, "user_zorvek", "user_zorvek.so"))
        eve = start("eve")
        expect_equal(eve.probed(plugins), ["zorvek_purple.so:ok"], "what libpurple probed at start")
        expect_equal(eve.load_bridge(os.path.join(plugins, "zorvek_purple.so")), ["plugin-loaded"], "loading it")
        loaded, error, description, _ = eve.details()
        if not loaded or error or not description.startswith("user_zorvek is loaded from "):
            raise Failure(f"the details: {loaded} {error!r} {description!r}")
        eve.sign_on_xmpp(server.port)
        expect_equal(eve.command(BOB, "/zorvek_out 2"), ("ok", [set_reply("output", 2)]), "/zorvek_out 2")
        eve.send(BOB, "Installed for one")
        expect_equal(unwrapped(bob.shown("eve@localhost", "eve's message", "recv")), zorvek("Installed for one"),
                     "what bob is shown")

    suite.case("installed for one user, the module in its own folder is no plug-in and is found",
               installed_for_one_user)

    def none_shows_the_message_as_it_came():
        expect_equal(bob.command(YOU, "/zorvek_in 0")[0], "ok", "/zorvek_in 0")
        you.send(BOB, TYPED)
        # Exactly as carol, without the bridge, is shown the same Zorvek.
        you.send(CAROL, zorvek(TYPED))
        expect_equal(bob.shown(YOU, "message from you", "recv"), carol.shown(YOU, "the same Zorvek", "recv"),
                     "what bob is shown")

    suite.case("with None a message is shown as it came", none_shows_the_message_as_it_came)
