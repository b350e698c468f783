/*
 * Checks that replay refuses unusable inputs with a short, printable message, an exit status and
 * no transcript. The inputs include a directory, a device, an overlong line, raw control bytes,
 * long tokens and a stream that takes no output. Lone CR, LF and CR LF line ends must give the
 * same transcript, and a named pipe must be read. The run helper calls sim::run in-process with
 * string streams and returns status and output in a Result. scriptFile writes a script into
 * gtest's temporary folder, and replayScript runs it with the seed "x".
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "sim/ReplayCommand.hpp"
#include "sim/Sim.hpp"

namespace {

// Unusable replay inputs: each is refused with a short, printable message
// and no transcript.

struct Result {
    int status;
    std::string out;
    std::string err;
};

// sim::run writes to the streams it is given, so both outputs are captured without starting a
// process.
Result run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = sim::run(args, out, err);
    return {status, out.str(), err.str()};
}

std::string scriptFile(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + name;
    // Binary mode writes the script's bytes as given, so CR and raw control bytes reach the reader
    // unchanged; a second call with the same name overwrites the file.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

Result replayScript(const std::string& path) {
    return run({"replay", "--seed", "x", "--script", path});
}

TEST(SimReplayInput, DirectoryAsScriptIsAnUnusableArgument) {
    const auto r = replayScript(testing::TempDir());
    // A directory is refused as an unusable argument with exit 2, not as a read failure.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is a directory"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

// A script is a file, read by the reader every program shares: a device is
// refused unread. A pipe is the one exception: a shell's <(...) is one.
TEST(SimReplayInput, ADeviceIsRefusedUnreadAndAPipeIsRead) {
    if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
    const auto r = replayScript("/dev/zero");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot read the script /dev/zero: it is not a regular file (a device)"), std::string::npos)
        << r.err;
    // The short message shows the device was refused without reading its endless zeros.
    EXPECT_LT(r.err.size(), 200u);
    EXPECT_TRUE(r.out.empty());

    const std::string fifo = testing::TempDir() + "script.fifo";
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader opens it, so the writer runs on its own
    // thread while replay reads on this one, and is joined afterwards.
    std::thread writer([&fifo] { std::ofstream(fifo) << "pass\npass\n"; });
    const auto piped = replayScript(fifo);
    writer.join();
    std::filesystem::remove(fifo);
    EXPECT_EQ(piped.status, 0) << piped.err;
    // After set-up, each of the two lines and its phases, and the end.
    EXPECT_GE(std::count(piped.out.begin(), piped.out.end(), '\n'), 4) << piped.out;
}

TEST(SimReplayInput, OverlongLineIsRefused) {
    const auto r = replayScript(scriptFile("long_line.txt", "pass\n" + std::string(5000, 'p') + "\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 2: longer than 4096 bytes"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

TEST(SimReplayInput, MessagesQuoteRawBytesAndCutLongTokens) {
    struct Case {
        std::string script;
        std::string expected;
    };
    // Control bytes are quoted as \x escapes and a backslash stays as it is; the byte after "pass"
    // makes a second token, so only the argument count is reported; a 3000-byte token is cut to 40
    // characters with its length.
    const std::vector<Case> cases{
        {"\x1b]0;owned\x07 1\n", "unknown command '\\x1B]0;owned\\x07'"},
        {"pass \x9b"
         "31m\n",
         "'pass' takes 0 argument(s)"},
        {"cure \x1b[2J\n", "'\\x1B[2J' is not a whole number"},
        {"back\\slash\n", "unknown command 'back\\slash'"},
        {std::string(3000, 'w') + "\n", "unknown command '" + std::string(40, 'w') + "...' (3000 characters)"},
    };
    for (const auto& c : cases) {
        const auto r = replayScript(scriptFile("raw_bytes.txt", c.script));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        // Every byte of the message must be a newline or printable ASCII, so no raw escape
        // sequence reaches a terminal.
        for (const char byte : r.err) {
            const auto u = static_cast<unsigned char>(byte);
            EXPECT_TRUE(u == '\n' || (u >= 0x20 && u < 0x7f)) << "raw byte " << int(u) << " in " << r.err;
        }
        EXPECT_LT(r.err.size(), 300u);
    }
}

TEST(SimReplayInput, LoneCarriageReturnsEndLines) {
    const auto mac = replayScript(scriptFile("mac_lines.txt", "pass\rpass\r"));
    const auto unix = replayScript(scriptFile("unix_lines.txt", "pass\npass\n"));
    const auto dos = replayScript(scriptFile("dos_lines.txt", "pass\r\npass\r\n"));
    EXPECT_EQ(mac.status, 0) << mac.err;
    EXPECT_EQ(mac.out, unix.out);
    EXPECT_EQ(dos.out, unix.out);
    // Two commands: CR LF is one line end, not a line end and a blank line.
    std::string error;
    std::vector<sim::ReplayCommand> commands;
    ASSERT_TRUE(sim::ReplayCommand::parseScript("pass\r\n\rbuild 0 1\n", commands, error) == false);
    EXPECT_EQ(error, "line 3: 'build' takes 3 argument(s)");
}

// A stream that takes nothing, as a full disk does.
class FullBuffer : public std::streambuf {
protected:
    // overflow returns eof and xsputn takes no bytes, so every write fails and the stream reports
    // the error.
    int overflow(int) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(SimReplayInput, UnwritableOutputFails) {
    const std::string script = scriptFile("two_passes.txt", "pass\npass\n");
    // The three command kinds each write output, and each must exit 1 when that output cannot be
    // written.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"replay", "--seed", "x", "--script", script},
          std::vector<std::string>{"rng", "seed", "3"}, std::vector<std::string>{"grid", "seed"}}) {
        FullBuffer full;
        std::ostream out(&full);
        std::ostringstream err;
        EXPECT_EQ(sim::run(args, out, err), 1) << args[0];
        EXPECT_NE(err.str().find("cannot write the output"), std::string::npos) << err.str();
    }
}

}  // namespace
