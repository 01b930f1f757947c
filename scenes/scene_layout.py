"""Layout tables for the scene generators: object path -> the fields of its
components (a RectTransform, or what a Text or Image adds for drawing), put on
the generated objects by lay_out. On the 1280x720 reference canvas."""


def at(x, y, w, h):
    # From the parent's top left corner.
    return {"RectTransform": {"anchors": [0, 0], "pivot": [0, 0], "position": [x, y], "size": [w, h]}}


def mid(x, y, w, h):
    # From the parent's centre.
    return {"RectTransform": {"position": [x, y], "size": [w, h]}}


GOLD = [1, 0.84, 0.3, 1]


def label(size, align="middle_center", color=None):
    return {"Text": {"font_size": size, "alignment": align, **({"color": color} if color else {})}}


def fill_label(size):
    # A button's label over the whole button.
    return {"RectTransform": {"anchors": [0, 0, 1, 1]}, **label(size)}


def shade(alpha=0.72):
    # A full-canvas backdrop that keeps the buttons beneath from being pressed.
    return {"RectTransform": {"anchors": [0, 0, 1, 1]}, "Image": {"color": [0.02, 0.03, 0.05, alpha]}}


def cover(x, y):
    # The whole canvas, shaded, from a parent whose top left is at x y.
    return {"RectTransform": {"anchors": [0, 0], "pivot": [0, 0], "position": [-x, -y], "size": [1280, 720]},
            "Image": shade()["Image"]}


PANEL = [0.14, 0.16, 0.22, 1]


def panel_face(x, y, w, h, color=PANEL, blocks=False):
    # A dialog's opaque panel, from its centre: its texts and buttons lie on it. The dialog's
    # shade already keeps the pointer from the screen beneath; a popup over a dialog blocks itself.
    return {**mid(x, y, w, h), "Image": {"color": color, "blocks_pointer": blocks}}


def cover_opaque(x, y, color=(0.07, 0.08, 0.11, 1)):
    # The whole canvas, opaque (a loading panel stands for its screen), from a parent at x y.
    return {**cover(x, y), "Image": {"color": list(color)}}


def grid(cell, spacing=(16, 16), padding=0, columns=0):
    # Places the children without a RectTransform (template copies) in cells.
    return {"GridLayout": {"cell_size": list(cell), "spacing": list(spacing), "padding": padding, "columns": columns}}


def lay_out(root, table):
    """Puts each entry's fields on the object at its path below `root` ("." is
    root itself): into the component of that type, or a new one (a
    RectTransform goes first). Fields the object sets itself keep their values."""
    by_path = {}

    def walk(o, path):
        by_path[path] = o
        for child in o.get("children", []):
            if "name" in child:
                walk(child, f"{path}/{child['name']}" if path != "." else child["name"])

    walk(root, ".")
    for path, fields_by_type in table.items():
        o = by_path.get(path)
        if o is None or "template" in o:
            # A copy takes no components: lay out its template, or grid its parent.
            raise KeyError(f"layout names no object it can place: {path}")
        if "components" not in o:  # before the children, as the generators write it
            children = o.pop("children", None)
            o["components"] = []
            if children is not None:
                o["children"] = children
        components = o["components"]
        for type_, fields in fields_by_type.items():
            c = next((c for c in components if c["type"] == type_), None)
            if c is None:
                c = {"type": type_}
                components.insert(0 if type_ == "RectTransform" else len(components), c)
            c["fields"] = {**fields, **c.get("fields", {})}
    return root


def lay_out_scene(scene, table):
    lay_out({"children": scene["objects"]}, table)
    return scene
