"""A thousand messages each way, in an IM and in an XMPP room, between you
and bob, both with the bridge, sending in Zorvek and reading in English;
every message must arrive translated, in order, none lost, and the
clients' memory must hold steady.

Messages go in batches, each sent at once by both clients and checked
before the next. Memory is each client's resident set (VmRSS) as the client
reads it from /proc/self/status after every batch, once it has dropped its
conversations' message histories (libpurple keeps every line a conversation
shows, as a UI's scrollback does; a run's worth of it, freed at once, leaves
the heap in holes) and handed free heap back to the system. The growth
judged is from the figure after a warm-up batch, when libpurple's buffers
have grown to what a batch needs, to the one at the end."""

from purple_clients import Client, Failure, Prosody, expect_equal, stop_all, without_xhtml

YOU = "you@localhost"
BOB = "bob@localhost"
ROOM = "soak@conference.localhost"
BATCH = 200  # messages each way in an IM and the room; the warm-up is one batch
MESSAGES = 1000
# Each message is about 500 bytes, and a client handles 5,000 of them in the
# run (its own 2,000, the 2,000 it receives, its 1,000 room echoes). Keeping
# even one copy of each would grow it by more than 2.4 MB; steady runs grow
# by about 100 kB (libpurple's own bookkeeping), also over 3,000 messages.
GROWTH_LIMIT_KB = 1024
SOAK_WAIT = 120.0  # seconds for all of a run's messages to arrive


def message(sender, where, number):
    filler = "the quick brown fox jumps over the lazy dog, " * 9
    return f"{sender} {where} {number:04d}: <b>Zorvek</b> &amp; English, {filler}end {number:04d}"


def run(args, work, suite, clients):
    server = Prosody(args.prosody_config, work, ["you", "bob"])
    try:
        _cases(args, work, suite, clients, server)
    finally:
        stop_all(clients, suite)
        server.stop()


def _cases(args, work, suite, clients, server):
    you, bob = Client("you", args, work), Client("bob", args, work)
    clients += [you, bob]
    pairs = ((you, bob, BOB, YOU), (bob, you, YOU, BOB))

    def set_up():
        for client in (you, bob):
            expect_equal(client.load_bridge(args.bridge), ["plugin-loaded"], f"{client.name} loading the bridge")
            client.sign_on_xmpp(server.port)
        for client in (you, bob):
            client.join(ROOM, client.name)
        # A first round trip, so that the room carries markup (see the room case).
        you.do("say", ROOM, "1, 2, 3")
        you.shown(ROOM, "the room's echo of a first message", sender="you")
        bob.shown(ROOM, "a first message in the room", "recv", "you")
        for sender, _, to, _ in pairs:
            for conversation in (to, ROOM):
                for line in ("/zorvek_out 2", "/zorvek_in 1"):
                    expect_equal(sender.command(conversation, line)[0], "ok", f"{sender.name}: {line}")

    def exchange(first, count):
        """Both clients send `count` messages each way at once, IM and room
        interleaved; then every one is checked where it arrives."""
        numbers = range(first, first + count)
        for sender, _, to, _ in pairs:
            lines = []
            for number in numbers:
                lines.append(("say", to, message(sender.name, "im", number)))
                lines.append(("say", ROOM, message(sender.name, "room", number)))
            sender.do_lines(lines)
        for sender, receiver, to, frm in pairs:
            ims = receiver.collect(lambda e: e[0] == "shown" and e[1].split("/")[0] == frm and "recv" in e[2],
                                   count, f"IMs from {sender.name}", SOAK_WAIT)
            room = receiver.collect(lambda e: e[0] == "shown" and e[1] == ROOM and e[4] == sender.name, count,
                                    f"room lines from {sender.name}", SOAK_WAIT)
            echoes = sender.collect(lambda e: e[0] == "shown" and e[1] == ROOM and e[4] == sender.name, count,
                                    f"room echoes of {sender.name}'s lines", SOAK_WAIT)
            for kind, events, shown_as in (("im", ims, "translated"), ("room", room, "translated"),
                                           ("room", echoes, "typed")):
                for number, event in zip(numbers, events):
                    typed = message(sender.name, kind, number)
                    shown = event[3]
                    if shown_as == "translated":
                        if not shown.startswith("[Translated: ") or not shown.endswith("]"):
                            raise Failure(f"{kind} message {number} from {sender.name} not translated: {shown!r}")
                        shown = shown[len("[Translated: "):-1]
                    expect_equal(without_xhtml(shown), typed, f"{kind} message {number} from {sender.name}, "
                                 f"{shown_as}")
            # The IMs sent show as typed in the sender's own conversation.
            sender.collect(lambda e: e[0] == "shown" and e[1].split("/")[0] == to and "send" in e[2], count,
                           f"{sender.name}'s own IMs", SOAK_WAIT)

    memory = {}

    def soak():
        set_up()
        figures = {client.name: [] for client in (you, bob)}
        sanitizer = False
        for first in range(0, BATCH + MESSAGES, BATCH):
            exchange(first, BATCH)
            for client in (you, bob):
                kb, sanitizer = client.memory()
                figures[client.name].append(kb)
        for name, kb in figures.items():
            memory[name] = (kb[0], kb[-1])
            print(f"  {name}: VmRSS {kb[0]} kB after the warm-up, {kb[-1]} kB after {MESSAGES} more each way "
                  f"({kb[-1] - kb[0]:+d} kB; after each batch: {', '.join(map(str, kb))} kB)")
        grown = {name: now - was for name, (was, now) in memory.items() if now - was > GROWTH_LIMIT_KB}
        if sanitizer:
            print("  memory not judged: AddressSanitizer's allocator holds freed memory back")
        elif grown:
            raise Failure(f"memory grew past {GROWTH_LIMIT_KB} kB: {grown}")

    suite.case(f"{MESSAGES} messages each way in an IM and a room arrive translated, memory steady", soak)
