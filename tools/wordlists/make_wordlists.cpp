// Writes the word lists that ship with the program into a folder:
//   FullWordList.txt   every word of a dictionary file made of the letters a-z only
//   AllTwoLetter.txt   aa .. zz         (676 entries)
//   AllThreeLetter.txt aaa .. zzz       (17,576 entries)
//   AllFourLetter.txt  aaaa .. zzzz     (456,976 entries)
// One entry per line, CR LF line ends, and one empty line at the end.
//
// usage: make_wordlists DICTIONARY OUTPUT_FOLDER
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

namespace {

bool allLowerLetters(const std::string &w) {
    return !w.empty() &&
           std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool writeAllOfLength(const std::string &path, int length) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string name(length, 'a');
    for (;;) {
        out << name << "\r\n";
        int i = length - 1;
        while (i >= 0 && name[i] == 'z')
            name[i--] = 'a';
        if (i < 0)
            break;
        ++name[i];
    }
    out << "\r\n";
    return bool(out);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: make_wordlists DICTIONARY OUTPUT_FOLDER\n";
        return 2;
    }
    const std::string folder = argv[2];
    std::ifstream dict(argv[1], std::ios::binary);
    if (!dict) {
        std::cerr << "make_wordlists: cannot read the dictionary " << argv[1] << "\n";
        return 1;
    }
    std::set<std::string> words;
    std::string line;
    while (std::getline(dict, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (allLowerLetters(line))
            words.insert(line);
    }
    if (words.empty()) {
        std::cerr << "make_wordlists: no lower-case words in " << argv[1] << "\n";
        return 1;
    }
    std::ofstream full(folder + "/FullWordList.txt", std::ios::binary | std::ios::trunc);
    for (const std::string &w : words)
        full << w << "\r\n";
    full << "\r\n";
    if (!full || !writeAllOfLength(folder + "/AllTwoLetter.txt", 2) ||
        !writeAllOfLength(folder + "/AllThreeLetter.txt", 3) ||
        !writeAllOfLength(folder + "/AllFourLetter.txt", 4)) {
        std::cerr << "make_wordlists: cannot write into " << folder << "\n";
        return 1;
    }
    return 0;
}
