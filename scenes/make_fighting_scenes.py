#!/usr/bin/env python3
"""Writes the scenes of the fighting levels:

- DayScene.json, the fighting scene: one entry per day and night level (start
  point, props with coins and a crate, colliders, enemies, more of them as the
  levels go on), one hero template per vehicle of the menu's picker, the day
  and night environments with their decorations, the HUD, pause, result and
  loading panels of the level UI manager, and the briefing dialog that leads
  to the timed challenge and to the upgrade menu;
- GamePlay.json, the timed challenge: the countdown HUD, its result panels and
  dialog, and a small fight on the template's fighters;
- main.json, the fighting levels' menu: wallet, character upgrade, promotion
  panel and the loading panel into the fight.

The levels are the repeated part, so they are generated here rather than
copied by hand; the three scenes share the builders below. Where their UI
sits on the canvas is fighting_layout.py's table, put on as they are written.
Run from anywhere: python3 scenes/make_fighting_scenes.py
"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import fighting_layout as layout  # noqa: E402
from scene_layout import lay_out_scene as lay_out  # noqa: E402

HERE = Path(__file__).resolve().parent

# At least as many as the menu's day and night grids have cells; the day
# levels also hold every mission's levels (3 missions of 5, one after another).
DAY_LEVELS = 15
NIGHT_LEVELS = 12
# The vehicle picker's entries, in its order: active_Car_no picks the hero.
HEROES = ["Jeep", "Pickup", "Truck", "Tank"]

# The fight's tables (FightRules). The armory's weapons and the picker's
# vehicles, in their shops' order; armour pieces each stop a share of every
# strike; raiders of two kinds grow with the level and hit harder at night,
# where the hero also sees less far. `duskline balance` plays them all.
WEAPONS = [
    {"name": "Pistol", "damage": 6, "reach": 1.8, "cooldown": 0.5},
    {"name": "Rifle", "damage": 6, "reach": 2.4, "cooldown": 0.45},
    {"name": "Shotgun", "damage": 11, "reach": 1.8, "cooldown": 0.55},
    {"name": "Sniper", "damage": 16, "reach": 4.5, "cooldown": 0.6},
]
VEHICLES = [
    {"name": "Jeep", "speed": 4, "health": 0},
    {"name": "Pickup", "speed": 4.3, "health": 10},
    {"name": "Truck", "speed": 4, "health": 25},
    {"name": "Tank", "speed": 3.8, "health": 50},
]
RAIDERS = [
    {"kind": "melee", "health": 20, "damage": 0.35, "speed": 2, "reach": 1.5, "cooldown": 1.2},
    {"kind": "ranged", "health": 14, "damage": 0.3, "speed": 1.8, "reach": 4, "cooldown": 1.6},
]
RULES = {"armorCut": 0.3, "armorCutMax": 0.75, "healthPerLevel": 0.12, "speedPerLevel": 0.03,
         "strikePerLevel": 0.15, "nightStrike": 1.35, "nightSight": 5, "missionStep": 3}

# What a hero template starts from before its loadout fits it out, and the
# timed challenge's fighters.
HERO = {"moveSpeed": 4, "attackRange": 1.6, "attackDamage": 10, "attackCooldown": 0.5}
ENEMY = {"moveSpeed": 2, "attackRange": 1.5, "attackDamage": 1, "attackCooldown": 1.0}
ENEMY_HP = 20


def kind_of(level, i):
    """From the third level on, every third raider shoots from afar."""
    return "ranged" if level >= 2 and i % 3 == 2 else "melee"


def enemies_in(level):
    return level + 2


def obj(name, components=(), children=(), active=True, position=None, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["transform"] = {"position": list(position)}
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def text(name, value, active=True):
    return obj(name, [comp("Text", text=value)], active=active)


def hud_button(name, *bindings, children=()):
    """A button running each (target, component, operation, argument) in turn."""
    return obj(name, [comp("Image", sprite="control_on"), comp("Button", on_click=[
        {"target": t, "component": c, "operation": o, **({"argument": a} if a is not None else {})}
        for t, c, o, a in bindings])], children)


# The touch pad's arrows, by the direction each moves the hero.
ARROWS = {"Left": "◀", "Right": "▶", "Up": "▲", "Down": "▼"}


def arrow(direction):
    return [text("Label", ARROWS[direction])]


def button(name, target, component, operation, argument=None, children=()):
    return hud_button(name, (target, component, operation, argument), children=children)


def health_bar(fighter_path):
    # Inside a template paths are relative to the copy ("." is its root).
    bar = "HealthBar" if fighter_path == "." else fighter_path + "/HealthBar"
    return obj("HealthBar", [comp("Image", sprite="health_fill"), comp("FighterHealthBar", bar=bar, fighter=fighter_path)],
               position=(0, 2.2, 0))


def enemy(path, name, position, number, kind):
    return obj(name, [
        comp("Collider", radius=0.5),
        comp("Renderer"),
        comp("NavAgent", speed=ENEMY["moveSpeed"]),
        comp("Fighter", **ENEMY, kind=kind),
        comp("EnemyChaser"),
        comp("HealthSystem", playerType="ENEMY", MaxHp=ENEMY_HP, CurrentHp=ENEMY_HP, PlayerName=f"Raider {number}"),
    ], [health_bar(f"{path}/{name}")], active=False, position=position)


def walls(level):
    """The field's long sides, and a barricade across the way between the
    start and the raiders, who walk round it (so does the hero)."""
    length = 12 + 4 * enemies_in(level) + 20
    sides = [("Wall_North", (length / 2 - 12, 0, 8.5), (length, 2, 1)), ("Wall_South", (length / 2 - 12, 0, -8.5), (length, 2, 1))]
    return sides + [("Barricade", (3.5, 0, 0), (1, 2, 4))]


def wall(name, position, size):
    return obj(name, [comp("Collider", size=list(size), obstacle=True)], position=position)


def coin(name, position):
    return obj(name, [
        comp("CoinPickup", pickupSFX="Coin", pickupEffect="Coin_Sparkle", pickUpRange=1, Coin_Show="Canvas/HUD/Coins"),
        comp("Coin_Rotate", rotatespeed=3),
    ], position=position)


def level(mode, index):
    path = f"Levels/{mode}_{index + 1}"
    count = enemies_in(index)
    # Enemies stand in a line ahead of the start, so they arrive one by one;
    # coins and the crate lie behind it, off the bot's way.
    enemies = [enemy(f"{path}/Enemies", f"Enemy_{i + 1}", (6 + 4 * i, 0, 1 if i % 2 else -1), i + 1, kind_of(index, i))
               for i in range(count)]
    node = obj(f"{mode}_{index + 1}", children=[
        obj("Start", position=(0, 0, 0)),
        obj("Props", children=[
            coin("Coin_1", (-4, 0, 2)),
            coin("Coin_2", (-6, 0, -2)),
            obj("Crate", [comp("Collider", radius=0.6, obstacle=True), comp("Destructible", destroyedVersion="Crate_Broken")],
                position=(-3, 0, -3)),
            obj("First_Aid", [comp("HealthPickup", amount=5, reach=1)], position=(-2, 0, 4)),
        ], active=False),
        obj("Colliders", children=[wall(name, at, size) for name, at, size in walls(index)], active=False),
        obj("Enemies", children=enemies),
    ])
    entry = {
        "playerStartingPOS": f"{path}/Start",
        "totalEnemies": count,
        "All_Coliders": f"{path}/Colliders",
        "Props": f"{path}/Props",
        "enemies": [f"{path}/Enemies/{e['name']}" for e in enemies],
    }
    return node, entry


# The ground under the fight, seen from above: grass by day, dark by night.
GROUND = {"Day": [0.24, 0.32, 0.18, 1], "Night": [0.07, 0.09, 0.15, 1]}


def environment(name, decorations):
    return obj(name, [], [obj("Ground", [comp("Image", color=GROUND[name])])] + decorations, active=False)


def decorations_day():
    return [
        obj("Dancer", [comp("Animation", clips=["Dance1", "Dance2", "Dance3", "Dance4"]), comp("Anim_Random")],
            position=(-8, 0, 6)),
        obj("Villager", [comp("Renderer", skinned=True), comp("Change_Clothes", Clothes=["clothes_red", "clothes_blue", "clothes_green"])],
            position=(-8, 0, -6)),
        obj("Dog", [comp("NavAgent", speed=2), comp("Animal_Enemy_Handler", Enemy_Destination="Environments/Day/Kennel")],
            position=(-10, 0, 0)),
        obj("Kennel", position=(-12, 0, 3)),
        # Calls out once when the hero first passes by.
        obj("Go_Sound_Prop", [
            comp("AudioSource"),
            comp("Sound", _Enemy_Down_Txt="Canvas/Callout_Caption", Go_Sound=["enemy_down_a", "enemy_down_b", "enemy_down_c"]),
        ], position=(4, 0, 0)),
    ]


def decorations_night():
    return [
        obj("Dancer", [comp("Animation", clips=["Dance1", "Dance2", "Dance3", "Dance4"]), comp("Anim_Random")],
            position=(-8, 0, 6)),
        obj("Villager", [comp("Renderer", skinned=True), comp("Change_Clothes", Clothes=["clothes_blue", "clothes_green"])],
            position=(-8, 0, -6)),
    ]


def hero_template(vehicle):
    return obj(f"Hero_{vehicle}", [
        comp("Collider", radius=0.5),
        comp("Renderer"),
        comp("Fighter", **HERO),
        comp("HealthSystem", playerType="HERO", PlayerName=vehicle),
        comp("HeroOutfit"),
        comp("HeroControl"),
        comp("HeroBot"),
    ], [health_bar(".")], tag="Player", position=(0, 0, -20))


def leave_buttons(*names):
    # The button's name is the scene type the loading screen is given.
    return [button(n, "UIManager", "uiManager", "LoadScene", n) for n in names]


def canvas():
    return obj("Canvas", children=[
        # The game writes the numbers; the captions say what they count.
        obj("HUD", children=[text("Level_Caption", "LEVEL"), text("Level", ""),
                             text("Enemies_Caption", "ENEMIES"), text("Enemies", ""), text("Timeshow", ""),
                             text("Coins_Caption", "COINS"), obj("Coins", [comp("Text", text="0"), comp("get_variable")])]),
        text("Enemy_Down_Text", "ENEMY DOWN"),
        text("Go_Caption", "GO!", active=False),
        text("Callout_Caption", "HERE THEY COME!", active=False),
        obj("Gameplay_Buttons", children=[
            obj("Touch", children=[
                button(d, "Services", "InputManager", "TouchMove", d, arrow(d)) for d in ARROWS
            ] + [button("Attack", "Services", "InputManager", "TouchAttack")], active=False),
        ]),
        button("PauseButton", "UIManager", "uiManager", "PauseResumeGame", 1, [text("Label", "PAUSE")]),
        # The bomb-defusing indicator: the button shows it, it hides itself when full.
        obj("BombDefuse", [comp("UI_helpingHand", loading_value=0.01, helpingHand="Canvas/BombPanel/Hand",
                                helping_Loader="Canvas/BombPanel/Loader", ref_healing="Canvas/BombPanel/Label")]),
        # It shows the bomb it defuses, on the button and on its panel.
        obj("BombPanel", children=[
            obj("Back", [comp("Image", color=[0.06, 0.07, 0.1, 0.75])]),
            obj("Hand", [comp("Image", sprite="bomb")]),
            obj("Track", [comp("Image", color=[0.12, 0.13, 0.16, 1])]),
            obj("Loader", [comp("Image", sprite="splash_bar", fill_amount=0)]),
            text("Label", ""),
        ], active=False),
        button("DefuseButton", "Canvas/BombDefuse", "UI_helpingHand", "show_helpingLoader",
               children=[obj("Bomb", [comp("Image", sprite="bomb")]), text("Label", "DEFUSE")]),
        # The panels come after the fight's controls: drawn over them, they keep
        # the pointer from them; the loading panel covers everything.
        obj("PausePanel", children=[
            face(),
            text("Title", "PAUSED"),
            button("Resume", "UIManager", "uiManager", "PauseResumeGame", 2),
            *leave_buttons("Restart", "Home"),
        ], active=False),
        obj("LevelCompletePanel", [
            comp("Animator"),
            comp("Dialoge_Animator", dialoge_Anim="itself", ref_Animators=["PanelPopIn", "PanelSlideIn"]),
        ], [
            face(),
            text("Title", "LEVEL COMPLETE"),
            text("Completed_Caption", "Coins won"),
            text("Completed_Coins", ""),
            text("Total_Caption", "Total coins"),
            text("Total_Coins", ""),
            button("Next", "UIManager", "uiManager", "loadNextLevel"),
            *leave_buttons("Home"),
        ], active=False),
        obj("LevelFailedPanel", children=[
            face(),
            text("Title", "LEVEL FAILED"),
            text("Total_Caption", "Total coins"),
            text("Total_Coins", ""),
            *leave_buttons("Restart", "Home"),
        ], active=False),
        # Opens a second into the level: fight on, try the timed challenge, or
        # go to the upgrade menu.
        # The fight waits for it: FIGHT closes it and starts the fight.
        dialog("Canvas/Briefing", "main", "Raiders ahead", "Defeat every raider to clear the level.",
               [("FIGHT", "Resume"), ("TIMED CHALLENGE", "Next"), ("UPGRADE", "Home")],
               also={"Resume": [("Services", "Fight", "Begin", None)]}),
        obj("LoadingPanel", [
            comp("loadingScene", slider="Canvas/LoadingPanel/Slider", progressText="Canvas/LoadingPanel/Progress"),
        ], [obj("Slider", [comp("Slider")]), text("Progress", "0%")], active=False),
    ])


def scene():
    day = [level("Day", i) for i in range(DAY_LEVELS)]
    night = [level("Night", i) for i in range(NIGHT_LEVELS)]
    objects = [
        obj("Services", [comp("InputManager"), comp("Fight", goCaption="Canvas/Go_Caption")], [
            obj("Music", [comp("AudioSource"), comp("MusicPlayer", tracks=[{"name": "Music", "clip": "level_music"}])]),
            obj("SoundEffects", [comp("AudioSource"), comp("SoundEffectPlayer", effects=[
                {"name": "Hit", "clip": "hit"}, {"name": "Coin", "clip": "coin_pickup"}, {"name": "Heal", "clip": "coin_pickup"}])]),
        ]),
        # Stands in for the hero until the chosen one is spawned.
        obj("PlayerRig", position=(0, 0, 0)),
        obj("Environments", children=[environment("Day", decorations_day()), environment("Night", decorations_night())]),
        obj("Levels", children=[n for n, _ in day] + [n for n, _ in night]),
        canvas(),
        obj("UIManager", [comp("AudioSource"), comp("uiManager",
            Enemy_Down_Text="Canvas/Enemy_Down_Text", loadingScreen="Canvas/LoadingPanel",
            _Enemy_Down_Voice=["enemy_down_a", "enemy_down_b", "enemy_down_c"],
            pausePanel="Canvas/PausePanel", LevelFailedPanel="Canvas/LevelFailedPanel",
            levelCompletePanel="Canvas/LevelCompletePanel",
            completed_coins="Canvas/LevelCompletePanel/Completed_Coins",
            totalCoinsLevelCompletePanel="Canvas/LevelCompletePanel/Total_Coins",
            totalCoinsLevelFailedPanel="Canvas/LevelFailedPanel/Total_Coins",
            LevelCompleteSound="level_complete", LevelFailedSound="level_failed", Fight_Start="fight_start",
            gameplay_buttons="Canvas/Gameplay_Buttons", pauseButton="Canvas/PauseButton")]),
        obj("GameManager", [comp("gameMgr",
            _Level_Selected="Canvas/HUD/Level", Timeshow="Canvas/HUD/Timeshow", uiManager="UIManager",
            audioPlayer="Services/Music", LevelMusic="Music", inputManager="Services",
            touchControls="Canvas/Gameplay_Buttons/Touch",
            Environments=["Environments/Day", "Environments/Night"],
            ref_Total_Players=[f"Hero_{v}" for v in HEROES], ref_Player="PlayerRig",
            totalEnemiesText="Canvas/HUD/Enemies",
            levelObjectsDay=[e for _, e in day], levelObjectsNight=[e for _, e in night]),
            comp("FightRules", weapons=WEAPONS, vehicles=VEHICLES, raiders=RAIDERS, **RULES)]),
    ]
    templates = [hero_template(v) for v in HEROES] + [
        obj("Coin_Sparkle", [comp("Text", text="+50")]),
        obj("Crate_Broken", [comp("Collider", radius=0.3)]),
    ]
    return {"objects": objects, "templates": templates}


def dialog(path, next_scene, heading, description, buttons, also=None):
    """A Game_Play_Dialoge_Handler on `path` with its window, icons and buttons
    (label, button name); it opens one second into the scene as it stands.
    `also` gives a button, by name, more bindings run after the dialog's."""
    also = also or {}
    window = f"{path}/Window"
    return obj(path.rsplit("/", 1)[-1], [comp("Game_Play_Dialoge_Handler",
        next_Scene=next_scene, ref_Dialoge_Status="none",
        ref_Dialoge_Heading=f"{window}/Heading", ref_Dialoge_Description=f"{window}/Description",
        ref_Dialoge=window, ref_Level_Completed=f"{window}/Completed", ref_Level_Failed=f"{window}/Failed",
        ref_Level_Paused=f"{window}/Paused")], [
        obj("Window", children=[
            face(),
            text("Heading", heading), text("Description", description),
            obj("Completed", [comp("Image", sprite="checkbox_on")], active=False),
            obj("Failed", [comp("Image", sprite="checkbox_off")], active=False),
            obj("Paused", [comp("Image", sprite="control_off")], active=False),
        ] + [hud_button(name, (path, "Game_Play_Dialoge_Handler", "ButtonClick", name), *also.get(name, ()),
                        children=[text("Label", label)])
             for label, name in buttons], active=False),
    ])


def face():
    # The opaque panel a dialog's texts and buttons stand on (laid out with the dialog).
    return obj("Panel", [comp("Image")])


def fill_bar(name):
    # Fills over four seconds, then loads the fighting levels' menu.
    return obj(name, [comp("Image", sprite="splash_bar", fill_amount=0), comp("fillLoadingBar")], active=False)


# ---- the timed challenge -----------------------------------------------------

CHALLENGE_ENEMIES = 3


def challenge_fighter(name, position, hero):
    if hero:
        parts = [comp("Fighter", **HERO), comp("BasicHealth", hero=True, maxHp=10, hp=10), comp("HeroControl"), comp("HeroBot")]
    else:
        parts = [comp("NavAgent", speed=ENEMY["moveSpeed"]), comp("Fighter", **ENEMY), comp("EnemyChaser"),
                 comp("BasicHealth", maxHp=ENEMY_HP, hp=ENEMY_HP)]
    return obj(name, [comp("Collider", radius=0.5), comp("Renderer")] + parts, position=position, tag="Player" if hero else None)


def gameplay_scene():
    hud, panels = "Canvas/HUD", "Canvas/Panels"
    reset = (hud, "UIController", "ResetTime", None)
    enemies = [f"Arena/Raider_{i + 1}" for i in range(CHALLENGE_ENEMIES)]
    return {"objects": [
        # The challenge's dialog holds this fight and its clock: PLAY starts
        # them; leaving freezes them.
        obj("Services", [comp("InputManager"), comp("Fight")], [
            obj("SoundEffects", [comp("AudioSource"), comp("SoundEffectPlayer", effects=[{"name": "Hit", "clip": "hit"}])]),
        ]),
        obj("Arena", children=[challenge_fighter("Hero", (0, 0, 0), True)] + [
            challenge_fighter(f"Raider_{i + 1}", (6 + 4 * i, 0, 1 if i % 2 else -1), False) for i in range(CHALLENGE_ENEMIES)]),
        obj("Side", [comp("GamePlaySide", hud=hud, dialog="Canvas/Dialog", hero="Arena/Hero", enemies=enemies,
                          magazine=12, totalAmmos=60)]),
        obj("Canvas", children=[
            obj("HUD", [comp("UIController",
                ChangeModeButton=f"{hud}/Buttons/ChangeMode", oxygen_Value=60, Remaining_Time=f"{hud}/Remaining_Time",
                ref_crossHair=f"{hud}/CrossHair", ref_oxygenSoud=f"{hud}/OxygenSound", ref_skip=f"{hud}/Skip",
                ref_LoadingScreen="Canvas/FillBar",
                ref_gameStatusPanel=[f"{panels}/Pause", f"{panels}/Complete", f"{panels}/Failed"],
                ref_objs_To_Hide=[f"{hud}/Buttons", f"{hud}/HealthBar_Back", f"{hud}/HealthBar"],
                ref_painObj=f"{hud}/Pain", ref_ammos_Info=f"{hud}/Ammo", ref_HealthBar=f"{hud}/HealthBar",
                ref_OxygenBar=f"{hud}/OxygenBar", ref_availble_HealthTEXT=f"{hud}/Medikits",
                ref_basicUI=[f"{hud}/Buttons"], ref_damgaeFader=f"{hud}/DamageFader")], [
                text("Remaining_Time", "60"),
                # The bars in flat colour over a dark back, so what is left reads at a glance;
                # the health bar's colour is the UIController's (green, yellow, red).
                obj("HealthBar_Back", [comp("Image")]),
                obj("HealthBar", [comp("Image")]),
                obj("OxygenBar_Back", [comp("Image")]),
                obj("OxygenBar", [comp("Image", sprite="splash_bar")]),
                obj("OxygenSound", [comp("AudioSource")]),
                text("Ammo", ""),
                text("Medikits_Caption", "MEDIKITS"),
                text("Medikits", ""),
                obj("CrossHair", [{"type": "Image", "enabled": False, "fields": {"sprite": "crosshair"}}]),
                obj("Pain", [comp("Image", color=[1, 0, 0, 0.4])], active=False),
                obj("DamageFader", [comp("Image", color=[1, 0, 0, 0.2])], active=False),
                obj("Skip", [comp("Text", text="Beat the raiders before the clock runs out")], [
                    hud_button("SkipButton", (hud, "UIController", "ButtonClicked", "Skip"), children=[text("Label", "Skip")])]),
                obj("Buttons", children=[
                    hud_button("Fire", (hud, "UIController", "FireG", None), ("Services", "InputManager", "TouchAttack", None)),
                    hud_button("Jump", (hud, "UIController", "jump", None)),
                    hud_button("Zoom", (hud, "UIController", "zoom", None)),
                    hud_button("ChangeMode", (hud, "UIController", "weaponChange", None)),
                    hud_button("Medikit", (hud, "UIController", "consume_Health", None)),
                    hud_button("Whistle", (hud, "UIController", "play_whistle", None)),
                    hud_button("Pause", (hud, "UIController", "ButtonClicked", "Pause")),
                    hud_button("Menu", ("Canvas/Dialog", "Game_Play_Dialoge_Handler", "ButtonClick", "Pause")),
                ] + [hud_button(d, ("Services", "InputManager", "TouchMove", d), children=arrow(d)) for d in ARROWS]),
            ]),
            obj("Panels", [comp("GamePlayCanvasPanel", ref_LoadingScreen="Canvas/FillBar",
                                ref_gameStatusPanel=[f"{panels}/Pause", f"{panels}/Complete", f"{panels}/Failed"])], [
                obj("Pause", [comp("PausePanel")], [
                    face(),
                    text("Title", "PAUSED"),
                    # Frozen: time runs again first, so the button's routine can finish.
                    hud_button("Resume", (panels, "GamePlayCanvasPanel", "ResetTime", None),
                               (panels, "GamePlayCanvasPanel", "ButtonClicked", "Resume")),
                    hud_button("Restart", (panels, "GamePlayCanvasPanel", "ResetTime", None),
                               (panels, "GamePlayCanvasPanel", "ButtonClicked", "Restart")),
                    hud_button("Home", (panels, "GamePlayCanvasPanel", "ResetTime", None),
                               (panels, "GamePlayCanvasPanel", "ButtonClicked", "Home")),
                ], active=False),
                obj("Complete", [comp("GameCompletePanel")], [
                    face(),
                    text("Title", "CHALLENGE COMPLETE"),
                    hud_button("Next", reset, (hud, "UIController", "ButtonClicked", "Next")),
                    hud_button("Home", reset, (hud, "UIController", "ButtonClicked", "Home")),
                ], active=False),
                obj("Failed", [comp("LevelFailedPanel"), comp("GameOverPanel")], [
                    face(),
                    text("Title", "CHALLENGE FAILED"),
                    hud_button("Restart", reset, (hud, "UIController", "ButtonClicked", "Restart")),
                    hud_button("Home", reset, (hud, "UIController", "ButtonClicked", "Home")),
                    hud_button("Share", (f"{panels}/Failed", "GameOverPanel", "ButtonClicked", "Share")),
                ], active=False),
            ]),
            dialog("Canvas/Dialog", "main", "Timed Challenge", "Defeat the three raiders before the countdown ends.",
                   [("NEXT", "Next"), ("MENU", "Home"), ("RESTART", "Restart"), ("PLAY", "Resume"), ("FEEDBACK", "Link")],
                   also={"Resume": [("Services", "Fight", "Begin", None)]}),
            fill_bar("FillBar"),
        ]),
    ]}


# ---- the fighting levels' menu ------------------------------------------------

def main_scene():
    menu, canvas_ = "Manager", "Canvas"
    up = f"{canvas_}/UpgradePanel"
    return {"objects": [
        obj("Manager", [
            comp("menuMgr", cashText=f"{canvas_}/MainPanel/Cash", mainPanel=f"{canvas_}/MainPanel", upgradePanel=up,
                 loadingPanel=f"{canvas_}/LoadingPanel", Hot_Games_Panel=f"{canvas_}/HotGames"),
            comp("upgradeCharacter", playerHealthText=f"{up}/Health", playerLevelText=f"{up}/Level",
                 healthBar=f"{up}/HealthBar", coinsText=f"{up}/Coins", messagePanel=f"{up}/Message",
                 messageText=f"{up}/Message/Text"),
        ]),
        obj("Canvas", children=[
            obj("MainPanel", children=[
                text("Cash", "0"),
                button("Play", menu, "menuMgr", "playGame"),
                button("Upgrade", menu, "menuMgr", "showUpgradePanel"),
                button("HotGames", menu, "menuMgr", "_hot_Games"),
            ]),
            obj("UpgradePanel", children=[
                face(),
                # Each value beside what it counts.
                text("Level_Caption", "Level"), text("Health_Caption", "Health"), text("Coins_Caption", "Coins"),
                text("Health", ""), text("Level", ""), text("Coins", ""),
                obj("HealthBar", [comp("Image", sprite="health_fill", fill_amount=0)]),
                button("UpgradeHealth", menu, "upgradeCharacter", "upgradeHealth"),
                button("Back", menu, "menuMgr", "backButtonUpgradePanel"),
                obj("Message", children=[text("Text", ""), button("Close", "Canvas/UpgradePanel/Message", "closePanel", "exitPanel")],
                    components=[comp("closePanel", panel="Canvas/UpgradePanel/Message")], active=False),
            ], active=False),
            obj("HotGames", [comp("_Hot_Games", ref_Dialogue="Canvas/HotGames/Frame",
                gameLink1="https://play.example.com/store/apps/details?id=com.nightowl.halvern",
                gameLink2="https://play.example.com/store/apps/details?id=com.nightowl.trisk",
                gameLink3="https://play.example.com/store/apps/details?id=com.nightowl.maplow")], [
                obj("Frame", [comp("Animator", controller="Dialog")], [
                    text("Title", "More games"),
                    button("Halvern", "Canvas/HotGames", "_Hot_Games", "_Game_Links", "Halvern"),
                    button("Trisk", "Canvas/HotGames", "_Hot_Games", "_Game_Links", "Trisk"),
                    button("Maplow", "Canvas/HotGames", "_Hot_Games", "_Game_Links", "Maplow"),
                ]),
                button("Back", menu, "menuMgr", "back_Button_hot_game_Panel"),
            ], active=False),
            obj("LoadingPanel", [comp("loadingScene", isGamePlay=True, ref_selectSceneType="play",
                                      slider="Canvas/LoadingPanel/Slider", progressText="Canvas/LoadingPanel/Progress")],
                [obj("Slider", [comp("Slider")]), text("Progress", "0%")], active=False),
        ]),
    ]}


def dumps(value, indent=0, width=120):
    """JSON with short values on one line and long ones broken by key or item."""
    flat = json.dumps(value)
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad, inner = " " * indent, " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{inner}{json.dumps(k)}: {dumps(v, indent + 2, width).lstrip()}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    items = [inner + dumps(v, indent + 2, width).lstrip() for v in value]
    return "[\n" + ",\n".join(items) + "\n" + pad + "]"


def write(name, scene_):
    (HERE / name).write_text(dumps(scene_) + "\n")


def main():
    write("DayScene.json", lay_out(scene(), layout.DAY_SCENE))
    write("GamePlay.json", lay_out(gameplay_scene(), layout.GAME_PLAY))
    write("main.json", lay_out(main_scene(), layout.MAIN))


if __name__ == "__main__":
    main()
