// What is wrong with a picture, and where.
#pragma once

#include <string>
#include <string_view>

namespace picc {

// A place in a file, counted from 1. Line 0 means the file as a whole.
struct Location {
    int line = 0;
    int column = 0;
};

struct Diagnostic {
    Location where;
    std::string message;
};

// "file:line:column: message", or "file: message" for the file as a whole.
std::string format_diagnostic(std::string_view file, const Diagnostic& diagnostic);

// Where each cell of a picture came from: the line and column of its character and of its
// colour. A binary picture gives row and column (from 1) for both.
struct CellLocator {
    int first_character_line = 1; // line of row 0 of the characters grid
    int first_colour_line = 1;    // line of row 0 of the colours grid
    int characters_header_line = 0;
    int colours_header_line = 0;

    Location character(int row, int column) const {
        return {first_character_line + row, column + 1};
    }
    Location colour(int row, int column) const { return {first_colour_line + row, column + 1}; }
    Location characters_grid() const { return {characters_header_line, 1}; }
    Location colours_grid() const { return {colours_header_line, 1}; }
};

} // namespace picc
