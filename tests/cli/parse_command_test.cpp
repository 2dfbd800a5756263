// The parse command's output and its refusals, checked without a shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cli/commands.hpp"
#include "cli/console.hpp"
#include "tests/cli/command_run.hpp"

namespace {

CommandRun parse(const cli::Args& args) { return runCommand(cli::runParse, args); }

class ParseCommandTest : public CommandFolderTest {
  protected:
    ParseCommandTest() {
        // GBK, CR LF: 星光 on a header line, an empty line, a quote and a tab in the text.
        write("song.lrc",
              "[ti:\xD0\xC7\xB9\xE2]\r\n[ar:A\"B]\r\n[offset:-120]\r\n[00:02.50]say \"hi\"\t\\\r\n"
              "[00:01.00]\r\n");
    }
};

TEST_F(ParseCommandTest, PrintsTheLyricListInUtf8) {
    const CommandRun run =
        parse({path("song.lrc"), "--fill", reinterpret_cast<const char*>(u8"间奏")});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, reinterpret_cast<const char*>(u8"1000\t间奏\n2500\tsay \"hi\"\t\\\n"));
    EXPECT_EQ(run.err, "");
}

TEST_F(ParseCommandTest, PrintsJsonLinesWithEscapedText) {
    const CommandRun run = parse({"--json", path("song.lrc"), "--fill", ""});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, reinterpret_cast<const char*>(
                           u8"{\"title\":\"星光\",\"artist\":\"A\\\"B\",\"album\":\"\",\"author\":"
                           u8"\"\",\"offset\":-120,\"count\":2}\n"
                           u8"{\"time_ms\":1000,\"text\":\"\"}\n"
                           u8"{\"time_ms\":2500,\"text\":\"say \\\"hi\\\"\\t\\\\\"}\n"));
}

TEST_F(ParseCommandTest, ControlCharactersNeverReachTheTerminal) {
    // An escape sequence in a downloaded lyric would retitle or clear the user's terminal.
    write("escape.lrc",
          "[00:01.00]a\x1b]0;owned\x07"
          "b\x7f\r\n");
    const CommandRun run = parse({path("escape.lrc")});
    EXPECT_EQ(run.out, "1000\ta?]0;owned?b?\n");
    EXPECT_EQ(cli::printableAddress("http://me:secret@127.0.0.1/\x1b[2J"),
              "http://me:***@127.0.0.1/?[2J");
    // Too large to load: said plainly.
    std::string tags;
    for (int i = 0; i < 60000; ++i) tags += "[:1]";
    write("huge.lrc", tags + std::string(300, 'z'));
    const CommandRun huge = parse({path("huge.lrc")});
    EXPECT_NE(huge.err.find(reinterpret_cast<const char*>(u8"歌词文件太大")), std::string::npos)
        << huge.err;
}

TEST_F(ParseCommandTest, BenchPrintsOneMedianLine) {
    const CommandRun run = parse({path("song.lrc"), "--bench", "5"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out.rfind("median_us=", 0), 0u) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
}

TEST_F(ParseCommandTest, RefusesMissingFilesAndBadOptionsWithExitCodeOne) {
    const cli::Args refused[] = {
        {},
        {path("missing.lrc")},
        {path("song.lrc"), "--colour"},
        {path("song.lrc"), "--fill"},
        {path("song.lrc"), "--bench", "0"},
        {path("song.lrc"), "--bench", "3x"},
        {path("song.lrc"), path("song.lrc")},
    };
    for (const cli::Args& args : refused) {
        const CommandRun run = parse(args);
        EXPECT_EQ(run.code, 1) << testing::PrintToString(args);
        EXPECT_EQ(run.out, "") << testing::PrintToString(args);
        EXPECT_NE(run.err.find("cantorel-cli parse: "), std::string::npos) << run.err;
    }
}

}  // namespace
