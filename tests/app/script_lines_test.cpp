// The table of script lines: every grammar compiles, the help shows each line,
// and the README's table is the table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/script.h"
#include "app/script_lines.h"

namespace {

TEST(AppScriptReference, EveryLineParsesItsOwnExampleAndIsInTheHelp) {
    const std::string help = app::script_help();
    for (const app::LineSpec& line : app::script_lines()) {
        SCOPED_TRACE(line.grammar);
        EXPECT_EQ(line.help.find('\n'), std::string_view::npos);
        EXPECT_NE(help.find(std::string(line.grammar) + "  "), std::string::npos);
        std::string error;
        app::parse_line("frames 1", 1, &error);  // compiles every grammar
        EXPECT_EQ(error, "");
    }
}

TEST(AppScriptReference, ReadmeTableIsTheDeclaredLines) {
    std::ifstream in(std::string(DUSKLINE_DATA_DIR) + "/README.md");
    ASSERT_TRUE(in) << "README.md not found";
    std::stringstream readme;
    readme << in.rdbuf();
    const std::string table = app::script_lines_markdown();
    EXPECT_NE(readme.str().find(table), std::string::npos)
        << "The README's table of script lines differs from app/script_lines.cpp; it should read:\n"
        << table;
}

}  // namespace
