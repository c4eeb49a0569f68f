// quorvane-man: writes the manual pages of quorvane and quorvane-solve, in
// roff, from the same option tables that their --help is made from.
//   quorvane-man quorvane|quorvane-solve VERSION DATE
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/options.hpp"
#include "app/solve_options.hpp"

namespace {

// Text for roff: backslashes and minus signs escaped, and no line that
// starts with a control character.
std::string roff(const std::string& text) {
    // The work takes two passes: the first escapes characters, the second guards line starts. Each
    // source character is looked at once, so a backslash added by an escape is not escaped again:
    // a-b\c becomes a\-b\ec.
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    std::string safe;
    // True at the start because the result often begins an output line, where a leading dot or
    // apostrophe would be read as a request. The zero-width \& keeps it as text, and prints
    // nothing when the result lands in mid-line.
    bool lineStart = true;
    for (char c : out) {
        if (lineStart && (c == '.' || c == '\'')) safe += "\\&";
        safe += c;
        lineStart = c == '\n';
    }
    return safe;
}

// The content of one manual page as plain text. Nothing in it is escaped yet: write() passes what
// it prints through roff(), so escaping here as well would show the escapes on the page.
struct Page {
    std::string name, summary, synopsis;
    std::vector<std::string> description;
    std::vector<app::OptionDoc> options;
    std::vector<std::pair<std::string, std::string>> terms;  // a KEYS list
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections;
    std::string seeAlso;
};

std::string upper(std::string s) {
    for (char& c : s) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return s;
}

// .TP takes the next line as the tag and what follows as the indented body, so every item needs
// its own .TP and a line break after the term.
void list(std::string& out, const std::vector<std::pair<std::string, std::string>>& items) {
    for (const auto& [term, text] : items) out += ".TP\n.B " + roff(term) + "\n" + roff(text) + "\n";
}

std::string write(const Page& p, const std::string& version, const std::string& date) {
    // The .TH arguments are title, section, date, source and manual name. The quotes keep a date
    // or version with spaces from splitting into further arguments.
    std::string out = ".TH " + roff(upper(p.name)) + " 6 \"" + roff(date) + "\" \"" + roff(p.name + " " + version) +
                      "\" \"Games\"\n";
    // Tools that index manual pages, such as whatis and apropos, look for this name, escaped dash
    // and summary on one line.
    out += ".SH NAME\n" + roff(p.name) + " \\- " + roff(p.summary) + "\n";
    out += ".SH SYNOPSIS\n.B " + roff(p.name) + "\n" + roff(p.synopsis) + "\n";
    out += ".SH DESCRIPTION\n";
    // .PP goes between paragraphs only, since .SH has already begun the first one.
    for (std::size_t i = 0; i < p.description.size(); ++i) out += (i ? ".PP\n" : "") + roff(p.description[i]) + "\n";
    out += ".SH OPTIONS\n";
    for (const app::OptionDoc& o : p.options) {
        // Inline font changes stand in place of .B so that one tag line can hold a bold flag and
        // an italic value: --seed with N gives \fB\-\-seed\fR \fIN\fR.
        out += ".TP\n\\fB" + roff(o.flag) + "\\fR";
        if (!o.value.empty()) out += " \\fI" + roff(o.value) + "\\fR";
        out += "\n" + roff(o.help) + "\n";
    }
    for (const auto& [title, items] : p.sections) {
        out += ".SH " + roff(title) + "\n";
        list(out, items);
    }
    out += ".SH SEE ALSO\n" + roff(p.seeAlso) + "\n";
    return out;
}

Page game() {
    Page p;
    p.name = "quorvane";
    p.summary = "a sliding-line colour puzzle";
    p.synopsis = "[OPTION]...";
    p.description = {
        "Quorvane is a puzzle for mouse and touch. The board is a square grid of coloured tiles, 3x3, 4x4 or 5x5. "
        "Drag along a row or a column and that line turns by one cell, the tile pushed off one end coming back at "
        "the other. START lays out a scrambled board and shows the goal: which row, or which column, each colour "
        "must fill. The puzzle is won when the board matches the goal exactly.",
        "Without options the game opens in a window. With --headless it runs the scripted runner instead: no "
        "window and no audio, driven by a script of commands read a line at a time (see the README of the "
        "source for its commands).",
    };
    // These rows follow the parser's table by themselves; the keys, files and exit statuses below
    // are written by hand and have to be changed along with the program.
    p.options = app::optionDocs();
    p.sections = {
        {"KEYS",
         {{"Ctrl+Q", "quit, on every screen"},
          {"Escape", "on the menu: quit; on a board: Go Back; over an advertisement: close it"},
          {"Space", "START"},
          {"arrow keys", "move the keyboard's cursor over the board's lines"},
          {"Shift+arrow", "turn the line through the cursor that way"},
          {"Tab, Shift+Tab", "move the focus over the buttons; Enter presses the focused one"},
          {"U, R, Ctrl+Z, Ctrl+Shift+Z", "undo and redo"},
          {"H", "a hint"},
          {"M", "sound on or off"}}},
        {"FILES",
         {{"$XDG_DATA_HOME/quorvane/records.json",
           "the records and the sound setting (~/.local/share/quorvane/records.json when XDG_DATA_HOME is not "
           "set); removing the package leaves it"},
          {"$XDG_STATE_HOME/quorvane/session.json",
           "the puzzles in progress, one for each board size, to continue at the next launch "
           "(~/.local/state/quorvane/session.json when XDG_STATE_HOME is not set); removed when nothing is left to "
           "continue"}}},
        {"EXIT STATUS",
         {{"0", "the run ended as asked"},
          {"1", "the system around the program failed it: a file or standard output that would not take a write, "
                "no display or no renderer"},
          {"2", "bad usage or bad input: an unknown or malformed option, a bad script line, a font that cannot be "
                "read"}}},
    };
    p.seeAlso = "quorvane-solve(6)";
    return p;
}

Page solve() {
    Page p;
    p.name = "quorvane-solve";
    p.summary = app::kSolveSummary;
    std::string usage = app::kSolveUsage;
    // The usage text starts with the program's name, which write() already prints in bold, so the
    // synopsis begins after the first space, at [--table. Without a space, npos + 1 wraps to 0 and
    // the whole text is kept.
    p.synopsis = usage.substr(usage.find(' ') + 1);
    p.description = {
        "quorvane-solve finds the shortest solution of each of Quorvane's puzzles and prints one line for each: "
        "STAGE LAYOUT PATTERN BEST LOWER SECONDS MOVES..., where BEST is the number of moves found and LOWER the "
        "proved lower bound (equal where the solution is proved shortest). The game's par for each puzzle comes "
        "from this table, compiled in.",
        "Searching 5x5 first builds its proof tables: 1.6 GB of memory and some minutes.",
    };
    for (const app::SolveOption& o : app::kSolveOptions) p.options.push_back({o.flag, o.value, o.help});
    p.sections = {{"EXIT STATUS",
                   {{"0", "done"},
                    {"1", "a stored solution does not solve, no solution was found, or a file could not be written"},
                    {"2", "bad usage, or a table file that cannot be read"}}}};
    p.seeAlso = "quorvane(6)";
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 3 || (args[0] != "quorvane" && args[0] != "quorvane-solve")) {
        std::cerr << "quorvane-man: usage: quorvane-man quorvane|quorvane-solve VERSION DATE\n";
        return 2;
    }
    // Flushing first makes a failed write, such as one to a full disk, show in the stream's state
    // before the exit status is chosen from it.
    std::cout << write(args[0] == "quorvane" ? game() : solve(), args[1], args[2]) << std::flush;
    return std::cout ? 0 : 1;
}
