#pragma once

#include <string>

// Whether text is one or more items "%f\t" of non-negative intervals and nothing else: digits,
// a point, exactly six digits, a tab. Checked by hand, item by item, since a regular expression
// over thousands of items recurses too deeply.
bool isIntervalItems(const std::string& text);

// How many items text holds: one tab ends each.
long intervalItemCount(const std::string& text);
