#!/usr/bin/env python3
"""Writes the placeholder pictures and clips the shipped scenes name, and adds
their names to manifest.json (existing entries are kept).

Each picture is a few flat shapes at a size fit for what it shows (a button
face, an icon, a weapon or vehicle seen from the side) and each clip a short
tone, different per name, so a screenshot or a recording still tells them apart.
Run from anywhere: python3 assets/make_placeholders.py
"""
import json
import math
import struct
import wave
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

# Pictures: each drawn at a size fit for what it shows, in a few flat colours
# (an indexed PNG, so a picture costs a kilobyte or two). The listed colour is
# the body of each picture, where tests sample it; edges and symbols are
# shades of it.

PLATE = (256, 96)   # button faces, tabs, toggles, frames: stretched to their buttons
BAR = (256, 32)     # fill bars: flat, cut by their fill amount
ICON = (128, 128)   # items, rewards, badges, game icons
PORTRAIT = (256, 256)
WIDE = (256, 128)   # weapons, vehicles, missions, animals: shown at their own size
TITLE = (512, 128)


def shade(rgb, k):
    # k < 1 darkens, k > 1 lightens towards white.
    if k <= 1:
        return tuple(int(c * k) for c in rgb)
    t = k - 1
    return tuple(int(c + (255 - c) * t) for c in rgb)


class Raster:
    """A picture of palette indices; index 0 is the background."""

    def __init__(self, size, background):
        self.w, self.h = size
        self.colors = [background]
        self.rows = [bytearray(self.w) for _ in range(self.h)]

    def ink(self, rgb):
        if rgb not in self.colors:
            self.colors.append(rgb)
        return self.colors.index(rgb)

    def span(self, y, x0, x1, i):
        if 0 <= y < self.h:
            x0, x1 = max(0, int(x0)), min(self.w, int(x1))
            if x1 > x0:
                self.rows[y][x0:x1] = bytes([i]) * (x1 - x0)

    def rect(self, x, y, w, h, rgb):
        i = self.ink(rgb)
        for yy in range(max(0, int(y)), min(self.h, int(y + h))):
            self.span(yy, x, x + w, i)

    def frame(self, width, rgb):
        self.rect(0, 0, self.w, width, rgb)
        self.rect(0, self.h - width, self.w, width, rgb)
        self.rect(0, 0, width, self.h, rgb)
        self.rect(self.w - width, 0, width, self.h, rgb)

    def disc(self, cx, cy, r, rgb, inner=0):
        i = self.ink(rgb)
        for y in range(max(0, int(cy - r)), min(self.h, int(cy + r) + 1)):
            d = (y + 0.5 - cy) ** 2
            if d > r * r:
                continue
            half = (r * r - d) ** 0.5
            if inner and d < inner * inner:
                hole = (inner * inner - d) ** 0.5
                self.span(y, cx - half, cx - hole, i)
                self.span(y, cx + hole, cx + half, i)
            else:
                self.span(y, cx - half, cx + half, i)

    def polygon(self, points, rgb):
        i = self.ink(rgb)
        for y in range(self.h):
            yc = y + 0.5
            xs = []
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                if (y0 <= yc) != (y1 <= yc):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                self.span(y, round(a), round(b), i)

    def png(self, transparent=False):
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 3, 0, 0, 0)
        palette = b"".join(bytes(c) for c in self.colors)
        raw = zlib.compress(b"".join(b"\x00" + bytes(r) for r in self.rows), 9)
        alpha = chunk(b"tRNS", b"\x00") if transparent else b""
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", palette) + alpha
                + chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def card(size, rgb, border=4):
    r = Raster(size, rgb)
    r.frame(border, shade(rgb, 0.6))
    return r


def plate(rgb):
    # A button face: flat body, a darker rim, a lighter line under the top rim.
    r = card(PLATE, rgb, 5)
    r.rect(5, 5, PLATE[0] - 10, 3, shade(rgb, 1.25))
    return r


def bar(rgb):
    return Raster(BAR, rgb)


def person(rgb, size=ICON):
    r = card(size, rgb)
    w, h = size
    light = shade(rgb, 1.55)
    r.disc(w / 2, h * 0.36, w * 0.17, light)
    r.polygon([(w * 0.2, h * 0.92), (w * 0.3, h * 0.62), (w * 0.7, h * 0.62), (w * 0.8, h * 0.92)], light)
    return r


def cross(rgb):
    r = card(ICON, rgb)
    r.rect(52, 24, 24, 80, (250, 250, 250))
    r.rect(24, 52, 80, 24, (250, 250, 250))
    return r


def shield(rgb):
    r = card(ICON, rgb)
    r.polygon([(28, 22), (100, 22), (100, 62), (64, 108), (28, 62)], shade(rgb, 1.6))
    r.polygon([(40, 34), (88, 34), (88, 60), (64, 92), (40, 60)], shade(rgb, 1.2))
    return r


def coin(rgb):
    r = card(ICON, shade(rgb, 0.45))
    r.disc(64, 64, 44, rgb)
    r.disc(64, 64, 32, shade(rgb, 0.8), inner=26)
    return r


def gem(rgb):
    r = card(ICON, shade(rgb, 0.4))
    r.polygon([(64, 18), (106, 56), (64, 110), (22, 56)], rgb)
    r.polygon([(64, 18), (84, 56), (44, 56)], shade(rgb, 1.5))
    return r


def padlock(rgb, shut=True):
    r = card(ICON, rgb)
    light = shade(rgb, 1.7)
    r.disc(64, 54 if shut else 44, 26, light, inner=15)
    r.rect(32, 56, 64, 50, light)
    r.rect(58, 70, 12, 22, rgb)
    return r


def ring_mark(rgb):
    r = Raster(ICON, (0, 0, 0))
    r.disc(64, 64, 44, rgb, inner=38)
    r.rect(61, 8, 6, 40, rgb)
    r.rect(61, 80, 6, 40, rgb)
    r.rect(8, 61, 40, 6, rgb)
    r.rect(80, 61, 40, 6, rgb)
    return r


def pad(rgb):
    r = Raster(ICON, (0, 0, 0))
    r.disc(64, 64, 60, rgb)
    r.disc(64, 64, 26, shade(rgb, 1.4))
    return r


def bomb(rgb):
    # A round charge with a lit fuse and a red arming light.
    r = Raster(ICON, (0, 0, 0))
    r.rect(80, 20, 10, 30, (150, 120, 80))
    r.disc(85, 18, 10, (250, 200, 60))
    r.disc(60, 74, 42, rgb)
    r.disc(46, 60, 10, shade(rgb, 1.8))
    r.disc(60, 80, 10, (230, 40, 30))
    return r


def game_icon(rgb, mark):
    r = card(ICON, rgb, 6)
    light = shade(rgb, 1.6)
    if mark == 0:
        r.polygon([(64, 24), (104, 100), (24, 100)], light)
    elif mark == 1:
        r.disc(64, 64, 38, light)
    else:
        r.rect(30, 30, 68, 68, light)
    return r


def gun(rgb, barrel, stock):
    # Side view: a body, a barrel of `barrel` pixels, a grip, `stock` pixels of stock.
    r = card(WIDE, rgb)
    dark = shade(rgb, 0.35)
    r.rect(128 - barrel // 2, 48, barrel, 12, dark)          # barrel
    r.rect(110 - stock, 44, 76 + stock, 24, dark)            # body and stock
    r.polygon([(150, 66), (170, 66), (162, 104), (142, 104)], dark)  # grip
    r.rect(126, 60, 4, 14, dark)                             # trigger
    return r


def vehicle(rgb, cab, tracks=False):
    r = card(WIDE, shade(rgb, 0.45))
    r.rect(24, 52, 208, 36, rgb)                 # body
    r.rect(60, 26, cab, 28, rgb)                 # cab
    r.rect(66, 32, cab - 12, 16, shade(rgb, 1.7))  # window
    tyre = (30, 30, 34)
    if tracks:
        r.rect(24, 86, 208, 26, tyre)
        r.rect(150, 34, 90, 8, rgb)              # gun
    else:
        r.disc(70, 92, 18, tyre, inner=7)
        r.disc(186, 92, 18, tyre, inner=7)
    return r


def scene_card(rgb, horizon, body, size=WIDE):
    # A mission or animal card: sky in the colour, ground below, a shape on it.
    r = card(size, rgb)
    ground = shade(rgb, 0.55)
    r.rect(4, horizon, size[0] - 8, size[1] - horizon - 4, ground)
    body(r, shade(rgb, 1.5))
    return r


def level_tile(rgb, night):
    r = card(ICON, rgb)
    r.rect(4, 88, 120, 36, shade(rgb, 0.6))
    if night:
        r.disc(88, 40, 18, (235, 235, 210))
        r.disc(96, 34, 16, rgb)
    else:
        r.disc(40, 40, 18, (255, 240, 150))
    return r


def title_banner(rgb):
    r = card(TITLE, rgb, 6)
    for i in range(4):
        r.rect(40 + 110 * i, 40, 80, 48, shade(rgb, 0.7))
    return r


def hill(r, light):
    r.polygon([(40, 200), (128, 70), (216, 200)], light)


def beast(r, light):
    r.rect(80, 56, 100, 36, light)
    r.disc(190, 56, 20, light)
    for x in (86, 110, 150, 168):
        r.rect(x, 90, 8, 22, light)


PICTURES = {
    "splash_bar": bar((230, 160, 30)),
    "male_icon": person((40, 90, 200)),
    "female_icon": person((200, 60, 140)),
    "male_avatar": person((60, 120, 230), PORTRAIT),
    "female_avatar": person((230, 90, 170), PORTRAIT),
    "toggle_on": plate((40, 190, 70)),
    "toggle_off": plate((120, 120, 120)),
    "control_on": plate((196, 118, 22)),  # light labels read on it
    "control_off": plate((90, 90, 60)),
    "tab_normal": plate((70, 70, 90)),
    "tab_click": plate((150, 150, 220)),
    "checkbox_on": plate((30, 200, 30)),
    "checkbox_off": plate((96, 100, 112)),
    "game_halvern": game_icon((180, 40, 40), 0),
    "game_trisk": game_icon((40, 160, 160), 1),
    "game_maplow": game_icon((120, 80, 30), 2),
    # store, vehicles and the daily reward
    "weapon_pistol": gun((150, 150, 165), 40, 0),
    "weapon_rifle": gun((170, 155, 110), 150, 40),
    "weapon_shotgun": gun((190, 130, 90), 120, 30),
    "weapon_sniper": gun((120, 160, 120), 200, 50),
    "medikit_small": cross((220, 40, 40)),
    "medikit_pack": cross((240, 90, 90)),
    "armor_vest": shield((70, 90, 60)),
    "armor_heavy": shield((50, 60, 40)),
    "car_jeep": vehicle((120, 130, 60), 80),
    "car_pickup": vehicle((180, 60, 40), 60),
    "car_truck": vehicle((60, 90, 160), 110),
    "car_tank": vehicle((80, 100, 70), 90, tracks=True),
    "day_normal": plate((200, 180, 120)),
    "day_claimed": plate((100, 200, 100)),
    "reward_gold": coin((240, 200, 40)),
    "reward_gems": gem((60, 200, 230)),
    "reward_medikit": cross((230, 60, 60)),
    # the fighting levels
    "health_fill": bar((200, 30, 30)),
    "crosshair": ring_mark((250, 250, 250)),
    "touch_pad": pad((90, 90, 110)),
    "bomb": bomb((60, 62, 70)),
}
TRANSPARENT = {"crosshair", "touch_pad", "bomb"}

# The level grids, missions and mission titles: one shade per entry so
# neighbouring cells tell apart.
for _i in range(1, 11):
    PICTURES[f"day_level_{_i}"] = level_tile((200, 150 + 10 * _i, 40 + 15 * _i), night=False)
    PICTURES[f"night_level_{_i}"] = level_tile((20 + 8 * _i, 30 + 6 * _i, 120 + 12 * _i), night=True)
for _i in range(1, 4):
    PICTURES[f"mission_{_i}"] = scene_card((90 + 50 * _i, 60, 60), 192, hill, PORTRAIT)  # a square card
for _i in range(1, 6):
    PICTURES[f"animal_{_i}"] = scene_card((60, 90 + 30 * _i, 50 + 10 * _i), 100, beast)
for _i, _language in enumerate(["english", "chinese", "dutch", "japanese", "portuguese", "french", "arabic"]):
    PICTURES[f"title_{_language}"] = title_banner((240 - 25 * _i, 220, 30 + 30 * _i))
PICTURES.update({
    "level_frame_on": plate((250, 240, 90)),
    "level_frame_off": plate((60, 60, 60)),
    "lock_badge": padlock((160, 30, 30)),
    "lock_open": padlock((30, 160, 30), shut=False),
})

# name -> (seconds, tone in Hz)
CLIPS = {
    "click": (0.1, 1800),
    "menu_music": (4.0, 220),
    "splash_jingle": (2.5, 660),
    "level_complete": (1.5, 880),
    "level_failed": (1.5, 180),
    "cage_hit": (0.3, 300),
    "bomb_planted": (0.8, 500),
    "bomb_defused": (0.8, 560),
    "terrorist_win": (1.2, 250),
    "whistle_1": (0.5, 2000),
    "whistle_2": (0.5, 2200),
    "whistle_3": (0.5, 2400),
    "voice_over_1": (1.0, 400),
    "voice_over_2": (1.0, 420),
    "death_voice_1": (1.0, 350),
    "death_voice_2": (1.0, 370),
    "enemy_down_a": (0.7, 700),
    "enemy_down_b": (0.7, 740),
    "enemy_down_c": (0.7, 780),
    # fighting levels
    "fight_start": (1.0, 600),
    "level_music": (6.0, 200),
    "hit": (0.15, 900),
    "coin_pickup": (0.2, 1500),
}

# Materials are names only: the renderer picks them by name.
MATERIALS = ["clothes_red", "clothes_blue", "clothes_green"]

RATE = 8000


def wav(path, seconds, tone):
    n = int(seconds * RATE)
    samples = bytes(int(128 + 60 * math.sin(2 * math.pi * tone * i / RATE)) for i in range(n))
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(samples)


def main():
    (HERE / "pictures").mkdir(exist_ok=True)
    (HERE / "audio").mkdir(exist_ok=True)
    for name, raster in PICTURES.items():
        (HERE / "pictures" / f"{name}.png").write_bytes(raster.png(transparent=name in TRANSPARENT))
    for name, (seconds, tone) in CLIPS.items():
        wav(HERE / "audio" / f"{name}.wav", seconds, tone)

    manifest_path = HERE / "manifest.json"
    manifest = json.loads(manifest_path.read_text()) if manifest_path.exists() else {}
    pictures = manifest.setdefault("pictures", [])
    for name in PICTURES:
        if name not in pictures:
            pictures.append(name)
    audio = manifest.setdefault("audio", {})
    if isinstance(audio, list):  # plain names: keep them, with no known length
        audio = manifest["audio"] = {name: 0 for name in audio}
    for name, (seconds, _) in CLIPS.items():
        audio.setdefault(name, seconds)
    materials = manifest.setdefault("materials", [])
    for name in MATERIALS:
        if name not in materials:
            materials.append(name)
    manifest_path.write_text(json.dumps(manifest, indent=2) + "\n")


if __name__ == "__main__":
    main()
