/*
 * Builds a receipt as one UTF-8 string in which each line fits the paper's width. receiptText gets
 * the body text of a request and hands it to layOutReceipt, which stacks title, number, connection
 * name, rule, body and feed, passing each text block through wrapLine. Wrapping measures words
 * with displayWidth and cuts those that are too wide, and both walk the text by code point so that
 * a multi-byte character is never split. No state is kept between calls.
 */
#include "core/printing/ReceiptLayout.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace tallyvane::printing {

namespace {

// Combining marks and format characters take no column of their own. Only the wide and fullwidth
// classes count double, so a character of ambiguous East Asian width counts as one.
int codePointWidth(UChar32 c) {
    if (c < 0) return 1;  // a malformed byte prints as one replacement character
    auto category = U_GET_GC_MASK(c);
    if (category & (U_GC_MN_MASK | U_GC_ME_MASK | U_GC_CF_MASK)) return 0;
    auto width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

// Calls visit(start, end, width) for every code point of `text`.
template <typename Visit>
void forEachCodePoint(std::string_view text, Visit visit) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        int32_t start = i;
        UChar32 c = 0;
        // U8_NEXT moves i past at least one byte even on malformed input, where it sets c
        // negative, so the loop always ends.
        U8_NEXT(bytes, i, length, c);
        visit(static_cast<std::size_t>(start), static_cast<std::size_t>(i), codePointWidth(c));
    }
}

// Cuts a word wider than the line into pieces of at most `columns`.
std::vector<std::string> cutWord(std::string_view word, int columns) {
    std::vector<std::string> pieces;
    std::string piece;
    int width = 0;
    forEachCodePoint(word, [&](std::size_t start, std::size_t end, int w) {
        // The check for an empty piece lets a two-column character through when columns is 1; it
        // then stands alone on a line wider than asked, and no empty piece is produced.
        if (width + w > columns && !piece.empty()) {
            pieces.push_back(std::move(piece));
            piece.clear();
            width = 0;
        }
        piece.append(word.substr(start, end - start));
        width += w;
    });
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

std::string trimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

int displayWidth(std::string_view text) {
    int width = 0;
    forEachCodePoint(text, [&](std::size_t, std::size_t, int w) { width += w; });
    return width;
}

// Fills lines greedily. With 10 columns, "two large pizzas" gives "two large" (3 + 1 + 5 = 9),
// then "pizzas", since 9 + 1 + 6 = 16 is too wide.
std::vector<std::string> wrapLine(std::string_view line, int columns) {
    columns = std::max(columns, 1);
    std::vector<std::string> lines;
    std::string current;
    int currentWidth = 0;
    std::size_t pos = 0;
    while (pos <= line.size()) {
        std::size_t space = line.find(' ', pos);
        std::string_view word = line.substr(pos, space == std::string_view::npos ? line.npos : space - pos);
        pos = space == std::string_view::npos ? line.size() + 1 : space + 1;
        // Empty words come from leading, trailing or repeated spaces, so indentation is dropped
        // and runs of spaces shrink to one.
        if (word.empty()) continue;
        int width = displayWidth(word);
        int needed = currentWidth == 0 ? width : currentWidth + 1 + width;
        if (needed <= columns) {
            if (currentWidth > 0) current += ' ';
            current.append(word);
            currentWidth = needed;
            continue;
        }
        if (currentWidth > 0) lines.push_back(trimRight(std::move(current)));
        current.clear();
        currentWidth = 0;
        if (width <= columns) {
            current.assign(word);
            currentWidth = width;
            continue;
        }
        auto pieces = cutWord(word, columns);
        // The last piece stays open for the words that follow: with 4 columns, "abcdefghij k"
        // gives "abcd", "efgh" and "ij k".
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) lines.push_back(std::move(pieces[i]));
        current = std::move(pieces.back());
        currentWidth = displayWidth(current);
    }
    // Pushed even when empty, so an empty input line still yields one line and blank lines in the
    // body survive.
    lines.push_back(std::move(current));
    return lines;
}

std::string layOutReceipt(std::int32_t requestNumber, std::string_view title, std::string_view configName,
                          std::string_view body, const ReceiptLayout& layout) {
    std::string text;
    auto appendWrapped = [&](std::string_view block) {
        std::size_t pos = 0;
        while (pos <= block.size()) {
            std::size_t end = block.find('\n', pos);
            if (end == std::string_view::npos) end = block.size();
            for (const auto& line : wrapLine(block.substr(pos, end - pos), layout.columns))
                text.append(line) += '\n';
            pos = end + 1;
        }
    };
    appendWrapped(title);
    appendWrapped("#" + std::to_string(requestNumber));
    if (configName.find_first_not_of(" \t\r\n") != std::string_view::npos) appendWrapped(configName);
    text.append(static_cast<std::size_t>(std::max(layout.columns, 1)), '-') += '\n';
    // Newlines at the end of the body would add to the paper feed, so they are removed and
    // feedLines alone decides its length.
    std::string_view content = body;
    while (!content.empty() && content.back() == '\n') content.remove_suffix(1);
    appendWrapped(content);
    // A negative count would turn into a huge size_t, hence the clamp to 0.
    text.append(static_cast<std::size_t>(std::max(layout.feedLines, 0)), '\n');
    return text;
}

std::string receiptText(std::int32_t requestNumber, std::string_view title, std::string_view configName,
                        const models::CustomerRequest& customerRequest,
                        const resources::IStringTable& strings, const printing_text::TimeSettings& time,
                        const ReceiptLayout& layout) {
    std::string body = printing_text::getPrintText(customerRequest, true, false, std::nullopt, strings, time);
    return layOutReceipt(requestNumber, title, configName, body, layout);
}

}  // namespace tallyvane::printing
