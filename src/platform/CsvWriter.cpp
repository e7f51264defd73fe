#include "platform/CsvWriter.h"

namespace tavrine {

void CsvWriter::appendField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (char c : field) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void CsvWriter::writeRow(const CsvRow& fields) {
    // A row of one empty field would otherwise be an empty line, which readers take for no row at all.
    if (fields.size() == 1 && fields[0].empty()) {
        text_.append("\"\"\r\n");
        return;
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text_.push_back(',');
        appendField(text_, fields[i]);
    }
    text_.append("\r\n");
}

std::string csvText(const std::vector<CsvRow>& rows) {
    CsvWriter writer;
    for (const auto& row : rows)
        writer.writeRow(row);
    return writer.text();
}

} // namespace tavrine
