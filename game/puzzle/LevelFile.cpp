/*
 * Reads the text form of a level into a LevelFile and writes it back. Parsing goes from top to
 * bottom: three header numbers, one line per grid row, then an optional strip line. It stops at
 * the first problem, with a line number counted from 1 and a message. The helpers work on views
 * into the caller's text, so that text must outlive the call, while the parsed cells are stored as
 * values.
 */
#include "game/puzzle/LevelFile.hpp"

#include <charconv>

namespace ferlow {
namespace {

// Includes the carriage return, so trimming also removes what a CRLF line end leaves behind.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
// Narrower than isSpace: on a CRLF line the carriage return does not cut and stays on the last
// token.
bool isSeparator(char c) {
    return c == ' ' || c == '\t';
}

// Returns a view of the same characters; a text of nothing but white space becomes empty, which
// the callers use as the test for a blank line.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A piece of the file quoted in an error: short, and printable whatever the bytes were.
std::string quote(std::string_view s) {
    // Counts bytes of input: a piece of 41 bytes shows its first 40 and then three dots.
    constexpr size_t kMax = 40;
    std::string out = "'";
    for (size_t i = 0; i < s.size() && i < kMax; ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (s.size() > kMax) out += "...";
    return out + "'";
}

// A 32-bit signed decimal with an optional sign; white space around it is ignored.
std::optional<int32_t> parseInt(std::string_view s) {
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // from_chars accepts a minus sign itself, so without this check "+-5" would pass as -5.
    if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
    // Wider than the result because the sign is applied afterwards: for -2147483648 the digits
    // alone do not fit in 32 bits.
    int64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The end test refuses trailing characters, as in "12abc"; the error code covers digits too
    // long even for 64 bits.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

// A text with n line feeds gives n + 1 lines, so a final line feed leaves an empty last line and
// an empty text gives one empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
}

// Cuts at every space and tab: two separators in a row make an empty token.
void splitTokens(std::string_view line, std::vector<std::string_view>& out, size_t limit) {
    out.clear();
    size_t start = 0;
    // The step at i == line.size() emits the last token, so even an empty line gives one token.
    // Once the limit is reached the rest of the line is not looked at.
    for (size_t i = 0; i <= line.size() && out.size() < limit; ++i) {
        if (i == line.size() || isSeparator(line[i])) {
            out.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
}

// TYPE or TYPE:N; anything after a second colon is ignored.
std::optional<CellSpec> parseCell(std::string_view token, int line, LevelFileError& error) {
    std::string_view typeText = token;
    std::string_view countText;
    bool hasCount = false;
    if (size_t colon = token.find(':'); colon != std::string_view::npos) {
        typeText = token.substr(0, colon);
        countText = token.substr(colon + 1);
        if (size_t second = countText.find(':'); second != std::string_view::npos)
            countText = countText.substr(0, second);
        // Set even when nothing follows the colon, so "TYPE:" is an error in the count and not a
        // cell with zero turns.
        hasCount = true;
    }
    auto type = parseElementType(typeText);
    if (!type) {
        error = {line, "unknown block type " + quote(trim(typeText))};
        return std::nullopt;
    }
    CellSpec cell{*type, 0};
    if (hasCount) {
        auto turns = parseInt(countText);
        if (!turns) {
            error = {line,
                     "turn count " + quote(countText) + " of " + quote(token) + " is not a whole number"};
            return std::nullopt;
        }
        cell.turns = *turns;
    }
    return cell;
}

// The index counts from 0 and the reported line from 1. A blank line counts as missing, so the
// header cannot have gaps.
std::optional<int32_t> readHeader(const std::vector<std::string_view>& lines, size_t index, const char* what,
                                  LevelFileError& error) {
    int line = static_cast<int>(index) + 1;
    if (index >= lines.size() || trim(lines[index]).empty()) {
        error = {line, std::string("missing the ") + what};
        return std::nullopt;
    }
    auto value = parseInt(lines[index]);
    if (!value)
        error = {line, std::string(what) + " " + quote(trim(lines[index])) + " is not a whole number"};
    return value;
}

// Accepts 1 up to and including the limit. The casts to size_t in parse rely on the value being
// positive.
bool checkSide(int32_t value, int line, const char* what, LevelFileError& error) {
    if (value < 1) {
        error = {line, std::string(what) + " " + std::to_string(value) + " must be at least 1"};
        return false;
    }
    if (value > LevelFile::kMaxSide) {
        error = {line, std::string(what) + " " + std::to_string(value) + " is above the limit of " +
                           std::to_string(LevelFile::kMaxSide)};
        return false;
    }
    return true;
}

}  // namespace

LevelFileResult LevelFile::parse(std::string_view text) {
    // Editors on some systems start a UTF-8 file with a byte order mark; it is not part of the level.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::vector<std::string_view> lines = splitLines(text);
    LevelFileError error;

    auto rows = readHeader(lines, 0, "row count", error);
    if (!rows) return error;
    auto cols = readHeader(lines, 1, "column count", error);
    if (!cols) return error;
    auto par = readHeader(lines, 2, "par", error);
    if (!par) return error;
    // Runs after all three numbers are read, so a missing par is reported ahead of a row count out
    // of range.
    if (!checkSide(*rows, 1, "row count", error) || !checkSide(*cols, 2, "column count", error)) return error;
    // Multiplied in 64 bits, so the product cannot overflow before it is compared.
    if (int64_t{*rows} * *cols > kMaxCells)
        return LevelFileError{2, "a grid of " + std::to_string(*cols) + " x " + std::to_string(*rows) +
                                     " cells is above the limit of " + std::to_string(kMaxCells) + " cells"};

    LevelFile level;
    level.rows = *rows;
    level.cols = *cols;
    level.par = *par;
    const auto width = static_cast<size_t>(*cols);
    std::vector<std::string_view> tokens;
    tokens.reserve(width);
    for (int32_t y = 0; y < *rows; ++y) {
        const size_t index = 3 + static_cast<size_t>(y);
        const int line = static_cast<int>(index) + 1;
        if (index >= lines.size() || trim(lines[index]).empty())
            return LevelFileError{line, "missing row " + std::to_string(y) + " (the header asks for " +
                                            std::to_string(*rows) + " rows)"};
        // Cells are only read once the row is there, so the memory follows the text, not the header.
        if (y == 0) level.cells.reserve(std::min(static_cast<size_t>(*rows) * width, text.size()));
        // The limit makes anything after the last wanted cell a remark: with three columns, "a b c
        // note" gives a, b and c.
        splitTokens(lines[index], tokens, width);
        if (tokens.size() < width)
            return LevelFileError{line, "row " + std::to_string(y) + " has " + std::to_string(tokens.size()) +
                                            " cells, the header asks for " + std::to_string(width)};
        for (size_t x = 0; x < width; ++x) {
            if (tokens[x].empty())
                return LevelFileError{line,
                                      "cell " + std::to_string(x) +
                                          " is empty (cells are separated by exactly one space or tab)"};
            auto cell = parseCell(tokens[x], line, error);
            if (!cell) return error;
            // Cells are stored row by row, so (x, y) lands at y * cols + x; with three columns,
            // (1, 2) is entry 7.
            level.cells.push_back(*cell);
        }
    }

    // Only the line right after the grid can hold the strip. With a blank line in between it is
    // not found, and no error is raised.
    const size_t stripIndex = 3 + static_cast<size_t>(*rows);
    if (stripIndex < lines.size()) {
        const int line = static_cast<int>(stripIndex) + 1;
        std::string_view stripLine = trim(lines[stripIndex]);
        // Trimmed beforehand so a trailing space makes no empty block. A line of n characters has
        // at most n + 1 tokens, so this limit never cuts one off.
        splitTokens(stripLine, tokens, stripLine.size() + 1);
        std::string keyword(trim(tokens.front()));
        for (char& c : keyword)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (keyword == "strip") {
            // Set apart from the blocks, so a bare "strip" line means a strip without blocks, and
            // toText keeps that distinct from no strip.
            level.hasStrip = true;
            for (size_t i = 1; i < tokens.size(); ++i) {
                if (tokens[i].empty())
                    return LevelFileError{line,
                                          "strip block " + std::to_string(i - 1) +
                                              " is empty (blocks are separated by exactly one space or tab)"};
                auto cell = parseCell(tokens[i], line, error);
                if (!cell) return error;
                level.strip.push_back(*cell);
            }
        }
    }
    return level;
}

// Writes the layout parse reads, with single spaces between cells. Remarks after a row are not
// kept, and a cell written as TYPE:0 comes out as TYPE, which parses to the same zero turns.
std::string LevelFile::toText() const {
    auto token = [](const CellSpec& c) {
        std::string t = elementTypeName(c.type);
        if (c.turns != 0) t += ":" + std::to_string(c.turns);
        return t;
    };
    std::string out = std::to_string(rows) + "\n" + std::to_string(cols) + "\n" + std::to_string(par) + "\n";
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < cols; ++x) {
            if (x) out += ' ';
            out += token(cell(x, y));
        }
        out += '\n';
    }
    if (hasStrip) {
        out += "strip";
        for (const auto& c : strip) out += " " + token(c);
        out += '\n';
    }
    return out;
}

}  // namespace ferlow
