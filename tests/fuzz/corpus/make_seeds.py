#!/usr/bin/env python3
"""Writes the fuzzers' seed inputs: short, valid conversations in the protocol's own byte layout.

A seed is a stream of frames (4-byte little-endian length, then the body), as it travels on a connection:
request/ holds what a client sends, reply/ what a server answers. Run from this folder.

Beside the seeds written here, a folder keeps under the fuzzer's own names (crash-<sha1>) inputs on which a
fuzzer once found a fault, as it wrote them: some only showed the fault after the inputs run before them, so
each fault also has a seed here that shows it on its own."""
import os
import struct

HEADER = dict(LOGIN=1, REFUSED=2, ACCEPTED=3, LOGOUT=4, LOGOUT_DONE=5, UPDATE=6, UP_TO_DATE=7, DEAD=8,
              HANGAR=9, SPAWN=10, REGISTER=11, HANGAR_UPDATE=12)
CHEETAH, FLARE, HOMING_MISSILE = 11, 31, 33


def char(value): return struct.pack('<b', value)
def integer(value): return struct.pack('<i', value)
def real(value): return struct.pack('<f', value)
def text(value): return integer(len(value)) + value.encode()
def frame(body): return integer(len(body)) + body


def user_data(name='pilot', password='secret', keys=0, mouse=0, credits=5000, mission=0, mouse_x=0.1, mouse_y=-0.2):
    return (char(keys) + char(mouse) + real(mouse_x) + real(mouse_y) + text(name) + text(password) +
            integer(1) + integer(0) + integer(credits) + integer(0) + integer(0) + integer(0) + integer(mission) +
            char(0) + integer(0) + integer(0) + integer(0))


def hangar_data(ship=CHEETAH, secondary=HOMING_MISSILE, selected=0):
    slots = char(ship) + real(1) + real(1) + real(1) + char(FLARE) + integer(100) + char(secondary) + integer(5)
    for _ in range(2):
        slots += char(0) + real(1) + real(1) + real(1) + char(0) + integer(0) + char(0) + integer(0)
    return slots + char(selected)


def item_database(last_goods=FLARE):
    shop = [(CHEETAH, 20, 1000), (last_goods, 500, 500)]
    return b''.join(char(t) + integer(c) + integer(v) for t, c, v in shop + [(0, 0, 0)] * (20 - len(shop)))


def credentials(header, name='pilot', password='secret'):
    return frame(char(HEADER[header]) + text(name) + text(password))


def request(header, user_id=1, body=b''):
    return frame(char(HEADER[header]) + integer(user_id) + body)


def pilot_in_hangar(user_id, name, mouse_x=0.1, mouse_y=-0.2):
    """Signs up, opens the hangar and stores a hangar update whose controls carry the given steering."""
    return (credentials('REGISTER', name) + request('HANGAR', user_id) +
            request('HANGAR_UPDATE', user_id, user_data(name, mouse_x=mouse_x, mouse_y=mouse_y) + hangar_data() +
                    item_database()))


# The request fuzzer ticks the world before every fourth request: a run of these is that many quarter ticks.
def watching(ticks): return frame(char(HEADER['DEAD'])) * (4 * ticks)


def update(user_id=1, time=0, keys=4, mouse=1, chat=''):
    return request('UPDATE', user_id, integer(time) + user_data(keys=keys, mouse=mouse) + text(chat))


def position(): return real(100) + real(-200) + real(300)
def rotation(): return real(1) + real(0) + real(0) + real(0)


def objects():
    ship = (char(1) + integer(1) + integer(10001) + char(CHEETAH) + text('pilot') + position() + rotation() +
            real(50) + real(1) + real(1) + char(0) + char(0) + char(FLARE) + integer(100) + char(HOMING_MISSILE) +
            integer(5))
    weapon = char(2) + integer(1) + integer(10002) + char(FLARE) + position() + rotation()
    still = char(4) + integer(0) + integer(10003) + char(53) + position() + rotation() + real(1)
    explosion = (char(6) + integer(0) + integer(10004) + char(71) + position() + real(0) + real(0) + real(1) +
                 real(80) + real(1) + char(3))
    npc = char(7) + integer(0) + integer(10005) + char(91) + position() + rotation() + real(20) + real(1) + char(1) + char(0)
    return ship + weapon + still + explosion + npc


def update_reply(user_id=1, time=5):
    chats = text('-- Welcome to Korvane --') + text('pilot: hello') + text('') * 3
    return frame(char(HEADER['UPDATE']) + integer(user_id) + integer(time) + user_data() + chats + objects())


def hangar_reply(user_id=1, mission=1, hangar=None, items=None):
    return frame(char(HEADER['HANGAR']) + integer(user_id) + integer(mission) + user_data() +
                 (hangar or hangar_data()) + (items or item_database()))


# Hangar replies the client refuses as unreadable: a selected slot outside the three, or a code the game has
# no ship, weapon, goods or mission for (a creature's shot on a mount, a meteor on sale).
THORNBACK_SHOT, SMALL_METEOR = 32, 52
UNREADABLE_HANGARS = {
    'slot-minus-one': hangar_reply(hangar=hangar_data(selected=-1)),
    'slot-three': hangar_reply(hangar=hangar_data(selected=3)),
    'slot-127': hangar_reply(hangar=hangar_data(selected=127)),
    'unknown-ship': hangar_reply(hangar=hangar_data(ship=14)),
    'creature-shot-on-a-mount': hangar_reply(hangar=hangar_data(secondary=THORNBACK_SHOT)),
    'meteor-on-sale': hangar_reply(items=item_database(last_goods=SMALL_METEOR)),
    'unknown-mission': hangar_reply(mission=5),
}


SEEDS = {
    'request': {
        'sign-up-shop-fly-land': credentials('REGISTER') + request('HANGAR', 1) +
        request('HANGAR_UPDATE', 1, user_data() + hangar_data() + item_database()) +
        request('SPAWN', 1, hangar_data()) + update(1, 0, chat='hello') + update(1, 1, keys=5, mouse=2) +
        update(1, 2, keys=8, mouse=0) + request('HANGAR', 1) + request('LOGOUT', 1),
        'login-refused-then-sign-up-and-login': credentials('LOGIN', 'nobody') + credentials('REGISTER', 'nobody') +
        credentials('LOGIN', 'nobody') + request('HANGAR', 2),
        'dead-watching': frame(char(HEADER['DEAD'])) + frame(char(HEADER['DEAD'])),
        # Steering stored by a hangar update reaches the ship on its first tick in flight. 120 times 1e38 is
        # beyond single precision: the torque was infinite and the step could not normalise the orientation.
        'hangar-steering-overflows-the-torque': pilot_in_hangar(1, 'pilot', mouse_x=1e38) +
        request('SPAWN', 1, hangar_data()) + watching(2),
        # A steering of -1.5e29 spun the ship at some 10^29 turns a second; its first touch (another ship that
        # took off at the same spot) flung both some 10^12 units away, beyond the collision space's cells.
        'hangar-steering-spins-a-ship-into-another': pilot_in_hangar(1, 'spinner', mouse_x=-1.5e29) +
        pilot_in_hangar(2, 'bystander') + request('SPAWN', 2, hangar_data()) + request('SPAWN', 1, hangar_data()) +
        watching(4),
    },
    'reply': {
        'entrance-accepted-then-hangar': frame(char(HEADER['ACCEPTED']) + integer(1)) + hangar_reply(),
        'flight': update_reply(1, 5) + frame(char(HEADER['UP_TO_DATE'])) + update_reply(1, 6) +
        frame(char(HEADER['DEAD']) + objects()) + hangar_reply() + frame(char(HEADER['LOGOUT_DONE'])),
        'refused': frame(char(HEADER['REFUSED'])),
        'hangar-in-the-last-slot': frame(char(HEADER['ACCEPTED']) + integer(1)) +
        hangar_reply(hangar=hangar_data(selected=2)),
        **{'unreadable-hangar-' + name: frame(char(HEADER['ACCEPTED']) + integer(1)) + reply
           for name, reply in UNREADABLE_HANGARS.items()},
    },
}

for target, seeds in SEEDS.items():
    os.makedirs(target, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(target, name), 'wb') as seed:
            seed.write(data)
