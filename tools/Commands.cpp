#include "Commands.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ClientKeySource.h"
#include "KeyFile.h"
#include "ToolFiles.h"

namespace qarn::tools {

namespace {

// Options as "--name value" pairs (repeatable) plus "--flag" switches named in `flags`.
struct Args {
    std::multimap<std::string, std::string> options;
    std::vector<std::string> flags;
    std::vector<std::string> positional;

    bool has(const std::string& flag) const
    {
        for (const auto& f : flags)
            if (f == flag)
                return true;
        return false;
    }
    std::string get(const std::string& name) const
    {
        auto it = options.find(name);
        return it == options.end() ? std::string() : it->second;
    }
    std::vector<std::string> all(const std::string& name) const
    {
        std::vector<std::string> out;
        auto range = options.equal_range(name);
        for (auto it = range.first; it != range.second; ++it)
            out.push_back(it->second);
        return out;
    }
};

bool parseArgs(int argc, char** argv, int first, const std::vector<std::string>& flagNames, Args* out,
               std::string* error)
{
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--", 0) == 0) {
            const std::string name = arg.substr(2);
            bool isFlag = false;
            for (const auto& f : flagNames)
                isFlag = isFlag || f == name;
            if (isFlag) {
                out->flags.push_back(name);
                continue;
            }
            if (i + 1 >= argc) {
                *error = "Option " + arg + " needs a value.";
                return false;
            }
            out->options.emplace(name, argv[++i]);
        } else {
            out->positional.push_back(arg);
        }
    }
    return true;
}

int fail(const std::string& text)
{
    std::fprintf(stderr, "qarn-tools: %s\n", text.c_str());
    return 1;
}

bool requireOptions(const Args& args, std::initializer_list<const char*> names, std::string* error)
{
    for (const char* name : names) {
        if (args.get(name).empty()) {
            *error = std::string("Missing option --") + name + ".";
            return false;
        }
    }
    return true;
}

int cmdKeygen(const Args& args)
{
    std::string error;
    if (!requireOptions(args, {"out"}, &error))
        return fail(error);
    const KeyFile keys = KeyFile::generate();
    if (!keys.save(args.get("out"), &error))
        return fail(error);
    return 0;
}

int cmdClientKeys(const Args& args)
{
    std::string error;
    if (!requireOptions(args, {"keys", "header", "source"}, &error))
        return fail(error);
    KeyFile keys;
    if (!KeyFile::load(args.get("keys"), &keys, &error))
        return fail(error);
    const ClientKeySource source = ClientKeySource::generate(keys);
    if (!writeFileAtomically(args.get("header"), source.header, &error) ||
        !writeFileAtomically(args.get("source"), source.source, &error))
        return fail(error);
    return 0;
}

struct Command {
    const char* name;
    const char* usage;
    std::vector<std::string> flags;
    std::function<int(const Args&)> run;
};

const std::vector<Command>& commands()
{
    static const std::vector<Command> list = {
        {"keygen", "keygen --out KEYFILE", {}, cmdKeygen},
        {"client-keys", "client-keys --keys KEYFILE --header OUT.h --source OUT.cpp", {}, cmdClientKeys},
    };
    return list;
}

int usage()
{
    std::fprintf(stderr, "usage: qarn-tools COMMAND [options]\n");
    for (const auto& c : commands())
        std::fprintf(stderr, "  %s\n", c.usage);
    return 2;
}

} // namespace

int runCommand(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    for (const auto& c : commands()) {
        if (std::strcmp(argv[1], c.name) != 0)
            continue;
        Args args;
        std::string error;
        if (!parseArgs(argc, argv, 2, c.flags, &args, &error)) {
            std::fprintf(stderr, "qarn-tools: %s\nusage: qarn-tools %s\n", error.c_str(), c.usage);
            return 2;
        }
        return c.run(args);
    }
    std::fprintf(stderr, "qarn-tools: unknown command %s\n", argv[1]);
    return usage();
}

} // namespace qarn::tools
