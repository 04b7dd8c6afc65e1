#pragma once

#include <locale>
#include <memory>
#include <string>

#include "support/TempDir.h"

namespace Korvex::testing {

// Puts the process under a locale whose decimal separator is a comma for its lifetime, both
// for C functions (setlocale) and for C++ streams (the global std::locale), and restores the
// previous ones afterwards. The C locale comes from the installed ones (de_DE.UTF-8 and a few
// others) or, when none is installed, is compiled from the system's locale sources into a
// temporary folder; Active() is false when neither works.
class CommaLocale {
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return m_active; }
    const std::string& Name() const { return m_name; }

private:
    bool TryInstalled();
    bool TryCompiled();

    std::string m_previousC;
    std::locale m_previousCpp;
    std::unique_ptr<engine::testing::TempDir> m_compiled;
    std::string m_previousLocPath;
    bool m_hadLocPath = false;
    bool m_active = false;
    std::string m_name;
};

}  // namespace Korvex::testing
