#include "check/check.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "base/decimal.h"
#include "base/fatal.h"
#include "base/platform_io.h"
#include "check/brush_geometry.h"
#include "check/finding_texts.h"
#include "geometry/quick_rotation.h"

namespace tamro {

namespace {

void add(std::vector<Finding>& findings, const std::string& file, std::size_t record, std::vector<std::string>& texts) {
    for (std::string& text : texts) findings.push_back(Finding{file, record, std::move(text)});
    texts.clear();
}

std::string countText(std::size_t n) { return decimalText(static_cast<std::int64_t>(n)); }

}  // namespace

LevelFiles levelFiles(const LevelData& level, std::string_view baseName) {
    if (level.sourceFiles.size() == 2) return {level.sourceFiles[0].name, level.sourceFiles[1].name};
    return {std::string(baseName) + ".k_b", std::string(baseName) + ".k_e"};
}

std::vector<std::string> readOnlyLines(const LevelData& level) {
    std::vector<std::string> lines;
    for (const SourceFile& source : level.sourceFiles) {
        if (platform::writable(source.name.c_str())) continue;
        lines.push_back(sayText(Said::ReadOnlyFile, {source.name}));
    }
    return lines;
}

std::vector<Finding> checkLevel(const LevelData& level, const LevelFiles& files) {
    // The conversion writes the brushes entity by entity, each entity's in
    // file order, and stops at the first angle too large for its sine.
    std::vector<std::size_t> owned(level.entityCount(), 0);
    std::optional<std::size_t> stopsAt;
    for (std::size_t e = 0; e < level.entityCount(); ++e) {
        for (std::size_t i = 0; i < level.brushCount(); ++i) {
            const BrushRecord& brush = level.brushTable[i];
            if (brush.ownerEntity != e) continue;
            ++owned[e];
            if (stopsAt) continue;
            try {
                quickBoxCorners(brush);
            } catch (const FatalError& error) {
                if (error.number != errnum::TrigRange) throw;
                stopsAt = i;
            }
        }
    }
    const std::string stopping = stopsAt ? files.brushFile + ':' + countText(*stopsAt + 1) : std::string();

    std::vector<Finding> findings;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < level.brushCount(); ++i) {
        if (i == BrushCapacity) texts.push_back(sayText(Said::BeyondBrushes, {countText(level.brushCount())}));
        const BrushRecord& brush = level.brushTable[i];
        if (brush.ownerEntity >= level.entityCount()) {
            const std::string owner = decimalText(brush.ownerEntity);
            texts.push_back(level.entityCount() == 0
                                ? sayText(Said::OwnerNoEntity, {owner})
                                : sayText(Said::OwnerMissing, {owner, countText(level.entityCount() - 1)}));
        } else {
            checkBrush(brush, stopsAt == i ? sayText(Said::AngleStops) : sayText(Said::AngleAgain, {stopping}), texts);
        }
        add(findings, files.brushFile, i + 1, texts);
    }
    for (std::size_t j = 0; j < level.entityCount(); ++j) {
        if (j == EntityCapacity) texts.push_back(sayText(Said::BeyondEntities, {countText(level.entityCount())}));
        checkEntity(level.entityTable[j], j == 0, owned[j], texts);
        add(findings, files.entityFile, j + 1, texts);
    }
    return findings;
}

std::string findingLine(const Finding& finding) {
    return finding.file + ':' + countText(finding.record) + ": " + finding.text;
}

std::string summaryLine(std::string_view baseName, std::size_t findingCount, std::size_t brushCount,
                        std::size_t entityCount) {
    std::string line(baseName);
    line += ": ";
    line += findingCount == 0 ? std::string("no findings")
                              : countText(findingCount) + (findingCount == 1 ? " finding" : " findings");
    line += " in " + countText(brushCount) + " brushes and " + countText(entityCount) + " entities";
    return line;
}

}  // namespace tamro
