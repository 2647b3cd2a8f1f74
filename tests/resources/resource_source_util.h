/*
 * Reads the resource source files as lines and parses the "number, tab, text" tables of strings
 * and messages. Each problem is collected as an error line instead of stopping, so one run reports
 * them all. ReadTable reads its lines through ReadLines and resolves each text with Unescape; Join
 * turns the errors into one failure message, and Range builds inclusive lists of numbers. Every
 * path starts from kRoot.
 */
#pragma once
// Helpers shared by the checks of the source files from which the resource file, the message
// file and the help file are built.
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vltres {

// The source directory comes from the build-time macro VLT_RESOURCE_SOURCES.
inline const std::string kRoot = VLT_RESOURCE_SOURCES;

// A file that cannot be opened gives an empty vector rather than an error; the trailing '\r' of a
// CRLF line is dropped, so CRLF and LF files read the same.
inline std::vector<std::string> ReadLines(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

inline bool FileExists(const std::string &path) { return QFileInfo::exists(QString::fromStdString(path)); }

// Resolves the escapes \n, \t and \\; returns false for any other backslash sequence.
inline bool Unescape(const std::string &text, std::string &out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character has nothing to escape and counts as bad.
        if (i + 1 >= text.size())
            return false;
        char n = text[++i];
        if (n == 'n')
            out += '\n';
        else if (n == 't')
            out += '\t';
        else if (n == '\\')
            out += '\\';
        else
            return false;
    }
    return true;
}

// texts maps each number to its unescaped text; each entry of errors is one report led by path and
// line number.
struct Table {
    std::map<unsigned, std::string> texts; // unescaped
    std::vector<std::string> errors;
};

// Parses a "<number><TAB><text>" table and records every malformed line, duplicate number and
// byte outside printable Latin-1.
inline Table ReadTable(const std::string &path)
{
    Table t;
    auto lines = ReadLines(path);
    // An empty result covers both a missing file and an empty one.
    if (lines.empty())
        t.errors.push_back(path + ": missing or empty");
    int lineNo = 0;
    for (const auto &line : lines) {
        ++lineNo;
        std::string where = path + ":" + std::to_string(lineNo) + ": ";
        if (line.empty() || line[0] == '#')
            continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) {
            t.errors.push_back(where + "no number and tab");
            continue;
        }
        std::string num = line.substr(0, tab);
        // Allowing at most five digits keeps stoul within range; "99999" passes this check and is
        // then caught by the 65535 bound.
        if (num.find_first_not_of("0123456789") != std::string::npos || num.size() > 5) {
            t.errors.push_back(where + "bad number '" + num + "'");
            continue;
        }
        unsigned n = static_cast<unsigned>(std::stoul(num));
        if (n > 65535) {
            t.errors.push_back(where + "number above 65535");
            continue;
        }
        std::string raw = line.substr(tab + 1);
        std::string text;
        if (raw.empty()) {
            t.errors.push_back(where + "empty text");
            continue;
        }
        if (!Unescape(raw, text)) {
            t.errors.push_back(where + "bad escape");
            continue;
        }
        // The raw text is checked, so an escaped \t is allowed while a literal tab or other
        // control byte is reported; the entry is still stored.
        for (unsigned char c : raw) {
            if (c < 0x20 || c == 0x7f)
                t.errors.push_back(where + "control character in text");
        }
        // The text cannot be empty here, because raw is not empty and each escape yields one
        // character, so front() and back() are always valid.
        if (text.front() == ' ' || text.back() == ' ')
            t.errors.push_back(where + "text begins or ends with a blank");
        // For a duplicate number the first text is kept and the later line is reported.
        if (!t.texts.emplace(n, text).second)
            t.errors.push_back(where + "number " + num + " appears twice");
    }
    return t;
}

// Each error ends with a newline, so the joined report prints one error per line.
inline std::string Join(const std::vector<std::string> &v)
{
    std::string s;
    for (const auto &e : v)
        s += e + "\n";
    return s;
}

// Both ends are included, so Range(6051, 6055) gives five numbers; when a is greater than b the
// list is empty.
std::vector<unsigned> Range(unsigned a, unsigned b)
{
    std::vector<unsigned> v;
    for (unsigned i = a; i <= b; ++i)
        v.push_back(i);
    return v;
}


} // namespace vltres
