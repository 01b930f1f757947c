#!/usr/bin/env python3
"""Writes the store's blocks of Main_Menu.json: the wallet and its catalogue,
the store screen (3), the purchase packs (4), the vehicle picker beside the
profile (5), the armory (6) and the daily reward calendar.

The catalogue (weapons, medikits, armor, packs, vehicles, calendar days) is
the tables below; each block is written in place of the one in the file, so
every other block keeps its bytes. Run after changing a table:
    python3 scenes/make_store_screens.py
"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import store_layout  # noqa: E402
from scene_layout import lay_out  # noqa: E402

# Objects in scene-file form: T a text label, I an image, B a click binding,
# BTN a button (image and button), G a group with children.
def T(name, text, active=True):
    o = {"name": name}
    if not active: o["active"] = False
    o["components"] = [{"type": "Text", "fields": {"text": text}}]
    return o
def I(name, sprite=None, active=True):
    o = {"name": name}
    if not active: o["active"] = False
    o["components"] = [{"type": "Image", "fields": {"sprite": sprite}} if sprite else {"type": "Image"}]
    return o
def B(target, comp, op, arg=None):
    b = {"target": target, "component": comp, "operation": op}
    if arg is not None: b["argument"] = arg
    return b
def BTN(name, binds, sprite=None, active=True, children=None, back=False):
    # back: the button that closes its dialog, which the back key presses.
    o = {"name": name}
    if not active: o["active"] = False
    o["components"] = [{"type": "Image", "fields": {"sprite": sprite}} if sprite else {"type": "Image"},
                       {"type": "Button", "fields": {"on_click": binds}}] + ([{"type": "CloseOnBack"}] if back else [])
    if children: o["children"] = children
    return o
def G(name, children, active=True, components=None):
    o = {"name": name}
    if not active: o["active"] = False
    if components: o["components"] = components
    o["children"] = children
    return o

# The catalogue: names double as ownership keys; prices in Gold.
WEAPONS = [("Pistol", 0, "weapon_pistol"), ("Rifle", 0, "weapon_rifle"), ("Shotgun", 500, "weapon_shotgun"), ("Sniper", 1200, "weapon_sniper")]
MEDIKITS = [("Medikit", 100, 1, "medikit_small"), ("Medikit Pack", 250, 3, "medikit_pack")]
ARMOR = [("Vest", 300, 1, "armor_vest"), ("Heavy Vest", 700, 3, "armor_heavy")]
PACKS = [("Handful of Gold", 1, 1000), ("Bag of Gold", 2, 2500), ("Chest of Gold", 5, 7000)]
CARS = [("Jeep", 0, "car_jeep"), ("Pickup", 800, "car_pickup"), ("Truck", 1500, "car_truck"), ("Tank", 5000, "car_tank")]
DAYS = [("Coins", 100, "reward_gold"), ("Medikit", 1, "reward_medikit"), ("Coins", 250, "reward_gold"), ("Cash", 5, "reward_gems"),
        ("Coins", 500, "reward_gold"), ("Medikit", 3, "reward_medikit"), ("Coins", 1000, "reward_gold")]

# Templates the copies below are made from (paths inside one are relative to the copy).
TEMPLATES = [
    # A picture to tap, its caption along its bottom edge.
    {"name": "Store_Tile", "components": [{"type": "Image"}, {"type": "Button"}], "children": [T("Caption", "")]},
    {"name": "Gold_Pack", "children": [T("Name", ""), T("Price", ""), T("Quantity", ""),
                                       {"template": "Store_Tile", "name": "Buy", "patches": [
                                           {"path": ".", "component": "Image", "fields": {"sprite": "reward_gold"}},
                                           {"path": "Caption", "component": "Text", "fields": {"text": "Buy"}}]}]},
    {"name": "Daily_Day", "components": [{"type": "Image", "fields": {"sprite": "day_normal"}}, {"type": "Button"}],
     "children": [T("Caption", "")]},
    # The loading panel of type play: showing it loads the fighting scene.
    {"name": "Play_Loading", "active": False,
     "components": [{"type": "loadingScene", "fields": {"slider": "Bar", "progressText": "Percent", "ref_selectSceneType": "play"}}],
     "children": [{"name": "Bar", "components": [{"type": "Slider"}]}, T("Percent", "0%")]},
]

def COPY(template, name, patches=()):
    return {"template": template, "name": name, "patches": list(patches)}
def CLICK(binds, path="."):
    return {"path": path, "component": "Button", "fields": {"on_click": binds}}
def TILE(name, binds, sprite, caption, active=True, children=None):
    patches = [{"path": ".", "component": "Image", "fields": {"sprite": sprite}}, CLICK(binds),
               {"path": "Caption", "component": "Text", "fields": {"text": caption}}]
    if not active: patches.append({"path": ".", "active": False})
    if children: patches.append({"path": ".", "add_children": children})
    return COPY("Store_Tile", name, patches)

def gold(screen):
    # Where Gold is spent or bought, the balance shows (GoldCounter keeps it current).
    return G("Gold", [I("Icon", "reward_gold"), T("Amount", "0")],
             components=[{"type": "GoldCounter", "fields": {"amount": f"{screen}/Gold/Amount"}}])

def loading(parent):
    # Covers the whole canvas wherever its parent sits.
    x, y = store_layout.LOADING_AT[parent]
    return COPY("Play_Loading", "Loading", [
        {"path": ".", "component": "RectTransform", "fields": {"position": [-x, -y]}}])

def wallet():
    return {"name": "Store_Inventory", "components": [{"type": "Store_Inventroy", "fields": {
        "ref_Inventory_Types": [
            {"inventory_name": "Medikits", "_PlayerPrefesKey": "Madikit", "ref_Inventory_Sub_Types": [
                {"inventory_Sub_name": n, "price": p, "quantity": q} for n, p, q, _ in MEDIKITS]},
            {"inventory_name": "Weapons", "_PlayerPrefesKey": "", "ref_Inventory_Sub_Types": [
                {"inventory_Sub_name": n, "price": p, "quantity": 1} for n, p, _ in WEAPONS]},
            {"inventory_name": "Armor", "_PlayerPrefesKey": "Armor", "ref_Inventory_Sub_Types": [
                {"inventory_Sub_name": n, "price": p, "quantity": q} for n, p, q, _ in ARMOR]}],
        "ref_IAP_Data": [{"Product_Name": n, "Product_Price": p, "Product_Quantity": q} for n, p, q in PACKS]}}]}

def store():
    S = "Canvas/Screens/Store"
    ui = {"type": "Store_ScreenUI", "fields": {
        "ref_Btns": [f"{S}/Tabs/Medikit", f"{S}/Tabs/Weapons", f"{S}/Tabs/Armor"],
        "ref_Pannles": [f"{S}/Panel_Medikit", f"{S}/Panel_Weapons", f"{S}/Panel_Armor"],
        "Video_Dialouge": "Canvas/Dialogs/Video",
        "congrats_Dialouge_Btns": f"{S}/Purchase_Dialog/Congrats",
        "not_Enough_Cash_Dialouge_Btns": f"{S}/Purchase_Dialog/Not_Enough_Cash",
        "videoBtn": f"{S}/Video", "IsPurchaseSuccessDialouge": f"{S}/Purchase_Dialog",
        "Continue_Btn": f"{S}/Continue", "LoadingScreen": f"{S}/Loading"}}
    sel = {"type": "Store_Selection_Handler", "fields": {
        "Object_name": f"{S}/Preview/Name", "Object_Image": f"{S}/Preview/Picture",
        "object_price": f"{S}/Preview/Buy_Objects/Price", "Buy_Objects": f"{S}/Preview/Buy_Objects",
        "ref_store_Setting": "Store_Inventory", "Continue_Btn": f"{S}/Continue",
        "ref_weapons_Details": [{"ref_weapon_name": n, "ref_weapon_image": f"{S}/Panel_Weapons/Weapon_{i}", "ref_price": p,
                                 "ref_weapon_id": i, "ref_weapon_sprite": sp} for i, (n, p, sp) in enumerate(WEAPONS)],
        "ref_Medikit_Details": [{"ref_medikit_name": n, "ref_medikit_id": i, "ref_medikit_price": p, "ref_medikit_sprite": sp,
                                 "ref_medikit_image": f"{S}/Panel_Medikit/Medikit_{i}"} for i, (n, p, q, sp) in enumerate(MEDIKITS)],
        "ref_Armor_Details": [{"ref_medikit_name": n, "ref_medikit_id": i, "ref_medikit_price": p, "ref_medikit_sprite": sp,
                               "ref_medikit_image": f"{S}/Panel_Armor/Armor_{i}"} for i, (n, p, q, sp) in enumerate(ARMOR)],
        "ref_buy_Popup": f"{S}/Weapon_Popup", "ref_fail_buy_Popup": f"{S}/Weapon_Popup/Fail",
        "ref_comp_buy_Popup": f"{S}/Weapon_Popup/Done"}}
    ui_b = lambda op, arg=None: B(S, "Store_ScreenUI", op, arg)
    sel_b = lambda op, arg=None: B(S, "Store_Selection_Handler", op, arg)
    return G("Store", [
        T("Title", "Store"), gold(S),
        G("Tabs", [
            BTN("Medikit", [ui_b("ButtonClicked", 0), sel_b("Clicks_Handler", "Medikit")], "tab_normal"),
            BTN("Weapons", [ui_b("ButtonClicked", 1), sel_b("Clicks_Handler", "Weapon")], "tab_normal"),
            BTN("Armor", [ui_b("ButtonClicked", 2), sel_b("Clicks_Handler", "Armor")], "tab_normal")]),
        G("Panel_Medikit", [TILE(f"Medikit_{i}", [sel_b("click_Medikit", i)], sp, n) for i, (n, p, q, sp) in enumerate(MEDIKITS)], active=False),
        G("Panel_Weapons", [TILE(f"Weapon_{i}", [sel_b("Click_weapon", i)], sp, n) for i, (n, p, sp) in enumerate(WEAPONS)]),
        G("Panel_Armor", [TILE(f"Armor_{i}", [sel_b("click_Armor", i)], sp, f"{n}: {p} Gold")
                          for i, (n, p, q, sp) in enumerate(ARMOR)], active=False),
        G("Preview", [T("Name", ""), I("Picture"),
                      G("Buy_Objects", [T("Price", ""), BTN("Buy", [sel_b("Buy_Click")])], active=False)]),
        BTN("Continue", [ui_b("continueBtn")]),
        BTN("Video", [ui_b("BasicButtonClicked", "Video")]),
        BTN("To_Armory", [B("Canvas/Screens", "UIScreens", "setScreen", 6)], children=[T("Label", "Armory")]),
        {"name": "Loading", "active": False},
        G("Purchase_Dialog", [
            G("Congrats", [T("Message", "Purchase Successful!"), BTN("OK", [ui_b("BasicButtonClicked", "Cancel")], back=True)], active=False),
            G("Not_Enough_Cash", [T("Message", "Not Enough Gold!"), BTN("Cancel", [ui_b("BasicButtonClicked", "Cancel")], back=True),
                                  BTN("Get_Gold", [ui_b("BasicButtonClicked", "Store")], children=[T("Label", "Get gold")])], active=False)], active=False),
        G("Weapon_Popup", [I("Panel"), T("Fail", "Not Enough Gold!", active=False), T("Done", "Weapon Bought!", active=False),
                           BTN("Close", [B(f"{S}/Weapon_Popup", "closePanel", "exitPanel"), sel_b("Basic_Store_Settings")], back=True)],
          active=False, components=[{"type": "closePanel", "fields": {"panel": f"{S}/Weapon_Popup"}}]),
    ], active=False, components=[ui, sel, {"type": "Store_Selection_Controller"}])

def catalogue():
    P = "Canvas/Screens/Purchase_Catalogue"
    comp = {"type": "InApp_Purchases", "fields": {
        "ref_IAP_Data": [{"Product_Name": f"{P}/Pack_{i}/Name", "Product_Price": f"{P}/Pack_{i}/Price",
                          "Product_Quantity": f"{P}/Pack_{i}/Quantity"} for i in range(len(PACKS))],
        "ref_Billing_Dialouge": f"{P}/Billing_Dialog", "ref_Billing_Heading": f"{P}/Billing_Dialog/Heading",
        "ref_Billing_Description": f"{P}/Billing_Dialog/Description"}}
    return G("Purchase_Catalogue", [T("Title", "Gold packs"), gold(P)] + [
        COPY("Gold_Pack", f"Pack_{i}", [CLICK([B(P, "InApp_Purchases", "ItemClicked", i)], path="Buy")]) for i in range(len(PACKS))] + [
        G("Billing_Dialog", [I("Panel"), T("Heading", ""), T("Description", ""), BTN("OK", [B(P, "InApp_Purchases", "CloseBillingDialouge")], back=True)], active=False)],
        active=False, components=[comp])

def armory():
    A = "Canvas/Screens/Armory"
    shop = lambda op, arg=None: B(A, "Store_Controller", op, arg)
    comp = {"type": "Store_Controller", "fields": {
        "ref_Store_Objects": [f"{A}/Display/Medikits", f"{A}/Display/Weapons"], "ref_Store_Object_Parent": f"{A}/Display",
        "is_Store_ObjectBase": False, "ref_Store_Buttons": [f"{A}/Tabs/Medikit", f"{A}/Tabs/Weapons"],
        "ref_Item_Name": f"{A}/Item/Name", "ref_Item_Price": f"{A}/Item/Price", "ref_Item_Image": f"{A}/Item/Picture",
        "ref_Dialoge_PopUp": f"{A}/Dialog", "ref_Purchase_Btn": f"{A}/Dialog/Yes", "ref_Cancel_Btn": f"{A}/Dialog/No",
        "ref_Dialoge_Heading": f"{A}/Dialog/Heading", "ref_Dialoge_Des": f"{A}/Dialog/Description",
        "ref_Buy_Button": f"{A}/Buy", "ref_store_inventory": "Store_Inventory",
        "ref_weapons_Details": [{"ref_weapon_name": n, "ref_weapon_price": p, "ref_weapon_sprite": sp} for n, p, sp in WEAPONS],
        "ref_Loading_Screen": f"{A}/Loading", "ref_Start_Button": f"{A}/Start", "ref_3D_Camera": "Armory_Camera",
        "ref_Weapon_Carousel": f"{A}/Carousel", "medikitPrice": 100, "medikitQuantity": 1}}
    carousel = {"type": "Change_Weapons_Button", "fields": {"weapons_Buttons": [f"{A}/Carousel/Gun_{i}" for i in range(len(WEAPONS))]}}
    rack = {"type": "Weapons_Screen", "fields": {
        "ref_Weapons_Meta": [{"Weapon_Name": n, "Weapon_Id": i, "Weapon_Price": p, "EquiptSprite": sp} for i, (n, p, sp) in enumerate(WEAPONS)],
        "IsPurchaseSuccesDialouge": f"{A}/Rack/Dialog", "DialougeHeadingText": f"{A}/Rack/Dialog/Heading",
        "DialougeDescriptionText": f"{A}/Rack/Dialog/Description"}}
    return G("Armory", [
        T("Title", "Armory"), gold(A),
        G("Tabs", [BTN("Medikit", [shop("MainButtonClicked", 0), shop("Button_Clicked", "Medikit")], "tab_normal"),
                   BTN("Weapons", [shop("MainButtonClicked", 1), shop("Button_Clicked", "Weapons")], "tab_normal")]),
        G("Display", [{"name": "Medikits"}, {"name": "Weapons"}]),
        G("Item", [T("Name", ""), T("Price", ""), I("Picture", "weapon_pistol")]),
        BTN("Back", [shop("Button_Clicked", "Back")]),
        BTN("Next", [shop("Button_Clicked", "Next")]),
        BTN("Buy", [shop("Button_Clicked", "Buy")]),
        BTN("Start", [shop("Button_Clicked", "Start")]),
        # The carousel's arrows page the shop, and its one tile is the weapon shown.
        G("Carousel", [BTN("Prev", [shop("Button_Clicked", "Back")], children=[T("Label", "◀")]),
                       BTN("Next", [shop("Button_Clicked", "Next")], children=[T("Label", "▶")])] +
          [TILE(f"Gun_{i}", [shop("WeaponNo", i)], sp, n, active=i == 0) for i, (n, p, sp) in enumerate(WEAPONS)],
          components=[carousel]),
        G("Rack", [TILE(f"Gun_{i}", [B(f"{A}/Rack", "Weapons_Screen", "ButtonClicked", i)], sp, n) for i, (n, p, sp) in enumerate(WEAPONS)] + [
            G("Dialog", [I("Panel"), T("Heading", ""), T("Description", ""), BTN("OK", [B(f"{A}/Rack/Dialog", "closePanel", "exitPanel")], back=True)],
              active=False, components=[{"type": "closePanel", "fields": {"panel": f"{A}/Rack/Dialog"}}])], components=[rack]),
        # The loading panel covers all of the screen: it comes after the rest of it.
        loading("Armory"),
        G("Dialog", [I("Panel"), T("Heading", ""), T("Description", ""), BTN("Yes", [shop("Button_Clicked", "Yes")]),
                     BTN("No", [shop("Button_Clicked", "No")], back=True), BTN("Close", [shop("Button_Clicked", "No")], back=True)], active=False),
    ], active=False, components=[comp])

def vehicles():
    V = "Canvas/Screens/Profile/Vehicles"
    pick = lambda op, arg=None: B(V, "car_selection_Handler", op, arg)
    comp = {"type": "car_selection_Handler", "fields": {
        "car_Name": f"{V}/Preview/Name", "Car_Image": f"{V}/Preview/Picture", "Buy_Car": f"{V}/Buy_Car",
        "car_price": f"{V}/Buy_Car/Price", "play_Btn": f"{V}/Play", "newlight": f"{V}/Light",
        "ref_car_Details": [{"ref_car_name": n, "ref_car_id": i, "ref_car_price": p, "ref_car_sprite": sp,
                             "ref_car_image": f"{V}/Tiles/Car_{i}"} for i, (n, p, sp) in enumerate(CARS)],
        "Buy_Popup": f"{V}/Buy_Popup", "buy_success": f"{V}/Buy_Popup/Success", "buy_fail": f"{V}/Buy_Popup/Fail",
        "Video_Btn": f"{V}/Video", "Video_Dialouge": "Canvas/Dialogs/Video", "loadingScreen": f"{V}/Loading"}}
    return G("Vehicles", [
        T("Title", "Choose your vehicle"),
        G("Tiles", [TILE(f"Car_{i}", [pick("click_Car", i)], sp, n) for i, (n, p, sp) in enumerate(CARS)]),
        G("Preview", [T("Name", CARS[0][0]), I("Picture")]),
        G("Buy_Car", [T("Price", ""), BTN("Buy", [pick("buy_Car_Btn")])]),
        BTN("Play", [pick("other_buttons_Clicks", "Play")]),
        BTN("Get_Gold", [pick("other_buttons_Clicks", "Store")], children=[T("Label", "Get gold")]),
        BTN("Video", [pick("other_buttons_Clicks", "Video")]),
        gold(V),
        {"name": "Light"},
        loading("Vehicles"),
        G("Buy_Popup", [I("Panel"), T("Success", "Vehicle Bought!", active=False),
                        G("Fail", [T("Message", "Not Enough Gold!"), BTN("Get_Gold", [pick("other_buttons_Clicks", "Store")], children=[T("Label", "Get gold")])], active=False),
                        BTN("OK", [pick("other_buttons_Clicks", "Cancel")], back=True)], active=False),
    ], components=[comp])

def daily():
    D = "Canvas/Dialogs/Daily"
    rew = lambda op, arg=None: B(D, "Daily_Reward", op, arg)
    comp = {"type": "Daily_Reward", "fields": {
        "Daily_Reward_Button": "Canvas/Screens/MainMenu/Daily_Reward", "Daily_Bonus_Dialouge": D,
        "Reward_Dialouge": f"{D}/Reward_Dialog", "Dialouge_Text_Heading": f"{D}/Reward_Dialog/Heading",
        "Dialouge_Text_Description": f"{D}/Reward_Dialog/Description", "Reward_Image": f"{D}/Reward_Dialog/Picture",
        "claim_reward_text": f"{D}/Frame/Claim_Text", "timer_text": f"{D}/Frame/Timer_Text",
        "ref_Get_Daily_Bonus": [{"selected_Item": kind, "bonus_Quantity": q, "bonus_Button": f"{D}/Frame/Day_{i + 1}",
                                 "bonus_day_string": f"Day {i + 1}", "bonus_day_Text": f"{D}/Frame/Day_{i + 1}/Caption",
                                 "noraml_Sprite": "day_normal", "claim_Sprite": "day_claimed", "reward_Sprite": sp}
                                for i, (kind, q, sp) in enumerate(DAYS)],
        "ref_Dialogue": f"{D}/Frame"}}
    frame = G("Frame", [T("Title", "Daily reward")] +
              [COPY("Daily_Day", f"Day_{i + 1}", [CLICK([rew("ButtonId", i), rew("StartCounter", 24)])])
               for i in range(len(DAYS))] +
              [T("Claim_Text", "Claim your reward!"), T("Timer_Text", "", active=False), BTN("Back", [rew("ButtonClicked", "Back")], back=True)],
              components=[{"type": "Animator"}])
    return G("Daily", [frame, G("Reward_Dialog", [I("Panel"), T("Heading", ""), T("Description", ""), I("Picture"),
                                                  BTN("OK", [rew("ButtonClicked", "OK")], back=True)], active=False)],
             active=False, components=[comp])

# ---- splice into the scene file by text span, so other blocks keep their bytes ----
class Span:
    def __init__(self, start):
        self.start, self.end, self.name, self.children = start, None, None, []

def scan(text):
    """The objects of the file (entries with a "name"), with their text spans, as a tree."""
    pos = 0
    def ws():
        nonlocal pos
        while text[pos] in " \t\r\n": pos += 1
    def string():
        nonlocal pos
        end = pos + 1
        while text[end] != '"':
            end += 2 if text[end] == "\\" else 1
        value = json.loads(text[pos:end + 1])
        pos = end + 1
        return value
    def value(parent):
        nonlocal pos
        ws()
        c = text[pos]
        if c == "{":
            node = Span(pos)
            pos += 1
            ws()
            while text[pos] != "}":
                key = string(); ws(); pos += 1  # the colon
                ws()
                if key == "name" and text[pos] == '"':
                    node.name = string()
                else:
                    value(node)
                ws()
                if text[pos] == ",": pos += 1; ws()
            pos += 1
            node.end = pos
            if node.name is not None: parent.children.append(node)
            else: parent.children.extend(node.children)
        elif c == "[":
            pos += 1; ws()
            while text[pos] != "]":
                value(parent); ws()
                if text[pos] == ",": pos += 1; ws()
            pos += 1
        elif c == '"':
            string()
        else:
            while text[pos] not in ",]}": pos += 1
    # The root object by hand: its "templates" are kept apart from its objects.
    root, templates = Span(0), Span(0)
    ws(); pos += 1; ws()
    while text[pos] != "}":
        key = string(); ws(); pos += 1
        value(templates if key == "templates" else root)
        ws()
        if text[pos] == ",": pos += 1; ws()
    root.templates = templates.children
    return root

def find(root, path):
    node = root
    for part in path.split("/"):
        node = next((c for c in node.children if c.name == part), None)
        if node is None: return None
    return node

def dump(o, indent, width=200):
    # One line where it fits, else one entry a line: the style of the rest of the file.
    flat = json.dumps(o, ensure_ascii=False)
    # A patch or a click binding reads best whole, on its own line.
    if len(flat) + indent <= width or (isinstance(o, dict) and ("path" in o or "target" in o)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(o, dict):
        items = [f"{pad}{json.dumps(k)}: {dump(v, indent + 2, width)}" for k, v in o.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if isinstance(o, list):
        items = [pad + dump(v, indent + 2, width) for v in o]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    return flat

def indent_at(text, pos):
    return pos - text.rindex("\n", 0, pos) - 1

def carry_over(old, new):
    """Keeps what others added to a block: components of types the new object lacks
    (its layout, a dialog's backdrop) and fields the table does not set (a text's
    size, an image's colour), at every level, children matched by name."""
    olds_by_type = {}
    for c in old.get("components", []):
        olds_by_type.setdefault(c["type"], c)
    for c in new.get("components", []):
        extra = {k: v for k, v in olds_by_type.get(c["type"], {}).get("fields", {}).items()
                 if k not in c.get("fields", {})}
        if extra: c["fields"] = {**c.get("fields", {}), **extra}
    have = {c["type"] for c in new.get("components", [])}
    kept = [c for c in old.get("components", []) if c["type"] not in have]
    if kept:
        layout = [c for c in kept if c["type"] in ("RectTransform", "GridLayout")]
        new["components"] = layout + new.get("components", []) + [c for c in kept if c not in layout]
    olds = {c.get("name"): c for c in old.get("children", []) if "template" not in c}
    for child in new.get("children", []):
        if "template" not in child and child.get("name") in olds:
            carry_over(olds[child["name"]], child)
    return new

def put(text, path, obj, after=None):
    """Replaces the object at `path`; if there is none, inserts it after the object at `after`."""
    root = scan(text)
    node = find(root, path)
    if node:
        obj = carry_over(json.loads(text[node.start:node.end]), obj)
        return text[:node.start] + dump(obj, indent_at(text, node.start)) + text[node.end:]
    anchor = find(root, after)
    ind = indent_at(text, anchor.start)
    return text[:anchor.end] + ",\n" + " " * ind + dump(obj, ind) + text[anchor.end:]

def put_template(text, template):
    root = scan(text)
    node = next((t for t in root.templates if t.name == template["name"]), None)
    if node:
        return text[:node.start] + dump(template, indent_at(text, node.start)) + text[node.end:]
    if root.templates:
        last = root.templates[-1]
        ind = indent_at(text, last.start)
        return text[:last.end] + ",\n" + " " * ind + dump(template, ind) + text[last.end:]
    end = text.rstrip().rindex("}")
    return text[:end].rstrip() + ',\n  "templates": [\n    ' + dump(template, 4) + "\n  ]\n" + text[end:]

def main(path):
    text = open(path).read()
    for template in TEMPLATES:
        text = put_template(text, lay_out(template, store_layout.TEMPLATES.get(template["name"], {})))
    text = text.replace('"Canvas/Screens/Spare"', '"Canvas/Screens/Armory"')
    if find(scan(text), "Canvas/Screens/Spare"):
        text = put(text, "Canvas/Screens/Spare", {"name": "Armory"})
    text = put(text, "Store_Inventory", wallet(), after="Camera_3D")
    text = put(text, "Armory_Camera", {"name": "Armory_Camera", "active": False}, after="Camera_3D")
    for name, block in (("Store", store()), ("Purchase_Catalogue", catalogue()), ("Armory", armory())):
        text = put(text, "Canvas/Screens/" + name, lay_out(block, store_layout.BLOCKS.get(name, {})))
    text = put(text, "Canvas/Dialogs/Daily", daily())
    profile = find(scan(text), "Canvas/Screens/Profile")
    text = put(text, "Canvas/Screens/Profile/Vehicles", lay_out(vehicles(), store_layout.BLOCKS["Vehicles"]), after="Canvas/Screens/Profile/" + profile.children[-1].name)
    json.loads(text)
    open(path, "w").write(text)

if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else str(Path(__file__).resolve().parent / "Main_Menu.json"))
