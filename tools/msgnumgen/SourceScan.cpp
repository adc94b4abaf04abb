#include "SourceScan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

struct Call {
    const char* name;
    size_t argument; // which argument holds the number
    bool message;
};

// ERRerrNum(err, n, ...), TOKERR(tok, clause, n, ...), ERRlookup(err, n, ...),
// ERRmessage(err, n, ...), a window's showError(n, ...) / showText(n, ...), the engine
// interface's error boxes, view errors and catalogue texts, the windows' texts
// (pg->lookupString(n, keep)) and the controls and dialogs that look their labels up.
const Call kCalls[] = {
    {"ERRerrNum", 1, false},      {"TOKERR", 2, false},        {"ERRlookup", 1, false},
    {"ERRmessage", 1, true},      {"showError", 0, false},     {"showText", 0, true},
    {"_QVMerrorBox", 1, false},   {"QVMerrorBox", 1, false},   {"_QVMlookupError", 1, false},
    {"QVMlookupString", 1, true}, {"lookupString", 0, true},   {"setLabel", 0, true},
    {"setMessage", 0, true},      {"setButtonLabel", 1, true}, {"setEntryLabel", 0, true},
    {"setListLabel", 0, true},    {"addItem", 0, true},        {"addSubMenu", 0, true},
};

bool isSource(const fs::path& p)
{
    static const char* const kinds[] = {".c", ".cpp", ".h", ".y", ".l"};
    for (const char* kind : kinds)
        if (p.extension() == kind)
            return true;
    return false;
}

// Build trees, and the tests and fuzz targets, which raise numbers of their own catalogues.
bool skipped(const fs::path& dir)
{
    std::string name = dir.filename().string();
    return name.rfind("build", 0) == 0 || name == ".git" || name == "tests" || name == "fuzz";
}

// The arguments of the call whose '(' is at open, split at top-level commas.
std::vector<std::string> argumentsAt(const std::string& text, size_t open)
{
    std::vector<std::string> args(1);
    int depth = 0;
    for (size_t i = open + 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"' || c == '\'') { // a literal: copied whole
            size_t end = i + 1;
            while (end < text.size() && text[end] != c)
                end += text[end] == '\\' ? 2 : 1;
            args.back().append(text, i, end - i + 1);
            i = end;
            continue;
        }
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}') {
            if (depth-- == 0)
                return args;
        } else if (c == ',' && depth == 0) {
            args.emplace_back();
            continue;
        }
        args.back() += c;
    }
    return {};
}

// The number a text is (blanks around it allowed), or -1.
int bareNumber(const std::string& text)
{
    size_t start = text.find_first_not_of(" \t\n");
    if (start == std::string::npos || !isdigit((unsigned char)text[start]))
        return -1;
    size_t end = std::min(text.find_first_not_of("0123456789", start), text.size());
    if (end - start > 6 || text.find_first_not_of(" \t\n", end) != std::string::npos)
        return -1;
    return std::stoi(text.substr(start, end - start));
}

std::string trimmed(const std::string& text)
{
    size_t start = text.find_first_not_of(" \t\n");
    if (start == std::string::npos)
        return "";
    return text.substr(start, text.find_last_not_of(" \t\n") - start + 1);
}

// The text when it is a constant's name as the code writes them (capitals, digits and '_',
// a capital first and at least one '_'); else empty.
std::string constantName(const std::string& text)
{
    std::string name = trimmed(text);
    if (name.empty() || !isupper((unsigned char)name[0]) || name.find('_') == std::string::npos)
        return "";
    for (char c : name)
        if (!(isupper((unsigned char)c) || isdigit((unsigned char)c) || c == '_'))
            return "";
    return name;
}

// What an argument raises: itself, or both branches of a ?: expression, when each is a bare
// number or a constant's name.
std::vector<RaisedNumber> raisedBy(const std::string& argument)
{
    auto one = [](const std::string& text, RaisedNumber* raised) {
        raised->number = bareNumber(text);
        raised->constant = raised->number < 0 ? constantName(text) : "";
        return raised->number >= 0 || !raised->constant.empty();
    };
    RaisedNumber whole;
    if (one(argument, &whole))
        return {whole};
    size_t question = argument.rfind('?'), colon = argument.rfind(':');
    if (question == std::string::npos || colon == std::string::npos || colon < question)
        return {};
    RaisedNumber yes, no;
    if (!one(argument.substr(question + 1, colon - question - 1), &yes) ||
        !one(argument.substr(colon + 1), &no))
        return {};
    return {yes, no};
}

// The call a name is, or null.
const Call* callNamed(std::string_view name)
{
    static const std::unordered_map<std::string_view, const Call*> byName = [] {
        std::unordered_map<std::string_view, const Call*> map;
        for (const Call& call : kCalls)
            map[call.name] = &call;
        return map;
    }();
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

bool isNameChar(char c)
{
    return isalnum((unsigned char)c) || c == '_';
}

// One pass over the file's words: each that names a call and is followed by '(' is checked.
void scanFile(const fs::path& path, std::vector<RaisedNumber>& found)
{
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    int line = 1;
    for (size_t at = 0; at < text.size();) {
        if (!isNameChar(text[at])) {
            line += text[at++] == '\n';
            continue;
        }
        size_t end = at;
        while (end < text.size() && isNameChar(text[end]))
            ++end;
        const Call* call = callNamed(std::string_view(text).substr(at, end - at));
        at = end;
        size_t open = text.find_first_not_of(" \t\n", end);
        if (!call || open == std::string::npos || text[open] != '(')
            continue;
        std::vector<std::string> args = argumentsAt(text, open);
        if (args.size() <= call->argument)
            continue;
        for (RaisedNumber raised : raisedBy(args[call->argument])) {
            raised.where = path.string() + ":" + std::to_string(line);
            raised.call = call->name;
            raised.message = call->message;
            found.push_back(raised);
        }
    }
}

} // namespace

std::vector<RaisedNumber> scanSources(const std::vector<std::string>& directories)
{
    std::vector<RaisedNumber> found;
    for (const std::string& dir : directories) {
        if (!fs::is_directory(dir))
            continue;
        for (auto it = fs::recursive_directory_iterator(dir);
             it != fs::recursive_directory_iterator(); ++it) {
            if (it->is_directory() && skipped(it->path()))
                it.disable_recursion_pending();
            else if (it->is_regular_file() && isSource(it->path()))
                scanFile(it->path(), found);
        }
    }
    return found;
}
