"""Where the store generator's blocks sit on the canvas (see scene_layout.py):
per block, paths inside it ("." the block itself). A menu screen is the canvas
under the top bar: 1280x576, its top left at 0 72."""
from scene_layout import GOLD, at, cover, cover_opaque, fill_label, grid, label, mid, panel_face

SCREEN_TOP = 72


def dialog_texts(y=-100):
    # On a panel of DIALOG_PANEL, the buttons in a row under them at y + 200.
    return {"Panel": panel_face(0, 0, 880, 340),
            "Heading": {**mid(0, y, 800, 70), **label(40)}, "Description": {**mid(0, y + 90, 800, 80), **label(28)}}


def gold_counter(x, y):
    # The Gold balance: the coin picture, then the amount in gold.
    return {".": at(x, y, 216, 56), "Icon": at(0, 8, 40, 40), "Amount": {**at(48, 0, 168, 56), **label(32, "middle_left", GOLD)}}


def loading_panel(x, y):
    # Covers the canvas from a parent at x y: the bar and its percentage in the middle.
    return {".": cover_opaque(x, y), "Bar": mid(0, 0, 640, 28), "Percent": {**mid(0, 50, 300, 48), **label(30)}}


def in_block(prefix, entries):
    return {(prefix if path == "." else f"{prefix}/{path}"): fields for path, fields in entries.items()}


ITEM, RACK = (24, 88), (880, 88)
GUN = (176, 110)  # a weapon's tile: its picture is twice as wide as high


PLATE, GO = [0.27, 0.36, 0.52, 1], [0.2, 0.6, 0.32, 1]  # the menu's button faces: plain, and onwards


def face(color):
    return {"Image": {"color": color}}


# The store's three shelves: weapons, medikits and armor.
SHELF = {"RectTransform": {"anchors": [0, 0], "pivot": [0, 0], "position": [24, 88], "size": [760, 300]},
         **grid((240, 140), (16, 16), 0, 3)}
GOLD_AT = {"Store": (1040, 8), "Armory": (1040, 8), "Purchase_Catalogue": (1040, 8), "Vehicles": (372, 440)}

STORE = {**{f"Panel_{kind}": SHELF for kind in ("Medikit", "Weapons", "Armor")},
         "Weapon_Popup/Panel": panel_face(0, 0, 680, 280)}
VEHICLES = {"Buy_Popup/Panel": panel_face(0, 0, 680, 340)}
ARMORY = {
    "Title": {**at(24, 8, 300, 56), **label(36, "middle_left")},
    "Tabs": at(340, 8, 400, 56),
    "Tabs/Medikit": at(0, 0, 190, 56),
    "Tabs/Weapons": at(205, 0, 190, 56),
    # The item on offer, paged by Back and Next, bought by Buy, played by Start.
    "Item": at(*ITEM, 400, 290),
    "Item/Name": {**at(0, 0, 400, 48), **label(32, "middle_left")},
    "Item/Price": {**at(0, 52, 400, 40), **label(28, "middle_left", GOLD)},
    "Item/Picture": at(100, 110, 200, 160),
    "Back": {**at(24, 400, 140, 64), **face(PLATE)},
    "Next": {**at(180, 400, 140, 64), **face(PLATE)},
    "Buy": {**at(24, 484, 200, 64), **face(GO)},
    "Start": {**at(240, 484, 200, 64), **face(GO)},
    # The equipped gun between its arrows.
    "Carousel": {**at(460, 88, 400, 176), **grid(GUN, (0, 0), [112, 33, 0, 0])},
    "Carousel/Prev": {**at(0, 56, 96, 64), **face(PLATE)},
    "Carousel/Prev/Label": fill_label(36),
    "Carousel/Next": {**at(304, 56, 96, 64), **face(PLATE)},
    "Carousel/Next/Label": fill_label(36),
    "Rack": {**at(*RACK, 376, 376), **grid((180, 110), (16, 16), 0, 2)},
    "Rack/Dialog": cover(RACK[0], RACK[1] + SCREEN_TOP),
    **in_block("Rack/Dialog", dialog_texts()),
    "Rack/Dialog/OK": mid(0, 100, 200, 64),
    "Dialog": cover(0, SCREEN_TOP),
    **in_block("Dialog", dialog_texts()),
    "Dialog/Yes": mid(-230, 100, 200, 64),
    "Dialog/No": mid(0, 100, 200, 64),
    "Dialog/Close": mid(230, 100, 200, 64),
}

# Three packs side by side, each a Gold_Pack copy in a cell.
GOLD_PACKS = {
    ".": grid((380, 400), (20, 0), [50, 88, 0, 0]),
    "Title": {**at(24, 8, 400, 56), **label(36, "middle_left")},
    "Billing_Dialog": cover(0, SCREEN_TOP),
    **in_block("Billing_Dialog", dialog_texts()),
    "Billing_Dialog/OK": mid(0, 100, 200, 64),
}
GOLD_PACK = {
    # The pack's Buy tile is a copy: the pack's grid puts it in the middle.
    ".": {"Image": {"color": [0.15, 0.18, 0.25, 1]}, **grid((160, 160), (0, 0), [110, 112, 0, 0])},
    "Name": {**at(0, 8, 380, 48), **label(32)},
    "Quantity": {**at(0, 56, 380, 44), **label(28, color=GOLD)},
    "Price": {**at(0, 290, 380, 48), **label(30)},
}

STORE_TILE = {
    "Caption": {"RectTransform": {"anchors": [0, 1, 1, 1], "pivot": [0.5, 1], "size": [0, 30]},
                "Image": {"color": [0.02, 0.03, 0.05, 0.6], "blocks_pointer": False}, **label(20)},
}

BLOCKS = {"Armory": ARMORY, "Purchase_Catalogue": GOLD_PACKS, "Store": STORE, "Vehicles": VEHICLES}
for _name, _at in GOLD_AT.items():
    BLOCKS[_name].update(in_block("Gold", gold_counter(*_at)))
TEMPLATES = {"Gold_Pack": GOLD_PACK, "Store_Tile": STORE_TILE, "Play_Loading": loading_panel(0, 0)}
# Where each copy of Play_Loading sits (its parent's top left on the canvas).
LOADING_AT = {"Armory": (0, SCREEN_TOP), "Vehicles": (700, SCREEN_TOP)}
