// Layout on the reference canvas, what the engine tells a painter to draw,
// and which button the pointer reaches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/assets.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer.h"
#include "engine/view/render.h"
#include "engine/ui/scroll_area.h"
#include "engine/ui/slider.h"
#include "engine/view/world_view.h"
#include "support/test_support.h"

namespace {

using namespace engine;

// Builds a whole scene holding a single Canvas object. The argument is pasted in as the inside of
// its children array, so it must be zero or more JSON objects separated by commas, without the
// brackets.
std::string scene_of(const std::string& canvas_children) {
    return R"({"objects": [{"name": "Canvas", "children": [)" + canvas_children + "]}]}";
}

// Gives one RectTransform component as JSON. The argument is the inside of its fields object, so
// the callers can add a comma and further components after the result.
std::string rect(const std::string& fields) { return R"({"type": "RectTransform", "fields": {)" + fields + "}}"; }

// Checks the placing rule without a world. Where the two anchors of an axis coincide, size,
// position and pivot decide that axis. Where they differ, the span between them less the margins
// decides it and size is ignored.
TEST(RectTransformPlace, AnchorsPivotPositionSizeAndMargins) {
    // The parent starts away from the origin and is not square, so a result that forgets the
    // parent's offset or swaps the axes cannot match.
    const Rect parent{100, 50, 400, 200};
    struct Case {
        const char* what;
        Anchors anchors;
        Vec2 pivot, position, size;
        Margins margin;
        Rect expected;
    };
    // Each row is worked from the parent's edges. For the bottom-right corner the anchor is (500,
    // 250), the position moves it to (492, 242), and the pivot (1, 1) takes off the whole size,
    // giving (432, 222). For margins wider than the span, the span is x 200 to 300: the left
    // margin moves the start to 280, and 100 - 160 would be negative, so the width stops at 0.
    const Case cases[] = {
        {"centred point", {{0.5f, 0.5f}, {0.5f, 0.5f}}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {}, {250, 130, 100, 40}},
        {"top-left pivot and offset", {{0, 0}, {0, 0}}, {0, 0}, {10, 20}, {50, 30}, {}, {110, 70, 50, 30}},
        {"bottom-right corner", {{1, 1}, {1, 1}}, {1, 1}, {-8, -8}, {60, 20}, {}, {432, 222, 60, 20}},
        {"stretched with margins", {{0, 0}, {1, 1}}, {0.5f, 0.5f}, {0, 0}, {999, 999}, {10, 5, 20, 15},
         {110, 55, 370, 180}},
        {"stretched across only", {{0, 1}, {1, 1}}, {0.5f, 1}, {0, -4}, {0, 48}, {16, 0, 16, 0},
         {116, 198, 368, 48}},
        {"margins wider than the span", {{0.25f, 0}, {0.5f, 1}}, {0, 0}, {0, 0}, {0, 0}, {80, 0, 80, 0},
         {280, 50, 0, 200}},
    };
    for (const Case& c : cases) {
        RectTransform t;
        t.anchors = c.anchors;
        t.pivot.value = c.pivot;
        t.position.value = c.position;
        t.size.value = c.size;
        t.margin = c.margin;
        EXPECT_EQ(t.place(parent), c.expected) << c.what;
    }
}

class LayoutTest : public test_support::WorldTest {
protected:
    // Looks an object up by its path from the top of the scene; inactive objects are found as
    // well. The path must exist, because the reference is formed from the pointer straight after
    // the check.
    Object& at(const std::string& path) {
        Object* o = world().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // Lays the whole world out afresh on each call, so a change made between two calls shows in
    // the second. An object that is absent from the layout gives an empty rectangle as well as a
    // failure, which lets the test carry on.
    Rect rect_of(const std::string& path) {
        Layout layout = Layout::of(world());
        const Placed* p = layout.find(&at(path));
        EXPECT_NE(p, nullptr) << path << " is not drawn";
        return p ? p->rect : Rect{};
    }
};

// Each row puts one bad component on an object called Thing and expects the load to be refused,
// with a warning that names both the file and the field.
TEST_F(LayoutTest, BadLayoutAndDrawingValuesRefuseTheFileNamingThePlace) {
    struct Case {
        const char* component;
        const char* message;
    };
    // Indexes in the messages count from zero, so fields.anchors[2] is the third number, 1.5,
    // which is above 1. Anchors take two or four numbers, which is why three are refused. In the
    // scrollbar row the path leads to Thing itself, which exists but carries no Scrollbar.
    const Case cases[] = {
        {R"({"type": "RectTransform", "fields": {"anchors": [0, 0, 1.5, 1]}})", "fields.anchors[2]"},
        {R"({"type": "RectTransform", "fields": {"anchors": [0.6, 0, 0.4, 1]}})", "min must not exceed"},
        {R"({"type": "RectTransform", "fields": {"anchors": [0, 0, 1]}})", "[x, y] or"},
        {R"({"type": "RectTransform", "fields": {"pivot": [0.5, -0.1]}})", "fields.pivot[1]"},
        {R"({"type": "RectTransform", "fields": {"size": [-10, 40]}})", "fields.size[0]"},
        {R"({"type": "RectTransform", "fields": {"margin": [0, 0, -1, 0]}})", "fields.margin[2]"},
        {R"({"type": "RectTransform", "fields": {"position": ["left", 0]}})", "fields.position[0]"},
        {R"({"type": "Text", "fields": {"font_size": 0}})", "fields.font_size"},
        {R"({"type": "Text", "fields": {"alignment": "middle"}})", "fields.alignment"},
        {R"({"type": "Image", "fields": {"fill_method": "radial"}})", "fields.fill_method"},
        {R"({"type": "GridLayout", "fields": {"columns": -1}})", "fields.columns"},
        {R"({"type": "GridLayout", "fields": {"cell_size": [0, -5]}})", "fields.cell_size[1]"},
        {R"({"type": "ScrollArea", "fields": {"direction": "diagonal"}})", "fields.direction"},
        {R"({"type": "ScrollArea", "fields": {"scrollbar": "Canvas/Thing"}})", "fields.scrollbar"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that the last warning read below cannot be left over from an
        // earlier row.
        engine::log().clear();
        std::string text = scene_of(std::string(R"({"name": "Thing", "components": [)") + c.component + "]}");
        EXPECT_FALSE(engine::scenes(world()).load_scene_text_now(text, "bad.json", "Bad")) << c.component;
        auto lines = test_support::warnings();
        // Has to stop the test, because the next lines call back(), which needs at least one
        // element.
        ASSERT_FALSE(lines.empty()) << c.component;
        EXPECT_NE(lines.back().find("bad.json"), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find(c.message), std::string::npos) << lines.back();
    }
}

// Traces the automatic flow: cells of 240x64 with 16 around and between them. Deep, B and C take
// the cells in hierarchy order, although two of them sit inside containers.
TEST_F(LayoutTest, ObjectsWithoutALayoutFlowWithoutOverlapAndLabelsFillTheirButton) {
    load_text(scene_of(R"(
        {"name": "Panel", "components": [)" + rect(R"("anchors": [0, 0], "pivot": [0, 0], "size": [600, 400])") + R"(],
         "children": [
            {"name": "Group", "children": [{"name": "Deep", "components": [{"type": "Text"}]}]},
            {"name": "Hidden", "active": false, "components": [{"type": "Text"}]},
            {"name": "Other", "children": [
              {"name": "B", "components": [{"type": "Button"}], "children": [
                {"name": "Label", "components": [{"type": "Text"}]},
                {"name": "Icon", "components": [{"type": "Image"}]}]}]},
            {"name": "C", "components": [{"type": "Image"}]}
         ]})"));
    EXPECT_EQ(rect_of("Canvas"), canvas_rect());
    EXPECT_EQ(rect_of("Canvas/Panel/Group"), (Rect{0, 0, 600, 400}));  // a container fills
    // Two cells fit across 600 - 2*16; containers' widgets share the flow, the hidden one takes no cell.
    EXPECT_EQ(rect_of("Canvas/Panel/Group/Deep"), (Rect{16, 16, 240, 64}));
    // The second cell starts at 16 + 240 + 16 = 272. A third in this row would end at 528 + 240 =
    // 768, past the panel's 600, so C goes to the next row at 16 + 64 + 16 = 96.
    EXPECT_EQ(rect_of("Canvas/Panel/Other/B"), (Rect{272, 16, 240, 64}));
    EXPECT_EQ(rect_of("Canvas/Panel/C"), (Rect{16, 96, 240, 64}));
    // An inactive object is missing from the layout altogether; it is not present with an empty
    // rectangle.
    EXPECT_EQ(Layout::of(world()).find(&at("Canvas/Panel/Hidden")), nullptr);
    // Inside a widget: a text fills it as its label, other widgets flow in it.
    EXPECT_EQ(rect_of("Canvas/Panel/Other/B/Label"), (Rect{272, 16, 240, 64}));
    // The flow inside the button starts 16 in from the button's own corner: 272 + 16 and 16 + 16.
    // The cell keeps its full 240x64 even though that reaches beyond the button.
    EXPECT_EQ(rect_of("Canvas/Panel/Other/B/Icon"), (Rect{288, 32, 240, 64}));
}

// Covers the native size asked for in the scene file, asked for later through an operation, and
// asked for when the picture's file does not exist.
TEST_F(LayoutTest, NativeSizeTakesThePicturesPixelSizeAboutThePivot) {
    // Only the header matters: signature and an IHDR chunk of 30x20.
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0, 0, 30, 0, 0, 0, 20, 8, 2, 0, 0, 0};
    // The length is passed explicitly because the header contains zero bytes, at which a plain C
    // string would end.
    test_support::write_file(dir_.path() / "assets" / "pictures" / "badge.png",
                             std::string_view(reinterpret_cast<const char*>(png), sizeof png));
    // Both names go into the catalog but only badge has a file, so no_file tests a known picture
    // that cannot be measured, not an unknown name.
    AssetCatalog::instance().add(AssetKind::picture, "badge");
    AssetCatalog::instance().add(AssetKind::picture, "no_file");
    load_text(scene_of(R"(
        {"name": "Badge", "components": [)" + rect(R"("size": [100, 100])") + R"(,
            {"type": "Image", "fields": {"sprite": "badge", "native_size": true}}]},
        {"name": "Later", "components": [)" + rect(R"("anchors": [0, 0], "pivot": [0, 0], "size": [100, 100])") + R"(,
            {"type": "Image", "fields": {"sprite": "badge"}}]},
        {"name": "Missing", "components": [)" + rect(R"("size": [100, 100])") + R"(,
            {"type": "Image", "fields": {"sprite": "no_file", "native_size": true}}]})"));
    // With no anchors or pivot given, the object is centred: the canvas centre is (640, 360), and
    // half of 30x20 taken off gives (625, 350).
    EXPECT_EQ(rect_of("Canvas/Badge"), (Rect{625, 350, 30, 20}));
    EXPECT_EQ(rect_of("Canvas/Later"), (Rect{0, 0, 100, 100}));
    // Called by name through the world, as a scene's event would do it. The pivot is the top left
    // corner here, so that corner stays at (0, 0) while the size shrinks.
    ASSERT_TRUE(world().call(at("Canvas/Later").get<Image>(), "SetNativeSize", {}));
    EXPECT_EQ(rect_of("Canvas/Later"), (Rect{0, 0, 30, 20}));
    EXPECT_EQ(rect_of("Canvas/Missing"), (Rect{590, 310, 100, 100}));  // no picture file: keeps its size
}

// Padding is given as left, top, right, bottom. Four cells would fit in the width, as 5 + 4 * 100
// + 3 * 10 = 435 is under 500, so the break after B comes from the limit of two columns.
TEST_F(LayoutTest, AGridPlacesTheChildrenWithoutALayoutInItsCells) {
    load_text(scene_of(R"(
        {"name": "Cells", "components": [)" + rect(R"("anchors": [0, 0], "pivot": [0, 0], "position": [100, 0], "size": [500, 400])") +
                       R"(, {"type": "GridLayout", "fields": {"cell_size": [100, 50], "spacing": [10, 20], "padding": [5, 6, 0, 0], "columns": 2}}],
         "children": [
            {"name": "A", "components": [{"type": "Button"}]},
            {"name": "Placed", "components": [)" + rect(R"("anchors": [0, 0], "pivot": [0, 0], "size": [10, 10])") + R"(, {"type": "Button"}]},
            {"name": "B", "components": [{"type": "Button"}]},
            {"name": "C", "components": [{"type": "Button"}]}
         ]})"));
    EXPECT_EQ(rect_of("Canvas/Cells/A"), (Rect{105, 6, 100, 50}));
    EXPECT_EQ(rect_of("Canvas/Cells/Placed"), (Rect{100, 0, 10, 10}));  // its own layout wins and takes no cell
    // One cell and one gap after A: 105 + 100 + 10 = 215. Had Placed used up a cell, B would have
    // been in the next row.
    EXPECT_EQ(rect_of("Canvas/Cells/B"), (Rect{215, 6, 100, 50}));
    EXPECT_EQ(rect_of("Canvas/Cells/C"), (Rect{105, 76, 100, 50}));  // two columns, then the next row
}

// What a painter was told, one line per call.
class RecordingPainter : public Painter {
public:
    // Kept in call order and compared as a whole, so a missing, extra or reordered drawing call
    // fails a test just as a wrong number does.
    std::vector<std::string> calls;
    void fill(const Rect& r, const Color& c) override { calls.push_back("fill " + text(r) + " " + text(c)); }
    // The colour is left out of the record, so the tests do not pin down the colour of an outline.
    void outline(const Rect& r, const Color&) override { calls.push_back("outline " + text(r)); }
    // Records the source rectangle too, in fractions of the picture, which shows whether a partly
    // filled picture is cropped or squeezed.
    void picture(const Sprite& s, const Rect& r, const Rect& source, const Color& c) override {
        calls.push_back("picture " + s.name + " " + text(r) + " from " + text(source) + " " + text(c));
    }
    void text(const std::string& t, const Rect& r, const TextStyle& style) override {
        calls.push_back("text '" + t + "' " + text(r) + " size " + std::to_string(style.size) + " " + text(style.color));
    }

private:
    // The %g format keeps six significant digits and drops trailing zeros, so 50 prints as "50"
    // and a float close to 344.8 prints as "344.8". The expected lines can then be written by hand
    // without float noise.
    static std::string num(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", double(v));
        return buf;
    }
    // These formatting helpers share their name with the drawing call above; a single argument
    // selects them, three select the drawing call.
    static std::string text(const Rect& r) { return "[" + num(r.x) + " " + num(r.y) + " " + num(r.w) + " " + num(r.h) + "]"; }
    static std::string text(const Color& c) {
        return "(" + num(c.r) + " " + num(c.g) + " " + num(c.b) + " " + num(c.a) + ")";
    }
};

// The objects lie on top of each other in the same rectangle, so position says nothing about which
// object a line belongs to; the order of the lines and their colours do.
TEST_F(LayoutTest, DrawsPicturesFlatColoursFillsLabelsAndDimmedButtonsInHierarchyOrder) {
    AssetCatalog::instance().add(AssetKind::picture, "bar");
    const std::string at_origin = rect(R"("anchors": [0, 0], "pivot": [0, 0], "size": [200, 100])");
    load_text(scene_of(R"(
        {"name": "Across", "components": [)" + at_origin + R"(,
            {"type": "Image", "fields": {"sprite": "bar", "fill_amount": 0.25, "color": [1, 0, 0, 1]}}]},
        {"name": "Up", "components": [)" + at_origin + R"(,
            {"type": "Image", "fields": {"fill_amount": 0.75, "fill_method": "vertical", "color": [0, 1, 0, 1]}}]},
        {"name": "Empty", "components": [)" + at_origin + R"(, {"type": "Image", "fields": {"fill_amount": 0}}]},
        {"name": "Play", "components": [)" + at_origin + R"(, {"type": "Button"}]},
        {"name": "Locked", "components": [)" + at_origin + R"(,
            {"type": "Image", "fields": {"color": [1, 1, 1, 1]}}, {"type": "Button", "fields": {"interactable": false}}],
         "children": [{"name": "Caption", "components": [)" + at_origin + R"(,
            {"type": "Text", "fields": {"text": "Level\n2", "font_size": 40, "color": [0, 0, 1, 1]}}]}]})"));
    RecordingPainter painter;
    draw_layout(Layout::of(world()), painter);
    // A quarter of the bar is 50 wide and takes only the left quarter of the picture, so it is
    // cropped. A vertical fill grows from the bottom: 0.75 of 100 leaves the top 25 empty. A fill
    // of 0 makes no call at all. Play has no image or label, so it gets a flat body, an outline
    // and its own name, drawn first as a dark shadow 2 pixels off and then in white. Locked has
    // its colours halved but keeps its alpha.
    const std::vector<std::string> expected = {
        "picture bar [0 0 50 100] from [0 0 0.25 1] (1 0 0 1)",
        "fill [0 25 200 75] (0 1 0 1)",
        "fill [0 0 200 100] (0.22 0.26 0.34 1)",
        "outline [0 0 200 100]",
        "text 'Play' [2 2 200 100] size 36 (0 0 0 0.6)",  // as large as the button allows
        "text 'Play' [0 0 200 100] size 36 (1 1 1 1)",
        "fill [0 0 200 100] (0.5 0.5 0.5 1)",
        "text 'Level\n2' [0 0 200 100] size 40 (0 0 0.5 1)",  // a locked button's own label dims with it
    };
    EXPECT_EQ(painter.calls, expected);
}

TEST_F(LayoutTest, SliderShowsItsValue) {
    // The width of 114 leaves round numbers: the handle takes 14, so it can travel 100, and the
    // value 0.5 puts its left edge at 50.
    load_text(scene_of(R"({"name": "Volume", "components": [)" +
                       rect(R"("anchors": [0, 0], "pivot": [0, 0], "size": [114, 20])") +
                       R"(, {"type": "Slider", "fields": {"value": 0.5}}]})"));
    RecordingPainter painter;
    draw_layout(Layout::of(world()), painter);
    // Drawn from back to front: the track, the part up to the value, then the handle.
    const std::vector<std::string> expected = {
        "fill [0 0 114 20] (0.12 0.13 0.16 1)",
        "fill [0 0 50 20] (0.3 0.62 0.92 1)",
        "fill [50 0 14 20] (0.92 0.93 0.95 1)",
    };
    EXPECT_EQ(painter.calls, expected);
}

// Checks the view from above against hand-worked pixels. Services has an AudioSource like Coin but
// is expected to draw nothing, although its place at the origin would be on the screen.
TEST_F(LayoutTest, TheWorldIsSeenFromAboveUnderTheUiAroundThePlayer) {
    load_text(R"({"objects": [
      {"name": "Services", "components": [{"type": "AudioSource"}]},
      {"name": "Arena", "children": [
        {"name": "Hero", "tag": "Player", "transform": {"position": [2, 0, 1]}, "components": [
          {"type": "Collider", "fields": {"radius": 0.5}}]},
        {"name": "Raider", "transform": {"position": [4, 0, 1], "rotation": [0, 90, 0]}, "components": [
          {"type": "Collider", "fields": {"radius": 0.5}}, {"type": "NavAgent"}],
         "children": [{"name": "Bar", "components": [{"type": "Image", "fields": {"fill_amount": 0.5, "color": [0, 1, 0, 1]}}]}]},
        {"name": "Coin", "transform": {"position": [2, 0, -1]}, "components": [{"type": "AudioSource"}]}
      ]},
      {"name": "Canvas", "children": [{"name": "Score", "components": [{"type": "Text", "fields": {"text": "7"}}]}]}
    ]})");
    // Only the canvas is laid out; the world's bar is not a UI widget.
    EXPECT_EQ(Layout::of(world()).find(&at("Arena/Raider/Bar")), nullptr);
    RecordingPainter painter;
    draw_frame(world(), painter);
    // The player at the centre, 32 pixels a metre, z up the screen; the raider faces +x.
    const std::vector<std::string> expected = {
        "fill [0 0 1280 720] (0.16 0.2 0.15 1)",
        "fill [624 344 32 32] (0.3 0.82 0.42 1)",
        "fill [636 344.8 8 8] (0.05 0.05 0.06 1)",  // the notch 0.35 m ahead: up the screen
        "fill [688 344 32 32] (0.86 0.32 0.26 1)",
        "fill [711.2 356 8 8] (0.05 0.05 0.06 1)",  // turned 90 degrees: to the right
        "fill [681.6 325.76 44.8 7.04] (0.12 0.13 0.16 1)",
        "fill [681.6 325.76 22.4 7.04] (0 1 0 1)",
        "fill [632.8 416.8 14.4 14.4] (0.98 0.8 0.25 1)",
        "text '7' [16 16 240 64] size 28 (1 1 1 1)",
    };
    EXPECT_EQ(painter.calls, expected);
}

// Fallen is 3 m from the player, only 96 pixels, so it would be on the screen; nothing is drawn
// for it because its Renderer is disabled. That takes away its body, its notch and its child bar
// together. Hero shows that an enabled Renderer leaves an object drawn.
TEST_F(LayoutTest, TheShownEnvironmentsGroundIsDrawnAndAHiddenRendererHidesItsObject) {
    load_text(R"({"objects": [
      {"name": "Environments", "children": [
        {"name": "Day", "active": false, "children": [
          {"name": "Ground", "components": [{"type": "Image", "fields": {"color": [0.2, 0.3, 0.1, 1]}}]}]},
        {"name": "Night", "children": [
          {"name": "Ground", "components": [{"type": "Image", "fields": {"color": [0, 0, 0.2, 1]}}]}]}]},
      {"name": "Hero", "tag": "Player", "components": [{"type": "Collider", "fields": {"radius": 0.5}}, {"type": "Renderer"}]},
      {"name": "Fallen", "transform": {"position": [3, 0, 0]}, "components": [
          {"type": "Collider", "fields": {"radius": 0.5}}, {"type": "Renderer", "enabled": false}],
       "children": [{"name": "Bar", "components": [{"type": "Image", "fields": {"color": [0, 1, 0, 1]}}]}]}
    ]})");
    RecordingPainter painter;
    draw_frame(world(), painter);
    // The ground's colour fills the entire screen, whatever the size of its object, and has to
    // come first so that it does not cover the bodies.
    const std::vector<std::string> expected = {
        "fill [0 0 1280 720] (0 0 0.2 1)",  // the night's, not the hidden day's
        "fill [624 344 32 32] (0.3 0.82 0.42 1)",
        "fill [636 344.8 8 8] (0.05 0.05 0.06 1)",
    };
    EXPECT_EQ(painter.calls, expected);
}

// With no player and no collider even the background fill is left out, so a scene that is only a
// menu produces nothing but its UI.
TEST_F(LayoutTest, AWorldWithoutBodiesDrawsNothingUnderTheUi) {
    load_text(R"({"objects": [{"name": "Sound", "components": [{"type": "AudioSource"}]},
      {"name": "Canvas", "children": [{"name": "Score", "components": [{"type": "Text", "fields": {"text": "7"}}]}]}]})");
    RecordingPainter painter;
    draw_frame(world(), painter);
    EXPECT_EQ(painter.calls, (std::vector<std::string>{"text '7' [16 16 240 64] size 28 (1 1 1 1)"}));
}

// Clicks on these buttons count per button.
class ClickCounter : public Component {
public:
    std::vector<std::string> clicks;
    // The scene's "argument" string arrives here as the name, so one counter can tell apart the
    // clicks of several buttons and keep their order.
    void Hit(std::string name) { clicks.push_back(std::move(name)); }
};
// Constructed during static initialisation, before a test loads a scene. The scenes below refer to
// this type and to its operation by exactly these two strings, so renaming one means changing the
// scenes as well.
const Registration<ClickCounter> counter_registration("LayoutClickCounter", [](TypeBuilder<ClickCounter>& t) {
    t.op("Hit", &ClickCounter::Hit);
});

// Under (0,0 200x100) and Right (300,0 200x100, an image with an icon child) are
// buttons; Off (0,300) is not interactable; Dialog, hidden at first, covers the
// canvas with a blocking image; Glass covers it too but lets the pointer through.
constexpr const char* pointer_scene = R"({"objects": [
  {"name": "Counter", "components": [{"type": "LayoutClickCounter"}]},
  {"name": "Canvas", "children": [
    {"name": "Under", "components": [
      {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "size": [200, 100]}},
      {"type": "Button", "fields": {"on_click": [
        {"target": "Counter", "component": "LayoutClickCounter", "operation": "Hit", "argument": "Under"}]}}]},
    {"name": "Right", "components": [
      {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "position": [300, 0], "size": [200, 100]}},
      {"type": "Image"},
      {"type": "Button", "fields": {"on_click": [
        {"target": "Counter", "component": "LayoutClickCounter", "operation": "Hit", "argument": "Right"}]}}],
     "children": [{"name": "Icon", "components": [
       {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "size": [50, 50]}},
       {"type": "Image"}]}]},
    {"name": "Off", "components": [
      {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "position": [0, 300], "size": [200, 100]}},
      {"type": "Button", "fields": {"interactable": false, "on_click": [
        {"target": "Counter", "component": "LayoutClickCounter", "operation": "Hit", "argument": "Off"}]}}]},
    {"name": "Volume", "components": [
      {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "position": [600, 0], "size": [100, 20]}},
      {"type": "Slider"}]},
    {"name": "Glass", "components": [
      {"type": "RectTransform", "fields": {"anchors": [0, 0, 1, 1]}},
      {"type": "Image", "fields": {"blocks_pointer": false, "color": [1, 1, 1, 0.1]}}]},
    {"name": "Dialog", "active": false, "components": [
      {"type": "RectTransform", "fields": {"anchors": [0, 0, 1, 1]}},
      {"type": "Image", "fields": {"color": [0, 0, 0, 0.5]}}]}
  ]}]})";

class PointerTest : public LayoutTest {
protected:
    // The base set-up must run first, because loading needs the world it prepares.
    void SetUp() override {
        LayoutTest::SetUp();
        load_text(pointer_scene);
    }
    void tap(float x, float y) { tap(x, y, x, y); }
    // Sends a press and a release with no move in between, so the router has to judge the click
    // from the release point itself.
    void tap(float x, float y, float up_x, float up_y) {
        router.down(world(), x, y);
        router.up(world(), up_x, up_y);
    }
    // Refers to the list inside the live component, so it shows later clicks too and a test can
    // clear it.
    std::vector<std::string>& clicks() { return at("Counter").get<ClickCounter>().clicks; }
    // Remembers the press between down and up, so one router has to receive the whole gesture.
    // Each test gets a new one.
    PointerRouter router;
};

// Glass lies over all of these buttons throughout, so each click counted here has also passed
// through an image that does not block.
TEST_F(PointerTest, AClickGoesToTheTopmostButtonUnderThePointer) {
    tap(10, 10);    // a button without an image
    tap(320, 20);   // on the button's icon: the button takes it
    tap(480, 90);   // on the button's own image
    tap(250, 50);   // between them: nothing
    tap(10, 310);   // not interactable
    // A click needs the press and the release on the same button, so neither Under nor Right
    // receives this one.
    tap(10, 10, 320, 20);  // down on one, up on another: no click
    tap(10, 10, 10, 150);  // dragged off before letting go
    EXPECT_EQ(clicks(), (std::vector<std::string>{"Under", "Right", "Right"}));
}

// Dialog is the last child of the canvas, so it is on top of the buttons. Showing it is enough to
// block them; nothing is reloaded.
TEST_F(PointerTest, AnOpenDialogKeepsTheButtonsBeneathFromBeingPressed) {
    at("Canvas/Dialog").set_active(true);
    tap(10, 10);
    tap(320, 20);
    EXPECT_TRUE(clicks().empty());
    EXPECT_EQ(pointer_target(Layout::of(world()), 10, 10).button, nullptr);
    at("Canvas/Dialog").set_active(false);
    tap(10, 10);
    // Exactly one entry: the two presses made while the dialog was open are neither counted nor
    // delivered late.
    EXPECT_EQ(clicks(), (std::vector<std::string>{"Under"}));
}

TEST_F(PointerTest, HoldingThePointerDragsASliderAndShowsInInput) {
    // The slider spans x 600 to 700, and the pointer maps across that full width: 625 gives 25 /
    // 100 = 0.25 and 680 gives 0.8. Beyond the end, 900 is held at 1.
    auto& slider = at("Canvas/Volume").get<Slider>();
    router.down(world(), 625, 10);
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    router.move(world(), 680, 300);  // far below: still the same slider
    EXPECT_FLOAT_EQ(slider.value(), 0.8f);
    router.move(world(), 900, 10);
    EXPECT_FLOAT_EQ(slider.value(), 1.f);
    // The held state is read after a step, both here and after the release.
    step();
    EXPECT_TRUE(world().input().pointer_held());
    router.up(world(), 900, 10);
    // The left end would set the value to 0 if the slider were still being dragged.
    router.move(world(), 600, 10);  // let go: no more dragging
    EXPECT_FLOAT_EQ(slider.value(), 1.f);
    step();
    EXPECT_FALSE(world().input().pointer_held());
}

// List (0,0 400x200) is a scroll area driving Bar, over four shown children
// (so a page is a third of the bar): pictures, and Level, a button among them.
// Dialog, hidden at first, covers the canvas with a blocking image.
constexpr const char* swipe_scene = R"({"objects": [
  {"name": "Counter", "components": [{"type": "LayoutClickCounter"}]},
  {"name": "Canvas", "children": [
    {"name": "Bar", "components": [
      {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "position": [0, 400], "size": [400, 20]}},
      {"type": "Scrollbar"}]},
    {"name": "List", "components": [
      {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "size": [400, 200]}},
      {"type": "GridLayout", "fields": {"cell_size": [100, 200], "spacing": [0, 0], "columns": 4}},
      {"type": "ScrollArea", "fields": {"scrollbar": "Canvas/Bar"}}],
     "children": [
      {"name": "Picture_1", "components": [{"type": "Image"}]},
      {"name": "Picture_2", "components": [{"type": "Image"}]},
      {"name": "Level", "components": [{"type": "Image"}, {"type": "Button", "fields": {"on_click": [
        {"target": "Counter", "component": "LayoutClickCounter", "operation": "Hit", "argument": "Level"}]}}]},
      {"name": "Picture_4", "components": [{"type": "Image"}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Image"}]}]},
    {"name": "Dialog", "active": false, "components": [
      {"type": "RectTransform", "fields": {"anchors": [0, 0, 1, 1]}},
      {"type": "Image", "fields": {"color": [0, 0, 0, 0.5]}}]}
  ]}]})";

class SwipeTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        load_text(swipe_scene);
    }
    // Looked up on each call, so a test can read the bar's present value after every pointer
    // event.
    Scrollbar& bar() { return at("Canvas/Bar").get<Scrollbar>(); }
    ScrollArea& area() { return at("Canvas/List").get<ScrollArea>(); }
    std::vector<std::string>& clicks() { return at("Counter").get<ClickCounter>().clicks; }
    PointerRouter router;
};

TEST_F(SwipeTest, DraggingOnAPictureMovesTheBarByPagesAndLettingGoEndsIt) {
    // The image belongs to the area's own contents, so the area is reported as the target and the
    // picture is not reported as a blocker.
    const PointerTarget t = router.down(world(), 50, 100);  // on Picture_1, which blocks the pointer
    EXPECT_EQ(t.area, &area());
    EXPECT_EQ(t.blocker, nullptr);
    // 8 to the left and 5 down. The bar must not move at all before the slop is passed.
    router.move(world(), 42, 105);  // within the slop: not yet a swipe
    EXPECT_FALSE(router.dragging());
    EXPECT_FLOAT_EQ(bar().value(), 0);
    // Travel is measured from the press, not from where the slop ended: 50 - (-150) = 200 of the
    // list's 400, half a page, and a page is 1/3 with four children, so 1/6.
    router.move(world(), -150, 100);  // half the list's width to the left: half a page on
    EXPECT_TRUE(router.dragging());
    EXPECT_FLOAT_EQ(bar().value(), 1.f / 6);
    step();
    EXPECT_TRUE(world().input().pointer_held());
    // Were the release treated as a move, 400 of travel would put the bar at 1/3.
    router.up(world(), -350, 100);  // letting go moves nothing
    EXPECT_FLOAT_EQ(bar().value(), 1.f / 6);
    router.move(world(), 400, 100);
    EXPECT_FLOAT_EQ(bar().value(), 1.f / 6);
    step();
    EXPECT_FALSE(world().input().pointer_held());

    // A gap of the area with nothing on it swipes too; the same drag from the
    // middle of the bar, either way round.
    struct Case {
        ScrollDirection direction;
        float dx, dy;
        float expected;
    };
    // With a page of 1/2, 200 of the 400 width gives half a page, or 0.25, added to or taken from
    // 0.5. Upright, the list's height of 200 is the measure, so 100 gives the same 0.25. The drag
    // of 2000 would reach 3 and is held at 1.
    const Case cases[] = {
        {ScrollDirection::horizontal, -200, 0, 0.75f},  // half the width: half a page on
        {ScrollDirection::horizontal, 200, 40, 0.25f},  // only the drag along the list counts
        {ScrollDirection::horizontal, -2000, 0, 1},
        {ScrollDirection::vertical, 0, -100, 0.25f},  // up lowers an upright bar
        {ScrollDirection::vertical, 30, 100, 0.75f},
    };
    at("Canvas/List/Picture_4").set_active(false);  // three shown: a page is half the bar
    for (const Case& c : cases) {
        // Changed on the live component between gestures, so one scene serves both directions.
        area().direction = c.direction;
        bar().set_value(0.5f);
        router.down(world(), 350, 100);
        router.move(world(), 350 + c.dx, 100 + c.dy);
        // Released back at the starting point: the bar still has to show what the move gave it.
        router.up(world(), 350, 100);
        EXPECT_FLOAT_EQ(bar().value(), c.expected) << c.dx << " " << c.dy;
    }
}

// A press on Level reports both the button and the area, as it is not yet known whether it will be
// a tap or a swipe. The distance travelled decides that.
TEST_F(SwipeTest, ATapOnAButtonInTheAreaClicksButTravelPastTheSlopIsASwipe) {
    struct Case {
        const char* what;
        std::vector<Vec2> moves;
        Vec2 up;
        bool clicks;
    };
    // A shift of (8, 8) is still inside the slop and 13 is outside. Once it has been passed,
    // coming back does not restore the click. The last row goes 13 straight down, across the
    // list's direction, which shows that travel in either direction can cancel a tap.
    const Case cases[] = {
        {"a tap", {}, {250, 100}, true},
        {"a jitter within the slop", {{258, 108}, {242, 100}}, {250, 100}, true},
        {"past the slop and back", {{263, 100}}, {250, 100}, false},
        {"let go past the slop", {}, {250, 113}, false},
    };
    for (const Case& c : cases) {
        clicks().clear();
        bar().set_value(0.5f);
        const PointerTarget t = router.down(world(), 250, 100);
        EXPECT_EQ(t.button, &at("Canvas/List/Level").get<Button>()) << c.what;
        EXPECT_EQ(t.area, &area()) << c.what;
        for (Vec2 m : c.moves) router.move(world(), m.x, m.y);
        // The result of up converts to true exactly when the release completed a click, and the
        // counter has to agree with it.
        EXPECT_EQ(bool(router.up(world(), c.up.x, c.up.y)), c.clicks) << c.what;
        EXPECT_EQ(clicks().size(), c.clicks ? 1u : 0u) << c.what;
    }
    EXPECT_FLOAT_EQ(bar().value(), 0.5f) << "back where it went down, the list is back too";
}

TEST_F(SwipeTest, AnOpenDialogOverTheAreaKeepsItFromBeingSwipedOrTapped) {
    at("Canvas/Dialog").set_active(true);
    // One press is over a picture and the other over the button Level, so both ways into the area
    // are tried beneath the dialog.
    for (float x : {50.f, 250.f}) {
        const PointerTarget t = router.down(world(), x, 100);
        EXPECT_EQ(t.area, nullptr);
        EXPECT_EQ(t.blocker, &at("Canvas/Dialog"));
        // Without the dialog, 300 of 400 to the left would be three quarters of a page and move
        // the bar from 0 to 0.25.
        router.move(world(), x - 300, 100);
        router.up(world(), x - 300, 100);
    }
    router.down(world(), 250, 100);
    router.up(world(), 250, 100);
    EXPECT_FLOAT_EQ(bar().value(), 0);
    EXPECT_TRUE(clicks().empty());
}

TEST_F(SwipeTest, AnAreaWithoutItsBarIsAConfigurationErrorAndThePointerGoesOn) {
    // Taken away after loading, so the area meets the missing bar during a gesture and not while
    // the scene is read.
    area().scrollbar = nullptr;
    router.down(world(), 50, 100);
    router.move(world(), -150, 100);
    router.up(world(), -150, 100);
    const auto lines = test_support::warnings();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("configuration error"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("ScrollArea"), std::string::npos) << lines.back();
    // After the error a complete new tap must still work, so the failed swipe may not leave the
    // router stuck in its drag.
    router.down(world(), 250, 100);
    router.up(world(), 250, 100);
    EXPECT_EQ(clicks(), (std::vector<std::string>{"Level"}));
}

}  // namespace
