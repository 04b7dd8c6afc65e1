/*
 * Starts the built app in its screenshot mode on a private X server and judges the PNG files it
 * leaves behind. A test holds one Xvfb for its whole run, since the server ends with that object,
 * and passes its display name to Shoot, which runs the app through the shell and hands back the
 * exit code and the printed output. Load then decodes the file into a Picture, whose spread of
 * values and sampled points stand in for a comparison with stored images.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stb_image.h>
#include <nlohmann/json.hpp>

#include <fstream>

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that the server
// inherits the test's environment.
extern char** environ;

namespace {

// An X server of our own for the test's lifetime. Xvfb writes its display number to the pipe
// once it accepts clients, so no waiting on the clock is needed.
class Xvfb {
public:
    // Failure is reported through two strings: an empty m_binary means no server was found, while
    // an empty m_display means one was found but gave no display number.
    Xvfb() {
        const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
        // The loop does not stop at the first hit, so with both installed /usr/local/bin wins.
        for (const char* c : candidates) {
            if (access(c, X_OK) == 0) {
                m_binary = c;
            }
        }
        if (m_binary.empty()) {
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        // The server gets the write end by number; a descriptor from pipe() stays open across
        // exec, so that number is valid in the child too.
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {m_binary.c_str(), "-displayfd", fd.c_str(), "-screen",  "0",
                              "2400x1200x24",   "-nolisten",  "tcp",      "-noreset", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, m_binary.c_str(), &actions, nullptr, const_cast<char**>(argv),
                        environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its own write end before reading. Otherwise a server that dies
        // early would never cause an end of file and the read below would block for good.
        close(fds[1]);
        char buf[32] = {};
        size_t got = 0;
        ssize_t n = 0;
        // Takes one byte at a time up to the newline, at most 31 characters. "99" and a newline
        // leave got at 2 and give the display ":99"; an end of file straight away leaves it at 0.
        while (got + 1 < sizeof(buf) && (n = read(fds[0], buf + got, 1)) > 0 && buf[got] != '\n') {
            ++got;
        }
        close(fds[0]);
        if (got > 0) {
            m_display = ":" + std::string(buf, got);
        }
    }
    // Waiting after the signal reaps the child, so the server is gone before the next test starts
    // its own.
    ~Xvfb() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Installed() const { return !m_binary.empty(); }
    const std::string& Display() const { return m_display; }

private:
    std::string m_binary;
    pid_t m_pid = -1;
    std::string m_display;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Maps shares from 0 to 1 onto the first to the last pixel. For 1280x720, (0.08, 0.12) is
    // 102.32 and 86.28, cut to pixel (102, 86). The index is not checked, so the picture must be
    // loaded and the shares in range.
    std::array<int, 3> At(float fx, float fy) const {
        const int x = static_cast<int>(fx * static_cast<float>(width - 1));
        const int y = static_cast<int>(fy * static_cast<float>(height - 1));
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Mean of the squares less the square of the mean, with the three channels pooled; flat black,
    // white or grey gives 0. Needs at least one pixel.
    double Variance() const {
        double sum = 0, sq = 0;
        const size_t n = rgb.size();
        for (uint8_t v : rgb) {
            sum += v;
            sq += static_cast<double>(v) * v;
        }
        const double mean = sum / static_cast<double>(n);
        return sq / static_cast<double>(n) - mean * mean;
    }
};

bool Load(const std::filesystem::path& file, Picture& out) {
    int channels = 0;
    // The last argument forces three channels whatever the file holds, which the stride of 3 in At
    // depends on.
    stbi_uc* data = stbi_load(file.string().c_str(), &out.width, &out.height, &channels, 3);
    if (!data) {
        return false;
    }
    out.rgb.assign(data,
                   data + static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3);
    stbi_image_free(data);
    return true;
}

// Runs the game's screenshot mode on the X server (trusted test arguments).
int Shoot(const std::string& display, const std::string& scene, const std::string& size,
          const std::filesystem::path& out, std::string& output,
          const std::string& contentDir = SR_GL_TEST_CONTENT_DIR) {
    // The assignments in front apply to this command alone. Paths stand in single quotes so they
    // may hold spaces, and stderr joins stdout so that a failed check can print both.
    const std::string command = "DISPLAY=" + display + " SDL_VIDEODRIVER=x11 '" + SR_APP_PATH +
                                "' --content-dir '" + contentDir + "' --scene " + scene +
                                " --size " + size + " --frames 5 --screenshot '" + out.string() +
                                "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return -1;
    }
    char buf[512];
    while (fgets(buf, sizeof(buf), pipe)) {
        output += buf;
    }
    const int status = pclose(pipe);
    // A status that is not a normal exit becomes -1, the same as a failed popen, so callers need
    // only compare with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The size text goes to the app and the two numbers are what the picture must measure, so a new
// row has to state both alike.
struct ShotCase {
    const char* scene;
    const char* size;
    int width, height;
    float skyX, skyY;  // a point that shows open sky, as shares of the picture
};

// columns: scene, --size, expected pixels, where the sky shows
const ShotCase kShots[] = {
    {"Home", "1280x720", 1280, 720, 0.08f, 0.12f},
    {"Home", "2340x1080", 2340, 1080, 0.08f, 0.12f},
    {"Level", "1280x720", 1280, 720, 0.30f, 0.25f},
    {"Level", "2340x1080", 2340, 1080, 0.30f, 0.25f},
};

TEST(Screenshot, HomeAndLevelScenesRenderUnderXvfb) {
    Xvfb x;
    if (!x.Installed()) {
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it); no screenshots";
    }
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    const std::filesystem::path dir = SR_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    for (const ShotCase& c : kShots) {
        const std::filesystem::path file = dir / (std::string(c.scene) + "-" + c.size + ".png");
        // Clears the picture of an earlier run, which could otherwise pass for a new one if the
        // app wrote nothing.
        std::filesystem::remove(file);
        std::string output;
        ASSERT_EQ(Shoot(x.Display(), c.scene, c.size, file, output), 0) << output;
        Picture p;
        ASSERT_TRUE(Load(file, p)) << file;
        EXPECT_EQ(p.width, c.width) << file;
        EXPECT_EQ(p.height, c.height) << file;
        // Not blank: a scene, a sky and an interface make for a spread of values.
        EXPECT_GT(p.Variance(), 400.0) << file;
        const auto sky = p.At(c.skyX, c.skyY);
        EXPECT_GT(sky[2], 170) << file << ": sky should be blue";
        // Blue must also lead red by 40, as white or light grey would pass the first check alone.
        EXPECT_GT(sky[2], sky[0] + 40) << file;
        // The ground below is sand, not sky.
        const auto ground = p.At(0.5f, 0.97f);
        EXPECT_GT(ground[0], ground[2]) << file;
    }
}

// The game's own first scenes (home, then the level) as they stand in the shipped content.
TEST(Screenshot, ShippedStartScenesRenderUnderXvfb) {
    Xvfb x;
    if (!x.Installed()) {
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it); no screenshots";
    }
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    std::ifstream in(SR_SHIPPED_CONTENT_DIR "/settings.json");
    // With exceptions off, a missing or malformed file yields a discarded value, which is no
    // object and so fails the next check instead of throwing.
    const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(settings.is_object() && settings.contains("scenes"));
    const std::filesystem::path dir = SR_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    int shot = 0;
    for (const auto& path : settings["scenes"]) {
        if (shot == 2) {
            break;
        }
        // The last part of the path serves as both the scene argument and the picture's name.
        const std::string name = std::filesystem::path(path.get<std::string>()).filename();
        const std::filesystem::path file = dir / ("shipped-" + name + ".png");
        std::string output;
        ASSERT_EQ(Shoot(x.Display(), name, "1280x720", file, output, SR_SHIPPED_CONTENT_DIR), 0)
            << output;
        Picture p;
        ASSERT_TRUE(Load(file, p)) << file;
        EXPECT_GT(p.Variance(), 100.0) << file << " looks blank";
        ++shot;
    }
    // An empty scene list would otherwise pass without a single shot.
    EXPECT_GT(shot, 0);
}

}  // namespace
