// Test helper: the reference parser's ESIS output read into elements, attributes and data.
#pragma once
#include <ctype.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct EsisElement {
    std::string name;
    int depth;
    std::map<std::string, std::string> attrs; // attributes with a value
    std::string text; // the element's own data, outside its subelements
};

struct Esis {
    std::vector<EsisElement> elements; // in document order
    std::string data; // every data line, unescaped, joined

    // In data an SDATA entity's text is dropped (a book keeps it as a node of its own, outside
    // the text); in an attribute value it is part of the value (keepSdata).
    static std::string unescape(const std::string& s, bool keepSdata = false)
    {
        std::string out;
        for (size_t i = 0; i < s.size(); i++) {
            if (s[i] != '\\' || i + 1 >= s.size()) {
                out += s[i];
                continue;
            }
            char c = s[++i];
            if (c == 'n') {
                out += '\n';
            } else if (c == '|') {
                if (keepSdata)
                    continue;
                size_t end = s.find("\\|", i + 1);
                i = end == std::string::npos ? s.size() : end + 1;
            } else if (c == '#') {
                size_t end = s.find(';', i);
                out += (char)std::stoi(s.substr(i + 1, end - i - 1));
                i = end;
            } else if (c >= '0' && c <= '7') {
                out += (char)std::stoi(s.substr(i, 3), nullptr, 8);
                i += 2;
            } else {
                out += c;
            }
        }
        return out;
    }

    // The text with its blanks and line ends left out, for texts that place them apart.
    static std::string withoutBlanks(const std::string& s)
    {
        std::string out;
        for (char c : s)
            if (!isspace((unsigned char)c))
                out += c;
        return out;
    }

    static Esis parse(const std::string& text)
    {
        Esis esis;
        std::istringstream lines(text);
        std::map<std::string, std::string> pending;
        std::vector<size_t> open; // the open elements' indices
        for (std::string line; std::getline(lines, line);) {
            if (line.empty())
                continue;
            switch (line[0]) {
            case '(':
                open.push_back(esis.elements.size());
                esis.elements.push_back({line.substr(1), (int)open.size() - 1, pending, ""});
                pending.clear();
                break;
            case ')':
                if (!open.empty())
                    open.pop_back();
                break;
            case 'A': {
                std::istringstream words(line.substr(1));
                std::string name, type, value;
                words >> name >> type;
                std::getline(words, value);
                if (type != "IMPLIED")
                    pending[name] = value.empty() ? "" : value.substr(1);
                break;
            }
            case '-': {
                std::string data = unescape(line.substr(1));
                esis.data += data;
                if (!open.empty())
                    esis.elements[open.back()].text += data;
                break;
            }
            }
        }
        return esis;
    }
};
