// Editing a line of text by code points, the input field around it, and how it is drawn.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_input.h"
#include "engine/view/field_view.h"
#include "engine/view/render.h"
#include "support/test_support.h"

namespace {

using engine::EditKey;
using engine::LineEdit;

// "Aï|sha": the text with its caret where the bar is.
LineEdit at_bar(const std::string& marked) {
    // The bar is a single ASCII byte, which never occurs inside a multi-byte UTF-8 sequence, so
    // its position is also the caret's byte offset once it is cut out. The text must contain a
    // bar: without one, bar + 1 wraps to 0 and the text would be doubled.
    const std::size_t bar = marked.find('|');
    return LineEdit(marked.substr(0, bar) + marked.substr(bar + 1), bar, engine::text_input_cap);
}
// The reverse of at_bar. The caret is a byte offset, so substr can split the text there directly.
std::string with_bar(const LineEdit& e) { return e.text.substr(0, e.caret) + "|" + e.text.substr(e.caret); }

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Each case starts from a marked text, applies one edit, and checks both the returned flag and the
// text with its new caret.
TEST(LineEdit, EditsAndMovesByCodePointAndTakesOnlyWhatMayBeTyped) {
    struct Case {
        const char* what;
        std::string before;
        std::function<bool(LineEdit&)> edit;
        std::string after;
        // What the edit returns: true when the text changed, false when nothing went in or out,
        // and false for a mere caret move.
        bool changed;
    };
    // These helpers delay the edit until the loop has a LineEdit to apply it to. They capture by
    // value, so the strings outlive the temporaries in the table.
    const auto key = [](EditKey k) { return [k](LineEdit& e) { return e.key(k); }; };
    const auto insert = [](std::string s) { return [s](LineEdit& e) { return e.insert(s); }; };
    const auto paste = [](std::string s) { return [s](LineEdit& e) { return e.paste(s); }; };
    // The malformed bytes are a stray 0xff, an overlong form, an encoded surrogate, a sequence cut
    // short before the y, and a value above U+10FFFF; only x and y remain. The literal after \x01
    // is split because c is a hex digit and would join the escape. The cap counts code points, not
    // bytes: 64 ü take 128 bytes, and after 63 of them only the a of "abc" fits.
    const Case cases[] = {
        {"backspace takes the two bytes of ï", "Aï|sha", key(EditKey::backspace), "A|sha", true},
        {"backspace at the start", "|Aï", key(EditKey::backspace), "|Aï", false},
        {"delete takes a four-byte emoji", "A|\U0001F600b", key(EditKey::delete_forward), "A|b", true},
        {"delete at the end", "Aï|", key(EditKey::delete_forward), "Aï|", false},
        {"left over a two-byte letter", "Aï|", key(EditKey::left), "A|ï", false},
        {"right over a three-byte sign", "|€x", key(EditKey::right), "€|x", false},
        {"left at the start stays", "|ï", key(EditKey::left), "|ï", false},
        {"right at the end stays", "ï|", key(EditKey::right), "ï|", false},
        {"home", "Aï|sha", key(EditKey::home), "|Aïsha", false},
        {"end", "A|ïsha", key(EditKey::end), "Aïsha|", false},
        {"typing goes in at the caret", "A|a", insert("ïsh"), "Aïsh|a", true},
        {"control characters are dropped", "|", insert("a\tb\x01" "c\x7f\u0085" "d\u2028"), "abcd|", true},
        {"only control characters change nothing", "x|", insert("\n\r\x1b"), "x|", false},
        {"bytes that are not UTF-8 are dropped", "|", insert("x\xff\xc0\xaf\xed\xa0\x80\xe2\x82y\xf4\x90\x80\x80"), "xy|",
         true},
        {"a paste keeps its first line", "A|", paste("nn\r\nBob"), "Ann|", true},
        {"a paste of a line break alone", "A|", paste("\nBob"), "A|", false},
        {"a tab in a paste goes", "|", paste("Ann\tMarie"), "AnnMarie|", true},
        {"typing stops at the cap", repeated("ü", 63) + "|", insert("abc"), repeated("ü", 63) + "a|", true},
        {"at the cap nothing goes in", repeated("ü", 64) + "|", insert("a"), repeated("ü", 64) + "|", false},
        {"a paste of 200 stops at the cap", "|", paste(repeated("ü", 200)), repeated("ü", 64) + "|", true},
        {"a stray byte already there is one step", "a\xff|b", key(EditKey::backspace), "a|b", true},
        {"a cut sequence already there is stepped bytewise", "a\xe2\x82|", key(EditKey::left), "a\xe2|\x82", false},
    };
    for (const Case& c : cases) {
        LineEdit e = at_bar(c.before);
        // The edit runs inside this check and changes e, so it has to come before the comparison
        // of the text.
        EXPECT_EQ(c.edit(e), c.changed) << c.what;
        EXPECT_EQ(with_bar(e), c.after) << c.what;
    }
}

TEST(LineEdit, ACaretInsideASequenceGoesBackToItsStart) {
    // The a is byte 0 and ï takes bytes 1 and 2, so offset 2 falls inside the letter and moves
    // back to 1.
    EXPECT_EQ(LineEdit("aï", 2, engine::text_input_cap).caret, 1u);
    // An offset beyond the text stops at its end, byte 3, which is also where the caret starts
    // when none is given.
    EXPECT_EQ(LineEdit("aï", 99, engine::text_input_cap).caret, 3u);
    EXPECT_EQ(LineEdit("aï").caret, 3u);
    // Five letters and one emoji make 6 code points, though they take 10 bytes.
    EXPECT_EQ(engine::code_point_count("Aïsha\U0001F600"), 6u);
}

// The profile's name field, as a scene builds it.
class InputFieldTest : public test_support::WorldTest {
protected:
    // The field covers x from 100 to 300 and is 40 high, numbers the drawing test relies on. Its
    // child holds the text being edited, "Bare" has no such child, and "Save" is the button named
    // by the accept path.
    void SetUp() override {
        WorldTest::SetUp();
        load_text(R"({"objects": [{"name": "Canvas", "children": [
            {"name": "Save", "active": false, "components": [{"type": "Button"}]},
            {"name": "Name", "components": [
              {"type": "RectTransform", "fields": {"anchors": [0, 0], "pivot": [0, 0], "position": [100, 50], "size": [200, 40]}},
              {"type": "Image"}, {"type": "InputField", "fields": {"accept": "Canvas/Save"}}],
             "children": [{"name": "Text", "components": [{"type": "Text",
               "fields": {"text": "Ann", "font_size": 20, "alignment": "middle_left", "color": [0, 0, 0, 1]}}]}]},
            {"name": "Bare", "active": false, "components": [{"type": "InputField"}]}]}]})");
        // The pointers refer to components owned by the loaded scene, so they are good only while
        // that scene stays loaded.
        field = &world().find("Canvas/Name")->get<engine::InputField>();
        label = &world().find("Canvas/Name/Text")->get<engine::Text>();
    }
    engine::InputField* field = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(InputFieldTest, EditsItsLabelInPlaceAndEscapingPutsBackWhatWasThere) {
    // The path from the scene file resolves to the button even though its object is inactive.
    EXPECT_EQ(field->accept.get(), &world().find("Canvas/Save")->get<engine::Button>());
    EXPECT_FALSE(field->type("x")) << "not being edited";
    ASSERT_TRUE(field->begin_edit());
    // Editing starts with the caret at the end, after the three bytes of "Ann".
    EXPECT_EQ(field->caret(), 3u);
    EXPECT_TRUE(field->type("ï"));
    field->compose("¨", 1);  // an input method's text not yet committed
    EXPECT_EQ(field->composition(), "¨");
    EXPECT_EQ(label->text, "Annï") << "a composition is only shown";
    // Typing commits: the text goes into the label and the pending composition is cleared, leaving
    // "Annïë".
    EXPECT_TRUE(field->type("ë"));
    EXPECT_EQ(field->composition(), "") << "committed";
    // The caret steps back over ë, so the backspace that follows removes the ï before it.
    EXPECT_FALSE(field->key(EditKey::left));
    EXPECT_TRUE(field->key(EditKey::backspace));
    EXPECT_EQ(label->text, "Annë");
    // False cancels and restores the text from the start of the edit; true, further down, keeps
    // what was typed.
    field->end_edit(false);
    EXPECT_EQ(label->text, "Ann");
    EXPECT_FALSE(field->editing());

    ASSERT_TRUE(field->begin_edit());
    // The paste stops at the line break, so only "ie" is added to "Ann".
    EXPECT_TRUE(field->paste("ie\nsecond line"));
    field->end_edit(true);
    EXPECT_EQ(label->text, "Annie");
}

TEST_F(InputFieldTest, AFieldWithoutATextIsAConfigurationError) {
    EXPECT_FALSE(world().find("Canvas/Bare")->get<engine::InputField>().begin_edit());
    ASSERT_FALSE(test_support::warnings().empty());
    EXPECT_NE(test_support::warnings().back().find("needs a Text"), std::string::npos) << test_support::warnings().back();
}

// Text and the fills thinner than the field (caret, underline), with every code point 10 reference pixels wide.
class MeasuringPainter : public engine::Painter {
public:
    std::vector<std::string> texts;
    std::vector<engine::Rect> fills;
    void fill(const engine::Rect& r, const engine::Color&) override {
        // The field's own background is 40 high and is left out here, so the tests can count the
        // caret and underline alone.
        if (r.h < 30) fills.push_back(r);
    }
    void outline(const engine::Rect&, const engine::Color&) override {}
    void picture(const engine::Sprite&, const engine::Rect&, const engine::Rect&, const engine::Color&, float) override {}
    void polygon(std::span<const engine::Vec2>, const engine::Color&) override {}
    void text(const std::string& t, const engine::Rect&, const engine::TextStyle&) override { texts.push_back(t); }
    // A fixed width for any font size lets the expected positions be worked out by counting code
    // points.
    float text_width(const std::string& t, int) override { return 10.f * float(engine::code_point_count(t)); }
};

TEST_F(InputFieldTest, DrawsOneLineWithTheCaretTheCompositionUnderlinedAndTheCaretAlwaysInView) {
    // Each draw gets a fresh painter, so what it recorded belongs to that draw alone.
    const auto draw = [&] {
        MeasuringPainter painter;
        engine::draw_layout(engine::Layout::of(world()), painter);
        return painter;
    };
    MeasuringPainter idle = draw();
    EXPECT_EQ(idle.texts, std::vector<std::string>{"Ann"});
    EXPECT_TRUE(idle.fills.empty()) << "no caret until edited";

    ASSERT_TRUE(field->begin_edit());
    field->key(EditKey::left);
    // The caret stands between "An" and "n", so the composition is shown there, with the caret one
    // code point into it.
    field->compose("xy", 1);
    MeasuringPainter editing = draw();
    EXPECT_EQ(editing.texts, std::vector<std::string>{"Anxyn"});
    ASSERT_EQ(editing.fills.size(), 2u);
    // The field starts at 100 and "An" is 20 wide, giving 120. The caret comes after one more code
    // point, at 130.
    EXPECT_FLOAT_EQ(editing.fills[0].x, 120) << "the composition underlined after 'An'";
    EXPECT_FLOAT_EQ(editing.fills[0].w, 20);
    EXPECT_FLOAT_EQ(editing.fills[1].x, 130) << "the caret inside the composition, after 'Anx'";
    EXPECT_FLOAT_EQ(editing.fills[1].w, engine::caret_width);

    // 30 code points in a field 200 wide: the end, where the caret is, shows; not a wrapped second line.
    field->compose("", 0);
    field->key(EditKey::end);
    // Dropping the first three of 30 letters leaves 27, which together with "Ann" make 30 code
    // points.
    field->type(repeated("abcdefghij", 3).substr(3));
    MeasuringPainter scrolled = draw();
    ASSERT_EQ(scrolled.texts.size(), 1u);
    // Twenty code points would fill the 200 exactly and leave no room for the caret. Showing 19
    // hides the first 11: "Anndefghij" and one a.
    EXPECT_EQ(scrolled.texts[0], "bcdefghijabcdefghij") << "19 fit beside the caret";
    // The caret is the last fill drawn, and it must not pass the field's right edge at 100 + 200.
    EXPECT_LE(scrolled.fills.back().right(), 300);
    field->key(EditKey::home);
    MeasuringPainter from_start = draw();
    // With the caret at the start the view goes back too, showing the first 19 code points and the
    // caret at the left edge.
    EXPECT_EQ(from_start.texts[0], "Anndefghijabcdefghi");
    EXPECT_FLOAT_EQ(from_start.fills.back().x, 100);
}

}  // namespace
