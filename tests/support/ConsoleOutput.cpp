/*
 * Checks console text against a strict item format in one forward scan, and counts items by their
 * tabs.
 */
#include "support/ConsoleOutput.h"

#include <algorithm>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool isIntervalItems(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t wholeStart = i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
        }
        // At least one digit must come before the point, so ".500000\t" and "-0.500000\t" both
        // fail here.
        if (i == wholeStart || i >= text.size() || text[i] != '.') {
            return false;
        }
        ++i;
        for (int decimal = 0; decimal < 6; ++decimal, ++i) {
            if (i >= text.size() || !isDigit(text[i])) {
                return false;
            }
        }
        if (i >= text.size() || text[i] != '\t') {
            return false;
        }
        // For "12.345678\t" this leaves i at 10, the text's size, so the loop ends and the text
        // passes.
        ++i;
    }
    return true;
}

long intervalItemCount(const std::string& text) {
    return static_cast<long>(std::count(text.begin(), text.end(), '\t'));
}
