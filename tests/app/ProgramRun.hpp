#pragma once

// Runs the built programs as a player would start them: no shell, a given
// environment, their output and exit status.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace program_run {

inline std::filesystem::path testsDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path();
}

inline std::filesystem::path buildDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// Waits up to `limit` for the process to end; one that does not is killed,
// and false is returned.
inline bool endsWithin(pid_t pid, std::chrono::milliseconds limit, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

struct Finished {
    std::string out;
    std::string err;
    int status = -1;
    // False when the program did not end within the time given and was stopped.
    bool ended = false;
};

// Runs a program (no shell) with an environment, and gives its standard
// output, standard error and exit status. A program that does not end in
// time is stopped, so a test fails instead of hanging.
inline Finished runProgram(const std::vector<std::string>& argv, char** envp = environ,
                           std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    Finished result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    // Standard error goes to a file: a program that writes much to both
    // would otherwise fill a pipe nobody reads yet.
    std::string errName = (std::filesystem::temp_directory_path() / "quillory-stderr-XXXXXX").string();
    const int errFd = mkstemp(errName.data());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (errFd >= 0) close(errFd);
    int status = 0;
    result.ended = rc == 0 && endsWithin(pid, limit, status);
    if (rc == 0 && !result.ended) status = -1;
    char buffer[4096];
    ssize_t n = 0;
    while (rc == 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, std::size_t(n));
    close(fds[0]);
    if (errFd >= 0) {
        std::ifstream in(errName, std::ios::binary);
        result.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::filesystem::remove(errName);
    }
    if (rc == 0 && status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

inline std::string output(const std::vector<std::string>& argv) {
    return runProgram(argv).out;
}

// This environment with the game's leak suppressions, no sound device and
// the given changes ("NAME=value" sets, "NAME" alone removes).
inline std::vector<std::string> gameEnvironment(const std::vector<std::string>& changes = {}) {
    std::vector<std::string> env;
    auto changed = [&](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('='));
        for (const auto& c : changes) {
            if (c.substr(0, c.find('=')) == name) return true;
        }
        return name == "LSAN_OPTIONS" || name == "SDL_AUDIODRIVER";
    };
    for (char** e = environ; *e; ++e) {
        if (!changed(*e)) env.emplace_back(*e);
    }
    env.push_back("LSAN_OPTIONS=suppressions=" + (testsDir() / "lsan.supp").string());
    env.push_back("SDL_AUDIODRIVER=dummy");
    for (const auto& c : changes) {
        if (c.find('=') != std::string::npos) env.push_back(c);
    }
    return env;
}

inline std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace program_run
