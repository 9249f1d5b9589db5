/*
 * Finds the level names in a folder and turns a set of level cards into one HTML page, returned as
 * a string. The two public functions don't call each other: the caller takes the names, fills the
 * cards and hands them back in the order they are to appear. Text from outside passes through
 * xmlText on its way into the page, and file names used as links through address.
 */
#include "view/folder_page.h"

#include <algorithm>

#include "base/decimal.h"
#include "base/platform_io.h"
#include "base/text.h"
#include "view/drawing.h"

namespace tamro {

namespace {

// A file name as it may stand in an address: bytes outside letters, digits
// and "-._~" percent-encoded.
std::string address(std::string_view name) {
    std::string out;
    for (const char c : name) {
        // Plain char may be signed, so the cast makes a byte above 127 a value from 128 to 255 and
        // not a negative one.
        const auto byte = static_cast<unsigned char>(c);
        // A slash is not in this set and gets encoded too, so the name must be a single file name,
        // not a path.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            appendHex(out, byte);
        }
    }
    return out;
}

// The level's textures as the drawing's legend has them: a swatch of the
// colour one brush shows (half over white), the name, the number of brushes.
std::string textureList(const std::vector<TextureRow>& rows) {
    // With no rows the card gets no list at all, rather than an empty one.
    if (rows.empty()) return {};
    std::string out = "<ul class=\"textures\">\n";
    for (const TextureRow& row : rows) {
        std::string colour = "#";
        for (const std::uint8_t v : {row.colour.red, row.colour.green, row.colour.blue}) {
            // The mean with 255, halves rounded up: 0 gives 128, 100 gives 178 and 255 stays 255.
            // The sum is made in int, so it can't wrap before the halving.
            appendLowerHex(colour, static_cast<std::uint8_t>((v + 255 + 1) / 2));
        }
        // The data attribute keeps an empty name empty; only the visible text replaces it with
        // "(no name)".
        out += "<li data-texture=\"" + xmlText(row.name) + "\" data-brushes=\"" +
               decimalText(static_cast<std::int64_t>(row.brushes)) +
               "\"><span class=\"swatch\" style=\"background: " + colour + "\"></span>" +
               (row.name.empty() ? std::string("(no name)") : xmlText(row.name)) + " (" +
               decimalText(static_cast<std::int64_t>(row.brushes)) + ")</li>\n";
    }
    return out + "</ul>\n";
}

}  // namespace

std::vector<std::string> levelNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& file : platform::current().regularFileNames(folder)) {
        // The size test keeps the subtraction from wrapping and drops a file called just ".k_b",
        // which would leave an empty name. The ending matches in either case, but the rest of the
        // name keeps its own.
        if (file.size() > 4 && lowerAscii(file.substr(file.size() - 4)) == ".k_b")
            names.push_back(file.substr(0, file.size() - 4));
    }
    // By name without regard to letter case, then by bytes: the same order wherever the folder lies.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Names equal but for case still need a fixed order, as std::sort may swap equal elements:
        // "Map" comes before "map".
        const std::string la = lowerAscii(a), lb = lowerAscii(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

std::string folderPage(std::string_view folder, const std::vector<LevelCard>& cards) {
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Levels in " + xmlText(folder) +
        "</title>\n<style>\n"
        "body { font-family: monospace; margin: 20px; background: #f4f4f4; }\n"
        ".cards { display: flex; flex-wrap: wrap; gap: 16px; }\n"
        ".card { background: #ffffff; border: 1px solid #c0c0c0; padding: 10px; width: 300px; }\n"
        ".card img { width: 300px; height: 310px; display: block; }\n"
        ".card h2 { font-size: 18px; margin: 8px 0 4px 0; }\n"
        ".card p { margin: 2px 0; }\n"
        ".error { color: #c00000; }\n"
        ".textures { list-style: none; padding: 0; margin: 6px 0 0 0; display: flex; flex-wrap: wrap; gap: 2px 10px; "
        "font-size: 12px; }\n"
        ".swatch { display: inline-block; width: 12px; height: 10px; border: 1px solid #303030; margin-right: 4px; }\n"
        "</style>\n</head>\n<body>\n<h1>Levels in " +
        xmlText(folder) + "</h1>\n<p>" + countText(cards.size(), "level", "levels") + "</p>\n<div class=\"cards\">\n";
    for (const LevelCard& card : cards) {
        // An error text alone decides this form; the card's counts, textures and drawing are then
        // ignored, though it still counts in the heading's total.
        if (!card.error.empty()) {
            out += "<div class=\"card unreadable\">\n<h2>" + xmlText(card.name) + "</h2>\n<p class=\"error\">" +
                   xmlText(card.error) + "</p>\n<p>" + xmlText(card.errorMeaning) + "</p>\n</div>\n";
            continue;
        }
        // Encoded before "#top-view" is added, so a "#" in the file name becomes %23 and can't
        // start the fragment early. The result has no quotes or ampersands, so it goes into the
        // attributes without xmlText.
        const std::string link = address(card.drawing);
        out += "<div class=\"card\">\n<a href=\"" + link + "\"><img src=\"" + link + "#top-view\" alt=\"top view of " +
               xmlText(card.name) + "\"></a>\n<h2>" + xmlText(card.name) + "</h2>\n<p>" +
               countText(card.brushes, "brush", "brushes") + ", " + countText(card.entities, "entity", "entities") +
               "</p>\n<p" + (card.findings > 0 ? " class=\"error\"" : "") + ">" +
               countText(card.findings, "finding", "findings") + "</p>\n" + textureList(card.textures) +
               "<p><a href=\"" + link + "\">the full drawing</a></p>\n</div>\n";
    }
    return out + "</div>\n</body>\n</html>\n";
}

}  // namespace tamro
