// The options every command-line tool of the project answers before its own arguments: --help
// writes the tool's usage to standard output and --version its name and version, both ending the
// tool with status 0. Any other argument starting with "-" that the tool does not take is refused
// with the usage on standard error and status 2.
#pragma once

#include <cstdio>
#include <cstring>

// The status to end the tool with when an argument was --help or --version, else -1 (go on).
inline int AnswerHelpAndVersion(int argc, char** argv, const char* name, const char* usage, const char* version)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", name, version);
            return 0;
        }
    }
    return -1;
}

// The usage on standard error and the status of bad arguments.
inline int RefuseArguments(const char* usage)
{
    std::fputs(usage, stderr);
    return 2;
}
