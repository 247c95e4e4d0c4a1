#pragma once
// The environment a started client program runs its scripted run in: this process's own, less any
// scripted-run switch and data folder it has, plus the run's shot folder and its own data folder.
#include <string>
#include <vector>

extern char** environ;

namespace qarn::test {

inline std::vector<std::string> scriptedRunEnvironment(const std::string& shots, const std::string& dataHome)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QARN_SCRIPTED_RUN", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("QARN_SCRIPTED_RUN=" + shots);
    env.push_back("XDG_DATA_HOME=" + dataHome);
    return env;
}

} // namespace qarn::test
