/*
 * Swaps the process-wide locales for ones that write 1.5 as 1,5 and puts the old ones back on
 * destruction. The constructor saves both, tries the installed C locales, then one built with
 * localedef, and sets a C++ locale that depends on neither. All of this is global state, LOCPATH
 * included, so nested objects must be destroyed in reverse order of creation.
 */
#include "CommaLocale.h"

#include <spawn.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace Korvex::testing {

namespace {

class CommaNumpunct final : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // A single group size repeats, so 1234567 is written 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

// Asks the C library itself, since a locale that can be set need not use a comma.
bool DecimalIsComma() {
    const std::lconv* conv = std::localeconv();
    return conv && conv->decimal_point && std::strcmp(conv->decimal_point, ",") == 0;
}

constexpr const char* kCandidates[] = {"de_DE.UTF-8", "de_DE.utf8",  "de_DE",       "fr_FR.UTF-8",
                                       "ru_RU.UTF-8", "nl_NL.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8"};

}  // namespace

CommaLocale::CommaLocale() {
    const char* current = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the returned text.
    m_previousC = current ? current : "C";
    m_previousCpp = std::locale();
    m_active = TryInstalled() || TryCompiled();
    // The new locale owns the facet and deletes it with its last copy.
    std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
    if (m_active) {
        // std::locale::global of an unnamed locale leaves the C locale alone; set it again to
        // be sure nothing reset it.
        std::setlocale(LC_ALL, m_name.c_str());
    }
}

CommaLocale::~CommaLocale() {
    std::locale::global(m_previousCpp);
    std::setlocale(LC_ALL, m_previousC.c_str());
    if (m_compiled) {
        if (m_hadLocPath) {
            setenv("LOCPATH", m_previousLocPath.c_str(), 1);
        } else {
            unsetenv("LOCPATH");
        }
    }
}

bool CommaLocale::TryInstalled() {
    for (const char* name : kCandidates) {
        if (std::setlocale(LC_ALL, name) && DecimalIsComma()) {
            m_name = name;
            return true;
        }
    }
    // A candidate may have been set and then rejected for its decimal point, so the old locale is
    // put back.
    std::setlocale(LC_ALL, m_previousC.c_str());
    return false;
}

// localedef -i de_DE -f UTF-8 <temp>/de_DE.UTF-8, then LOCPATH points there.
bool CommaLocale::TryCompiled() {
    if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE")) {
        return false;
    }
    m_compiled = std::make_unique<engine::testing::TempDir>();
    const std::string target = (m_compiled->Path() / "de_DE.UTF-8").string();
    const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char* const*>(argv),
                     environ) != 0) {
        // With no folder held, the destructor leaves LOCPATH alone, which has not been changed
        // yet.
        m_compiled.reset();
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        m_compiled.reset();
        return false;
    }
    if (const char* old = std::getenv("LOCPATH")) {
        m_hadLocPath = true;
        m_previousLocPath = old;
    }
    setenv("LOCPATH", m_compiled->Path().c_str(), 1);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") && DecimalIsComma()) {
        m_name = "de_DE.UTF-8";
        return true;
    }
    // m_compiled stays set here, so the destructor still restores LOCPATH.
    std::setlocale(LC_ALL, m_previousC.c_str());
    return false;
}

}  // namespace Korvex::testing
