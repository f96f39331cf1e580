// pixmoor-cli's progress bar: on a terminal only.
#include "mCli.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs pixmoor-cli with standard output and error on a pseudo-terminal; what it printed.
std::string RunOnTerminal(const std::vector<std::string>& args, int& code) {
    // The pointers borrow the strings of `binary` and `args`, which stay alive across the execv,
    // and the closing null ends the list for it.
    std::vector<char*> argv;
    const std::string binary = mCli::Binary();
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    // The child gets past execv only if the program could not be started, so a `code` of 127
    // points at the launch.
    if (pid == 0) {
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    std::string text;
    char buf[4096];
    // Reading to the end comes before waitpid, as a child blocked on a full terminal buffer would
    // not exit. On Linux the end shows as a read error once the child's side is closed, hence the
    // test for > 0.
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return text;
}

} // namespace

TEST(CliProgress, ABarOnATerminalFedByTheSteps) {
    mCli::cTempDir dir;
    cDocument doc;
    mCli::MakeTrueColour(doc, 300, 400, 1);
    mCli::Save(doc, dir / "in.bmp");
    int code = -1;
    const std::string text = RunOnTerminal(
        {dir / "in.bmp", "Orientation=1,0,0", "Orientation=1,0,0", "-o", dir / "out.bmp"}, code);
    EXPECT_EQ(code, 0) << text;
    EXPECT_NE(text.find("] 100%"), std::string::npos) << text;
    EXPECT_NE(text.find("]  50%"), std::string::npos) << "the first of two steps done";
    EXPECT_EQ(text.back(), '\r') << "the bar is cleared at the end";
}
