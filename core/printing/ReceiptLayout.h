#pragma once
// The plain text a receipt printer prints for one guest request: heading, request number, the connection it
// came from, a rule, the body and a paper feed, with every line wrapped to the paper's width in columns
// (East Asian wide characters take two). Pure functions; safe from any thread.

#include "core/models/CustomerRequest.h"
#include "core/printing_text/ReceiptText.h"
#include "core/resources/IStringTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::printing {

struct ReceiptLayout {
    int columns = 42;   // characters per line of 80 mm paper in the printer's standard font
    int feedLines = 4;  // blank lines after the text, so that it clears the tear bar
};

// The display width of UTF-8 text in columns.
int displayWidth(std::string_view text);

// Breaks one line at spaces so that no piece is wider than `columns`; a longer word is cut.
std::vector<std::string> wrapLine(std::string_view line, int columns);

std::string layOutReceipt(std::int32_t requestNumber, std::string_view title, std::string_view configName,
                          std::string_view body, const ReceiptLayout& layout = {});

// The whole receipt of a request: the staff text of the body, with its time and recording lines.
std::string receiptText(std::int32_t requestNumber, std::string_view title, std::string_view configName,
                        const models::CustomerRequest& customerRequest,
                        const resources::IStringTable& strings, const printing_text::TimeSettings& time = {},
                        const ReceiptLayout& layout = {});

}  // namespace tallyvane::printing
