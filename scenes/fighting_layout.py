"""Where the fighting scenes' UI sits on the 1280x720 canvas and how it is drawn:
per scene, object path -> the fields of its components (see scene_layout.py).
make_fighting_scenes.py lays the scenes out with it as it writes them, so a
regeneration keeps the layout."""


from scene_layout import GOLD, at, fill_label, label, mid, panel_face, shade  # noqa: F401


def overlay(color):
    # Full canvas, drawn over the fight, never in the pointer's way.
    return {"RectTransform": {"anchors": [0, 0, 1, 1]}, "Image": {"color": color, "blocks_pointer": False}}


def bar_back(x, y, w, h):
    # The dark track behind a bar at x, y, w, h, a pixel wider all round.
    return {**at(x - 2, y - 2, w + 4, h + 4), "Image": {"color": [0.12, 0.13, 0.16, 1], "blocks_pointer": False}}


def panel(path, buttons, top=-140):
    """A shaded panel: its title and a column of buttons under it."""
    bottom = top + 120 + 90 * (len(buttons) - 1) + 36
    entries = {path: shade(), f"{path}/Panel": panel_face(0, (top - 60 + bottom + 24) // 2, 760, bottom + 24 - top + 60),
               f"{path}/Title": {**mid(0, top, 700, 90), **label(56)}}
    for i, name in enumerate(buttons):
        entries[f"{path}/{name}"] = mid(0, top + 120 + 90 * i, 260, 72)
    return entries


def dialog(path, buttons):
    """The Game_Play_Dialoge_Handler's window: heading, description, status
    icons, and its buttons in a row, their labels inside them."""
    window = f"{path}/Window"
    spacing = min(300, 1200 // len(buttons))
    entries = {window: shade(), f"{window}/Panel": panel_face(0, -20, max(960, spacing * len(buttons) + 40), 480),
               f"{window}/Heading": {**mid(0, -200, 800, 80), **label(48)},
               f"{window}/Description": {**mid(0, -110, 800, 100), **label(28)}}
    for icon in ("Completed", "Failed", "Paused"):
        entries[f"{window}/{icon}"] = mid(0, -10, 96, 96)
    for i, name in enumerate(buttons):
        entries[f"{window}/{name}"] = mid(int((i - (len(buttons) - 1) / 2) * spacing), 150, spacing - 40, 90)
        entries[f"{window}/{name}/Label"] = fill_label(24)
    return entries


def loading(path, slider="Slider", progress="Progress"):
    return {path: {"RectTransform": {"anchors": [0, 0, 1, 1]}, "Image": {"color": [0.05, 0.06, 0.08, 1]}},
            f"{path}/{slider}": mid(0, 40, 640, 32),
            f"{path}/{progress}": {**mid(0, 100, 200, 48), **label(28)}}


def captioned(path, x, caption_width, color=None):
    # A HUD number after its caption, along the top edge.
    return {f"{path}_Caption": {**at(x, 8, caption_width, 56), **label(22, "middle_left", [0.8, 0.82, 0.86, 1])},
            path: {**at(x + caption_width, 8, 110, 56), **label(30, "middle_left", color)}}


def amount(prefix, y, size=32, value="_Coins"):
    # A panel's line: what is counted, right-aligned, then the number (coins in gold).
    return {f"{prefix}_Caption": {**mid(-110, y, 300, 50), **label(size, "middle_right")},
            f"{prefix}{value}": {**mid(150, y, 200, 50), **label(size, "middle_left", GOLD if value else None)}}


def d_pad(parent):
    # Bottom left, under the left thumb.
    pad = {"Left": at(40, 555, 110, 110), "Right": at(270, 555, 110, 110),
           "Up": at(155, 440, 110, 110), "Down": at(155, 600, 110, 110)}
    return {**{f"{parent}/{d}": place for d, place in pad.items()},
            **{f"{parent}/{d}/Label": fill_label(48) for d in pad}}


DAY_SCENE = {
    **captioned("Canvas/HUD/Level", 16, 90),
    **captioned("Canvas/HUD/Enemies", 232, 130),
    **captioned("Canvas/HUD/Coins", 508, 100, GOLD),
    "Canvas/HUD/Timeshow": {**at(724, 8, 200, 56), **label(30, "middle_left")},
    "Canvas/Enemy_Down_Text": {**mid(0, -200, 600, 60), **label(40)},
    "Canvas/Go_Caption": {**mid(0, -120, 400, 100), **label(72)},
    "Canvas/Callout_Caption": {**mid(0, -120, 600, 80), **label(48)},
    **d_pad("Canvas/Gameplay_Buttons/Touch"),
    "Canvas/Gameplay_Buttons/Touch/Attack": at(1100, 540, 140, 140),
    "Canvas/PauseButton": at(1180, 8, 88, 56),
    "Canvas/PauseButton/Label": fill_label(20),
    "Canvas/PausePanel": shade(),
    "Canvas/PausePanel/Panel": panel_face(0, 20, 520, 440),
    "Canvas/PausePanel/Title": {**mid(0, -120, 480, 80), **label(48)},
    "Canvas/PausePanel/Resume": mid(0, -10, 260, 72),
    "Canvas/PausePanel/Restart": mid(0, 80, 260, 72),
    "Canvas/PausePanel/Home": mid(0, 170, 260, 72),
    "Canvas/LevelCompletePanel": shade(),
    "Canvas/LevelCompletePanel/Panel": panel_face(0, -20, 760, 400),
    "Canvas/LevelCompletePanel/Title": {**mid(0, -160, 700, 90), **label(56)},
    **amount("Canvas/LevelCompletePanel/Completed", -70),
    **amount("Canvas/LevelCompletePanel/Total", -20),
    "Canvas/LevelCompletePanel/Next": mid(-150, 110, 260, 80),
    "Canvas/LevelCompletePanel/Home": mid(150, 110, 260, 80),
    "Canvas/LevelFailedPanel": shade(),
    "Canvas/LevelFailedPanel/Panel": panel_face(0, -30, 760, 340),
    "Canvas/LevelFailedPanel/Title": {**mid(0, -140, 700, 90), **label(56)},
    **amount("Canvas/LevelFailedPanel/Total", -50),
    "Canvas/LevelFailedPanel/Restart": mid(-150, 80, 260, 80),
    "Canvas/LevelFailedPanel/Home": mid(150, 80, 260, 80),
    **loading("Canvas/LoadingPanel"),
    "Canvas/BombPanel": mid(0, 180, 400, 120),
    "Canvas/BombPanel/Back": at(-12, -12, 424, 128),
    "Canvas/BombPanel/Hand": at(0, 0, 80, 80),
    "Canvas/BombPanel/Track": at(96, 24, 300, 32),
    "Canvas/BombPanel/Loader": at(96, 24, 300, 32),
    "Canvas/BombPanel/Label": {**at(96, 64, 300, 40), **label(24, "middle_left")},
    "Canvas/DefuseButton": at(1100, 400, 140, 120),
    "Canvas/DefuseButton/Bomb": at(42, 10, 56, 56),
    "Canvas/DefuseButton/Label": {**at(0, 66, 140, 44), **label(26)},
    **dialog("Canvas/Briefing", ["Resume", "Next", "Home"]),
}

_HUD = "Canvas/HUD"
GAME_PLAY = {
    f"{_HUD}/HealthBar_Back": bar_back(16, 16, 300, 28),
    f"{_HUD}/HealthBar": at(16, 16, 300, 28),
    f"{_HUD}/OxygenBar_Back": bar_back(16, 52, 300, 20),
    f"{_HUD}/OxygenBar": at(16, 52, 300, 20),
    f"{_HUD}/Ammo": {**at(340, 8, 180, 56), **label(28, "middle_left")},
    f"{_HUD}/Remaining_Time": {**at(560, 8, 160, 56), **label(40, color=GOLD)},
    **captioned(f"{_HUD}/Medikits", 760, 120),
    f"{_HUD}/CrossHair": mid(0, 0, 64, 64),
    f"{_HUD}/Pain": overlay([1, 0, 0, 0.4]),
    f"{_HUD}/DamageFader": overlay([1, 0, 0, 0.2]),
    f"{_HUD}/Skip": {**mid(0, -220, 800, 60), **label(28)},
    f"{_HUD}/Skip/SkipButton": {"RectTransform": {"anchors": [0.5, 1], "pivot": [0.5, 0], "position": [0, 16],
                                                  "size": [220, 64]}},
    f"{_HUD}/Skip/SkipButton/Label": fill_label(28),
    **d_pad(f"{_HUD}/Buttons"),
    f"{_HUD}/Buttons/Fire": at(1100, 540, 140, 140),
    f"{_HUD}/Buttons/Jump": at(1100, 414, 140, 110),
    # Right edge, under the top bar: what the hero carries and does.
    **{f"{_HUD}/Buttons/{name}": at(1140, 96 + 76 * i, 124, 64)
       for i, name in enumerate(("Zoom", "ChangeMode", "Medikit", "Whistle"))},
    f"{_HUD}/Buttons/Menu": at(1084, 8, 88, 56),
    f"{_HUD}/Buttons/Pause": at(1180, 8, 88, 56),
    **panel("Canvas/Panels/Pause", ["Resume", "Restart", "Home"]),
    **panel("Canvas/Panels/Complete", ["Next", "Home"]),
    **panel("Canvas/Panels/Failed", ["Restart", "Home", "Share"]),
    **dialog("Canvas/Dialog", ["Next", "Home", "Restart", "Resume", "Link"]),
    "Canvas/FillBar": mid(0, 300, 800, 24),
}

_UP = "Canvas/UpgradePanel"
MAIN = {
    "Canvas/MainPanel/Cash": {**at(24, 16, 300, 56), **label(32, "middle_left", GOLD)},
    **{f"Canvas/MainPanel/{name}": mid(0, -60 + 100 * i, 320, 80) for i, name in enumerate(("Play", "Upgrade", "HotGames"))},
    _UP: shade(0.9),
    f"{_UP}/Panel": panel_face(0, -60, 720, 440),
    **amount(f"{_UP}/Level", -220, 40, value=""),
    **amount(f"{_UP}/Health", -150, 32, value=""),
    f"{_UP}/HealthBar": mid(0, -95, 500, 32),
    **amount(f"{_UP}/Coins", -40, 32, value=""),
    f"{_UP}/UpgradeHealth": mid(-150, 80, 260, 80),
    f"{_UP}/Back": mid(150, 80, 260, 80),
    f"{_UP}/Message": panel_face(0, 0, 640, 300, [0.2, 0.23, 0.31, 1], blocks=True),
    f"{_UP}/Message/Text": {**mid(0, -50, 600, 100), **label(28)},
    f"{_UP}/Message/Close": mid(0, 80, 220, 72),
    "Canvas/HotGames": shade(),
    "Canvas/HotGames/Frame": panel_face(0, -20, 900, 480),
    "Canvas/HotGames/Frame/Title": {**mid(0, -140, 800, 80), **label(48)},
    **{f"Canvas/HotGames/Frame/{name}": mid(-280 + 280 * i, 40, 240, 90)
       for i, name in enumerate(("Halvern", "Trisk", "Maplow"))},
    "Canvas/HotGames/Back": mid(0, 160, 260, 72),
    **loading("Canvas/LoadingPanel"),
}
