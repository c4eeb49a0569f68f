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
    // Escaping takes two passes. The first rewrites characters anywhere in the text, so "--font"
    // becomes "\-\-font"; the second only adds a prefix at line starts. The result is roff source,
    // so a text must come through here once: a second call would escape the backslashes of the
    // first.
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    // This pass has to follow the first, because the backslash of the \& it adds would otherwise
    // be turned into \e.
    std::string safe;
    // The first character counts as a line start, so ".B x" comes out as "\&.B x" and is printed
    // instead of obeyed. Where the text lands in the middle of a line, as after \fB, the mark does
    // no harm, since it prints with no width.
    bool lineStart = true;
    for (char c : out) {
        if (lineStart && (c == '.' || c == '\'')) safe += "\\&";
        safe += c;
        lineStart = c == '\n';
    }
    return safe;
}

// A section: paragraphs, then a list of terms, then paragraphs after it.
struct Section {
    std::string title;
    std::vector<std::string> before;
    // Term and text, printed in this order by section(). A term has to fit on one line, since .TP
    // takes the one line after it as the tag.
    std::vector<std::pair<std::string, std::string>> items;
    std::vector<std::string> after;
    bool commandTerms = false;  // terms are a command and its arguments, the arguments in capitals
};

// Everything write() needs for one page, held as plain text: escaping and font changes are put in
// while printing, so a backslash or minus sign is written here as itself. The standard headings
// come from write(); sections holds only what goes between OPTIONS and SEE ALSO.
struct Page {
    std::string name, summary, synopsis;
    std::vector<std::string> description;
    std::vector<app::OptionDoc> options;
    std::vector<Section> sections;
    std::string seeAlso;
};

// Changes ASCII letters only, whatever the locale, so "quorvane-solve" gives "QUORVANE-SOLVE". It
// has to run before roff(), whose \e escape would not survive being capitalised.
std::string upper(std::string s) {
    for (char& c : s) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return s;
}

// A command's term: its words in bold, and the arguments (written in
// capitals) in italics, brackets and commas as they are.
std::string commandTerm(const std::string& term) {
    std::string out;
    std::size_t i = 0;
    // Each turn takes the word up to the next separator, then copies the separator itself: "press
    // X Y" becomes "\fBpress\fR \fIX\fR \fIY\fR".
    while (i < term.size()) {
        const std::size_t end = term.find_first_of(" ,[]", i);
        const std::string word = term.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (!word.empty()) {
            // A word without a single lowercase letter is an argument, so one of digits alone
            // would be too. A bar does not split words: in "pad BUTTON [down|up]" the literal
            // choice "down|up" stays one bold word, while BUTTON is italic.
            const bool argument = word.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
            out += (argument ? "\\fI" : "\\fB") + roff(word) + "\\fR";
        }
        if (end == std::string::npos) break;
        out += term[end];
        i = end + 1;
    }
    return out;
}

// Each text ends with a newline, which the other writers of out keep to as well: a request such as
// .PP or .SH is only recognised at the start of a line.
void paragraphs(std::string& out, const std::vector<std::string>& texts) {
    for (const std::string& t : texts) out += ".PP\n" + roff(t) + "\n";
}

void section(std::string& out, const Section& s) {
    out += ".SH " + roff(s.title) + "\n";
    paragraphs(out, s.before);
    // Font codes are added around text that roff() has already escaped, because their own
    // backslashes must stay as they are. "Ctrl+Q" becomes "\fBCtrl+Q\fR" on the line after .TP,
    // and the explanation follows on the next.
    for (const auto& [term, text] : s.items)
        out += ".TP\n" + (s.commandTerms ? commandTerm(term) : "\\fB" + roff(term) + "\\fR") + "\n" + roff(text) + "\n";
    paragraphs(out, s.after);
}

// Builds the page in one string, from the .TH title line, which has to come first, to SEE ALSO.
// The order of the standard headings is fixed here, and a page's own sections are placed after
// OPTIONS in the order of p.sections.
std::string write(const Page& p, const std::string& version, const std::string& date) {
    // Section 6 is the one for games, and the cross-references in seeAlso name the same number.
    // The date and the name with its version are in quotes because a space would otherwise split
    // them into separate arguments.
    std::string out = ".TH " + roff(upper(p.name)) + " 6 \"" + roff(date) + "\" \"" + roff(p.name + " " + version) +
                      "\" \"Games\"\n";
    // Names, paths and fields are not broken across lines, nor spaced out to fill one.
    out += ".nh\n.ad l\n";
    // The one-line "name \- summary" form is what whatis and apropos pick up for their index.
    out += ".SH NAME\n" + roff(p.name) + " \\- " + roff(p.summary) + "\n";
    // The .B request makes just its own line bold; the synopsis on the next line is plain and is
    // filled onto the same printed line, so it must not start with the program's name.
    out += ".SH SYNOPSIS\n.B " + roff(p.name) + "\n" + roff(p.synopsis) + "\n";
    out += ".SH DESCRIPTION\n";
    for (std::size_t i = 0; i < p.description.size(); ++i) out += (i ? ".PP\n" : "") + roff(p.description[i]) + "\n";
    out += ".SH OPTIONS\n";
    for (const app::OptionDoc& o : p.options) {
        out += ".TP\n\\fB" + roff(o.flag) + "\\fR";
        // The value stays on the flag's line, so that .TP takes both as the tag. An option without
        // a value ends after the bold flag, with no trailing space or empty italics.
        if (!o.value.empty()) out += " \\fI" + roff(o.value) + "\\fR";
        out += "\n" + roff(o.help) + "\n";
    }
    for (const Section& s : p.sections) section(out, s);
    out += ".SH SEE ALSO\n" + roff(p.seeAlso) + "\n";
    return out;
}

// Only the options come from a table; the rest of the page is text kept by hand, so a change to
// the program's keys, script commands, state members, file paths or exit statuses has to be
// repeated here.
Page game() {
    Page p;
    p.name = "quorvane";
    p.summary = "a sliding-line colour puzzle";
    p.synopsis = "[OPTION]...";
    p.description = {
        "Quorvane is a puzzle for mouse and touch. The board is a square grid of coloured tiles, 3x3, 4x4 or 5x5. "
        "Drag along a row or a column and that line turns by one cell, the tile pushed off one end coming back at "
        "the other. START lays out a scrambled board and shows the goal: which row, or which column, each colour "
        "must fill. The puzzle is won when the board matches the goal exactly; every colour in a line of its own, "
        "but not the goal's lines, is not yet a win.",
        "Each puzzle has a par, the fewest moves that solve it, proved for every one of the 108 puzzles. The timer "
        "runs from START to the win; the win card shows the time and the moves against par, and the menu's cards "
        "keep each board's best time, fewest moves, puzzles solved and wins in par. A hint marks a next move of a "
        "shortest way from the board as it stands; a puzzle solved with a hint sets no record. Undo takes back a "
        "turn, restart goes back to the puzzle's scrambled board, and redo makes an undone turn again. Go Back "
        "keeps the puzzle in progress, even when the game is closed: the menu's Continue button brings it back. A "
        "stand-in full-screen advertisement comes after the second win of a run and then after every third.",
        "Every colour also has its own shape (circle, triangle, square, cross, star). The window can be resized "
        "freely; every screen is laid out for its size, upright or on its side. With --reduced-motion a turned "
        "line stands in its new cells at once. Without a sound card the game plays silent; without a display the "
        "window cannot open, and says so.",
        "Without options the game opens in a window. With --headless it runs the scripted runner instead: no "
        "window and no audio, driven by a script of commands read a line at a time from standard input or from "
        "the --script file (see SCRIPT COMMANDS), which prints the game's state as JSON and writes screenshots "
        "and snapshots.",
    };
    p.options = app::optionDocs();
    // The braces fill Section in the order of its fields: title, before, items, after.
    // commandTerms is left out and stays false, so each key name is bold as a whole.
    Section keys{"KEYS", {"In the window:"},
                 {{"Ctrl+Q", "quit, on every screen"},
                  {"Escape", "on the menu: quit; on a board: Go Back; over an advertisement: close it"},
                  {"Space", "START"},
                  {"Enter", "press the focused button, or START when none is focused; over an advertisement: close it"},
                  {"arrow keys", "show the keyboard's cursor and move it: up and down mark a row, left and right a "
                                 "column"},
                  {"Shift+arrow", "turn the line through the cursor that way (its row for left and right, its "
                                  "column for up and down)"},
                  {"Tab, Shift+Tab", "move the focus over the buttons"},
                  {"U, Ctrl+Z", "undo a turn"},
                  {"R, Ctrl+Shift+Z", "redo it"},
                  {"H", "a hint"},
                  {"M", "sound on or off"}},
                 {"The mouse: drag along a row or a column, starting on its tiles, to turn it; the buttons at the "
                  "bottom left undo, go back to the scrambled board and ask for a hint, and the speaker at the "
                  "bottom right turns the sound on or off."}};
    // The closing true sets commandTerms, which makes the terms below follow a spelling rule:
    // words to be typed contain lowercase letters, and placeholders have none. "ad-result TYPE
    // LOADED [W H]" thus prints ad-result in bold and the other words in italics, with the
    // brackets in plain type.
    Section commands{
        "SCRIPT COMMANDS",
        {"With --headless, the script holds one command a line. A # starts a comment; blank lines are skipped. "
         "Lines end at a newline, a CR LF or a lone CR, and are at most 64 KiB; a UTF-8 byte order mark at the "
         "start is skipped. A bad line (a line that is not UTF-8 among them) stops the run with "
         "\"script:LINE: what is wrong\" on standard error and exit status 2. The room the rules see is 720 by "
         "1280 points; the display the game is laid out and drawn on is --display (720x1280 unless given)."},
        {{"frames N", "run N frames, 30 a second, N from 1 to 1000000000; a run never passes frame 1000000000"},
         {"press X Y", "the pointer goes down at room point (X, Y): the rules' raw input, exactly as written"},
         {"release X Y", "the pointer goes up at room point (X, Y)"},
         {"tap X Y", "a finger's tap at display point (X, Y), as the window's taps go: it reaches the game's own "
                     "controls (Continue, undo, restart, hint, the sound) and the rules' buttons"},
         {"random V", "the next random draw returns V"},
         {"ad-result TYPE LOADED [W H]", "the advertising service reports a load result: LOADED is true or false, "
                                         "W and H a banner's size from 0 to 100000"},
         {"key NAME", "a key of the window's: left, right, up, down (the keyboard's cursor), shift+left and the "
                      "other arrows (turn the line through it), tab, shift+tab, enter, space, escape, h (a hint, "
                      "searched at once), u, r, ctrl+z, ctrl+shift+z (undo and redo), m (the sound), b (read the "
                      "board), s (say the status line)"},
         {"pad BUTTON [down|up]", "a gamepad's button, pressed and let go (down or up: only pressed, only let go): "
                                  "dpup, dpdown, dpleft, dpright as the arrows (on the menu as tab and shift+tab) and, "
                                  "while a is down, as shift and an arrow; a alone as enter on the focused control; "
                                  "x undo, y a hint, b Go Back, start START, leftshoulder and rightshoulder as "
                                  "shift+tab and tab"},
         {"undo", "take back the running puzzle's last turn, at once; nothing when there is none"},
         {"redo", "make the last undone turn again"},
         {"restart", "go back to the running puzzle's scrambled board"},
         {"state", "print the whole state as one JSON line (see STATE LINE)"},
         {"layout", "print where each drawn part stands, one JSON line in display pixels: "
                    "{\"display\":[W,H], \"safe\":[L,T,R,B], \"items\":[{\"name\":\"board\", \"box\":[X,Y,W,H]}, ...]} "
                    "(printed without the spaces); "
                    "the names are board, goal, moves, timer, tutorial, hint, card, start, go_back, undo, restart, "
                    "ask_hint, sound, the menu's card_3x3, continue_3x3 and records_3x3 (and the same for 4x4 and "
                    "5x5), and banner, each only while the screen shows it"},
         {"screenshot FILE", "write the picture as a screen of the display's size shows it, as a PNG; FILE is the "
                             "rest of the line"},
         {"save FILE", "write a snapshot: the whole game between two frames as one JSON document (not the "
                       "records, which are the device's)"},
         {"load FILE", "rebuild the game from a snapshot, exactly: the same state and the same future for the same "
                       "script. A file that is missing, unreadable, of another version or not a snapshot of this "
                       "game stops the run as a bad line, naming what is wrong"}},
        {"save and screenshot to /dev/stdout write at standard output's own place, after what was printed. The "
         "runner keeps records only with --records; a records save that waits more than 2 s for another copy's "
         "lock, or meets a file no one may write, ends the run with status 1."},
        true};
    Section state{
        "STATE LINE",
        {"The state command prints one JSON object with these members, in this order:"},
        {{"frame", "the frames run so far"},
         {"room", "the room the game is in: splash_room, menu_room, st3b_room, st4b_room or st5b_room"},
         {"global", "the fields every object shares: look (1 while swipes act, 0 after a win), horz and vert (the "
                    "row or column handle pressed last, 0 for none), num (the scramble's layout, 1 to 9), time1 "
                    "(the puzzle's timer count), timelock (1 stops the timer), admoby (the advertising cadence's "
                    "counter, 0 to 3)"},
         {"display", "width and height of the display"},
         {"banner", "x, y, width and height of the banner where the game placed it, or null"},
         {"instances", "every instance in creation order: id, object (its type), x, y, sprite (or null), image, "
                       "bbox (its hit area: left, top, right, bottom; or null), alarm (its two alarms in frames to "
                       "go, -1 when off) and fields (its own fields by name)"},
         {"events", "what happened since the last state line, each with its frame and kind: sound (with name), "
                    "log (with text) or ad (with op: initialise with id, add_banner with unit and size, "
                    "banner_width, move_banner with x and y, load_interstitial, show_interstitial); at most 10000 "
                    "are kept"},
         {"events_dropped", "only when more events came than were kept: how many were not"},
         {"drawn", "the last frame's draw list: items of sprite, image, x and y, and items of text, x and y"},
         {"puzzle", "the running puzzle: running, moves, par (or null), assisted (a hint was shown) and hint (the "
                    "hint's move, such as r2+ for row 2 to the right or c3- for column 3 up; or null)"},
         {"records", "for each board, 3x3, 4x4 and 5x5: best_seconds and fewest_moves (null until a record), "
                     "solved and in_par"}},
        {}};
    // The font path repeats the fallback that src/app/main.cpp gives QUORVANE_FONT_FILE, so the
    // two go together.
    Section files{
        "FILES",
        {},
        {{"$XDG_DATA_HOME/quorvane/records.json",
          "the records and the sound setting: each board's and each of the 108 puzzles' records, the wins by "
          "moves over par, and the days with a daily puzzle solved and their streak "
          "(~/.local/share/quorvane/records.json when XDG_DATA_HOME is not set "
          "as an absolute path), written atomically when they change; --records names another file"},
         {"$XDG_DATA_HOME/quorvane/records.json.lock",
          "the lock that copies of the game sharing the records take while they save; each save adds this "
          "copy's wins to what the others saved"},
         {"$XDG_DATA_HOME/quorvane/records.json.bad-TIME",
          "a records file that could not be read, moved aside with a warning"},
         {"$XDG_STATE_HOME/quorvane/session.json",
          "the puzzles in progress, one for each board size, to continue at the next launch "
          "(~/.local/state/quorvane/session.json when XDG_STATE_HOME is not set as an absolute path); removed "
          "when nothing is left to continue. One of another version, or a corrupt one, is dropped with a line "
          "on standard error"},
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
          "the font, from the fonts-dejavu-core package; --font names another. The game reads no other file of "
          "its own: its art and sounds are drawn in code"}},
        {}};
    Section install{
        "INSTALLATION",
        {"The package installs the game as /usr/games/quorvane and the par table's tool as "
         "/usr/games/quorvane-solve. /usr/games is on the PATH of every user but root, so a player starts the game "
         "from the desktop's menu (Games, Logic) or by typing quorvane; root would type /usr/games/quorvane. The "
         "package also installs the menu entry, the icons, the software centres' metadata, these manual pages, "
         "and the copyright and changelog in /usr/share/doc/quorvane.",
         "apt remove quorvane removes every file of the package. The package has no configuration files, so "
         "there is nothing left for apt purge to remove. The records and the puzzles in progress in each user's "
         "home (see FILES) stay, as with every game; removing ~/.local/share/quorvane and "
         "~/.local/state/quorvane forgets them."},
        {},
        {}};
    // These have to match what src/app/main.cpp returns: fail() gives 2, for instance for an
    // unreadable script, while a std::runtime_error in the window, or a failed records save seen
    // by endStatus(), gives 1.
    Section exit{
        "EXIT STATUS",
        {"For the window and the scripted runner alike:"},
        {{"0", "the run ended as asked"},
         {"1", "the system around the program failed it: a file or standard output that would not take a write (a "
               "full disk, a closed reader), a records save that failed at any time (said again at the end), no "
               "display or no renderer"},
         {"2", "bad usage or bad input: an unknown or malformed option, a script that is not a readable file, a "
               "bad script line, a font that cannot be read, a --records file that is not a records file (left "
               "as it is)"}},
        {}};
    // The terms here are in capitals without being arguments; with commandTerms set, commandTerm()
    // would take HOME for a placeholder and print it in italics.
    Section env{"ENVIRONMENT",
                {},
                {{"XDG_DATA_HOME", "where the records are kept (an absolute path; otherwise ignored with a note)"},
                 {"XDG_STATE_HOME", "where the puzzles in progress are kept (likewise)"},
                 {"HOME", "the home under which both are kept when those are not set"}},
                {}};
    // This list, not the order of the definitions above, decides the order on the page: the
    // environment comes right after the files, and the exit statuses last. Other texts point to
    // sections by title, as "see SCRIPT COMMANDS" does, so a changed title has to be changed there
    // too.
    p.sections = {keys, commands, state, files, env, install, exit};
    p.seeAlso = "quorvane-solve(6)";
    return p;
}

Page solve() {
    Page p;
    p.name = "quorvane-solve";
    p.summary = app::kSolveSummary;
    std::string usage = app::kSolveUsage;
    // Drops the usage's first word, up to and including the first space, since write() prints the
    // program's name itself. With no space, find() returns npos, adding 1 wraps to 0, and the
    // whole usage is kept.
    p.synopsis = usage.substr(usage.find(' ') + 1);
    p.description = {
        "quorvane-solve finds the shortest solution of each of Quorvane's puzzles and prints one line for each: "
        "STAGE LAYOUT PATTERN BEST LOWER SECONDS MOVES..., where BEST is the number of moves found and LOWER the "
        "proved lower bound (equal where the solution is proved shortest). The game's par for each puzzle comes "
        "from this table, compiled in.",
        "Searching 5x5 first builds its proof tables: 1.6 GB of memory and some minutes.",
    };
    // Copied field by field because the solver's table has its own entry type, while write() takes
    // OptionDoc.
    for (const app::SolveOption& o : app::kSolveOptions) p.options.push_back({o.flag, o.value, o.help});
    p.sections = {{"EXIT STATUS",
                   {},
                   {{"0", "done"},
                    {"1", "a stored solution does not solve, no solution was found, or a file could not be written"},
                    {"2", "bad usage, or a table file that cannot be read"}},
                   {}}};
    p.seeAlso = "quorvane(6)";
    return p;
}

}  // namespace

// Prints the page on standard output, for the caller to redirect. Status 2 means wrong arguments
// and 1 a failed write; VERSION and DATE are taken as they come and escaped by write().
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The count is tested first, so args[0] is read only when it exists. Refusing other names here
    // also lets the choice below treat anything but "quorvane" as the solver.
    if (args.size() != 3 || (args[0] != "quorvane" && args[0] != "quorvane-solve")) {
        std::cerr << "quorvane-man: usage: quorvane-man quorvane|quorvane-solve VERSION DATE\n";
        return 2;
    }
    // The flush pushes the buffered text out before the stream is tested; without it a full disk
    // could show up only after the status had been decided.
    std::cout << write(args[0] == "quorvane" ? game() : solve(), args[1], args[2]) << std::flush;
    return std::cout ? 0 : 1;
}
