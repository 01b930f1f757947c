// The script language: what each line parses to, and the lines it refuses.
#include <gtest/gtest.h>

#include "app/script.h"
#include "app/script_lines.h"

namespace {

using app::Target;

// Feeds single lines, single words and a whole script to the parser and compares the outcome with
// tables written next to each test. A Good row pairs an accepted line with what its command must
// hold: the grammar that matched, the target, one plain word and the arguments. Refused lines have
// a table of their own, where the error text is what counts. Further tests look at the typed
// values behind a slot, at how a target is classified, at quoting, and at line numbers across a
// script. No world or scene is built here, so a failure points at the parsing itself.
struct Good {
    const char* line;
    const char* grammar;  // the line it is
    const char* target;   // as written, or "" for none
    const char* word;     // the text of the first other word filled in, "" for none
    // The ARG words as typed values, in the order written; left empty for a line that has none.
    std::vector<engine::Arg> args;
};

// The table has a row for both forms of a line with an optional slot, for instance "dump" and
// "dump @MainMenuUI". Those two share one grammar string, so the target is what tells the rows
// apart.
TEST(AppScript, ParsesEachCommand) {
    const Good cases[] = {
        {"frames 30", "frames N", "", "30", {}},
        {"seconds 1.5", "seconds S", "", "1.5", {}},
        {"press Canvas/Play  # the big one", "press TARGET", "Canvas/Play", "", {}},
        {"press \"Canvas/Main Menu/Play\"", "press TARGET", "Canvas/Main Menu/Play", "", {}},
        {"tap MainMenuUI Play", "tap TYPE OPERATION [ARG]", "", "MainMenuUI", {}},
        {"tap Store_Inventroy Buy 3", "tap TYPE OPERATION [ARG]", "", "Store_Inventroy", {3}},
        {"call @Constants _Set_Sensitivity_Bar 0.5", "call TARGET OPERATION [ARG...]", "@Constants", "_Set_Sensitivity_Bar", {0.5f}},
        {"call Canvas/Menu Say \"hi # there\"", "call TARGET OPERATION [ARG...]", "Canvas/Menu", "Say", {std::string("hi # there")}},
        {"call @Probe.items[2].owner Toggle false", "call TARGET OPERATION [ARG...]", "@Probe.items[2].owner", "Toggle", {false}},
        {"call @Store ItemClicked 1 2 \"x\" true", "call TARGET OPERATION [ARG...]", "@Store", "ItemClicked",
         {1, 2, std::string("x"), true}},
        {"key down Escape", "key down NAME", "", "Escape", {}},
        {"key up Escape", "key up NAME", "", "Escape", {}},
        {"restart", "restart", "", "", {}},
        {"set editor true", "set editor true|false", "", "true", {}},
        {"set ad rewarded none", "set ad rewarded ready|none", "", "none", {}},
        {"set billing decline", "set billing approve|decline|cancel", "", "decline", {}},
        {"advance clock -3600", "advance clock SECONDS", "", "-3600", {}},
        {"expect active Canvas/Panel false", "expect active TARGET true|false", "Canvas/Panel", "false", {}},
        {"expect text Canvas/Title \"a \\\"b\\\" \\\\ c\\nd\"", "expect text TARGET \"TEXT\"", "Canvas/Title", "a \"b\" \\ c\nd", {}},
        {"expect sprite Canvas/Icon male_icon", "expect sprite TARGET NAME", "Canvas/Icon", "male_icon", {}},
        {"expect scene Menu", "expect scene NAME", "", "Menu", {}},
        {"expect pref missing \"odd key\"", "expect pref missing KEY", "", "odd key", {}},
        {"expect log \"Initialized\"", "expect log \"LINE\"", "", "Initialized", {}},
        {"expect sound click", "expect sound CLIP", "", "click", {}},
        {"expect url \"https://example.org/a?b=c\"", "expect url \"ADDRESS\"", "", "https://example.org/a?b=c", {}},
        {"expect quit", "expect quit", "", "", {}},
        {"expect no ad", "expect no ad", "", "", {}},
        {"expect playing @Sound_Controller.music true", "expect playing TARGET true|false", "@Sound_Controller.music", "true", {}},
        {"dump", "dump [TARGET]", "", "", {}},
        {"dump @MainMenuUI", "dump [TARGET]", "@MainMenuUI", "", {}},
        {"press @Animator(Door)", "press TARGET", "@Animator(Door)", "", {}},
    };
    for (const Good& g : cases) {
        SCOPED_TRACE(g.line);
        std::string error;
        // The 7 has no link to the table. It is handed in so that the check on c->line below can
        // show the caller's number arriving in the command.
        auto c = app::parse_line(g.line, 7, &error);
        // A refused line gives no command to dereference below, so this has to be an assertion. It
        // ends the whole test, and rows after the failing one are then not tried.
        ASSERT_TRUE(c) << error;
        // The grammar shows which form matched. "key down Escape" and "key up Escape" have the
        // same target, word and arguments and differ in this alone.
        EXPECT_EQ(c->spec->grammar, g.grammar);
        EXPECT_EQ(c->line, 7);
        // target() is null for a line without one, which the table writes as an empty string.
        EXPECT_EQ(c->target() ? c->target()->text : "", g.target);
        std::string word;
        std::vector<engine::Arg> args;
        for (const app::Value& v : c->values) {
            // Keeps the first filled slot that is not a target. In "tap MainMenuUI Play" that is
            // MainMenuUI, and Play is passed over because word is no longer empty; in "press
            // Canvas/Play" nothing qualifies and word stays empty.
            if (!v.target && word.empty() && v.given) word = v.text();
            // Slots without arguments are skipped, so an empty list cannot wipe out one found in
            // another slot.
            if (!v.args.empty()) args = v.args;
        }
        EXPECT_EQ(word, g.word);
        EXPECT_EQ(args, g.args);
    }
}

// Slots are counted from 0 in the order of the grammar, and each kind of value is read from its
// own member: number, field, clock or integer.
TEST(AppScript, ReadsValuesOfExpectations) {
    std::string error;
    auto color = app::parse_line("expect color Canvas/Bar 1 0.5 0 1", 1, &error);
    ASSERT_TRUE(color) << error;
    // Slot 0 is the target Canvas/Bar, so R G B A sit in slots 1 to 4. The values 1, 0.5 and 0 are
    // exact in binary, which is why they can be compared without a tolerance.
    EXPECT_EQ((std::array<double, 4>{(*color)[1].number, (*color)[2].number, (*color)[3].number, (*color)[4].number}),
              (std::array<double, 4>{1, 0.5, 0, 1}));

    auto field = app::parse_line("expect field Levels.levels[3].waves[0].count 12", 1, &error);
    ASSERT_TRUE(field) << error;
    // The path splits into the type Levels, the field levels, and then the steps [3], waves, [0]
    // and count. An index is a step of its own, which makes four steps and not two.
    const app::FieldPath& path = (*field)[0].field;
    EXPECT_EQ(path.type, "Levels");
    EXPECT_EQ(path.field, "levels");
    // The size is asserted first because the lines below index steps 0 to 3.
    ASSERT_EQ(path.steps.size(), 4u);
    EXPECT_TRUE(path.steps[0].is_index);
    EXPECT_EQ(path.steps[0].index, 3u);
    EXPECT_EQ(path.steps[1].name, "waves");
    EXPECT_EQ(path.steps[2].index, 0u);
    EXPECT_EQ(path.steps[3].name, "count");
    EXPECT_EQ((*field)[1].text(), "12");
    // The expected value stays text together with its quoted flag, so a bare 12 can still be told
    // from a quoted "12".
    EXPECT_FALSE((*field)[1].token.quoted);

    // 2024 is a leap year, so 29 February exists; the same day in 2025 stands among the refused
    // lines. The quotes keep date and time, which have a space between them, in one word.
    auto clock = app::parse_line("set clock \"2024-02-29 23:59:59\"", 1, &error);
    ASSERT_TRUE(clock) << error;
    EXPECT_EQ((*clock)[0].clock, (engine::DateTime{2024, 2, 29, 23, 59, 59}));

    auto pref = app::parse_line("expect pref int coins -2147483648", 1, &error);
    ASSERT_TRUE(pref) << error;
    // The lowest int that is accepted. The LL suffix gives the literal a 64-bit type, since
    // 2147483648 does not fit a 32-bit int before the minus is applied.
    EXPECT_EQ((*pref)[1].integer, -2147483648LL);

}

// The @ decides first: without it the text is an object path, with it a component type. A dot
// after the type turns the component into a reference held in one of its fields.
TEST(AppScript, TellsTargetKindsApart) {
    struct Case {
        const char* text;
        Target::Kind kind;
        const char* type;
        // The first name after the type. For "@Levels.list[2].banner" that is list; the index and
        // banner come after it and are not part of it.
        const char* field;
    } cases[] = {
        {"Canvas/TopBar", Target::Kind::path, "", ""},
        {"Canvas", Target::Kind::path, "", ""},
        {"@MainMenuUI", Target::Kind::component, "MainMenuUI", ""},
        {"@TopBarUI.Gold_text", Target::Kind::reference, "TopBarUI", "Gold_text"},
        {"@Levels.list[2].banner", Target::Kind::reference, "Levels", "list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new Target for each row, so nothing left by the row before can satisfy the checks.
        Target t;
        std::string error;
        ASSERT_TRUE(app::parse_target(c.text, &t, &error)) << error;
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.ref.type, c.type);
        EXPECT_EQ(t.ref.field, c.field);
    }
}

// Refusal is judged by its reason as well as by the missing command. "frames 2.5" fails for not
// being a whole count, while "frames -1" is a whole number and gets as far as the range check, so
// the two messages differ.
TEST(AppScript, RefusesBadLinesWithAReason) {
    struct Bad {
        const char* line;
        const char* message;  // a part of the error
    } cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"frames", "missing a frame count"},
        {"frames -1", "a frame count must be from 0 to 216000, got -1"},
        {"frames 2.5", "expected a frame count, got 2.5"},
        {"seconds soon", "expected seconds, got soon"},
        {"press", "missing target"},
        {"press Canvas//Play", "bad target 'Canvas//Play'"},
        {"press /Canvas", "bad target"},
        {"press @", "bad field path"},
        {"press @Type.", "expected a field name"},
        {"press @Type.list[x]", "an index must be a whole number"},
        {"press @Type.list[1", "missing ']'"},
        {"call Canvas/Menu Say Play", "strings go in double quotes"},
        {"call Canvas/Menu Add 99999999999", "out of the int range"},
        {"tap MainMenuUI", "missing an operation"},
        {"key sideways Escape", "expected 'key down' or 'key up', got 'key sideways'"},
        {"set network wifi", "expected none, mobile or local, got wifi"},
        {"set billing maybe", "expected approve, decline or cancel, got maybe"},
        {"set clock \"2025-02-29 10:00:00\"", "expected a date and time"},
        {"set clock 2025-01-01", "in double quotes"},
        {"set volume 3", "unknown setting 'volume'"},
        {"press @Animator(Door", "bad field path"},
        {"press @Animator()", "expected @Type(NAME)"},
        {"press @Animator.x(Door)", "expected @Type(NAME)"},
        {"set ad interstitial none", "expected 'set ad rewarded', got 'set ad interstitial'"},
        {"expect active Canvas/Panel yes", "expected true or false, got yes"},
        {"expect text Canvas/Title Hello", "expected the text in double quotes"},
        {"expect color Canvas/Bar 1 1 1", "missing R G B A"},
        {"expect field count 3", "expected TYPE.FIELD"},
        {"expect pref bool sound true", "'expect pref string' or 'expect pref missing', got 'expect pref bool'"},
        {"expect pref int coins 1.5", "expected an int"},
        {"expect pref int coins 4294967296", "an int must be from -2147483648 to 2147483647"},
        {"expect ad banner", "expected interstitial or rewarded"},
        {"expect no sound", "missing a clip name"},
        {"expect no music", "'expect no sound'"},
        {"expect wonders", "unknown expectation 'wonders'"},
        {"restart now", "unexpected 'now'"},
        {"expect log \"unterminated", "unterminated string"},
        {"expect log \"bad \\q escape\"", "unknown escape \\q"},
        {"expect log \"a\"b", "followed by a space"},
        {"\"frames\" 3", "expected a command, not a quoted string"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.line);
        std::string error;
        // A failed expectation, unlike an assertion, lets the loop go on, so one run lists all the
        // rows that went wrong.
        EXPECT_FALSE(app::parse_line(b.line, 1, &error));
        // The message is searched for as a substring, so a row pins the telling part and leaves
        // the rest of the wording free.
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
}

// Quoting comes before spelling: a bare 12 is an int, a quoted "12" a string. Among bare words, a
// decimal point or an exponent makes a float, so 2e3 becomes 2000.f and not the int 2000.
TEST(AppScript, ArgumentsTakeTheirTypeFromHowTheyAreWritten) {
    struct Case {
        app::Token token;
        engine::Arg arg;
    } cases[] = {
        {{"12", false}, 12},       {{"-3", false}, -3},     {{"+4", false}, 4},
        {{"1.5", false}, 1.5f},    {{"2e3", false}, 2000.f}, {{"true", false}, true},
        {{"false", false}, false}, {{"12", true}, std::string("12")}, {{"", true}, std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token.text);
        engine::Arg arg;
        std::string error;
        ASSERT_TRUE(app::parse_arg(c.token, &arg, &error)) << error;
        EXPECT_EQ(arg, c.arg);
    }
    engine::Arg arg;
    std::string error;
    // Common number parsers in C and C++ read "nan" as a value, so it takes a check to refuse it.
    EXPECT_FALSE(app::parse_arg({"nan", false}, &arg, &error));
    // The largest float is about 3.4e38, so 1e39 is well formed but cannot be held.
    EXPECT_FALSE(app::parse_arg({"1e39", false}, &arg, &error));
}

// quote() and tokenize() have to be inverses: whatever one escapes, the other must restore.
TEST(AppScript, QuotedTextReadsBackUnchanged) {
    // Mixes quotes, a newline, a tab, a backslash, a control byte and a #. The space after \x01
    // matters, because a hex escape takes in the hex digits that follow it.
    const std::string text = "say \"hi\"\n\t\\ back\x01 # not a comment";
    std::vector<app::Token> tokens;
    std::string error;
    // The # inside the quotes must survive while the one after them starts a real comment. Mixing
    // them up would cut the text short or add tokens, and the count of two below would catch extra
    // ones.
    ASSERT_TRUE(app::tokenize("expect " + app::quote(text) + " # a comment", &tokens, &error)) << error;
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_TRUE(tokens[1].quoted);
    EXPECT_EQ(tokens[1].text, text);
}

TEST(AppScript, ScriptKeepsLineNumbersAndStopsAtTheFirstBadLine) {
    std::vector<app::Command> commands;
    app::ScriptError error;
    ASSERT_TRUE(app::parse_script("# setup\n\nframes 2\r\n   # indented comment\npress Canvas/Play # go\n", &commands,
                                  &error));
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[0].source, "frames 2");
    EXPECT_EQ(commands[1].line, 5);
    EXPECT_EQ(commands[1].source, "press Canvas/Play");

    EXPECT_FALSE(app::parse_script("frames 1\nexpect scene Menu\nfrmes 2\npress\n", &commands, &error));
    EXPECT_EQ(error.line, 3);
    EXPECT_EQ(error.message, "unknown command 'frmes'");
}

}  // namespace
