#pragma once

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace engine::testing {

struct Outcome {
    int exitCode = -1;
    std::string output;
};

// Runs the game's executable with `args` (trusted test text) and collects what it prints.
// `environment` ("NAME=value ...") is set for it too, and `prefix` goes before the executable
// (a command that runs it as another user, say).
inline Outcome Launch(const std::string& args, const std::string& environment = "",
                      const std::string& prefix = "") {
    Outcome run;
    const std::string command = "env " + environment + " ALSOFT_DRIVERS=null " + prefix + "'" +
                                SR_APP_PATH + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.output.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace engine::testing
