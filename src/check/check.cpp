/*
 * Walks a loaded level and gathers findings as text, each tied to a file and a record counted from
 * 1. checkLevel makes its first passes in writing order, entity by entity, to find the brush that
 * ends the conversion and to judge origin and region brushes, whose meaning depends on what came
 * before. It then goes through the brushes and entities in record order, so the results of the
 * first passes are kept by index until their record comes up. One buffer of texts is filled for
 * each record and emptied into the findings.
 */
#include "check/check.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/decimal.h"
#include "base/fatal.h"
#include "base/os_error.h"
#include "base/platform_io.h"
#include "check/brush_geometry.h"
#include "check/finding_texts.h"
#include "check/texture_names.h"
#include "geometry/quick_rotation.h"

namespace tamro {

namespace {

// Leaves `texts` empty, so the caller can use one buffer for record after record without a text
// showing up under two of them.
void add(std::vector<Finding>& findings, const std::string& file, std::size_t record, std::vector<std::string>& texts) {
    for (std::string& text : texts) findings.push_back(Finding{file, record, std::move(text)});
    texts.clear();
}

std::string numberText(std::size_t n) { return decimalText(static_cast<std::int64_t>(n)); }

// What the compiler makes of the names that change the compile, brush by
// brush in writing order.
struct SpecialBrushes {
    std::vector<bool> hasOrigin;    // by entity: an origin line, key or an earlier origin brush
    std::vector<bool> originBrush;  // by entity: a brush of it gives the origin
    std::string firstRegion;        // FILE:RECORD of the world's region brush

    // Depends on the calls before it: the fields carry what earlier brushes did, so brushes must
    // come in writing order. The owner must be an existing entity, as it indexes both vectors
    // without a check.
    void check(const BrushRecord& brush, const std::string& at, std::vector<std::string>& texts) {
        // Judged on the name the compiler reads: " origin" is an origin brush.
        const std::optional<std::string_view> read = compilerTextureName(brush.texture.text());
        if (!read) return;
        const std::string_view name = *read;
        const std::size_t owner = brush.ownerEntity;
        switch (specialTexture(name)) {
            case SpecialTexture::None:
                break;
            case SpecialTexture::Origin:
                if (owner == 0) {
                    texts.push_back(sayText(Said::OriginWorld, {name}));
                } else {
                    // The flag is read before the next statement sets it. Of two origin brushes in
                    // an entity without an origin, the first gets OriginEntity and the second
                    // OriginTwice.
                    texts.push_back(sayText(hasOrigin[owner] ? Said::OriginTwice : Said::OriginEntity, {name}));
                    // Either way the compiler turns the model about its origin.
                    hasOrigin[owner] = originBrush[owner] = true;
                }
                break;
            case SpecialTexture::Region:
            case SpecialTexture::Antiregion: {
                const bool anti = specialTexture(name) == SpecialTexture::Antiregion;
                if (owner != 0) {
                    texts.push_back(sayText(Said::RegionOutsideWorld, {name, anti ? "antiregion" : "region"}));
                } else if (anti) {
                    texts.push_back(sayText(Said::Antiregion, {name}));
                } else if (!firstRegion.empty()) {
                    texts.push_back(sayText(Said::RegionTwice, {name, firstRegion}));
                } else {
                    texts.push_back(sayText(Said::Region, {name}));
                    firstRegion = at;
                }
                break;
            }
        }
    }
};

}  // namespace

LevelFiles levelFiles(const LevelData& level, std::string_view baseName) {
    // With exactly two source files, the first is the brush file and the second the entity file;
    // readOnlyLines counts on the same order.
    if (level.sourceFiles.size() == 2) return {level.sourceFiles[0].name, level.sourceFiles[1].name};
    return {std::string(baseName) + ".k_b", std::string(baseName) + ".k_e"};
}

std::vector<std::string> readOnlyLines(const LevelData& level) {
    // Asked as tamro asks: the file opened for reading and writing, and let
    // go at once. The number it fails with tells a read-only file from a
    // read-only file system, where no chmod can help.
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < level.sourceFiles.size(); ++i) {
        const std::string& name = level.sourceFiles[i].name;
        const platform::FileHandle file = platform::current().openInput(name.c_str(), platform::Access::ReadWrite);
        if (file != platform::NoFile) {
            platform::current().closeFile(file);
            continue;
        }
        // Failures with any number other than the two below give no line here.
        const int number = platform::current().openFailureNumber(name);
        const std::string site(siteLocation(i == 0 ? Site::BrushOpen : Site::EntityOpen));
        if (number == errnum::WriteProtected) lines.push_back(sayText(Said::ReadOnlyFileSystem, {name, site}));
        if (number == errnum::AccessDenied) lines.push_back(sayText(Said::ReadOnlyFile, {name, site}));
    }
    return lines;
}

std::vector<Finding> checkLevel(const LevelData& level, const LevelFiles& files, const EntityClasses* classes) {
    // The conversion writes the brushes entity by entity, each entity's in
    // file order, and stops at the first angle too large for its sine.
    std::vector<std::size_t> owned(level.entityCount(), 0);
    std::optional<std::size_t> stopsAt;
    for (std::size_t e = 0; e < level.entityCount(); ++e) {
        for (std::size_t i = 0; i < level.brushCount(); ++i) {
            const BrushRecord& brush = level.brushTable[i];
            if (brush.ownerEntity != e) continue;
            // Counted before the test of stopsAt, so the totals stay complete after the stopping
            // brush is found. A brush whose owner does not exist matches no entity and is neither
            // counted nor tried.
            ++owned[e];
            if (stopsAt) continue;
            try {
                // The corners are thrown away; the call is made only to see whether it throws.
                quickBoxCorners(brush);
            } catch (const FatalError& error) {
                if (error.number != errnum::TrigRange) throw;
                // First in writing order, not in the file: if record 1 belongs to entity 1 and
                // record 5 to entity 0, and both angles are too large, the conversion stops at
                // record 5, and record 1 gets AngleAgain.
                stopsAt = i;
            }
        }
    }
    const std::string stopping = stopsAt ? files.brushFile + ':' + numberText(*stopsAt + 1) : std::string();

    // The origin and region brushes in writing order: entity by entity.
    SpecialBrushes special{std::vector<bool>(level.entityCount()), std::vector<bool>(level.entityCount()), {}};
    for (std::size_t e = 0; e < level.entityCount(); ++e) special.hasOrigin[e] = hasOrigin(level.entityTable[e]);
    // Filled in writing order but read in record order below, hence one list for each brush.
    std::vector<std::vector<std::string>> specialTexts(level.brushCount());
    for (std::size_t e = 0; e < level.entityCount(); ++e) {
        for (std::size_t i = 0; i < level.brushCount(); ++i) {
            if (level.brushTable[i].ownerEntity != e) continue;
            special.check(level.brushTable[i], files.brushFile + ':' + numberText(i + 1), specialTexts[i]);
        }
    }

    std::vector<std::string> targetnames;
    for (std::size_t e = 0; e < level.entityCount(); ++e) {
        if (auto name = entityValue(level.entityTable[e], "targetname")) targetnames.push_back(std::move(*name));
    }
    std::sort(targetnames.begin(), targetnames.end());

    std::vector<Finding> findings;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < level.brushCount(); ++i) {
        // Equality, not "at least": the finding is given once, at the first record past the
        // capacity. With room for 651, that is record 652.
        if (i == BrushCapacity) texts.push_back(sayText(Said::BeyondBrushes, {numberText(level.brushCount())}));
        const BrushRecord& brush = level.brushTable[i];
        if (brush.ownerEntity >= level.entityCount()) {
            const std::string owner = decimalText(brush.ownerEntity);
            // The empty level is split off first, because entityCount() - 1 would wrap around at
            // 0.
            texts.push_back(level.entityCount() == 0
                                ? sayText(Said::OwnerNoEntity, {owner})
                                : sayText(Said::OwnerMissing, {owner, numberText(level.entityCount() - 1)}));
        } else {
            // An empty stopsAt equals no index, so without a stopping brush the AngleStops text is
            // never chosen.
            checkBrush(brush, stopsAt == i ? sayText(Said::AngleStops) : sayText(Said::AngleAgain, {stopping}), texts);
            for (std::string& text : specialTexts[i]) texts.push_back(std::move(text));
        }
        add(findings, files.brushFile, i + 1, texts);
    }
    for (std::size_t j = 0; j < level.entityCount(); ++j) {
        if (j == EntityCapacity) texts.push_back(sayText(Said::BeyondEntities, {numberText(level.entityCount())}));
        // The first entity is flagged as the world. The brush count and the origin flag come from
        // the passes above, which must be finished by now.
        checkEntity(level.entityTable[j], {j == 0, owned[j], special.originBrush[j], &targetnames, classes}, texts);
        add(findings, files.entityFile, j + 1, texts);
    }
    return findings;
}

std::string findingLine(const Finding& finding) {
    return finding.file + ':' + numberText(finding.record) + ": " + finding.text;
}

std::string summaryLine(std::string_view baseName, std::size_t findingCount, std::size_t brushCount,
                        std::size_t entityCount) {
    std::string line(baseName);
    line += ": ";
    line += findingCount == 0 ? std::string("no findings") : countText(findingCount, "finding", "findings");
    line += " in " + countText(brushCount, "brush", "brushes") + " and " + countText(entityCount, "entity", "entities");
    return line;
}

}  // namespace tamro
