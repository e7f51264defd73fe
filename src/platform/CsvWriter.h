#pragma once
// The program's CSV writer: UTF-8, "," between fields, CRLF after every row, RFC 4180 quoting. A field
// that holds a comma, a double quotation mark, a carriage return or a line feed is written between
// double quotation marks with its quotation marks doubled; every other field is written as it is.

#include <string>
#include <string_view>
#include <vector>

namespace tavrine {

using CsvRow = std::vector<std::string>;

class CsvWriter {
public:
    void writeRow(const CsvRow& fields);
    const std::string& text() const { return text_; }

    static void appendField(std::string& out, std::string_view field);

private:
    std::string text_;
};

// All rows as one CSV text.
std::string csvText(const std::vector<CsvRow>& rows);

} // namespace tavrine
