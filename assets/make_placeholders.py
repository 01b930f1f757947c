#!/usr/bin/env python3
"""Writes the placeholder pictures and clips the shipped scenes name, and adds
their names to manifest.json (existing entries are kept).

Each picture is a small flat-coloured PNG and each clip a short tone, different
per name, so a screenshot or a recording still tells them apart.
Run from anywhere: python3 assets/make_placeholders.py
"""
import json
import math
import struct
import wave
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

# name -> RGB
PICTURES = {
    "splash_bar": (230, 160, 30),
    "male_icon": (40, 90, 200),
    "female_icon": (200, 60, 140),
    "male_avatar": (60, 120, 230),
    "female_avatar": (230, 90, 170),
    "toggle_on": (40, 190, 70),
    "toggle_off": (120, 120, 120),
    "control_on": (250, 210, 40),
    "control_off": (90, 90, 60),
    "tab_normal": (70, 70, 90),
    "tab_click": (150, 150, 220),
    "checkbox_on": (30, 200, 30),
    "checkbox_off": (210, 210, 210),
    "game_halvern": (180, 40, 40),
    "game_trisk": (40, 160, 160),
    "game_maplow": (120, 80, 30),
    # store, vehicles and the daily reward
    "weapon_pistol": (90, 90, 100),
    "weapon_rifle": (110, 100, 70),
    "weapon_shotgun": (130, 80, 50),
    "weapon_sniper": (60, 80, 60),
    "medikit_small": (220, 40, 40),
    "medikit_pack": (240, 90, 90),
    "armor_vest": (70, 90, 60),
    "armor_heavy": (50, 60, 40),
    "car_jeep": (120, 130, 60),
    "car_pickup": (180, 60, 40),
    "car_truck": (60, 90, 160),
    "car_tank": (80, 100, 70),
    "day_normal": (200, 180, 120),
    "day_claimed": (100, 200, 100),
    "reward_gold": (240, 200, 40),
    "reward_gems": (60, 200, 230),
    "reward_medikit": (230, 60, 60),
    # the fighting levels
    "health_fill": (200, 30, 30),
    "crosshair": (250, 250, 250),
    "touch_pad": (90, 90, 110),
}

# The level grids, missions and mission titles: one shade per entry so
# neighbouring cells tell apart.
for _i in range(1, 11):
    PICTURES[f"day_level_{_i}"] = (200, 150 + 10 * _i, 40 + 15 * _i)
    PICTURES[f"night_level_{_i}"] = (20 + 8 * _i, 30 + 6 * _i, 120 + 12 * _i)
for _i in range(1, 4):
    PICTURES[f"mission_{_i}"] = (90 + 50 * _i, 60, 60)
for _i in range(1, 6):
    PICTURES[f"animal_{_i}"] = (60, 90 + 30 * _i, 50 + 10 * _i)
for _i, _language in enumerate(["english", "chinese", "dutch", "japanese", "portuguese", "french", "arabic"]):
    PICTURES[f"title_{_language}"] = (240 - 25 * _i, 220, 30 + 30 * _i)
PICTURES.update({
    "level_frame_on": (250, 240, 90),
    "level_frame_off": (60, 60, 60),
    "lock_badge": (160, 30, 30),
    "lock_open": (30, 160, 30),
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


def png(path, rgb, size=8):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    row = b"\x00" + bytes(rgb) * size
    raw = zlib.compress(row * size, 9)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", raw) + chunk(b"IEND", b""))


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
    for name, rgb in PICTURES.items():
        png(HERE / "pictures" / f"{name}.png", rgb)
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
