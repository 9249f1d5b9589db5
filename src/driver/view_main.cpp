// tamro-view NAME [OUT] (viewMain): the level drawn from the top, the front and the
// side, with its entities and the findings of tamro-check, as NAME.svg (or
// OUT with .svg for its extension). tamro-view DIR: a drawing for each level
// of the folder and DIR/index.html, a page with a card for each. Status 0
// when everything is drawn, 1 when a level of the folder cannot be read,
// the fatal-error number when a level or a file cannot be read or written.
#include <algorithm>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "base/fatal.h"
#include "base/path.h"
#include "base/platform_io.h"
#include "base/whole_file.h"
#include "check/check.h"
#include "driver/companion.h"
#include "driver/console.h"
#include "driver/kept_files.h"
#include "driver/run.h"
#include "level/loader.h"
#include "view/drawing.h"
#include "view/folder_page.h"

namespace {

using namespace tamro;

constexpr CompanionInfo Info{
    "tamro-view", "[--png] NAME [OUT]  or  tamro-view [--png] FOLDER",
    "Draws the level NAME.k_b and NAME.k_e from the top (X right, Y up), the front (X right,\n"
    "Z up) and the side (Y right, Z up) into NAME.svg (or OUT with .svg for its extension):\n"
    "the brushes as tamro writes their corners, in their textures' colours, brush entities\n"
    "outlined with their classname, brushes left out of the map dashed; point entities as\n"
    "markers by kind; every finding of tamro-check ringed where it is, and listed.\n"
    "Given a folder, it draws every level in it and writes FOLDER/index.html, a card for each.\n"
    "With --png, the three views as NAME.png as well, for forums and issue trackers.\n"
    "Status: 0 all drawn, 1 a level of the folder could not be read, or tamro's error number.\n"
    "  --help     this text\n"
    "  --version  the program's version"};

constexpr WholeFileSites DrawingSites{Site::ViewCreate, Site::ViewWrite, Site::ViewClose};

std::string summary(const LevelData& level, std::size_t findings) {
    const auto n = [](std::size_t v) { return decimalText(static_cast<std::int64_t>(v)); };
    return n(level.brushCount()) + " brushes, " + n(level.entityCount()) + " entities, " +
           countText(findings, "finding", "findings");
}

// Loads, checks and draws one level into `name`; the counts for its card.
LevelCard drawLevel(const std::string& baseName, const std::string& title, const std::string& name, bool picture) {
    LevelData level = loadKeptLevel(baseName, platform::Access::ReadOnly);
    takeNamesOnDisk(level);  // findings name the files as they are spelled on disk
    const LevelFiles files = levelFiles(level, baseName);
    const std::vector<Finding> findings = checkLevel(level, files);
    refuseLevelFile(name, Site::ViewCreate);
    writeWholeFile(name, levelDrawing(level, findings, files, title), DrawingSites);
    writeConsoleLine(name + ": " + summary(level, findings.size()));
    if (picture) {
        // The views as a picture beside the drawing: NAME.png.
        const std::string png = name.substr(0, name.size() - 4) + ".png";
        refuseKeptFile(png, Site::ViewCreate);
        writeWholeFile(png, levelPicture(level, findings, files, title), DrawingSites);
        writeConsoleLine(png + ": the three views");
    }
    return LevelCard{title, {}, level.brushCount(), level.entityCount(), findings.size(), {}, {}, textureRows(level)};
}

std::string meaningOf(int number) {
    for (const ExitNumber& entry : exitNumbers()) {
        if (entry.number == number) return std::string(entry.meaning);
    }
    return {};
}

int drawFolder(const std::string& folder, bool picture) {
    const std::string prefix = pathIn(folder, "");
    // Every level file of the folder is kept from the start, so that no
    // drawing takes the place of a level drawn after it.
    keepLevelFilesIn(prefix);
    std::vector<LevelCard> cards;
    bool unreadable = false;
    for (const std::string& base : levelNames(folder)) {
        const std::string drawing = base + ".svg";
        try {
            LevelCard card = drawLevel(prefix + base, base, prefix + drawing, picture);
            card.drawing = drawing;
            cards.push_back(std::move(card));
        } catch (const FatalError& error) {
            // The page is written all the same, with the error on the level's card.
            const std::string line = fatalErrorLine(error);
            writeConsoleLine(prefix + base + ": " + line);
            cards.push_back(LevelCard{base, {}, 0, 0, 0, line, meaningOf(error.number)});
            unreadable = true;
        }
    }
    const std::string page = prefix + "index.html";
    refuseLevelFile(page, Site::PageCreate);
    writeWholeFile(page, folderPage(folder, cards), {Site::PageCreate, Site::PageWrite, Site::PageClose});
    writeConsoleLine(page + ": " + countText(cards.size(), "level", "levels"));
    return unreadable ? 1 : 0;
}

// A folder named as the level beside it (e1m1/ and e1m1.k_b) leaves the
// level the name; "e1m1/", with its separator, means the folder.
bool namesFolder(const std::string& name) {
    if (name.back() == '/' || name.back() == '\\') return true;
    return platform::current().isFolder(name.c_str()) && !levelFilePresent(name + ".k_b");
}

int view(const CompanionArgs& given) {
    // --png, before or after the names: the views as a PNG picture as well.
    CompanionArgs args = given;
    bool picture = false;
    if (args.baseName == "--png" && !args.rest.empty()) {
        picture = true;
        args.baseName = levelBaseName(args.rest.front());
        args.rest.erase(args.rest.begin());
    } else if (const auto flag = std::find(args.rest.begin(), args.rest.end(), "--png"); flag != args.rest.end()) {
        picture = true;
        args.rest.erase(flag);
    }
    if (args.rest.empty() && namesFolder(args.baseName)) return drawFolder(args.baseName, picture);
    const std::string title = args.baseName.substr(folderPartLength(args.baseName));
    drawLevel(args.baseName, title, companionFileName(args, ".svg"), picture);
    return 0;
}

}  // namespace

namespace tamro {

int viewMain(int argc, char** argv) { return runCompanion(argc, argv, Info, view); }

}  // namespace tamro
